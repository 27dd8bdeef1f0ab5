#pragma once
// Making the model smaller without changing its shape.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY_LIST;

// Options of the minimisation; none are defined, callers pass null.
class minimize_options;

// For every body of the list (null entries and other kinds of entity are passed over), the faces
// whose surfaces are equal (the same parameterised geometry, so that their parameter curves stay
// right) come to share one surface entity, the first such face's; a surface left without use
// goes. Faces of different bodies never share. Nothing else is merged: edges and vertices stay as
// they are, since this kernel has no equality of curves to merge them by. In an API block; fails
// (NotLive) for a list that names a dead entity, changing nothing.
VELTORV_EXPORT outcome api_minimize_entities(const ENTITY_LIST& entities,
                                             minimize_options* minimize = nullptr,
                                             const void* options = nullptr);

#pragma once
// Splitting a face where its surface is not smooth enough.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY_LIST;
class FACE;

// Cuts the face along every parameter line inside its parameter box where its surface is only
// C^(order-1) (surface::all_discontinuities_u / _v of that order): each u line, then each v line,
// through every piece that straddles it (sg_split_face_along_line). new_faces receives the face
// and every face cut off it, in the order made. A piece whose cut the kernel refuses stays whole
// and the other cuts go on; the outcome is the last refusal, or success. Fails with the usual
// input errors for the face and BadArgument for an order below 1 or a face without surface.
VELTORV_EXPORT outcome api_split_face_at_disc(FACE* face, ENTITY_LIST& new_faces, int order = 1,
                                              const void* options = nullptr);

#pragma once
// Trimming a face's surface to the face.
#include "veltorv/veltorv_export.h"

class FACE;

// Limits the face's surface to the face's parameter box (sg_get_face_par_box): the face gets a
// new SURFACE over a copy of its equation limited in every direction that the box does not cover
// for a whole period (a direction the face goes round stays as it is, and so does one in which
// the loops span nothing, such as u of a cone face bounded by its base circle alone); the old surface loses the
// face's use and stays as it is for its other users. A face whose box already covers its
// surface's range is left alone. how ("none", or null for the default) selects no extension of
// the box: both give the same result here. Returns whether the surface was changed. Raises
// ApiError::NullInput / NotLive / WrongType for a null, dead or non-face entity and BadArgument
// for a face without surface or without a finite parameter box; run it inside an API block.
VELTORV_EXPORT bool trim_face(FACE* face, const char* how = nullptr);

#pragma once
// Splitting periodic faces, and edges at the poles of their surfaces.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class ENTITY;

// Splits every face of the entity (a body, lump, shell or face) that goes all the way round a
// periodic direction of its surface along parameter lines (sg_split_face_at_parameter), until no
// face spans a whole period: a cylinder with a seam falls into two halves, a band without seam
// gets a seam and then falls into halves, a whole torus falls into quarters (where a cut across
// one period is refused, the cut across the other is tried). A face the line splitting cannot
// handle (a whole sphere, a face with holes across the period, a cone face whose apex edge the
// cut would meet) is left whole, with whatever it gained before (the cone face its seam);
// the call fails with NotImplemented only when there were periodic faces and none of them could
// be split (nothing is then changed). The edges a split makes carry a NO_MERGE_ATTRIB, so that a
// later clean-up keeps the pieces apart. Fails for a null or dead entity (NullInput, NotLive) and
// other kinds (WrongType). The options are not used.
VELTORV_EXPORT outcome api_split_periodic_faces(ENTITY* entity, void* options = nullptr);

// Splits every edge of the entity whose curve runs through a pole of one of its faces' surfaces
// (a sphere's poles, a cone's apex, an end line of a surface range that collapses to a point)
// strictly inside the edge, at a new vertex there, so that no edge crosses a pole. The pieces
// share their coedges' parameter curves. Tolerant edges are left alone. Raises its errors through
// the kernel's error system (NullInput, NotLive, WrongType): run it in an API block.
VELTORV_EXPORT void sg_split_edges_at_poles(ENTITY* entity);

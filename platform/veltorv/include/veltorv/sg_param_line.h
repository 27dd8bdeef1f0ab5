#pragma once
// Parameter lines of a surface cut to a face: the iso-parametric line of a surface as an
// intersection, the pieces of it that lie on a face, and edges made of those pieces.
//
//   surf_surf_int* ints = nullptr;  surface* lineSurface = nullptr;
//   sg_surface_v_param_line(sf, u, box, ints, lineSurface);   // the line of constant u
//   ff_header* pieces = nullptr;
//   sg_trim_curves_to_face(face, nullptr, sf, lineSurface, ints, pieces, 0.0);
//   ENTITY_LIST edges;
//   sg_make_curve_edges(face, nullptr, ints, pieces, edges);  // one edge per piece
//   ... api_del_entity_list(edges); sg_delete_ss_list(ints); sg_delete_ff_header(pieces);
//
// The line of constant u runs in v and its curve's parameter is v; the line of constant v runs
// in u with parameter u. The functions raise kernel errors (sys_error) for bad input, so callers
// run them inside a kernel block. A face is taken in its own space: the transform arguments are
// accepted for callers that pass them and must be null or the identity.
#include <vector>

#include "veltorv/veltorv_export.h"

class ENTITY_LIST;
class FACE;
class VELbox;
class VELtransf;
class curve;
class surface;

// One intersection of a list: its curve (owned, may be null when none could be made) and, for a
// parameter line, which parameter is constant and its value.
struct VELTORV_EXPORT surf_surf_int {
  curve* cur = nullptr;
  surf_surf_int* next = nullptr;
  bool constant_u = true;
  double value = 0.0;
};

// The pieces of the intersection curves that lie on a face, in the order they were found: along
// each intersection in increasing parameter, intersection by intersection.
struct VELTORV_EXPORT ff_header {
  struct piece {
    const surf_surf_int* intersection;
    double start;
    double end;
  };
  std::vector<piece> pieces;
};

// The line of constant v (u_param_line) or of constant u (v_param_line) of the surface, as a
// one-element intersection list. The face box is accepted for callers that bound the line with
// it; the line is bounded later, by the face. line_surface receives no surface (null): the line
// is the surface's own. A non-finite parameter fails with ApiError::BadArgument.
VELTORV_EXPORT void sg_surface_u_param_line(const surface& sf, double v, const VELbox& face_box,
                                            surf_surf_int*& ints, surface*& line_surface);
VELTORV_EXPORT void sg_surface_v_param_line(const surface& sf, double u, const VELbox& face_box,
                                            surf_surf_int*& ints, surface*& line_surface);

// The pieces of the parameter lines of ints (on sf, the face's surface or a copy of it with the
// same parameters) that lie on the face: the line is cut where it crosses the face's loops in
// parameter space, within the face's parameter box, and the parts between the cuts whose middle
// lies on the face are kept; parts that meet end to end are joined. A line that misses the face
// gives no piece. A null or dead face, a face without surface or loops it cannot follow fail with
// ApiError::NullInput, NotLive or BadArgument. tol is accepted for callers that pass one.
VELTORV_EXPORT void sg_trim_curves_to_face(FACE* face, const VELtransf* transform, const surface& sf,
                                           const surface* line_surface, surf_surf_int* ints,
                                           ff_header*& header, double tol);

// A new edge for each piece: over a copy of its intersection's curve, between new vertices at the
// piece's ends, forward, with the piece's interval stored as its range. The edges belong to
// nobody; the caller deletes them. Appended to edges in the order of the pieces.
VELTORV_EXPORT void sg_make_curve_edges(FACE* face, const VELtransf* transform, surf_surf_int* ints,
                                        ff_header* header, ENTITY_LIST& edges);

// Free a list (with its curves) and a header; the pointers become null. Null is allowed.
VELTORV_EXPORT void sg_delete_ss_list(surf_surf_int*& ints);
VELTORV_EXPORT void sg_delete_ff_header(ff_header*& header);

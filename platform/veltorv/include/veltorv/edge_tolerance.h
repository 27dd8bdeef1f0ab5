#pragma once
// Edge tolerances measured from the geometry: the check of edges against a tolerance, tolerance
// updates of tolerant edges and vertices, the edge box and the replacement of an edge by a
// tolerant one with parameter-curve requirements. Every measurement is the edge's gap or the
// vertex's gap (api_tedge.h, api_tolerant_vertex.h).
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELtransf.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class EDGE;
class ENTITY;
class TEDGE;
class VERTEX;

// What a replacement by a tolerant edge must do about parameter curves: each coedge on a face
// keeps its parameter curve when that lies within pcurve_req_tol of the projection of the edge
// curve onto the face, and gets a new projected one otherwise. make_C2_pcurves is kept for
// callers that ask; projected parameter curves are cubic interpolations, C2 throughout.
class VELTORV_EXPORT tolerize_options {
public:
  void set_make_C2_pcurves(int on) { makeC2_ = on != 0; }
  void set_pcurve_req_tol(double tol) { pcurveReqTol_ = tol; }
  bool get_make_C2_pcurves() const { return makeC2_; }
  // 0 or less: every parameter curve is kept.
  double get_pcurve_req_tol() const { return pcurveReqTol_; }

private:
  bool makeC2_ = false;
  double pcurveReqTol_ = 0.0;
};

// Replaces a plain edge by a tolerant edge as api_replace_edge_with_tedge does, then treats the
// parameter curves as options says (null: all kept). tolerance, when given and larger than the
// measured gap, becomes the tolerant edge's tolerance. The integer arguments are accepted for
// callers that pass the kernel's usual (1, 0) and are not used. The outcome says whether it
// worked (nothing changed when not); tedge receives the tolerant edge on success.
VELTORV_EXPORT outcome replace_edge_with_tedge(EDGE* edge, int unused1, int unused2, TEDGE*& tedge,
                                               const double* tolerance = nullptr,
                                               const tolerize_options* options = nullptr);

// A tolerant edge's tolerance becomes its measured gap (never below VELresabs); its vertices that
// are tolerant are updated too. A plain edge is not changed. Answers the gap (0 for null). The
// flag is accepted for callers that pass the kernel's usual 0 and is not used.
VELTORV_EXPORT double update_edge_tolerance(EDGE* edge, bool unused = false);
// The same for a tolerant vertex and its gap (never below VELresabs); a plain vertex is not
// changed.
VELTORV_EXPORT double update_vertex_tolerance(VERTEX* vertex, bool unused = false);
// update_edge_tolerance on every tolerant edge and update_vertex_tolerance on every tolerant
// vertex of the entity (a body, lump, shell, face, loop, coedge or edge).
VELTORV_EXPORT void update_tolerance(ENTITY* entity, bool unused = true);

// Lists (appending, in list order) the edges of the list whose gap exceeds tol, plain ones and
// tolerant ones whose gap also exceeds their tolerance; worst_entity and worst_error receive the
// edge with the largest gap and that gap (null and -1.0 without edges). With stop_immediately the
// check ends at the first bad edge. Nothing is changed. A negative or non-finite tol raises
// ApiError::BadArgument, an entry that is no live edge WrongType or NotLive (sys_error).
VELTORV_EXPORT void check_edge_error(const ENTITY_LIST& edges, ENTITY_LIST& bad_edges, ENTITY*& worst_entity,
                                     double& worst_error, double tol = VELresabs, bool stop_immediately = false,
                                     bool unused = true);
// check_edge_error in an API block that also mends what it finds: a bad plain edge is replaced by
// a tolerant edge (the old edge goes into bad_edges, the new one into new_edges, at the same
// positions), a bad tolerant edge gets its gap as tolerance (bad_edges only). Outputs are written
// only on success.
VELTORV_EXPORT outcome api_check_edge_errors(const ENTITY_LIST& edges, ENTITY_LIST& bad_edges, ENTITY*& worst_entity,
                                             double& worst_error, double tol = VELresabs,
                                             bool stop_immediately = false,
                                             ENTITY_LIST& new_edges = ENTITY_LIST::null_list());
// The edges of the list (in list order) whose gap exceeds tol; a tolerant edge only when its gap
// also exceeds its tolerance. Fails as check_edge_error does and changes nothing.
VELTORV_EXPORT outcome api_get_edges_needing_tolerization(const ENTITY_LIST& edges, double tol,
                                                          ENTITY_LIST& needing);

// The box of the edge's curve over its range (moved by t when given), grown by the tolerance of a
// tolerant edge; the box of its vertices for an edge without curve; empty for null.
VELTORV_EXPORT VELbox get_edge_box(const EDGE* edge, const VELtransf* t = nullptr);
// The curve parameters at the edge's start and end vertex: its range ends in the curve's own
// direction (negated for an edge reversed on its curve).
VELTORV_EXPORT void sg_get_params(const EDGE* edge, double& start_param, double& end_param);

#pragma once
// Distances between two curves and between an edge and its faces, as the healing passes measure
// them before they merge or tolerize.
#include "veltorv/VELtolerance.h"
#include "veltorv/veltorv_export.h"

class VELinterval;
class curve;

// The largest distance from the second curve, sampled over `range` (33 points, ends included), to
// the first curve over its range r1 (nearest points within r1, its ends included). r2, the
// second curve's own range, bounds the samples: a sample outside it is not measured. The last
// argument is accepted for callers that pass the kernel's usual 0. Answers -1.0 when nothing
// could be measured (empty or endless ranges, non-finite points).
VELTORV_EXPORT double calculate_curve_tolerance(const VELinterval& range, const curve& first, const VELinterval& r1,
                                                const curve& second, const VELinterval& r2, int unused = 0);

class COEDGE;
class EDGE;
class ENTITY;
class TEDGE;
class VELpar_pos;
class VELposition;
class surface;

// The edge's error as the tolerant-edge checks measure it: its gap (edge_gap). The tolerance and
// the two integer arguments are accepted for callers that pass the kernel's usual (VELresabs,
// 1, 1).
VELTORV_EXPORT double calculate_edge_error(const EDGE* edge, double tol = VELresabs, int unused1 = 1, int unused2 = 1);

// Samples of a curve against a surface, for the tests that ask how far a curve strays from a
// face: n points evenly over the curve's range (ends included), P[i] the curve point, Q[i] its
// foot on the surface, uv[i] the foot's parameters, flags[i] 0 when the foot was found (1 when
// not). filled is 1 when every sample found its foot; measurable is 1 when the curve has a
// finite, non-empty range to sample (the arrays are made only then). tol, the second count and
// the factor are accepted for callers that pass them. The caller frees the arrays with
// free_fit_arrays.
VELTORV_EXPORT void initialize_fit_arrays(const curve& cu, const surface& sf, double tol, int n, int unused_n,
                                          double unused_factor, VELposition*& P, VELposition*& Q, VELpar_pos*& uv,
                                          int*& flags, int& filled, int& measurable);
VELTORV_EXPORT void free_fit_arrays(VELposition*& P, VELposition*& Q, VELpar_pos*& uv, int*& flags);

// The edge's partner ring in a fixed order: rings of one or two coedges are in order as they
// are; larger rings are left in the order they have. Nothing for null.
VELTORV_EXPORT void sort_coedges(EDGE* edge);

// Makes the stored closure form of the coedge's parameter curve agree with its ends: a closed or
// periodic form whose ends do not meet becomes open. Whether anything changed (false without
// parameter curve).
VELTORV_EXPORT bool stch_fix_coedge_pcurve_form(COEDGE* coedge);

// Whether a coedge of the tolerant edge disagrees with it (tm_check_tedge_tcoedge_bad_geom: its
// range or its parameter curve's image); code receives the fault's kind (tm_check_kind), 0 when
// there is none.
VELTORV_EXPORT bool stch_tti_error_present_in_tedge(TEDGE* tedge, int& code);
// Mends what stch_tti_error_present_in_tedge reported: the disagreeing coedges get new
// parameter curves projected from the edge curve, and the edge its gap as tolerance. 1 when the
// edge shows no such fault afterwards, else 0. Raises its errors: run it inside an API block.
VELTORV_EXPORT int stch_fix_tti(TEDGE* tedge, int code);

// sg_split_edges_at_poles under the name the tolerance passes use.
VELTORV_EXPORT void api_split_edges_at_poles(ENTITY* entity);

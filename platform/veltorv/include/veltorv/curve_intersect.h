#pragma once
// Where two edges' curves meet, within the edges' ranges.
//
// When both curves are intersection curves that carry a parameter curve on one and the same
// surface (surface 1 of each), they are intersected in that surface's parameter space, so that
// curves a little off the surface still meet where their images cross; on a periodic surface
// the second image is taken in every branch that reaches the first. Otherwise the 3D curves are
// intersected, and they meet where they come within 10 * VELresabs (or the larger tolerance of a
// tolerant edge) of each other. The sides of a curve are the left and right of its direction seen
// from the side the surface's normal points to (the surface above, or surface 1 of either curve);
// without a surface they are unknown.
//
// Parameters are edge parameters (EDGE::param_range). A meeting point where the other edge ends
// is taken at that edge's vertex: its parameter on the first edge is the foot of the vertex
// point on the first edge's curve, found the same way for every edge that has that vertex, so
// that two edges meeting there answer the same value.
#include "veltorv/VELposition.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

#include <vector>

class EDGE;
class ENTITY;

enum curve_curve_rel {
  cur_cur_unknown = 0,
  // The second curve crosses the first: transversally inside both edges, through a tangency
  // inside the second edge, or, at an end of the second edge, leaving that end to the left of
  // the first curve. Counting these along the first edge counts the crossings of a closed chain
  // of edges once each, through a vertex too: of the two edges at a vertex where the chain
  // crosses, exactly one leaves to the left.
  cur_cur_crossing = 1,
  // The second curve touches the first without crossing it, or ends on it without leaving to its
  // left (also where the sides are unknown at an end).
  cur_cur_tangent = 2,
  // An end of a stretch along which the two curves coincide.
  cur_cur_coincident = 3
};

// One meeting point of an intersection list.
struct VELTORV_EXPORT curve_curve_int {
  curve_curve_int* next = nullptr;
  VELposition int_point;
  double param1 = 0.0;  // on the first edge
  double param2 = 0.0;  // on the second edge
  curve_curve_rel relation = cur_cur_unknown;
};

// Frees the list; the pointer becomes null. Null is allowed.
VELTORV_EXPORT void delete_curve_curve_ints(curve_curve_int*& ints);

// The meeting points of the two edges' curves within their ranges, in increasing parameter on
// the first edge, into ints (a new list the caller frees; null when the curves do not meet).
// bounded is accepted for callers that pass 1 (the ranges always bound the search). Runs in an
// API block. Null edges fail with ApiError::NullInput, dead ones with NotLive, other entities
// with WrongType; an edge without curve or finite range with BadArgument.
VELTORV_EXPORT outcome api_intersect_curves(EDGE* edge1, EDGE* edge2, int bounded, curve_curve_int*& ints,
                                            const void* options = nullptr);

// The relation of an edge with another edge or a vertex: the points where they meet, each a
// record of its kind, with the entity of the other one met there and the parameter on the edge.
// Made with new for one query and lost (deleted) with lose().
class VELTORV_EXPORT edge_entity_rel {
public:
  struct record {
    // 1: the other edge's curve crosses inside the other edge (through a tangency too);
    // 0: the curve passes through a vertex (an end vertex of the other edge, or the vertex
    //    given), entity is that VERTEX;
    // 2: the other edge's curve touches without crossing, inside the other edge;
    // 3: an end of a stretch along which the two coincide.
    int kind = 0;
    ENTITY* entity = nullptr;
    double param = 0.0;        // on the edge
    double other_param = 0.0;  // on the other edge (0 for a vertex)
    VELposition point;
  };

  // state() is 0 when the relation was worked out, 1 for a null, dead or unsuitable edge or
  // other entity (an edge without curve or finite range, an entity that is neither edge nor
  // vertex), 2 when the computation failed.
  edge_entity_rel(EDGE* edge, ENTITY* other);
  edge_entity_rel(const edge_entity_rel&) = delete;
  edge_entity_rel& operator=(const edge_entity_rel&) = delete;

  int state() const { return state_; }
  int count() const { return static_cast<int>(records_.size()); }
  // The records in increasing parameter on the edge; index outside 0 .. count - 1 gives null.
  const record* get_record(int index) const;
  void lose() { delete this; }

private:
  ~edge_entity_rel() = default;
  int state_ = 1;
  std::vector<record> records_;
};

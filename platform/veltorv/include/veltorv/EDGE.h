#pragma once
// An edge: a piece of a curve between two vertices.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/entity_macros.h"
#include "veltorv/topology_types.h"
#include "veltorv/veltorv_export.h"

class COEDGE;
class CURVE;
class VERTEX;

VELTORV_EXPORT extern int EDGE_TYPE;
VELTORV_EXPORT extern restore_def_list EDGE_subclasses;
VELTORV_EXPORT int is_EDGE(const ENTITY* e);

// An edge runs from its start vertex to its end vertex. Its sense says whether it runs with its
// curve (FORWARD) or against it; an edge may have no curve (the degenerate edge at an apex or the
// edge of an acorn wire). Its coedges form a ring through COEDGE::partner, entered at coedge().
//
// Parameters: the edge's own parameter runs along the edge. For a forward edge it is the curve's
// parameter; for a reversed edge it is the negated curve parameter, so param_range() of a
// reversed edge is the negation of the curve interval it covers. When no range is stored, the
// range is derived from the vertex points projected onto the curve (a closed edge on a periodic
// curve covers one period from its vertex).
//
// The edge shares its CURVE with others through the curve's use count. Set-methods back up first
// and change only this edge's own links (the vertices' edge lists are the caller's business).
// Losing an edge releases its curve and loses the vertices that no other edge uses; coedges that
// still refer to it lose that reference.
class VELTORV_EXPORT EDGE : public ENTITY {
public:
  EDGE();
  // An edge from start to end over curve (may be null). It is added to both vertices' edge
  // lists and takes a use of the curve. range, when given, is stored (along the edge).
  EDGE(VERTEX* start, VERTEX* end, CURVE* curve, REVBIT sense = FORWARD,
       int convexity = kEdgeConvexityUnknown, const VELinterval* range = nullptr);

  VERTEX* start() const { return start_; }
  VERTEX* end() const { return end_; }
  COEDGE* coedge() const { return coedge_; }
  CURVE* geometry() const { return geometry_; }
  REVBIT sense() const { return sense_; }
  int convexity() const { return convexity_; }

  // The range along the edge (see above): the stored one, else the derived one. An edge without
  // curve and without stored range, or whose vertices have no points, gives the kernel's empty
  // interval [1, 0].
  VELinterval param_range() const;
  // Whether a range is stored (set_param_range with an interval).
  bool has_stored_range() const { return !range_.unknown(); }
  double start_param() const { return param_range().start_pt(); }
  double end_param() const { return param_range().end_pt(); }
  // The points of the vertices (the origin for a missing vertex or point).
  VELposition start_pos() const;
  VELposition end_pos() const;
  // The curve point halfway along the parameter range; the midpoint of the vertex points for an
  // edge without curve.
  VELposition mid_pos(bool approx = true) const;
  // Arc length over the range; 0 for an edge without curve.
  double length(bool approx = true) const;
  // The edge starts and ends at the same vertex.
  bool closed() const { return start_ != nullptr && start_ == end_; }
  // The curve interval the edge covers, in the curve's own direction (the range, negated back
  // for a reversed edge).
  VELinterval curve_range() const;
  // The curve parameter at an edge parameter.
  double curve_param(double edgeParam) const { return sense_ == REVERSED ? -edgeParam : edgeParam; }

  // A plain edge has no tolerance of its own.
  virtual double get_tolerance() const;
  virtual double get_curr_tolerance() const { return get_tolerance(); }

  void set_start(VERTEX* vertex, bool reset_boxes = true);
  void set_end(VERTEX* vertex, bool reset_boxes = true);
  void set_coedge(COEDGE* coedge, bool reset_boxes = true);
  // Takes a use of the new curve and releases one of the old (which goes at use count zero).
  void set_geometry(CURVE* curve, bool reset_boxes = true);
  void set_sense(REVBIT sense, bool reset_boxes = true);
  // Stores the range along the edge; null clears it, so that the range is derived again.
  void set_param_range(const VELinterval* range);
  void set_convexity(int convexity);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the vertices, the coedge and the curve.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  // Transforms the curve (once per operation, through done).
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;
  // The owner of an edge is its first coedge.
  ENTITY* owner() const override;
  TORV_ROLL_BACK(EDGE)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const EDGE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  VELinterval derived_range() const;

  VERTEX* start_ = nullptr;
  VERTEX* end_ = nullptr;
  COEDGE* coedge_ = nullptr;
  CURVE* geometry_ = nullptr;
  REVBIT sense_ = FORWARD;
  int convexity_ = kEdgeConvexityUnknown;
  VELinterval range_;  // not determined when none is stored
};

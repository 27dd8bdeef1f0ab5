#pragma once
// A vertex: a point where edges meet.
#include <cstdio>
#include <vector>

#include "veltorv/ENTITY.h"
#include "veltorv/VELposition.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class APOINT;
class EDGE;

VELTORV_EXPORT extern int VERTEX_TYPE;
VELTORV_EXPORT extern restore_def_list VERTEX_subclasses;
VELTORV_EXPORT int is_VERTEX(const ENTITY* e);

// A vertex holds its point (an APOINT, which vertices may share through its use count) and a
// list of edge references: at least one edge of every fan of coedges around it, so that a walk
// from the references reaches every edge at the vertex. The list has no duplicates; edge(i) is
// null past its end. Set-methods back up first. Losing a vertex releases its point; edges that
// still start or end at it lose that reference.
class VELTORV_EXPORT VERTEX : public ENTITY {
public:
  VERTEX();
  // A vertex on point (may be null); takes a use of the point.
  explicit VERTEX(APOINT* point);

  APOINT* geometry() const { return geometry_; }
  // The point's position; the origin when there is none.
  VELposition position() const;
  // The i-th edge reference; null for i out of range.
  EDGE* edge(int i = 0) const;
  int count_edges() const { return static_cast<int>(edges_.size()); }
  bool edge_linked(const EDGE* edge) const;
  // A plain vertex has no tolerance of its own.
  virtual double get_tolerance() const;

  // Appends edge when it is not listed yet (null is ignored).
  void add_edge(EDGE* edge);
  // Removes edge from the list (nothing when it is not listed).
  void delete_edge(EDGE* edge);
  // The list becomes edge alone (empty for null).
  void set_edge(EDGE* edge, bool reset_boxes = true);
  // Takes a use of the new point and releases one of the old.
  void set_geometry(APOINT* point, bool reset_boxes = true);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the point and the listed edges.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;
  // Transforms the point (once per operation, through done).
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;
  // The owner of a vertex is its first listed edge (so owner walks climb vertex, edge, coedge).
  ENTITY* owner() const override;
  TORV_ROLL_BACK(VERTEX)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const VERTEX* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  APOINT* geometry_ = nullptr;
  std::vector<EDGE*> edges_;
};

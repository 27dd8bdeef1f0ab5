#pragma once
// A tolerant edge: an edge whose curve may lie up to its tolerance away from its faces.
#include <cstdio>

#include "veltorv/EDGE.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int TEDGE_TYPE;
VELTORV_EXPORT extern restore_def_list TEDGE_subclasses;
VELTORV_EXPORT int is_TEDGE(const ENTITY* e);

// A TEDGE is an EDGE (identity level 1) with its own level-0 type and a tolerance. The update
// mark says the tolerance should be worked out again. Set-methods back up first.
class VELTORV_EXPORT TEDGE : public EDGE {
public:
  TEDGE();
  TEDGE(VERTEX* start, VERTEX* end, CURVE* curve, REVBIT sense = FORWARD,
        int convexity = kEdgeConvexityUnknown, const VELinterval* range = nullptr,
        double tolerance = 0.0);

  double get_tolerance() const override { return tolerance_; }
  bool get_update() const { return update_; }
  // A negative or non-finite tolerance becomes 0.
  void set_tolerance(double tolerance, bool reset_boxes = true);
  void set_update(bool update);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  TORV_ROLL_BACK(TEDGE)

protected:
  void save_common(ENTITY_LIST& list) const;

private:
  double tolerance_ = 0.0;
  bool update_ = false;
};

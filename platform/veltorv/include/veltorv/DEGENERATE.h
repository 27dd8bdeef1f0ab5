/*
 * Narrows CURVE to a degenerate_curve equation and overrides the hooks that depend on the exact
 * class: roll-back copy, type identity, size, save and deep copy.
 */
#pragma once
// A curve entity holding a curve collapsed to a point.
#include "veltorv/CURVE.h"
#include "veltorv/degenerate_curve.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int DEGENERATE_TYPE;
VELTORV_EXPORT extern restore_def_list DEGENERATE_subclasses;
VELTORV_EXPORT int is_DEGENERATE(const ENTITY* e);

// A CURVE whose equation is a degenerate_curve (DEGENERATE_TYPE).
class VELTORV_EXPORT DEGENERATE : public CURVE {
public:
  DEGENERATE();
  explicit DEGENERATE(const degenerate_curve& equation);

  // Read-only, because a change to the equation must come after backup(); otherwise a failed API
  // block would have no earlier state to put back.
  const degenerate_curve& def() const;

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

protected:
  void save_common(ENTITY_LIST& list) const;
  bool accepts(const curve& equation) const override;
};

#pragma once
// The parameter-curve entity: a use-counted, shareable holder of a pcurve.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/pcurve.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int PCURVE_TYPE;
VELTORV_EXPORT extern restore_def_list PCURVE_subclasses;
VELTORV_EXPORT int is_PCURVE(const ENTITY* e);

// A PCURVE owns its pcurve (a curve in a face surface's parameter space). Coedges share one
// through the use count. Changes back up first, so they roll back with a failed API block.
class VELTORV_EXPORT PCURVE : public ENTITY {
public:
  PCURVE();
  explicit PCURVE(const pcurve& equation);

  // The argument is accepted for callers that pass it.
  const pcurve& equation(int /*unused*/ = 0) const { return def_; }
  // Backs up, then hands out the pcurve for changes in place.
  pcurve& equation_for_update();
  // Replaces the definition with a copy of equation.
  void set_def(const pcurve& equation);
  // Reverses the pcurve's direction (pcurve::negate).
  void negate();

  bool is_use_counted() const override { return true; }
  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  TORV_ROLL_BACK(PCURVE)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const PCURVE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);

private:
  pcurve def_;
};

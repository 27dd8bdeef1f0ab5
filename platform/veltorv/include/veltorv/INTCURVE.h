/*
 * Binds CURVE to an intcurve equation and overrides the kernel hooks that must know the concrete
 * class.
 */
#pragma once
// A curve entity holding a B-spline based curve.
#include "veltorv/CURVE.h"
#include "veltorv/intcurve.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int INTCURVE_TYPE;
VELTORV_EXPORT extern restore_def_list INTCURVE_subclasses;
VELTORV_EXPORT int is_INTCURVE(const ENTITY* e);

// A CURVE whose equation is an intcurve.
class VELTORV_EXPORT INTCURVE : public CURVE {
public:
  INTCURVE();
  explicit INTCURVE(const intcurve& equation);

  const intcurve& def() const;

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  // Covers sizeof the object alone; owned storage counts towards full_size().
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Default arguments follow the static type of the call, so these must stay equal to those in
  // ENTITY.
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

protected:
  void save_common(ENTITY_LIST& list) const;
  bool accepts(const curve& equation) const override;
};

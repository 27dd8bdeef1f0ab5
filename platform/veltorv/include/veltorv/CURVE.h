#pragma once
// The curve entity: a use-counted, shareable holder of a curve equation.
#include <cstdio>
#include <memory>

#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/curve.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int CURVE_TYPE;
VELTORV_EXPORT extern restore_def_list CURVE_subclasses;
VELTORV_EXPORT int is_CURVE(const ENTITY* e);

// A CURVE owns its equation; the subclasses (STRAIGHT, ELLIPSE, INTCURVE, DEGENERATE) say which
// kind it holds. Edges share a CURVE through its use count (add on attach, remove on detach; the
// curve is lost when the last use goes). equation_for_update backs the entity up, so a change
// made through it rolls back with a failed API block. A bare CURVE holds an empty intcurve.
class VELTORV_EXPORT CURVE : public ENTITY {
public:
  CURVE();
  CURVE(const CURVE&) = delete;
  CURVE& operator=(const CURVE& other);
  ~CURVE() override;

  const curve& equation() const { return *def_; }
  // Backs up, then hands out the equation for changes in place.
  curve& equation_for_update();
  // A new curve entity of the same kind over a transformed copy of the equation, reversed when
  // negate is set.
  CURVE* trans_curve(const VELtransf& transform = VELtransf(), bool negate = false) const;
  // Transforms the equation in place (backs up first).
  CURVE& operator*=(const VELtransf& transform);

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
  // Transforms the equation unless the curve is in done already (then adds it), and tells the
  // attributes.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;
  TORV_ROLL_BACK(CURVE)

protected:
  // Takes ownership of equation (null keeps an empty intcurve).
  explicit CURVE(curve* equation);
  // Writes "curve" at level 1, the kernel part and the equation.
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const CURVE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);
  // Whether an equation of this kind suits the class (checked on restore).
  virtual bool accepts(const curve& equation) const;

private:
  std::unique_ptr<curve> def_;
};

// A new curve entity over a copy of the equation, of the class that matches its kind.
VELTORV_EXPORT CURVE* make_curve(const curve& equation);

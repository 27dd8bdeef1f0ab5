#pragma once
// A curve entity holding a straight line.
#include "veltorv/CURVE.h"
#include "veltorv/straight.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int STRAIGHT_TYPE;
VELTORV_EXPORT extern restore_def_list STRAIGHT_subclasses;
VELTORV_EXPORT int is_STRAIGHT(const ENTITY* e);

// A CURVE whose equation is a straight.
class VELTORV_EXPORT STRAIGHT : public CURVE {
public:
  STRAIGHT();
  explicit STRAIGHT(const straight& equation);
  // The line through root along direction, with parameter scale 1.
  STRAIGHT(const VELposition& root, const VELunit_vector& direction);

  const straight& def() const;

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

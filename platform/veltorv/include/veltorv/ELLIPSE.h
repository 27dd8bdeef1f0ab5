/*
 * Ties CURVE to an ellipse equation, with circles as the case of radius ratio 1, and supplies the
 * class-specific copy, identity and save hooks.
 */
#pragma once
// A curve entity holding an ellipse or circle.
#include "veltorv/CURVE.h"
#include "veltorv/ellipse.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int ELLIPSE_TYPE;
VELTORV_EXPORT extern restore_def_list ELLIPSE_subclasses;
VELTORV_EXPORT int is_ELLIPSE(const ENTITY* e);

// A CURVE whose equation is an ellipse.
class VELTORV_EXPORT ELLIPSE : public CURVE {
public:
  ELLIPSE();
  explicit ELLIPSE(const ellipse& equation);
  // The ellipse of the equation's constructor.
  ELLIPSE(const VELposition& centre, const VELunit_vector& normal, const VELvector& major_axis,
          double radius_ratio = 1.0, double param_offset = 0.0);

  const ellipse& def() const;

  ENTITY* make_copy() const override;
  // Level 0 gives ELLIPSE_TYPE, while level -1 gives the parent's type number.
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  // Must read the fields in the order save_common() wrote them, or everything after the first
  // mismatch is misread.
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

protected:
  void save_common(ENTITY_LIST& list) const;
  bool accepts(const curve& equation) const override;
};

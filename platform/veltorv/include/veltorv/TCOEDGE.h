#pragma once
// A tolerant coedge: a coedge on a tolerant edge with its own parameter range and 3D curve.
#include <cstdio>

#include "veltorv/COEDGE.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class CURVE;

VELTORV_EXPORT extern int TCOEDGE_TYPE;
VELTORV_EXPORT extern restore_def_list TCOEDGE_subclasses;
VELTORV_EXPORT int is_TCOEDGE(const ENTITY* e);

// A TCOEDGE is a COEDGE (identity level 1) with its own level-0 type. It keeps the parameter
// range of its pcurve (when none is set, the coedge's usual range) and may hold a 3D curve of its
// own, the image of its pcurve on the face, shared through the curve's use count.
class VELTORV_EXPORT TCOEDGE : public COEDGE {
public:
  TCOEDGE();
  TCOEDGE(EDGE* edge, REVBIT sense, COEDGE* previous, COEDGE* next);

  VELinterval param_range() const override;
  CURVE* get_3D_curve() const { return curve3d_; }
  void set_param_range(const VELinterval& range);
  // Takes a use of the new curve and releases one of the old; null removes it.
  void set_3D_curve(CURVE* curve);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // Adds the 3D curve too.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;
  TORV_ROLL_BACK(TCOEDGE)

protected:
  void save_common(ENTITY_LIST& list) const;

private:
  VELinterval range_;
  CURVE* curve3d_ = nullptr;
};

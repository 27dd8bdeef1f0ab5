#pragma once
// A surface entity holding a B-spline based surface.
#include "veltorv/SURFACE.h"
#include "veltorv/spline.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int SPLINE_TYPE;
VELTORV_EXPORT extern restore_def_list SPLINE_subclasses;
VELTORV_EXPORT int is_SPLINE(const ENTITY* e);

// A SURFACE whose equation is a spline.
class VELTORV_EXPORT SPLINE : public SURFACE {
public:
  SPLINE();
  explicit SPLINE(const spline& equation);
  // Over a spline made from the B-spline (taken over) with fit tolerance fitol.
  explicit SPLINE(bs3_surface sur, double fitol = 0.0);

  const spline& def() const;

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
  bool accepts(const surface& equation) const override;
};

#pragma once
// A surface entity holding a plane.
#include "veltorv/SURFACE.h"
#include "veltorv/plane.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int PLANE_TYPE;
VELTORV_EXPORT extern restore_def_list PLANE_subclasses;
VELTORV_EXPORT int is_PLANE(const ENTITY* e);

// A SURFACE whose equation is a plane.
class VELTORV_EXPORT PLANE : public SURFACE {
public:
  PLANE();
  explicit PLANE(const plane& equation);
  // The plane through root with the given normal (the equation's default u direction).
  PLANE(const VELposition& root, const VELunit_vector& normal);

  const plane& def() const;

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

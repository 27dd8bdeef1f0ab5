/*
 * Lets a sphere equation live in the model as a use-counted SURFACE that faces can share; the base
 * class stores the equation, and this class adds no fields of its own.
 */
#pragma once
// A surface entity holding a sphere.
#include "veltorv/SURFACE.h"
#include "veltorv/sphere.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int SPHERE_TYPE;
VELTORV_EXPORT extern restore_def_list SPHERE_subclasses;
VELTORV_EXPORT int is_SPHERE(const ENTITY* e);

// A SURFACE whose equation is a sphere.
class VELTORV_EXPORT SPHERE : public SURFACE {
public:
  SPHERE();
  explicit SPHERE(const sphere& equation);
  SPHERE(const VELposition& centre, double radius);

  const sphere& def() const;

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  // Not virtual, so it hides SURFACE's version: a call through a SURFACE pointer runs the base one
  // instead.
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

protected:
  void save_common(ENTITY_LIST& list) const;
  bool accepts(const surface& equation) const override;
};

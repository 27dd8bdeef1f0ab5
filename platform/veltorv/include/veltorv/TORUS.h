/*
 * Gives a torus equation a use-counted entity for faces to share, keeping the equation in SURFACE
 * and adding no data members.
 */
#pragma once
// A surface entity holding a torus.
#include "veltorv/SURFACE.h"
#include "veltorv/torus.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int TORUS_TYPE;
VELTORV_EXPORT extern restore_def_list TORUS_subclasses;
VELTORV_EXPORT int is_TORUS(const ENTITY* e);

// A SURFACE whose equation is a torus.
class VELTORV_EXPORT TORUS : public SURFACE {
public:
  TORUS();
  explicit TORUS(const torus& equation);
  TORUS(const VELposition& centre, const VELunit_vector& normal, double major_radius,
        double minor_radius);

  // Read-only access; changes go through SURFACE's equation_for_update, which backs the entity up
  // first so that they can roll back.
  const torus& def() const;

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

protected:
  // Hides SURFACE's non-virtual save_common, so the static type at the call decides which runs.
  void save_common(ENTITY_LIST& list) const;
  bool accepts(const surface& equation) const override;
};

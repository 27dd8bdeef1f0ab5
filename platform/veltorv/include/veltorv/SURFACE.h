#pragma once
// The surface entity: a use-counted, shareable holder of a surface equation.
#include <cstdio>
#include <memory>

#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "veltorv/surface.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int SURFACE_TYPE;
VELTORV_EXPORT extern restore_def_list SURFACE_subclasses;
VELTORV_EXPORT int is_SURFACE(const ENTITY* e);

// A SURFACE owns its equation; the subclasses (PLANE, CONE, SPHERE, TORUS, SPLINE) say which kind
// it holds. Faces share a SURFACE through its use count (add on attach, remove on detach; the
// surface is lost when the last use goes). equation_for_update backs the entity up, so a change
// made through it rolls back with a failed API block. A bare SURFACE holds an empty spline.
class VELTORV_EXPORT SURFACE : public ENTITY {
public:
  SURFACE();
  SURFACE(const SURFACE&) = delete;
  SURFACE& operator=(const SURFACE& other);
  ~SURFACE() override;

  const surface& equation() const { return *def_; }
  // Backs up, then hands out the equation for changes in place.
  surface& equation_for_update();
  // A new surface entity of the same kind over a transformed copy of the equation, negated
  // (true normal turned round) when reverse is set.
  SURFACE* trans_surface(const VELtransf& transform = VELtransf(), bool reverse = false) const;
  // Transforms the equation in place (backs up first).
  SURFACE& operator*=(const VELtransf& transform);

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
  // Transforms the equation unless the surface is in done already (then adds it), and tells the
  // attributes.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;
  TORV_ROLL_BACK(SURFACE)

protected:
  // Takes ownership of equation (null keeps an empty spline).
  explicit SURFACE(surface* equation);
  // Writes "surface" at level 1, the kernel part and the equation.
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const SURFACE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);
  // Whether an equation of this kind suits the class (checked on restore).
  virtual bool accepts(const surface& equation) const;

private:
  std::unique_ptr<surface> def_;
};

// A new surface entity over a copy of the equation, of the class that matches its kind.
VELTORV_EXPORT SURFACE* make_surface(const surface& equation);

/*
 * Narrows SURFACE to one kind of equation: the class declares no data of its own, and adds typed
 * read access, a type identity and its own save, restore and copy steps.
 */
#pragma once
// A surface entity holding a cone or cylinder.
#include "veltorv/SURFACE.h"
#include "veltorv/cone.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int CONE_TYPE;
VELTORV_EXPORT extern restore_def_list CONE_subclasses;
VELTORV_EXPORT int is_CONE(const ENTITY* e);

// A SURFACE whose equation is a cone.
class VELTORV_EXPORT CONE : public SURFACE {
public:
  CONE();
  explicit CONE(const cone& equation);

  // The reference is const, so the equation cannot be changed through it.
  const cone& def() const;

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
  // Narrows the base's kind test; def() has a cone to return only while the held equation is one.
  bool accepts(const surface& equation) const override;
};

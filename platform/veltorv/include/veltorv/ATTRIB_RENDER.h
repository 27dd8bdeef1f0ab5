#pragma once
// The kernel's render attribute: the material its owner is drawn with (rh_get_material_color
// reads its colour). Splits, merges and copies as ATTRIB_RGB.
#include "veltorv/ATTRIB.h"
#include "veltorv/RH_MATERIAL.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int ATTRIB_RENDER_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_RENDER_subclasses;
VELTORV_EXPORT int is_ATTRIB_RENDER(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_RENDER : public ATTRIB {
public:
  // Attaches to the end of owner's chain.
  explicit ATTRIB_RENDER(ENTITY* owner = nullptr, const RH_MATERIAL& material = RH_MATERIAL());

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_render"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  // The held material; valid while the attribute lives.
  const RH_MATERIAL* material() const { return &material_; }
  void set_material(const RH_MATERIAL& material);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;

  TORV_ROLL_BACK(ATTRIB_RENDER)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_RENDER* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);

private:
  RH_MATERIAL material_;
};

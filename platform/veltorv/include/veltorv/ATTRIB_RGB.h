#pragma once
// The kernel's colour attribute: red, green and blue between 0 and 1 (each component is clamped
// to that range; a non-finite one reads 0). A split colours both pieces; a merge keeps the
// survivor's colour and gives it the deleted entity's when it has none. Copies carry it.
#include "veltorv/ATTRIB.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int ATTRIB_RGB_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_RGB_subclasses;
VELTORV_EXPORT int is_ATTRIB_RGB(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_RGB : public ATTRIB {
public:
  // Attaches to the end of owner's chain.
  explicit ATTRIB_RGB(ENTITY* owner = nullptr, double red = 0.0, double green = 0.0,
                      double blue = 0.0);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_rgb"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  // As the constructor.
  void set_color(double red, double green, double blue);

  void split_owner(ENTITY* new_piece) override;
  void merge_owner(ENTITY* other, bool delete_owner) override;

  TORV_ROLL_BACK(ATTRIB_RGB)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_RGB* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);

private:
  double red_ = 0.0;
  double green_ = 0.0;
  double blue_ = 0.0;
};

#pragma once
// A kernel group: the collection kind that layers, layer filters and selection sets are made of.
// It behaves as VELCOLLECTION in every way and differs only in identity(0) (and is_VELGROUP), so
// callers can tell groups from plain collections.
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int VELGROUP_TYPE;
VELTORV_EXPORT extern restore_def_list VELGROUP_subclasses;
VELTORV_EXPORT int is_VELGROUP(const ENTITY* e);

class VELTORV_EXPORT VELGROUP : public VELCOLLECTION {
public:
  VELGROUP();

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "velgroup"
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  TORV_ROLL_BACK(VELGROUP)

protected:
  void save_common(ENTITY_LIST& list) const;
};

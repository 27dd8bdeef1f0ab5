#pragma once
// The base of the attributes that tie an entity to a group or collection (ATTRIB_VELCOLLECTION).
// It holds nothing itself; find_attrib(e, ATTRIB_CT_TYPE, ...) looks for the kind.
#include "veltorv/ATTRIB.h"
#include "veltorv/veltorv_export.h"

VELTORV_EXPORT extern int ATTRIB_CT_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_CT_subclasses;
VELTORV_EXPORT int is_ATTRIB_CT(const ENTITY* e);

class VELTORV_EXPORT ATTRIB_CT : public ATTRIB {
public:
  explicit ATTRIB_CT(ENTITY* owner = nullptr);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib_ct"
  int size() const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;

  TORV_ROLL_BACK(ATTRIB_CT)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB_CT* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
};

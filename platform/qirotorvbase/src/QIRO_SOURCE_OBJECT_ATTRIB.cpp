#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"

#include "veltorv/DEBUG_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(QIRO_SOURCE_OBJECT_ATTRIB, "qiro_source_object_attrib", ATTRIB_GEN_NAME_subclasses)
TORV_DEFINE_IDENTITY(QIRO_SOURCE_OBJECT_ATTRIB, ATTRIB_GEN_NAME, 3)
TORV_DEFINE_IS(QIRO_SOURCE_OBJECT_ATTRIB, 3)
TORV_DEFINE_TYPE_NAME_AND_SIZE(QIRO_SOURCE_OBJECT_ATTRIB, "qiro_source_object_attrib")

QIRO_SOURCE_OBJECT_ATTRIB::QIRO_SOURCE_OBJECT_ATTRIB(ENTITY* owner, const char* name, void* source,
                                                     split_action split, merge_action merge,
                                                     trans_action trans, copy_action copy)
    : ATTRIB_GEN_NAME(owner, name, split, merge, trans, copy), source_(source) {}

ENTITY* QIRO_SOURCE_OBJECT_ATTRIB::make_copy() const {
  QIRO_SOURCE_OBJECT_ATTRIB* copy = new QIRO_SOURCE_OBJECT_ATTRIB();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void QIRO_SOURCE_OBJECT_ATTRIB::debug_ent(FILE* file) const {
  ATTRIB_GEN_NAME::debug_ent(file);
  torv_fprintf(file, "\tsource %p\n", source_);
}

void QIRO_SOURCE_OBJECT_ATTRIB::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

// The pointer is not written: it names an object of this process only.
void QIRO_SOURCE_OBJECT_ATTRIB::save_common(ENTITY_LIST& list) const {
  write_id_level("qiro_source_object_attrib", 3);
  ATTRIB_GEN_NAME::save_common(list);
}

void QIRO_SOURCE_OBJECT_ATTRIB::restore_common() {
  ATTRIB_GEN_NAME::restore_common();
  source_ = nullptr;
}

ENTITY* QIRO_SOURCE_OBJECT_ATTRIB::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip,
                                             SCAN_TYPE reason) const {
  QIRO_SOURCE_OBJECT_ATTRIB* copy = new QIRO_SOURCE_OBJECT_ATTRIB();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void QIRO_SOURCE_OBJECT_ATTRIB::copy_common(ENTITY_LIST& list,
                                            const QIRO_SOURCE_OBJECT_ATTRIB* from, pointer_map* pm,
                                            bool dpcpy_skip, SCAN_TYPE reason) {
  ATTRIB_GEN_NAME::copy_common(list, from, pm, dpcpy_skip, reason);
  source_ = from->source_;
}

void QIRO_SOURCE_OBJECT_ATTRIB::set_value(void* source) {
  backup();
  source_ = source;
}

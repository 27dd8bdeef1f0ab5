#pragma once
// TV_ASSEMBLY: an assembly inside a kernel model: a list of parts (TV_PART), a list of
// sub-assembly placements (TV_FORMATION), each an EE_LIST entity, and the assembly's own
// transformation. It refers to these entities and owns none of them: a whole tree is released
// only by the assembly delete manager (tv_assemdeletemgr.h), so its lose() does nothing.
//
// Trees restored from a file are checked for the kinds of their references (lists, TRANSFORM),
// not for the kinds of the list entries nor for cycles: whoever walks a tree tests each entry and
// remembers the assemblies it has seen.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "xtorv2k/xtorv2k_export.h"

class EE_LIST;
class TRANSFORM;
class TV_FORMATION;
class TV_PART;

XTORV2K_EXPORT extern int TV_ASSEMBLY_TYPE;
extern restore_def_list TV_ASSEMBLY_subclasses;
// Whether e is a TV_ASSEMBLY (false for null).
int is_TV_ASSEMBLY(const ENTITY* e);

class XTORV2K_EXPORT TV_ASSEMBLY : public ENTITY {
public:
  TV_ASSEMBLY();
  // Both lists as given (null allowed), and a new TRANSFORM made from transform.
  TV_ASSEMBLY(EE_LIST* parts, EE_LIST* formations, const VELtransf& transform);
  TV_ASSEMBLY(const TV_ASSEMBLY& other) = default;
  TV_ASSEMBLY& operator=(const TV_ASSEMBLY& other) = default;
  ~TV_ASSEMBLY() override;

  const EE_LIST* getPartList() const { return partList_; }
  const EE_LIST* getFormationList() const { return formationList_; }
  TRANSFORM* getTransform() const { return transformation_; }
  VELtransf getTransformation() const;
  void setTransformation(const VELtransf& transform);
  // Adds the entity to the list, making the list (EE_LIST(1)) when there is none. The entity is
  // not tested: EE_LIST::add decides what a repeated or null entry does.
  void appendPart(TV_PART* part);
  void appendFormation(TV_FORMATION* formation);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "tv_assembly"
  int size() const override;
  void debug_ent(FILE* file) const override;
  int lookup(int create) const override;
  // Saved form: "tv_assembly" at level 1, the kernel's entity part, then part list, formation
  // list and transformation.
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // The kernel part, then both lists and the TRANSFORM: a copy of an assembly copies its tree.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  bool is_deepcopyable() const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  // Resolves the references; a list that is not an EE_LIST (or one list used for both parts and
  // formations) or a transformation that is not a TRANSFORM fails the restore or copy
  // (SaveError::BadReference).
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  int call_method(const METHOD_ID& id, const METHOD_ARGS& args) override;
  // Does nothing: assemblies are released with their tree.
  void lose() override;
  // Composes transform after the assembly's own placement (once per done list); parts and
  // formations are not visited. Answers 1.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;

  static int add_method(const METHOD_ID& id, METHOD_FN fn);

  TORV_ROLL_BACK(TV_ASSEMBLY)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const TV_ASSEMBLY* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);
  void fixup_copy(ENTITY* copy) const;

private:
  EE_LIST* partList_ = nullptr;
  EE_LIST* formationList_ = nullptr;
  TRANSFORM* transformation_ = nullptr;
};

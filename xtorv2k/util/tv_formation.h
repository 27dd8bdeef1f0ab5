#pragma once
// TV_FORMATION: one sub-assembly placed in an assembly by a transformation, and its tag view
// Tv_FormationTag. The formation refers to its sub-assembly and its TRANSFORM entity and owns
// neither: a whole tree is released only by the assembly delete manager, so its lose() does
// nothing.
#include <cstdio>

#include "qirobase/QIROMorph3D.h"
#include "veltorv/ENTITY.h"
#include "veltorv/VELtransf.h"
#include "veltorv/entity_macros.h"
#include "xtorv2k/xtorv2k_export.h"

class TRANSFORM;
class TV_ASSEMBLY;
class Tv_AssemblyTag;

extern int TV_FORMATION_TYPE;
extern restore_def_list TV_FORMATION_subclasses;
// Whether e is a TV_FORMATION (false for null).
int is_TV_FORMATION(const ENTITY* e);

class XTORV2K_EXPORT TV_FORMATION : public ENTITY {
public:
  TV_FORMATION();
  // The sub-assembly, and a new TRANSFORM made from transform.
  TV_FORMATION(TV_ASSEMBLY* assembly, const VELtransf& transform);
  TV_FORMATION(const TV_FORMATION& other) = default;
  TV_FORMATION& operator=(const TV_FORMATION& other) = default;
  ~TV_FORMATION() override;

  TV_ASSEMBLY* getAssembly() const { return assembly_; }
  TRANSFORM* getTransform() const { return transformation_; }
  VELtransf getTransformation() const;
  void setTransformation(const VELtransf& transform);

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "tv_formation"
  int size() const override;
  void debug_ent(FILE* file) const override;
  int lookup(int create) const override;
  // Saved form: "tv_formation" at level 1, the kernel's entity part, then assembly and
  // transformation.
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // The kernel part, then the sub-assembly and the TRANSFORM.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const override;
  bool is_deepcopyable() const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  // Resolves the references; an assembly that is not a TV_ASSEMBLY or a transformation that is
  // not a TRANSFORM fails the restore or copy (SaveError::BadReference).
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  int call_method(const METHOD_ID& id, const METHOD_ARGS& args) override;
  // Does nothing: formations are released with their tree.
  void lose() override;
  // Composes transform after the formation's own placement (once per done list); the
  // sub-assembly is not visited. Answers 1.
  bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                       bool negate = false) override;

  static int add_method(const METHOD_ID& id, METHOD_FN fn);

  TORV_ROLL_BACK(TV_FORMATION)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const TV_FORMATION* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);
  void fixup_copy(ENTITY* copy) const;

private:
  TV_ASSEMBLY* assembly_ = nullptr;
  TRANSFORM* transformation_ = nullptr;
};

// The tag view of a TV_FORMATION: a Tv_FormationTag pointer is the formation pointer itself. No
// storage, no virtual operations; construction, copy and destruction do nothing.
class XTORV2K_EXPORT Tv_FormationTag {
public:
  Tv_FormationTag() = default;
  Tv_FormationTag(const Tv_FormationTag&) = default;
  Tv_FormationTag& operator=(const Tv_FormationTag&) { return *this; }
  ~Tv_FormationTag() = default;

  // The placed sub-assembly as its tag; null when the formation has none.
  Tv_AssemblyTag* getDefinition() const;
  // The formation's transformation as a framework transform; the identity without a TRANSFORM.
  QIROMorph3D getMorph();

protected:
  TV_FORMATION* getDef() const;
};

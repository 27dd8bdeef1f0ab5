#pragma once
// The base of every attribute: an entity that rides on another entity (its owner) and is told
// when the owner is split, merged, transformed, copied, reversed or replaced.
//
// The chain
// - Each entity has one chain of attributes, walked from its head (ENTITY::attrib()) through
//   next(). A new attribute is appended at the end of its owner's chain, so a walk meets
//   attributes in the order they were attached; "the first attribute of a kind" is the oldest.
//   move() appends at the end of the new owner's chain as well.
// - Unhooking takes an attribute out of the chain and leaves it without owner; lose() unhooks and
//   loses it. ENTITY::lose() loses the chain with its owner.
//
// Owner notifications (the kernel operations call them through attrib_notify.h)
// - split_owner(new piece): the owner was split; new piece is the part that is not the owner.
// - merge_owner(other, delete_owner): the owner is merged with other; delete_owner says whether
//   this attribute's owner is the entity that goes away.
// - trans_owner(t): the owner was transformed by t.
// - copy_owner(copy): the owner was copied. A copy made by the copy machinery (api_copy_entity)
//   carries every attribute whose copyable() is true: copy_data makes its copy on the copy of the
//   owner. copy_owner(copy) is called only for the attributes that are not copyable, which the
//   copy therefore does not carry; an attribute that wants something on the copy makes it there.
//   So each attribute reaches a copy by exactly one road and nothing is doubled.
// - reverse_owner(): the owner's sense was reversed.
// - replace_owner(replacement): the owner is being replaced by another entity (an edge by a
//   tolerant edge, a vertex by a merged vertex); to_tolerant_owner and from_tolerant_owner are
//   the tolerant-conversion cases of the same thing.
// The kernel's defaults: split, merge, transform, reverse and copy leave the attribute where it
// is, unchanged; replace moves it to the replacement when moveable().
//
// Changes back up every entity whose fields change (the attribute, its neighbours, the owner when
// its chain head changes), so a failed API block restores the chain exactly.
#include <cstdio>

#include "veltorv/ENTITY.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class VELtransf;

VELTORV_EXPORT extern int ATTRIB_TYPE;
VELTORV_EXPORT extern restore_def_list ATTRIB_subclasses;
VELTORV_EXPORT int is_ATTRIB(const ENTITY* e);

class VELTORV_EXPORT ATTRIB : public ENTITY {
public:
  // Attaches to the end of owner's chain; a null or dead owner leaves the attribute unattached.
  explicit ATTRIB(ENTITY* owner = nullptr);
  ATTRIB(const ATTRIB&) = delete;
  ATTRIB& operator=(const ATTRIB&) = default;
  ~ATTRIB() override;

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "attrib"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  // The kernel part, then the next attribute of the chain when the owner is being copied too (a
  // copy of an owner carries its chain). The owner is never added: copying an attribute alone
  // copies that attribute only, without owner.
  void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY,
                 bool dpcpy_skip = false) const override;
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  int call_method(const METHOD_ID& id, const METHOD_ARGS& args) override;
  // Unhooks from the owner's chain, then loses the attribute.
  void lose() override;
  ENTITY* owner() const override { return owner_; }

  // The chain.
  ENTITY* entity() const { return owner_; }
  ATTRIB* next() const { return next_; }
  ATTRIB* previous() const { return previous_; }
  // Takes the attribute out of its owner's chain; it stays alive without owner.
  void unhook();
  // Unhooks and appends to the end of new_owner's chain (null or dead: left unattached).
  void move(ENTITY* new_owner);

  // Owner notifications; see the header comment for the kernel's defaults.
  virtual void split_owner(ENTITY* new_piece);
  virtual void merge_owner(ENTITY* other, bool delete_owner);
  virtual void trans_owner(const VELtransf& transform);
  virtual void reverse_owner();
  virtual void copy_owner(ENTITY* copy);
  virtual void replace_owner(ENTITY* replacement);
  virtual void to_tolerant_owner(ENTITY* tolerant);
  virtual void from_tolerant_owner(ENTITY* plain);

  TORV_ROLL_BACK(ATTRIB)

  // A copy of this attribute (through copy_data, so each class copies what its copies hold)
  // appended to new_owner's chain; null when new_owner is null or dead or nothing could be made.
  ATTRIB* copy_onto(ENTITY* new_owner) const;

  static int add_method(const METHOD_ID& id, METHOD_FN fn);

protected:
  // Writes "attrib" at level 1, the kernel's entity part, then owner and next.
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ATTRIB* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);
  void fixup_copy(ENTITY* copy) const;

private:
  void attach(ENTITY* owner);

  ENTITY* owner_ = nullptr;
  ATTRIB* next_ = nullptr;
  ATTRIB* previous_ = nullptr;
  bool linksFixed_ = false;  // set by fix_common: the links hold entities, not record positions
};

// The first attribute of e's chain whose identities at levels 2 to 5 equal the given type
// numbers; -1 matches any. find_attrib(e) is the head. Null for a null or dead entity.
VELTORV_EXPORT ATTRIB* find_attrib(const ENTITY* e, int type2 = -1, int type3 = -1, int type4 = -1,
                                   int type5 = -1);
// The next match after a, in a's owner's chain; null for a null or dead attribute.
VELTORV_EXPORT ATTRIB* find_next_attrib(const ATTRIB* a, int type2 = -1, int type3 = -1,
                                        int type4 = -1, int type5 = -1);

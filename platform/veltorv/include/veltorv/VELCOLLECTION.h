#pragma once
// A kernel collection: an ordered list of member entities. Membership is kept both ways: the
// collection lists the member, and the member carries an ATTRIB_VELCOLLECTION that names the
// collection, so the collections holding an entity are found from the entity.
//
// - Members keep the order in which they joined; a member that leaves and joins again goes to the
//   end. The member list has no gaps (count() == iteration_count()).
// - A collection may be a member of another collection (collections nest), but never of itself,
//   directly or through nested collections. Attributes are never members.
// - Members follow their entities: a split piece, a copy (api_copy_entity or notify_copy) and the
//   survivor of a merge join the collections of the entity they come from; a replacement takes
//   the replaced member's place in the list. A lost member leaves.
// - The empty behaviour says what happens when the last member leaves: KeepWhenEmpty (0, the
//   default) keeps the empty collection, LoseWhenEmpty (1) loses it.
// - The save behaviour is a number that callers set and read; it is saved, restored and copied
//   with the collection. Saving a collection always saves its members, whatever the number.
// - Losing a collection takes it out of every member; the members stay.
// - A copy of a collection (api_copy_entity) has the same behaviours and attributes and no
//   members: membership follows members, not collections.
// VELGROUP is the group kind of collection; the two differ in identity(0).
#include <vector>

#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/entity_macros.h"
#include "veltorv/veltorv_export.h"

class ATTRIB_VELCOLLECTION;

VELTORV_EXPORT extern int VELCOLLECTION_TYPE;
VELTORV_EXPORT extern restore_def_list VELCOLLECTION_subclasses;
VELTORV_EXPORT int is_VELCOLLECTION(const ENTITY* e);

class VELTORV_EXPORT VELCOLLECTION : public ENTITY {
public:
  static constexpr int KeepWhenEmpty = 0;
  static constexpr int LoseWhenEmpty = 1;

  VELCOLLECTION();

  ENTITY* make_copy() const override;
  int identity(int level = 0) const override;
  const char* type_name() const override;  // "velcollection"
  int size() const override;
  void debug_ent(FILE* file) const override;
  void save(ENTITY_LIST& list) const override;
  void restore_common();
  ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                    SCAN_TYPE reason = SCAN_COPY) const override;
  void fix_pointers(ENTITY* array[], SCAN_TYPE reason) override;
  void lose() override;

  // The members in order. The list is the collection's own: change it only through the members
  // below (or the api_ functions of api_collection.h).
  const ENTITY_LIST& member_list() const { return members_; }
  int member_count() const { return members_.iteration_count(); }
  bool is_member(const ENTITY* e) const;

  // Why e cannot join: 0 when it can (or already is a member); otherwise the error number of
  // ApiError::NullInput (null), NotLive (dead entity or collection), WrongType (an attribute) or
  // BadArgument (the collection itself, or a collection that holds this one).
  int join_error(const ENTITY* e) const;
  // Appends e and gives it the membership attribute; nothing when e is a member already.
  // Answers false, changing nothing, when join_error(e) is not 0.
  bool add_member(ENTITY* e);
  // Takes e out (its membership attribute is lost); false when e is not a member. The empty
  // behaviour applies afterwards.
  bool remove_member(ENTITY* e);
  // replacement takes old's place in the list and its membership attribute. When replacement is
  // a member already, old just leaves. False when old is not a member or replacement cannot join.
  bool replace_member(ENTITY* old, ENTITY* replacement);

  int collection_save_behavior() const { return saveBehavior_; }
  void set_collection_save_behavior(int behavior);
  int empty_behavior() const { return emptyBehavior_; }
  // KeepWhenEmpty or LoseWhenEmpty; other values are taken as KeepWhenEmpty.
  void set_empty_behavior(int behavior);

  TORV_ROLL_BACK(VELCOLLECTION)

protected:
  void save_common(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const VELCOLLECTION* from, pointer_map* pm, bool dpcpy_skip,
                   SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);

private:
  friend class ATTRIB_VELCOLLECTION;
  // The list side of a member leaving (its attribute is going already), then the empty behaviour.
  void member_left(const ENTITY* e);
  ATTRIB_VELCOLLECTION* membership_of(const ENTITY* e) const;

  ENTITY_LIST members_;
  int saveBehavior_ = 0;
  int emptyBehavior_ = KeepWhenEmpty;
  std::vector<ENTITY*> restoredMembers_;  // saved references between restore and fix_pointers
};

#pragma once
// The base of every kernel entity: identity, owner, attribute chain, use count, the roll-back
// hooks, save and restore, copying and debugging.
#include <cstdio>

#include "veltorv/TORV_OBJECT.h"
#include "veltorv/restore_def_list.h"
#include "veltorv/veltorv_export.h"

class ATTRIB;
class ENTITY;
class BULLETIN;
class ENTITY_LIST;
class HISTORY_STREAM;
class METHOD_ARGS;
class METHOD_ID;
class METHOD_TABLE;
class VELtransf;
class pointer_map;

// Why an entity is being scanned, copied or fixed up. Passed through to every class.
enum SCAN_TYPE { SCAN_UNSPECIFIED = 0, SCAN_COPY = 1, SCAN_DELETE = 2, SCAN_RESTORE = 3 };

// What a bulletin records about its entity within one bulletin board.
enum BULLETIN_TYPE { NO_BULLETIN = 0, CREATE_BULLETIN = 1, CHANGE_BULLETIN = 2, DELETE_BULLETIN = 3 };

// A method function reached through call_method: the entity and the argument object.
typedef int (*METHOD_FN)(ENTITY* entity, const METHOD_ARGS& args);

// Every kernel object of the model derives from ENTITY.
//
// Life cycle
// - Entities are made with new. Constructing one registers it as live (see entity_registry.h);
//   inside an API block the bulletin board records the creation, and a failed block deletes it.
// - lose() removes an entity from the model. Outside any API block it is deleted at once; inside
//   one it is unhooked, marked lost (no longer live for lookups) and deleted when the outermost
//   block ends successfully, or revived if the block fails.
// - The destructor is virtual and may be called directly (some connector classes are freed that
//   way). A destructor frees only the object's own memory: unhooking, use counts and attribute
//   removal belong in lose(), because destructors also run on roll-back copies and on entities
//   that a failed block deletes.
//
// Changes
// - Every member function that changes a field or a link calls backup() first. Inside an API block
//   the first backup() of an entity stores make_copy() in the current bulletin board; a failed block
//   assigns that copy back through roll_back(). Outside any block nothing is recorded.
// - Every class with fields of its own overrides roll_back() (TORV_ROLL_BACK(CLASS) in
//   entity_macros.h does it through the class's copy assignment); the base version restores only
//   the ENTITY part.
//
// Identity
// - identity(0) is the most derived type number, identity(n) the type n steps below ENTITY
//   (identity(1) is the kind: BODY, EDGE, ATTRIB...), -1 above the class's own level; a negative
//   level is relative: identity(-1) is the parent's type number. Type numbers come from restore_def.
//
// Thread safety: an entity is worked on by one thread at a time; the registry is thread safe.
class VELTORV_EXPORT ENTITY : public TORV_OBJECT {
public:
  ENTITY();
  // A new entity whose kernel part (attribute chain head, use count) is copied from other.
  ENTITY(const ENTITY& other);
  // Copies the kernel part only: attribute chain head and use count. Registration, loss and
  // bulletin state stay with the entity assigned to.
  ENTITY& operator=(const ENTITY& other);
  virtual ~ENTITY();

  // Roll-back copy: a default object of the same class with every field copied as it stands
  // (pointers shared, no use counts added), then fixup_copy(copy).
  virtual ENTITY* make_copy() const;
  // Called on an entity after a failed block restored it (CHANGE_BULLETIN with the saved copy) or
  // revived it (DELETE_BULLETIN). Does nothing by default.
  virtual void roll_notify(BULLETIN_TYPE kind, ENTITY* saved);
  // Assigns the fields of saved (a make_copy of this entity's class) back to this entity.
  virtual void roll_back(const ENTITY& saved);

  virtual int identity(int level = 0) const;
  virtual const char* type_name() const;  // "entity"
  virtual int size() const;               // sizeof the object's own class
  virtual int full_size() const;          // size() plus owned storage; size() by default

  // Kernel lines of a debug listing; subclasses add their own after calling this.
  virtual void debug_ent(FILE* file) const;
  // This entity's number in the debug list of its class (DEBUG_LIST.h), made on demand when
  // create is non-zero; -1 when the entity has no number and create is 0.
  virtual int lookup(int create) const;

  // Writes one save record: save_begin(0), save_common(list), save_end(list).
  virtual void save(ENTITY_LIST& list) const;
  // Adds every entity this one refers to (the attribute chain head here) to list.
  virtual void copy_scan(ENTITY_LIST& list, SCAN_TYPE reason = SCAN_COPY, bool dpcpy_skip = false) const;
  virtual bool is_deepcopyable() const;
  // A new object with copy_common(list, this, ...): references become positions in list.
  virtual ENTITY* copy_data(ENTITY_LIST& list, pointer_map* pm = nullptr, bool dpcpy_skip = false,
                            SCAN_TYPE reason = SCAN_COPY) const;
  // Turns stored positions (restore or copy) back into entities with read_array; calls fix_common.
  virtual void fix_pointers(ENTITY* array[], SCAN_TYPE reason);
  // 0 when id names another argument type than args; else the class's method or the parent's.
  virtual int call_method(const METHOD_ID& id, const METHOD_ARGS& args);

  virtual void lose();
  // Default transform hook: answers true and changes nothing. Classes with geometry transform it.
  virtual bool apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern = true,
                               bool negate = false);

  virtual ENTITY* owner() const;  // null for entities without an owner
  virtual bool deletable() const;
  virtual bool copyable() const;
  virtual bool savable() const;
  virtual bool moveable() const;
  virtual bool duplicatable() const;
  virtual bool patternable() const;

  // Use counts. Geometry entities are use counted: remove() at count zero loses them.
  virtual bool is_use_counted() const;
  virtual void add();
  virtual void remove(int lose_if_zero = 1);
  virtual int use_count() const;
  virtual void set_use_count(int count);

  // Records this entity's state in the current bulletin board before a change (once per board).
  // Raises a kernel error (ENTITY_LOST) for a lost entity. Outside an API block it does nothing.
  void backup();

  // The attribute chain: head pointer only. ATTRIB keeps the links between attributes and calls
  // set_attrib when the head changes. (ATTRIB derives from ENTITY alone, so the two pointer values
  // are the same.)
  ATTRIB* attrib() const;
  void set_attrib(ATTRIB* head);
  ENTITY* attrib_entity() const { return attrib_; }

  bool is_lost() const;
  // True for roll-back copies: they are not registered, and their destructors must not touch links.
  bool is_backup_copy() const;
  // The history stream that was the default of the creating thread (history.h).
  HISTORY_STREAM* history() const { return history_; }

  // Reads the kernel part written by save_common. Public so that restore functions can call it.
  void restore_common();

  static int add_method(const METHOD_ID& id, METHOD_FN fn);

protected:
  void save_begin(int kind) const;
  void save_common(ENTITY_LIST& list) const;
  void save_end(ENTITY_LIST& list) const;
  void copy_common(ENTITY_LIST& list, const ENTITY* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason);
  void fix_common(ENTITY* array[], SCAN_TYPE reason);
  void fixup_copy(ENTITY* copy) const;

private:
  friend class BULLETIN;
  friend class BULLETIN_BOARD;
  friend struct EntityInternals;

  ENTITY* attrib_ = nullptr;  // head of the attribute chain (an ATTRIB)
  int useCount_ = 0;
  unsigned flags_ = 0;
  BULLETIN* bulletin_ = nullptr;  // innermost bulletin of the open boards, or null
  HISTORY_STREAM* history_ = nullptr;
};

VELTORV_EXPORT extern int ENTITY_TYPE;
VELTORV_EXPORT extern restore_def_list ENTITY_subclasses;

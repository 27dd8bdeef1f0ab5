/*
 * Holds one node of the topology: a link to the next face, the head of a loop list, an owning
 * shell and a use-counted surface. Setters call backup() before they write, and the link setters
 * change one end of a link, so the caller keeps both ends in step. Copying runs in stages:
 * copy_scan gathers what the face refers to, copy_data and copy_common fill a new face through
 * copy_ref, and fix_pointers then settles those references.
 */
#include "veltorv/FACE.h"

#include <unordered_set>

#include "topology_detail.h"
#include "topology_lose.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/LOOP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(FACE, "face", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(FACE, ENTITY, 1)
TORV_DEFINE_IS(FACE, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(FACE, "face")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

FACE::FACE() = default;

FACE::FACE(LOOP* first, FACE* next, SURFACE* surface, REVBIT sense)
    : next_(next), loop_(first), geometry_(surface), sense_(sense) {
  if (geometry_ != nullptr) geometry_->add();
  std::unordered_set<const void*> seen;
  // The seen set ends the walk on a circular list: with A to B to A, both loops get this face and
  // the second visit to A stops it.
  for (LOOP* l = first; l != nullptr && seen.insert(l).second; l = l->next()) l->set_face(this);
}

// The surface pointer is copied without calling add(), unlike in set_geometry. The box is
// duplicated because each face owns its own.
FACE& FACE::operator=(const FACE& other) {
  if (this == &other) return *this;
  ENTITY::operator=(other);
  next_ = other.next_;
  loop_ = other.loop_;
  shell_ = other.shell_;
  geometry_ = other.geometry_;
  sense_ = other.sense_;
  sides_ = other.sides_;
  cont_ = other.cont_;
  bound_.reset(other.bound_ != nullptr ? new VELbox(*other.bound_) : nullptr);
  return *this;
}

FACE::~FACE() = default;

ENTITY* FACE::owner() const { return shell_; }

void FACE::set_next(FACE* next, bool) {
  backup();
  next_ = next;
}

void FACE::set_loop(LOOP* loop, bool) {
  backup();
  loop_ = loop;
}

void FACE::set_shell(SHELL* shell, bool) {
  backup();
  shell_ = shell;
}

void FACE::set_geometry(SURFACE* surface, bool) {
  // Setting the same surface again ends here, with no backup and no change of use count. Otherwise
  // the new surface gains one use and the old one loses one, with null skipped on either side.
  if (surface == geometry_) return;
  backup();
  SURFACE* old = geometry_;
  geometry_ = surface;
  if (surface != nullptr) surface->add();
  if (old != nullptr) old->remove();
}

void FACE::set_sense(REVBIT sense, bool) {
  backup();
  sense_ = sense;
}

void FACE::set_sides(int sides, bool) {
  backup();
  // Anything other than SINGLE_SIDED is stored as DOUBLE_SIDED, which keeps the field to the two
  // values restore_common accepts.
  sides_ = sides == SINGLE_SIDED ? SINGLE_SIDED : DOUBLE_SIDED;
}

void FACE::set_cont(int cont, bool) {
  backup();
  cont_ = cont == BOTH_INSIDE ? BOTH_INSIDE : BOTH_OUTSIDE;
}

void FACE::set_bound(VELbox* box) {
  backup();
  // The face takes ownership of box and frees the one it held; null just drops the kept box.
  bound_.reset(box);
}

ENTITY* FACE::make_copy() const {
  FACE* copy = new FACE();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void FACE::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("loop", loop_, file);
  debug_new_pointer("shell", shell_, file);
  debug_new_pointer("geometry", geometry_, file);
  torv_fprintf(file, "\tsense %s\n", sense_ == FORWARD ? "forward" : "reversed");
  torv_fprintf(file, "\t%s\n", sides_ == SINGLE_SIDED ? "single sided" : "double sided");
}

void FACE::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void FACE::save_common(ENTITY_LIST& list) const {
  write_id_level("face", 1);
  ENTITY::save_common(list);
  write_ptr(next_);
  write_ptr(loop_);
  write_ptr(shell_);
  write_ptr(geometry_);
  write_int(sense_);
  write_int(sides_);
  write_int(cont_);
  // The kept box is not saved: it is recomputed when needed.
}

void FACE::restore_common() {
  ENTITY::restore_common();
  next_ = restored_ref<FACE>();
  loop_ = restored_ref<LOOP>();
  shell_ = restored_ref<SHELL>();
  geometry_ = restored_ref<SURFACE>();
  const int sense = read_int();
  const int sides = read_int();
  const int cont = read_int();
  // The three integers are read in the order save_common wrote them, and are tested as plain ints
  // before sense is cast to REVBIT.
  if ((sense != FORWARD && sense != REVERSED) || (sides != SINGLE_SIDED && sides != DOUBLE_SIDED) ||
      (cont != BOTH_OUTSIDE && cont != BOTH_INSIDE)) {
    sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  }
  sense_ = static_cast<REVBIT>(sense);
  sides_ = sides;
  cont_ = cont;
}

void FACE::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  // This step adds the next face, the first loop and the surface, but not the owning shell.
  list.add(next_);
  list.add(loop_);
  list.add(geometry_);
}

ENTITY* FACE::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  FACE* copy = new FACE();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void FACE::copy_common(ENTITY_LIST& list, const FACE* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  next_ = copy_ref<FACE>(list, from->next_);
  loop_ = copy_ref<LOOP>(list, from->loop_);
  shell_ = copy_ref<SHELL>(list, from->shell_);
  geometry_ = copy_ref<SURFACE>(list, from->geometry_);
  sense_ = from->sense_;
  sides_ = from->sides_;
  cont_ = from->cont_;
  bound_.reset(from->bound_ != nullptr ? new VELbox(*from->bound_) : nullptr);
}

void FACE::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  next_ = fix_ref(array, next_, is_FACE);
  loop_ = fix_ref(array, loop_, is_LOOP);
  shell_ = fix_ref(array, shell_, is_SHELL);
  geometry_ = fix_ref(array, geometry_, is_SURFACE);
  // A copied face is one more user of its surface. The count is raised after fix_ref has put the
  // real pointer in geometry_, and only for the reasons takes_uses() accepts.
  if (geometry_ != nullptr && veltorv::detail::takes_uses(reason)) geometry_->add();
}

void FACE::lose() { veltorv::detail::lose_topology(this); }

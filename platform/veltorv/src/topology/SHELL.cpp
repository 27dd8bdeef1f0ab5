/*
 * Holds the head of a face list and a wire, with links to the next shell and the owning lump.
 * Building a shell claims the faces in the list; is_closed walks from those faces through their
 * loops and coedges to judge whether they leave an open border. The rest carries the four pointers
 * through backup, save and restore, and through copying, where fix_pointers must follow
 * copy_common.
 */
#include "veltorv/SHELL.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "topology_detail.h"
#include "topology_walk.h"
#include "topology_lose.h"
#include "veltorv/COEDGE.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/WIRE.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(SHELL, "shell", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(SHELL, ENTITY, 1)
TORV_DEFINE_IS(SHELL, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(SHELL, "shell")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

SHELL::SHELL() = default;

// Delegates to the constructor below, so the faces are claimed in the same way.
SHELL::SHELL(FACE* first, std::nullptr_t, SHELL* next) : SHELL(first, next) {}

SHELL::SHELL(FACE* first, SHELL* next) : next_(next), face_(first) {
  std::unordered_set<const void*> seen;
  for (FACE* f = first; f != nullptr && seen.insert(f).second; f = f->next()) f->set_shell(this);
}

ENTITY* SHELL::owner() const { return lump_; }

bool SHELL::is_closed() const {
  // For each edge: coedges of this shell running with it minus those running against it.
  std::unordered_map<const EDGE*, int> balance;
  // One set serves both faces and loops, since it holds plain addresses. It stops a circular list
  // and keeps a loop from being counted twice if two faces lead to it.
  std::unordered_set<const void*> seen;
  int faces = 0;
  for (FACE* f = face_; f != nullptr && seen.insert(f).second; f = f->next()) {
    ++faces;
    for (LOOP* l = f->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
      std::vector<COEDGE*> coedges;
      veltorv::detail::ring_coedges(l->start(), coedges);
      for (COEDGE* c : coedges) {
        const EDGE* e = c->edge();
        // A coedge without an edge cannot be matched with a partner, so the shell counts as open
        // at once.
        if (e == nullptr) return false;
        // The edge at an apex or a pole: no curve, one coedge that is its own loop.
        if (e->geometry() == nullptr && coedges.size() == 1 && e->closed()) continue;
        // Two faces meeting at an edge in opposite directions give 1 - 1 = 0. A border edge used
        // once is left at 1 or -1, and two coedges running the same way give 2 or -2; a non-zero
        // sum makes the shell open.
        balance[e] += c->sense() == FORWARD ? 1 : -1;
      }
    }
  }
  // A shell with no faces, such as one holding only a wire, is not closed. Faces without loops
  // leave balance empty and so give true.
  if (faces == 0) return false;
  for (const auto& entry : balance) {
    if (entry.second != 0) return false;
  }
  return true;
}

void SHELL::set_next(SHELL* next, bool) {
  backup();
  next_ = next;
}

void SHELL::set_face(FACE* face, bool) {
  backup();
  face_ = face;
}

void SHELL::set_wire(WIRE* wire, bool) {
  backup();
  wire_ = wire;
}

void SHELL::set_lump(LUMP* lump, bool) {
  backup();
  lump_ = lump;
}

ENTITY* SHELL::make_copy() const {
  SHELL* copy = new SHELL();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void SHELL::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("next", next_, file);
  debug_new_pointer("face", face_, file);
  debug_new_pointer("wire", wire_, file);
  debug_new_pointer("lump", lump_, file);
}

void SHELL::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void SHELL::save_common(ENTITY_LIST& list) const {
  write_id_level("shell", 1);
  ENTITY::save_common(list);
  write_ptr(next_);
  write_ptr(face_);
  write_ptr(wire_);
  write_ptr(lump_);
}

void SHELL::restore_common() {
  ENTITY::restore_common();
  next_ = restored_ref<SHELL>();
  face_ = restored_ref<FACE>();
  wire_ = restored_ref<WIRE>();
  lump_ = restored_ref<LUMP>();
}

void SHELL::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(next_);
  list.add(face_);
  list.add(wire_);
}

ENTITY* SHELL::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  SHELL* copy = new SHELL();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void SHELL::copy_common(ENTITY_LIST& list, const SHELL* from, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  next_ = copy_ref<SHELL>(list, from->next_);
  face_ = copy_ref<FACE>(list, from->face_);
  wire_ = copy_ref<WIRE>(list, from->wire_);
  lump_ = copy_ref<LUMP>(list, from->lump_);
}

void SHELL::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  next_ = fix_ref(array, next_, is_SHELL);
  face_ = fix_ref(array, face_, is_FACE);
  wire_ = fix_ref(array, wire_, is_WIRE);
  lump_ = fix_ref(array, lump_, is_LUMP);
}

void SHELL::lose() { veltorv::detail::lose_topology(this); }

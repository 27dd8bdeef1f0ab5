/*
 * Keeps the point of a vertex and the list of edges linked to it. The point is counted through
 * add() and remove(), while edges are held as plain pointers. A deep copy runs in steps: copy_scan
 * lists what the vertex refers to, copy_data and copy_common build a copy with provisional
 * references, and fix_pointers turns those into pointers from the array.
 */
#include "veltorv/VERTEX.h"

#include <algorithm>

#include "topology_detail.h"
#include "topology_lose.h"
#include "veltorv/APOINT.h"
#include "veltorv/DEBUG_LIST.h"
#include "veltorv/EDGE.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/savres.h"

TORV_DEFINE_TYPE(VERTEX, "vertex", ENTITY_subclasses)
TORV_DEFINE_IDENTITY(VERTEX, ENTITY, 1)
TORV_DEFINE_IS(VERTEX, 1)
TORV_DEFINE_TYPE_NAME_AND_SIZE(VERTEX, "vertex")

using veltorv::detail::copy_ref;
using veltorv::detail::fix_ref;
using veltorv::detail::restored_ref;

namespace {

// A saved vertex with more edge references than this is taken for a corrupt file.
constexpr int kMaxSavedEdges = 1 << 20;

}  // namespace

VERTEX::VERTEX() = default;

VERTEX::VERTEX(APOINT* point) : geometry_(point) {
  if (geometry_ != nullptr) geometry_->add();
}

VELposition VERTEX::position() const { return geometry_ != nullptr ? geometry_->coords() : VELposition(); }

EDGE* VERTEX::edge(int i) const {
  // An index out of range gives null, so owner() returns null for a vertex without edges.
  if (i < 0 || i >= count_edges()) return nullptr;
  return edges_[static_cast<std::size_t>(i)];
}

bool VERTEX::edge_linked(const EDGE* edge) const {
  return edge != nullptr && std::find(edges_.begin(), edges_.end(), edge) != edges_.end();
}

double VERTEX::get_tolerance() const { return 0.0; }

ENTITY* VERTEX::owner() const { return edge(0); }

void VERTEX::add_edge(EDGE* edge) {
  // Null and already linked edges leave before backup(), so a call that changes nothing records
  // nothing and the list gains no duplicate.
  if (edge == nullptr || edge_linked(edge)) return;
  backup();
  edges_.push_back(edge);
}

void VERTEX::delete_edge(EDGE* edge) {
  auto it = std::find(edges_.begin(), edges_.end(), edge);
  // erase() on end() is undefined, so an edge that is not in the list must leave here.
  if (edge == nullptr || it == edges_.end()) return;
  backup();
  edges_.erase(it);
}

// Replaces the whole list instead of adding to it; a null edge leaves the list empty.
void VERTEX::set_edge(EDGE* edge, bool) {
  backup();
  edges_.clear();
  if (edge != nullptr) edges_.push_back(edge);
}

void VERTEX::set_geometry(APOINT* point, bool) {
  // Setting the same point again must not disturb its use count.
  if (point == geometry_) return;
  backup();
  APOINT* old = geometry_;
  geometry_ = point;
  if (point != nullptr) point->add();
  // The old point is released last, when geometry_ no longer refers to it and the new point is
  // already counted.
  if (old != nullptr) old->remove();
}

ENTITY* VERTEX::make_copy() const {
  VERTEX* copy = new VERTEX();
  if (copy == nullptr) return nullptr;
  *copy = *this;
  fixup_copy(copy);
  return copy;
}

void VERTEX::debug_ent(FILE* file) const {
  ENTITY::debug_ent(file);
  debug_new_pointer("point", geometry_, file);
  for (EDGE* e : edges_) debug_new_pointer("edge", e, file);
}

void VERTEX::save(ENTITY_LIST& list) const {
  save_begin(0);
  save_common(list);
  save_end(list);
}

void VERTEX::save_common(ENTITY_LIST& list) const {
  write_id_level("vertex", 1);
  ENTITY::save_common(list);
  write_ptr(geometry_);
  // The count goes first because restore_common needs it to know how many references follow.
  write_int(count_edges());
  for (EDGE* e : edges_) write_ptr(e);
}

void VERTEX::restore_common() {
  ENTITY::restore_common();
  geometry_ = restored_ref<APOINT>();
  const int count = read_int();
  // Tested before the loop, so a corrupt count cannot drive it; 0 and 1048576 are both still
  // accepted.
  if (count < 0 || count > kMaxSavedEdges) sys_error(veltorv::error_number(veltorv::SaveError::BadRecord));
  edges_.clear();
  for (int i = 0; i < count; ++i) edges_.push_back(restored_ref<EDGE>());
}

void VERTEX::copy_scan(ENTITY_LIST& list, SCAN_TYPE reason, bool dpcpy_skip) const {
  ENTITY::copy_scan(list, reason, dpcpy_skip);
  list.add(geometry_);
  for (EDGE* e : edges_) list.add(e);
}

ENTITY* VERTEX::copy_data(ENTITY_LIST& list, pointer_map* pm, bool dpcpy_skip, SCAN_TYPE reason) const {
  VERTEX* copy = new VERTEX();
  if (copy == nullptr) return nullptr;
  copy->copy_common(list, this, pm, dpcpy_skip, reason);
  return copy;
}

void VERTEX::copy_common(ENTITY_LIST& list, const VERTEX* from, pointer_map* pm, bool dpcpy_skip,
                         SCAN_TYPE reason) {
  ENTITY::copy_common(list, from, pm, dpcpy_skip, reason);
  // References made here are not usable as pointers until fix_pointers has run.
  geometry_ = copy_ref<APOINT>(list, from->geometry_);
  edges_.clear();
  for (EDGE* e : from->edges_) edges_.push_back(copy_ref<EDGE>(list, e));
}

void VERTEX::fix_pointers(ENTITY* array[], SCAN_TYPE reason) {
  ENTITY::fix_pointers(array, reason);
  geometry_ = fix_ref(array, geometry_, is_APOINT);
  std::vector<EDGE*> fixed;
  // Rebuilds the list in its old order and keeps the first of equal entries: a, b, a becomes a, b.
  for (EDGE* e : edges_) {
    EDGE* edge = fix_ref(array, e, is_EDGE);
    // An edge that is not part of a copy is not referred to by the copy of the vertex.
    if (edge != nullptr && std::find(fixed.begin(), fixed.end(), edge) == fixed.end()) fixed.push_back(edge);
  }
  edges_ = fixed;
  // The use can be counted only now that geometry_ is a real pointer, and only for the reasons
  // that takes_uses() names.
  if (geometry_ != nullptr && veltorv::detail::takes_uses(reason)) geometry_->add();
}

void VERTEX::lose() { veltorv::detail::lose_topology(this); }

bool VERTEX::apply_transform(const VELtransf& transform, ENTITY_LIST& done, bool reset_pattern, bool negate) {
  // The done list keeps a vertex reached along several paths from moving its point more than once.
  // The vertex is entered before the point is transformed.
  if (done.lookup(this) >= 0) return true;
  done.add(this);
  if (geometry_ != nullptr) geometry_->apply_transform(transform, done, reset_pattern, negate);
  trans_attrib(this, transform, &done);
  return true;
}

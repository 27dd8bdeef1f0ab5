/*
 * An ordered list of entity pointers that it does not own. Removal empties a slot without closing
 * the gap, so positions stay valid until the list is cleared or assigned to. The slots, the live
 * count and, for longer lists, a hash index must change together. A walk starts with init and goes
 * on with next, which share the list's own cursor, while next_from uses one held by the caller.
 */
#include "veltorv/ENTITY_LIST.h"

#include "core/pointer_index.h"

namespace {
// Below this many slots a linear scan beats hashing.
constexpr std::size_t kIndexThreshold = 16;
}  // namespace

struct ENTITY_LIST::Index {
  veltorv::detail::PointerIndex positions;
};

ENTITY_LIST::ENTITY_LIST() = default;

// A long copy gets its own index at once (not on a later look-up, which may run on several
// threads reading the list), so that its look-ups never fall back to scanning.
ENTITY_LIST::ENTITY_LIST(const ENTITY_LIST& other) : slots_(other.slots_), live_(other.live_) {
  if (slots_.size() > kIndexThreshold) rebuildIndex();
}

ENTITY_LIST& ENTITY_LIST::operator=(const ENTITY_LIST& other) {
  // The null list ignores assignment. Assigning from it just empties the target, as isNull_ is not
  // copied.
  if (this != &other && !isNull_) {
    slots_ = other.slots_;
    live_ = other.live_;
    cursor_ = 0;
    // The old index describes the former slots and would give wrong positions, even if the new
    // content is short enough to scan.
    index_.reset();
    if (slots_.size() > kIndexThreshold) rebuildIndex();
  }
  return *this;
}

ENTITY_LIST::~ENTITY_LIST() = default;

void ENTITY_LIST::rebuildIndex() const {
  index_ = std::make_unique<Index>();
  index_->positions.reserve(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] != nullptr) index_->positions.insert(slots_[i], static_cast<int>(i));
  }
}

int ENTITY_LIST::add(ENTITY* e, bool check) {
  // Null entities and additions to the null list are refused with -1.
  if (e == nullptr || isNull_) return -1;
  if (check) {
    const int old = lookup(e);
    if (old >= 0) return old;
  }
  const int position = static_cast<int>(slots_.size());
  slots_.push_back(e);
  ++live_;
  // At 16 slots the list still scans. The 17th add builds the index from all slots, including the
  // one just pushed.
  if (index_) {
    index_->positions.insert(e, position);
  } else if (slots_.size() > kIndexThreshold) {
    rebuildIndex();
  }
  return position;
}

void ENTITY_LIST::add(const ENTITY_LIST& other, bool check) {
  // Adding to the vector while walking it could move its storage under the loop.
  if (&other == this) return;
  for (ENTITY* e : other.slots_) {
    if (e != nullptr) add(e, check);
  }
}

int ENTITY_LIST::remove(const ENTITY* e) {
  const int position = lookup(e);
  if (position < 0) return -1;
  return remove(position);
}

int ENTITY_LIST::remove(int index) {
  if (index < 0 || index >= count() || slots_[index] == nullptr) return -1;
  // An entity added unchecked can fill two slots. The index entry goes only if it names this slot,
  // so removing the other one leaves look-ups working.
  if (index_ && index_->positions.find(slots_[index]) == index) index_->positions.erase(slots_[index]);
  // Removing B from A, B, C leaves A, null, C: C stays at position 2, count is 3 and
  // iteration_count is 2.
  slots_[index] = nullptr;
  --live_;
  return index;
}

int ENTITY_LIST::lookup(const ENTITY* e) const {
  if (e == nullptr) return -1;
  if (index_) return index_->positions.find(e);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] == e) return static_cast<int>(i);
  }
  return -1;
}

int ENTITY_LIST::count() const { return static_cast<int>(slots_.size()); }

int ENTITY_LIST::iteration_count() const { return live_; }

ENTITY* ENTITY_LIST::operator[](int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return slots_[index];
}

void ENTITY_LIST::init() const {
  if (!isNull_) cursor_ = 0;
}

ENTITY* ENTITY_LIST::next() const {
  // The single null list is shared by its users, so neither init nor next writes its cursor.
  if (isNull_) return nullptr;
  return next_from(cursor_);
}

ENTITY* ENTITY_LIST::next_from(int& cursor) const {
  if (cursor < 0) cursor = 0;
  // The cursor names the next slot to examine. With A, null, C and cursor 1, this returns C and
  // leaves 3. Entities appended during a walk are still reached.
  while (cursor < count()) {
    ENTITY* e = slots_[cursor++];
    if (e != nullptr) return e;
  }
  return nullptr;
}

void ENTITY_LIST::clear() {
  if (isNull_) return;
  slots_.clear();
  live_ = 0;
  cursor_ = 0;
  index_.reset();
}

ENTITY_LIST& ENTITY_LIST::null_list() {
  static ENTITY_LIST* instance = [] {
    ENTITY_LIST* list = new ENTITY_LIST();
    list->isNull_ = true;
    return list;
  }();
  return *instance;
}

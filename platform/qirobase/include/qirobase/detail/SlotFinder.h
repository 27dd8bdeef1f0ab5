#pragma once
// A second index over a hash table's slots, for keys compared by their bits (integers and
// pointers): it maps a key to the slot that holds it without the table's own hash. The table's
// mix and its linear probe fix the slot order, but a look-up through them costs the whole mix and
// a branch that goes the wrong way for every key not in its home slot (a quarter of them at the
// usual loads). Here a key is hashed by one multiplication, and its group of twelve entries is
// read in one cache line: a byte tag per entry picks the candidates, so that a look-up mostly
// tests one slot of the table and takes no branch it cannot predict.
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qirobase::detail {

class SlotFinder {
public:
  // Room for `slots` entries, at most four fifths of the entries in use.
  void reset(std::uint32_t slots) {
    std::uint32_t groups = 1;
    int shift = 64;
    while (static_cast<std::uint64_t>(groups) * kEntries * 4 < static_cast<std::uint64_t>(slots) * 5) {
      groups *= 2;
      --shift;
    }
    groups_.assign(groups, emptyGroup());
    mask_ = groups - 1;
    shift_ = shift;
    inUse_ = 0;
    deleted_ = 0;
  }

  // The slot holding the key, or -1. holds(slot) tells whether the table's slot holds the key.
  template <class Holds>
  int find(std::uint64_t bits, Holds&& holds) const {
    const std::uint64_t h = bits * kMultiplier;
    const std::uint8_t tag = tagOf(h);
    std::uint32_t g = groupOf(h);
    for (std::uint32_t visited = 0; visited <= mask_; ++visited, g = (g + 1) & mask_) {
      const Group& group = groups_[g];
      for (unsigned match = matches(group, tag); match != 0; match &= match - 1) {
        const int slot = group.slots[__builtin_ctz(match)];
        if (holds(slot)) return slot;
      }
      if (matches(group, kEmpty) != 0) return -1;
    }
    return -1;
  }

  // Starts reading the key's first group into the cache.
  void prefetch(std::uint64_t bits) const {
    __builtin_prefetch(&groups_[groupOf(bits * kMultiplier)]);
  }

  // Records that the slot holds the key (which must not be recorded already). False when the
  // index has too few free entries left: the caller then refills it from the table.
  bool insert(std::uint64_t bits, int slot) {
    if ((inUse_ + deleted_ + 1) * 8 > (mask_ + 1) * kEntries * 7) return false;
    const std::uint64_t h = bits * kMultiplier;
    std::uint32_t g = groupOf(h);
    for (;; g = (g + 1) & mask_) {
      Group& group = groups_[g];
      const unsigned free = markers(group) & kEntryBits;
      if (free == 0) continue;
      const unsigned i = static_cast<unsigned>(__builtin_ctz(free));
      if (group.tags[i] == kDeleted) --deleted_;
      group.tags[i] = tagOf(h);
      group.slots[i] = slot;
      ++inUse_;
      return true;
    }
  }

  // Forgets the key recorded for the slot.
  void erase(std::uint64_t bits, int slot) {
    const std::uint64_t h = bits * kMultiplier;
    const std::uint8_t tag = tagOf(h);
    std::uint32_t g = groupOf(h);
    for (std::uint32_t visited = 0; visited <= mask_; ++visited, g = (g + 1) & mask_) {
      Group& group = groups_[g];
      for (unsigned match = matches(group, tag); match != 0; match &= match - 1) {
        const unsigned i = static_cast<unsigned>(__builtin_ctz(match));
        if (group.slots[i] != slot) continue;
        // A group that still has an empty entry was never full, so no probe went past it and
        // the entry can be empty again; otherwise later keys may sit beyond it.
        if (matches(group, kEmpty) != 0) {
          group.tags[i] = kEmpty;
        } else {
          group.tags[i] = kDeleted;
          ++deleted_;
        }
        --inUse_;
        return;
      }
      if (matches(group, kEmpty) != 0) return;
    }
  }

private:
  static constexpr unsigned kEntries = 12;
  static constexpr unsigned kEntryBits = (1u << kEntries) - 1;
  static constexpr std::uint8_t kEmpty = 0x80;
  static constexpr std::uint8_t kDeleted = 0xFE;
  static constexpr std::uint8_t kUnused = 0xFF;  // the tag bytes past the twelve entries
  static constexpr std::uint64_t kMultiplier = UINT64_C(0x9E3779B97F4A7C15);

  // Twelve entries in one cache line: their tags (a tag is 0 to 127, or one of the markers) and
  // the slots they stand for.
  struct alignas(64) Group {
    std::uint8_t tags[16];
    std::int32_t slots[kEntries];
  };

  static Group emptyGroup() {
    Group group;
    std::memset(group.tags, kEmpty, kEntries);
    std::memset(group.tags + kEntries, kUnused, sizeof group.tags - kEntries);
    std::memset(group.slots, 0, sizeof group.slots);
    return group;
  }

  // The product's top bits choose the group and the seven below them the tag.
  std::uint32_t groupOf(std::uint64_t h) const {
    return shift_ >= 64 ? 0u : static_cast<std::uint32_t>(h >> shift_);
  }
  std::uint8_t tagOf(std::uint64_t h) const {
    return static_cast<std::uint8_t>((h >> (shift_ - 7)) & 0x7F);
  }

  // Bit i set when tag i is a marker (empty, deleted or unused), not a key's tag.
  static unsigned markers(const Group& group) {
#if defined(__SSE2__)
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(group.tags))));
#else
    unsigned bits = 0;
    for (unsigned i = 0; i < sizeof group.tags; ++i) bits |= (group.tags[i] >> 7) << i;
    return bits;
#endif
  }

  // Bit i set when the group's tag i is the byte.
  static unsigned matches(const Group& group, std::uint8_t byte) {
#if defined(__SSE2__)
    const __m128i tags = _mm_load_si128(reinterpret_cast<const __m128i*>(group.tags));
    const __m128i same = _mm_cmpeq_epi8(tags, _mm_set1_epi8(static_cast<char>(byte)));
    return static_cast<unsigned>(_mm_movemask_epi8(same));
#else
    unsigned bits = 0;
    for (unsigned i = 0; i < kEntries; ++i) bits |= (group.tags[i] == byte ? 1u : 0u) << i;
    return bits;
#endif
  }

  std::vector<Group> groups_;
  std::uint32_t mask_ = 0;
  int shift_ = 64;
  std::uint32_t inUse_ = 0;
  std::uint32_t deleted_ = 0;
};

}  // namespace qirobase::detail

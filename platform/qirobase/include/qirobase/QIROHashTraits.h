#pragma once
// Default hashing and equality of the framework's hash containers, per key type.
#include <cstdint>
#include <type_traits>

namespace qirobase::detail {
// Arithmetic (sign-propagating) right shift of a 32-bit word read as signed.
constexpr std::uint32_t shiftRightArithmetic(std::uint32_t word, int bits) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(word) >> bits);
}

// The last five steps of the integer mix; additions and left shifts wrap in unsigned arithmetic,
// which gives the same bits as the signed arithmetic of the mix without overflow.
constexpr std::uint32_t mixTail(std::uint32_t k) {
  k ^= shiftRightArithmetic(k, 10);
  k += k << 3;
  k ^= shiftRightArithmetic(k, 6);
  k += ~(k << 11);
  k ^= shiftRightArithmetic(k, 16);
  return k;
}
}  // namespace qirobase::detail

// The 32-bit integer mix of integer keys.
constexpr std::uint32_t QIROIntegerHash(std::int32_t key) {
  std::uint32_t k = static_cast<std::uint32_t>(key);
  k = ~(k << 15) + k;
  return qirobase::detail::mixTail(k);
}

// The mix of a 64-bit key (a pointer's bits): both 32-bit halves mixed, then combined.
constexpr std::uint32_t QIROWideHash(std::uint64_t bits) {
  const std::uint32_t low = QIROIntegerHash(static_cast<std::int32_t>(bits & 0xffffffffu));
  const std::uint32_t high = QIROIntegerHash(static_cast<std::int32_t>(bits >> 32));
  return qirobase::detail::mixTail(~(high << 15) + low);
}

inline std::uint32_t QIROPointerHash(const void* pointer) {
  return QIROWideHash(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

// QIROHashTraits<K> gives the hash and the equality a container uses when it was made without
// functions of its own. Integers and pointers have them here; any other key type used in a hash
// container specialises this template next to its own definition.
template <class K, class Enable = void>
struct QIROHashTraits;

template <class K>
struct QIROHashTraits<K, std::enable_if_t<std::is_integral_v<K>>> {
  static_assert(sizeof(K) <= 8, "integer keys of at most 64 bits");
  static std::uint32_t hash(const K& key) {
    if constexpr (sizeof(K) <= 4) {
      return QIROIntegerHash(static_cast<std::int32_t>(key));
    } else {
      return QIROWideHash(static_cast<std::uint64_t>(key));
    }
  }
  static bool equal(const K& searched, const K& stored) { return searched == stored; }
};

template <class T>
struct QIROHashTraits<T*> {
  static std::uint32_t hash(T* const& key) { return QIROPointerHash(key); }
  static bool equal(T* const& searched, T* const& stored) { return searched == stored; }
};

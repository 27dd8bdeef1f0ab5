#pragma once
// An independent restatement of the framework's integer and pointer mixes, used as the oracle of
// the hash container tests. It works on 64-bit words, masks every step to 32 bits, writes
// "k += k << 3" as a multiplication by 9 and fills the high bits of the arithmetic shift by
// hand, so that it shares no trick with the library's version.
#include <cstdint>

namespace hashref {
constexpr std::uint64_t kMask = 0xffffffffull;

inline std::uint64_t shiftRightSignFilled(std::uint64_t word, int bits) {
  word &= kMask;
  std::uint64_t shifted = word >> bits;
  if (word & 0x80000000ull) shifted |= (kMask << (32 - bits)) & kMask;
  return shifted;
}

inline std::uint64_t complement(std::uint64_t word) { return kMask - (word & kMask); }

inline std::uint32_t lastFiveSteps(std::uint64_t k) {
  k ^= shiftRightSignFilled(k, 10);
  k = (k * 9) & kMask;
  k ^= shiftRightSignFilled(k, 6);
  k = (k + complement(k << 11)) & kMask;
  k ^= shiftRightSignFilled(k, 16);
  return static_cast<std::uint32_t>(k);
}

inline std::uint32_t integerMix(std::uint64_t key) {
  std::uint64_t k = key & kMask;
  k = (complement(k << 15) + k) & kMask;
  return lastFiveSteps(k);
}

inline std::uint32_t pointerMix(std::uint64_t bits) {
  const std::uint64_t a = integerMix(bits & kMask);
  const std::uint64_t b = integerMix(bits >> 32);
  return lastFiveSteps((complement(b << 15) + a) & kMask);
}
}  // namespace hashref

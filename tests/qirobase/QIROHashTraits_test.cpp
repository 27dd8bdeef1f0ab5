#include "qirobase/QIROHashTraits.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "qirobase/hash_reference.h"

namespace {
TEST(QIROHashTraits, IntegerMixOfOneMatchesTheHandWorkedSteps) {
  // W(1), step by step (32-bit words, sar = sign-filling shift):
  //   k = ~(1 << 15) + 1        = 0xFFFF7FFF + 1          = 0xFFFF8000
  //   k ^= k sar 10             = 0xFFFF8000 ^ 0xFFFFFFE0 = 0x00007FE0
  //   k += k << 3               = 0x7FE0 * 9              = 0x00047EE0
  //   k ^= k sar 6              = 0x47EE0 ^ 0x011FB       = 0x00046F1B
  //   k += ~(k << 11)           = 0x46F1B + ~0x2378D800   = 0x46F1B + 0xDC8727FF = 0xDC8B971A
  //   k ^= k sar 16             = 0xDC8B971A ^ 0xFFFFDC8B = 0x23744B91
  EXPECT_EQ(QIROIntegerHash(1), 0x23744B91u);
  EXPECT_EQ(QIROHashTraits<int>::hash(1), 0x23744B91u);
  EXPECT_EQ(QIROIntegerHash(0), 0u);
}

TEST(QIROHashTraits, IntegerMixAgreesWithTheReferenceOverTheSignedRange) {
  const std::int32_t keys[] = {0, 1, 2, 17, -1, -5, 12345, 65536, 1 << 20, 0x12345678,
                               INT_MAX, INT_MIN, INT_MIN + 1};
  for (std::int32_t key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(QIROHashTraits<int>::hash(key),
              hashref::integerMix(static_cast<std::uint32_t>(key)));
  }
}

TEST(QIROHashTraits, UnsignedKeysMixTheirBitsAsSignedIntegers) {
  EXPECT_EQ(QIROHashTraits<unsigned>::hash(0xFFFFFFFFu), QIROHashTraits<int>::hash(-1));
  EXPECT_EQ(QIROHashTraits<unsigned>::hash(0xFFFFFFFFu), hashref::integerMix(0xFFFFFFFFu));
}

TEST(QIROHashTraits, PointerMixMatchesTheWorkedExamples) {
  struct PointerCase {
    std::uint64_t bits;
    std::uint32_t hash;
    unsigned slotOf17;
  };
  // The first three are the framework's published examples; the others have a non-zero high
  // half, where a mix that ignored or swapped the halves would differ.
  const PointerCase cases[] = {{0x0, 0x0, 0},
                               {0x1000, 0x5556FB39, 3},
                               {0x12345678, 0x5EF5D150, 16},
                               {0x100000000ull, 0x5C75395E, 3},
                               {0x7F0012345678ull, 0x57D8923F, 2}};
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.bits);
    const void* pointer = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.bits));
    EXPECT_EQ(QIROPointerHash(pointer), c.hash);
    EXPECT_EQ(hashref::pointerMix(c.bits), c.hash);
    EXPECT_EQ(c.hash % 17u, c.slotOf17);
  }
}

TEST(QIROHashTraits, TypedPointersAndWideIntegersUseThePointerMix) {
  const std::uint64_t bits = 0x55D0A1B2C3D8ull;
  int* typed = reinterpret_cast<int*>(static_cast<std::uintptr_t>(bits));
  EXPECT_EQ(QIROHashTraits<int*>::hash(typed), hashref::pointerMix(bits));
  EXPECT_EQ(QIROHashTraits<std::uint64_t>::hash(bits), hashref::pointerMix(bits));
}
}  // namespace

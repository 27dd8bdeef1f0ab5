#pragma once
// The framework's result code of every framework-facing operation.
#include <cstdint>

#include "qirobase/qirobase_export.h"

// A 32-bit result: 0 success, 1 partial success, 2 nothing to convert or nothing applicable,
// 3 nothing translatable; every value with a non-zero high byte (0x1000001, 0x2000003, ...) is a
// failure. Converts to and from the plain number, so codes compare as literals.
class QIROBASE_EXPORT VELIResult {
public:
  constexpr VELIResult() = default;
  constexpr VELIResult(std::uint32_t code) : code_(code) {}  // NOLINT: a result is its number
  constexpr operator std::uint32_t() const { return code_; }  // NOLINT

  // Accumulates the result of a further step: the worse result wins, ordered
  // 0 < 3 < 2 < 1 < any failure; between two failures the first one stays.
  VELIResult& operator&=(VELIResult other);

  constexpr bool isFailure() const { return (code_ & 0xff000000u) != 0; }
  constexpr bool isSuccess() const { return !isFailure(); }

private:
  std::uint32_t code_ = 0;
};

// The codes the connector and the framework name.
namespace QIROResult {
constexpr std::uint32_t Ok = 0;
constexpr std::uint32_t Partial = 1;
constexpr std::uint32_t NothingToDo = 2;
constexpr std::uint32_t NoTranslatableGeometry = 3;
constexpr std::uint32_t Failure = 0x1000001;
constexpr std::uint32_t NotFound = 0x1000002;
constexpr std::uint32_t NotImplemented = 0x1000005;
constexpr std::uint32_t Unexpected = 0x1000007;
constexpr std::uint32_t InvalidComponent = 0x1000009;
constexpr std::uint32_t InvalidObject = 0x100000a;
constexpr std::uint32_t InvalidArgument = 0x100000b;
constexpr std::uint32_t Abort = 0x2000003;
}  // namespace QIROResult

#include "qirobase/VELIResult.h"

namespace {
// Rank of a non-failure code: higher is worse.
int successRank(std::uint32_t code) {
  switch (code) {
    case 0: return 0;
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return 4;  // an unknown small code is worse than every named one
  }
}
}  // namespace

VELIResult& VELIResult::operator&=(VELIResult other) {
  if (isFailure()) return *this;
  if (other.isFailure() || successRank(other.code_) > successRank(code_)) code_ = other.code_;
  return *this;
}

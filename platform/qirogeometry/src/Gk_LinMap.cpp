/*
 * Evaluates, chains and inverts maps of the form scale * t + offset, carrying the regular and
 * reversing flags along.
 */
#include "qirogeometry/Gk_LinMap.h"

#include <cmath>

Gk_LinMap::Gk_LinMap(double scale, double offset) : scale_(scale), offset_(offset) {}

Gk_LinMap::Gk_LinMap(double scale, double offset, bool isRegular, bool isReversing)
    : scale_(scale), offset_(offset), isRegular_(isRegular), isReversing_(isReversing) {}

bool Gk_LinMap::isRegular() const {
  // The flag alone is not enough: a zero or non-finite coefficient leaves nothing to invert.
  return isRegular_ && scale_ != 0.0 && std::isfinite(scale_) && std::isfinite(offset_);
}

double Gk_LinMap::apply(double t) const { return scale_ * t + offset_; }

Gk_LinMap& Gk_LinMap::compose(const Gk_LinMap& other, bool thisFirst) {
  const Gk_LinMap& inner = thisFirst ? *this : other;
  const Gk_LinMap& outer = thisFirst ? other : *this;
  // outer(inner(t)) = outer.a * (inner.a * t + inner.b) + outer.b
  const double scale = outer.scale_ * inner.scale_;
  // Kept in locals until the end, because inner or outer is this object.
  const double offset = outer.scale_ * inner.offset_ + outer.offset_;
  const bool isRegular = isRegular_ && other.isRegular_;
  // Two reversals cancel out.
  const bool isReversing = isReversing_ != other.isReversing_;
  scale_ = scale;
  offset_ = offset;
  isRegular_ = isRegular;
  isReversing_ = isReversing;
  return *this;
}

Gk_LinMap Gk_LinMap::inverse() const {
  if (!isRegular()) return Gk_LinMap(0.0, 0.0, false, isReversing_);
  // Solves y = scale * t + offset for t: 2t + 6 becomes 0.5t - 3.
  return Gk_LinMap(1.0 / scale_, -offset_ / scale_, true, isReversing_);
}

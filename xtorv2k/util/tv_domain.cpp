/*
 * Converts between framework domains and kernel intervals; the end condition is a sum, so an
 * interval bounded at both ends gives 1 + 2 = 3.
 */
#include "util/tv_domain.h"

#include "qirobase/Gk_Def.h"
#include "veltorv/VELinterval.h"

namespace {
int endConditionOf(const VELinterval& interval) {
  int condition = Gk_Domain::Unbounded;
  if (interval.bounded_below()) condition += Gk_Domain::BoundedBelow;
  if (interval.bounded_above()) condition += Gk_Domain::BoundedAbove;
  return condition;
}
}  // namespace

Tv_Domain::Tv_Domain(const Gk_Domain& domain) : Gk_Domain(domain) {}

Tv_Domain::Tv_Domain(const VELinterval& interval)
    : Gk_Domain(endConditionOf(interval), interval.start_pt(), interval.end_pt(), Gk_Def::FuzzKnot) {}

Tv_Domain::operator VELinterval() const {
  // Going there and back, a domain bounded at one end loses that bound.
  if (isFinite()) return VELinterval(low(), high());
  return VELinterval(interval_infinite, low(), high());
}

/*
 * Turns a knot sequence into strictly increasing breaks with multiplicities and derives the knot
 * list and the valid parameter range from them. Both constructors build the breaks in a local list
 * and store it only after the last knot has passed, so rejected input leaves a partition without
 * breaks. Methods that read breaks must therefore cope with an empty one.
 */
#include "qirogeometry/Gk_Partition.h"

#include <algorithm>
#include <cmath>

#include "qirobase/Gk_Def.h"

Gk_Partition::Gk_Partition(int degree, const double* knots, int n, bool clampedStart, double fuzz)
    : fuzz_(fuzz >= 0.0 ? fuzz : Gk_Def::FuzzKnot) {
  if (degree < 0 || n < 0 || (knots == nullptr && n > 0)) return;
  std::vector<Gk_BreakPt> breaks;
  for (int i = 0; i < n; ++i) {
    const double knot = knots[i];
    if (!std::isfinite(knot)) return;
    // Compared with the first knot of the break, not the previous knot, so small steps do not add
    // up: with fuzz 0.1, knots 0, 0.08, 0.16 give a double break at 0 and a new one at 0.16.
    if (!breaks.empty() && std::fabs(knot - breaks.back().value()) <= fuzz_) {
      breaks.back() = Gk_BreakPt(breaks.back().value(), breaks.back().multiplicity() + 1);
      continue;
    }
    // Comes after the merge test, so a knot lower by no more than the fuzz joins the break and is
    // not rejected.
    if (!breaks.empty() && knot < breaks.back().value()) return;
    breaks.emplace_back(knot, 1);
  }
  degree_ = degree;
  clampedStart_ = clampedStart;
  breaks_ = std::move(breaks);
}

Gk_Partition::Gk_Partition(int degree, const double* knots, const int* multiplicities, int n,
                           bool clampedStart, double fuzz)
    : fuzz_(fuzz >= 0.0 ? fuzz : Gk_Def::FuzzKnot) {
  if (degree < 0 || n < 0 || ((knots == nullptr || multiplicities == nullptr) && n > 0)) return;
  // Widened first, since degree + 1 could overflow an int.
  const long long maxMultiplicity = static_cast<long long>(degree) + 1;
  std::vector<Gk_BreakPt> breaks;
  for (int i = 0; i < n; ++i) {
    const double knot = knots[i];
    const int multiplicity = multiplicities[i];
    // No B-spline has a knot more than degree + 1 times; the bound also keeps a corrupt count
    // from overflowing or from blowing up the knot list.
    if (!std::isfinite(knot) || multiplicity < 1 || multiplicity > maxMultiplicity) return;
    if (!breaks.empty() && std::fabs(knot - breaks.back().value()) <= fuzz_) {
      const long long merged = static_cast<long long>(breaks.back().multiplicity()) + multiplicity;
      if (merged > maxMultiplicity) return;
      breaks.back() = Gk_BreakPt(breaks.back().value(), static_cast<int>(merged));
      continue;
    }
    if (!breaks.empty() && knot < breaks.back().value()) return;
    breaks.emplace_back(knot, multiplicity);
  }
  degree_ = degree;
  clampedStart_ = clampedStart;
  breaks_ = std::move(breaks);
}

double Gk_Partition::brk(int i) const { return breakPt(i).value(); }

int Gk_Partition::multiplicity(int i) const { return breakPt(i).multiplicity(); }

Gk_BreakPt Gk_Partition::breakPt(int i) const {
  // An index out of range gives a default break, so brk and multiplicity need no check of their
  // own.
  if (i < 0 || i >= n_brk()) return Gk_BreakPt();
  return breaks_[static_cast<std::size_t>(i)];
}

std::vector<double> Gk_Partition::knotList(bool /*clampedEnds*/) const {
  std::vector<double> knots;
  for (const Gk_BreakPt& b : breaks_) {
    knots.insert(knots.end(), static_cast<std::size_t>(b.multiplicity()), b.value());
  }
  return knots;
}

Gk_Domain Gk_Partition::domain() const {
  if (breaks_.empty()) return Gk_Domain();
  const std::vector<double> knots = knotList(true);
  const std::size_t count = knots.size();
  const std::size_t p = static_cast<std::size_t>(degree_);
  // A curve of degree p is fully supported from knot p to knot count - p - 1. For degree 2 and
  // knots 0 0 0 1 2 2 2 that is [0, 2]; for 0 1 2 3 4 5 it is [2, 3]. The size test keeps the
  // lower index from passing the upper.
  if (count >= 2 * p + 1) return Gk_Domain(knots[p], knots[count - p - 1], fuzz_);
  return Gk_Domain(breaks_.front().value(), breaks_.back().value(), fuzz_);
}

void Gk_Partition::reverse() {
  if (breaks_.empty()) return;
  // Read before the reversal, because the last break becomes the first.
  clampedStart_ = breaks_.back().multiplicity() > degree_;
  std::reverse(breaks_.begin(), breaks_.end());
  // Negating the reversed list makes it increase again: 0, 1, 3 becomes -3, -1, 0.
  for (Gk_BreakPt& b : breaks_) b = Gk_BreakPt(-b.value(), b.multiplicity());
}

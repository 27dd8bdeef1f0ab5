#pragma once
// The knot vector of one direction of a B-spline, kept as its distinct breaks with their
// multiplicities, together with the degree and whether the start is clamped. A plain value.
#include <vector>

#include "qirogeometry/Gk_BreakPt.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_Partition {
public:
  // Degree 0, no breaks.
  Gk_Partition() = default;
  // Groups the n knots into breaks: a knot within fuzz of the current break's value adds to its
  // multiplicity, and the break keeps the value of its first knot. A negative degree or count, a
  // null array with n above 0, a knot that is not a finite number or one that falls below the
  // previous break by more than fuzz gives the empty partition (degree 0, no breaks). A negative
  // or NaN fuzz is replaced by Gk_Def::FuzzKnot.
  Gk_Partition(int degree, const double* knots, int n, bool clampedStart, double fuzz);
  // From the n distinct knots with their multiplicities, the form in which source exporters
  // hand knot vectors out. Knots within fuzz of the previous one are merged into its break
  // (multiplicities add up). A negative degree or count, null arrays with n above 0, a knot
  // that is not a finite number or falls below the previous one by more than fuzz, or a
  // multiplicity below 1 or (after merging) above degree + 1 gives the empty partition. A
  // negative or NaN fuzz is replaced by Gk_Def::FuzzKnot.
  Gk_Partition(int degree, const double* knots, const int* multiplicities, int n,
               bool clampedStart, double fuzz);

  int degree() const { return degree_; }
  bool isClampedStart() const { return clampedStart_; }
  double fuzz() const { return fuzz_; }

  // The number of distinct breaks.
  int n_brk() const { return static_cast<int>(breaks_.size()); }
  // Break i and its multiplicity; an index outside 0..n_brk()-1 gives 0.0 and 0.
  double brk(int i) const;
  int multiplicity(int i) const;
  Gk_BreakPt breakPt(int i) const;

  // The full knot vector: each break repeated by its multiplicity, so a partition made from a
  // knot vector gives it back (knots merged within fuzz take their break's value). The list is the
  // same for both values of the flag, which callers set for clamped or closed forms and clear for
  // periodic ones: changing the end knots alone would change the curve they belong to.
  std::vector<double> knotList(bool clampedEnds) const;

  // The parameter range the knots support, [t(degree), t(count - degree - 1)] of the full knot
  // vector, with the partition's fuzz; the range of the breaks when there are too few knots for
  // the degree; the default domain when there is no break.
  Gk_Domain domain() const;

  // Reverses the parameter direction: knot t becomes -t, breaks in the opposite order. The start
  // counts as clamped afterwards when the old end break's multiplicity is above the degree.
  void reverse();

private:
  int degree_ = 0;
  bool clampedStart_ = false;
  double fuzz_ = 0.0;
  std::vector<Gk_BreakPt> breaks_;
};

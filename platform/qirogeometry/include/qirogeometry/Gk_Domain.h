#pragma once
// A parameter interval with an end condition and a fuzz. The end condition tells which ends bound
// the interval: BoundedBelow (1), BoundedAbove (2), both (3, a finite domain) or neither (0). The
// stored ends are kept as given whatever the end condition, so that a conversion can hand them
// back; an unbounded end limits nothing. A plain value.
#include "qirogeometry/qirogeometry_export.h"

class Gk_LinMap;

class QIROGEOMETRY_EXPORT Gk_Domain {
public:
  enum EndCondition : int { Unbounded = 0, BoundedBelow = 1, BoundedAbove = 2, Bounded = 3 };

  // End condition 0, both ends 0.0, fuzz Gk_Def::FuzzKnot.
  Gk_Domain();
  // An end counts as bounded only when the condition says so and its value is a finite number, so
  // that a domain with a NaN or infinite end never answers isFinite. An end condition outside 0..3
  // gives an unbounded domain. A negative or NaN fuzz is replaced by Gk_Def::FuzzKnot.
  Gk_Domain(int endCondition, double low, double high, double fuzz);
  // Each end is bounded when its value is a finite number.
  Gk_Domain(double low, double high, double fuzz);

  double low() const { return low_; }
  double high() const { return high_; }
  double fuzz() const { return fuzz_; }
  int endCondition() const { return endCondition_; }
  bool isBoundedBelow() const { return (endCondition_ & BoundedBelow) != 0; }
  bool isBoundedAbove() const { return (endCondition_ & BoundedAbove) != 0; }
  // Both ends bound the domain.
  bool isFinite() const { return endCondition_ == Bounded; }

  // high - low of the stored ends; negative for a domain whose ends are the wrong way round, such
  // as the empty intersection of two disjoint domains.
  double length() const;

  // x lies in the domain widened by the fuzz at each bounded end. NaN is never inside.
  bool isInside(double x) const;
  // x lies strictly within the domain narrowed by the fuzz at each bounded end: it is inside and
  // not on a bounded end.
  bool isContained(double x) const;
  // Every point of d is inside this domain (tolerant at the ends); an unbounded end of d needs the
  // same end of this domain to be unbounded.
  bool isInside(const Gk_Domain& d) const;
  // As isInside, but each bounded end of d must lie strictly within this domain.
  bool isContained(const Gk_Domain& d) const;
  // Same end condition and bounded ends equal within tolerance; a negative tolerance means this
  // domain's fuzz.
  bool isSame(const Gk_Domain& d, double tolerance = -1.0) const;

  // The parameter at a fraction of the domain: low + fraction * (high - low).
  double locate(double fraction) const;
  // The parameter of a periodic domain equivalent to x: x itself when it is inside, otherwise x
  // moved by whole periods (the length) into [low, high). A domain that is not finite or has no
  // positive length gives x unchanged.
  double principalParam(double x) const;
  // The common part of the two domains: bounded at each end where either is, by the tighter bound.
  // Disjoint domains give a domain with low above high. The fuzz is the larger of the two.
  Gk_Domain intersection(const Gk_Domain& d) const;

  // Maps both ends through map; a negative scale swaps the ends and their conditions.
  Gk_Domain& apply(const Gk_LinMap& map);

  // The reversed domain [-high, -low], its end conditions swapped.
  Gk_Domain operator-() const;

private:
  int endCondition_;
  double low_;
  double high_;
  double fuzz_;
};

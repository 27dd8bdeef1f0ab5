#pragma once
// The Newton foot-point search that QIROBaseCurve3D and QIROBaseCurve2D offer, written once for
// both.
#include <cmath>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/Gk_Domain.h"

namespace qirogeometry::detail {

inline double dot(const QIROPoint3D& a, const QIROPoint3D& b) {
  return a.DotProduct(b);
}

inline double dot(const QIROPoint2D& a, const QIROPoint2D& b) {
  return a[0] * b[0] + a[1] * b[1];
}

// Newton steps on (C(t) - point) . C'(t) = 0 from guess, through the curve's own eval and kept
// inside a finite domain; guess itself when the steps do not converge. With derivs, the curve at
// the answer.
template <class Derivatives, class Curve, class Point>
double footByNewton(const Curve& curve, const Point& point, double guess, Derivatives* derivs) {
  constexpr int kNewtonSteps = 50;
  const Gk_Domain domain = curve.getDomain();
  double t = guess;
  bool converged = false;
  for (int step = 0; step < kNewtonSteps && std::isfinite(t); ++step) {
    Derivatives d(3);
    const Point offset = curve.eval(t, &d) - point;
    const double f = dot(offset, d[1]);
    const double slope = dot(d[1], d[1]) + dot(offset, d[2]);
    if (slope == 0.0 || !std::isfinite(slope)) break;
    double next = t - f / slope;
    if (domain.isBoundedBelow() && next < domain.low()) next = domain.low();
    if (domain.isBoundedAbove() && next > domain.high()) next = domain.high();
    const bool settled = std::fabs(next - t) <= Gk_Def::FuzzKnot * (1.0 + std::fabs(t));
    t = next;
    if (settled) {
      converged = true;
      break;
    }
  }
  if (!converged || !std::isfinite(t)) t = guess;
  if (derivs != nullptr) curve.eval(t, derivs);
  return t;
}

}  // namespace qirogeometry::detail

/*
 * Holds a u and a v domain and carries both through a map that may exchange them.
 */
#include "qirogeometry/Gk_Span.h"

#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_BiLinMap.h"

namespace {
bool isDefaultDomain(const Gk_Domain& d) {
  // The default domain marks an extent not given; an open domain with other stored numbers does
  // not count.
  return d.endCondition() == Gk_Domain::Unbounded && d.low() == 0.0 && d.high() == 0.0;
}
}  // namespace

Gk_Span::Gk_Span(const Gk_Domain& uDomain, const Gk_Domain& vDomain) : u_(uDomain), v_(vDomain) {}

Gk_Span::Gk_Span(const double u[2], const double v[2]) {
  // If either array is null, both domains stay default.
  if (u == nullptr || v == nullptr) return;
  u_ = Gk_Domain(u[0], u[1], Gk_Def::FuzzKnot);
  v_ = Gk_Domain(v[0], v[1], Gk_Def::FuzzKnot);
}

bool Gk_Span::isEmpty() const { return isDefaultDomain(u_) && isDefaultDomain(v_); }

void Gk_Span::GetDoubles(double u[2], double v[2]) const {
  if (u != nullptr) {
    u[0] = u_.low();
    u[1] = u_.high();
  }
  if (v != nullptr) {
    v[0] = v_.low();
    v[1] = v_.high();
  }
}

Gk_Span& Gk_Span::apply(const Gk_BiLinMap& map) {
  // A crossing map makes the new u from the old v. Copies are needed because both domains are
  // overwritten.
  Gk_Domain newU = map.isCross() ? v_ : u_;
  Gk_Domain newV = map.isCross() ? u_ : v_;
  newU.apply(map.first().getUMap());
  newV.apply(map.second().getUMap());
  u_ = newU;
  v_ = newV;
  return *this;
}

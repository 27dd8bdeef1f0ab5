#pragma once
// A parameter box: a u domain and a v domain. The default span, made of two default domains, is
// the empty span with which a surface stands for its own whole range. A plain value.
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/qirogeometry_export.h"

class Gk_BiLinMap;

class QIROGEOMETRY_EXPORT Gk_Span {
public:
  Gk_Span() = default;
  Gk_Span(const Gk_Domain& uDomain, const Gk_Domain& vDomain);
  // From the (low, high) pairs of u and v, each a domain with the fuzz Gk_Def::FuzzKnot. Null
  // arrays give the empty span.
  Gk_Span(const double u[2], const double v[2]);

  const Gk_Domain& getUDomain() const { return u_; }
  const Gk_Domain& getVDomain() const { return v_; }
  void setUDomain(const Gk_Domain& d) { u_ = d; }
  void setVDomain(const Gk_Domain& d) { v_ = d; }

  // Both domains are the default domain (unbounded, ends 0.0).
  bool isEmpty() const;
  // The stored ends of the u domain into u and of the v domain into v.
  void GetDoubles(double u[2], double v[2]) const;

  // Maps the box through map: the new u domain is the first part applied to the domain it reads,
  // the new v domain the second part applied to its own.
  Gk_Span& apply(const Gk_BiLinMap& map);

private:
  Gk_Domain u_;
  Gk_Domain v_;
};

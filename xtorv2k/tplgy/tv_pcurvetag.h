#pragma once
// Tv_PCurveTag: the tag of a kernel PCURVE (the tag model of Tv_EntityTag).
#include "qirogeometry/Gk_Domain.h"
#include "xtorv2k/xtorv2k_export.h"

class PCURVE;

class XTORV2K_EXPORT Tv_PCurveTag {
public:
  Tv_PCurveTag& operator=(const Tv_PCurveTag&) { return *this; }

  // Every parameter curve answers the unbounded domain with both ends 0.0 and the fuzz
  // Gk_Def::FuzzKnot; callers take the parameter range from the coedge instead.
  Gk_Domain getDomain() const;

protected:
  Tv_PCurveTag() {}
  Tv_PCurveTag(const Tv_PCurveTag&) {}
  ~Tv_PCurveTag() {}
  PCURVE* getDef() const;
};

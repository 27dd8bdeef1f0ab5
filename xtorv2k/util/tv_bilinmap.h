#pragma once
// Tv_BiLinMap: a framework bilinear parameter map that converts to and from the kernel's
// parameter transforms. It adds no data to its base.
#include "qirogeometry/Gk_BiLinMap.h"
#include "xtorv2k/xtorv2k_export.h"

class VELpar_transf;

class XTORV2K_EXPORT Tv_BiLinMap : public Gk_BiLinMap {
public:
  Tv_BiLinMap(const Gk_BiLinMap& map);  // NOLINT: a conversion by design
  // u' = u factor * u + u shift in the first part, v' likewise in the second; never crossed.
  Tv_BiLinMap(const VELpar_transf& transform);  // NOLINT

  // The kernel transform of the parts that give u and v (swapped for a crossed map, which the
  // kernel cannot express otherwise); flagged as the identity only for factors exactly 1 and
  // shifts exactly 0.
  operator VELpar_transf() const;  // NOLINT
};

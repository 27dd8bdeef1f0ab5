#pragma once
// Tv_Domain: a framework parameter domain that converts to and from the kernel's intervals,
// carrying which ends bound it. It adds no data to its base.
#include "qirogeometry/Gk_Domain.h"
#include "xtorv2k/xtorv2k_export.h"

class VELinterval;

class XTORV2K_EXPORT Tv_Domain : public Gk_Domain {
public:
  Tv_Domain(const Gk_Domain& domain);  // NOLINT: a conversion by design
  // End condition 1 when the interval is bounded below, plus 2 when bounded above (so 0 for an
  // infinite or not-determined one); the stored ends are copied whatever the kind, with the fuzz
  // Gk_Def::FuzzKnot.
  Tv_Domain(const VELinterval& interval);  // NOLINT

  // A finite kernel interval when the domain is finite; any other domain, even one bounded at
  // one end, becomes an infinite interval holding the same two values.
  operator VELinterval() const;  // NOLINT
};

#pragma once
// Tv_Pt2: a framework parameter point (u, v) that converts to and from the kernel's parameter
// positions. It adds no data to its base.
#include "qirobase/QIROPoint2D.h"
#include "xtorv2k/xtorv2k_export.h"

class VELpar_pos;
class VELposition;

class XTORV2K_EXPORT Tv_Pt2 : public QIROPoint2D {
public:
  Tv_Pt2() = default;
  Tv_Pt2(const QIROPoint2D& point);  // NOLINT: a conversion by design
  Tv_Pt2(const VELpar_pos& point);   // NOLINT
  Tv_Pt2(const Tv_Pt2&) = default;
  Tv_Pt2& operator=(const Tv_Pt2&) = default;
  ~Tv_Pt2() override;

  // (u, v, 0).
  operator VELposition() const;  // NOLINT
  operator VELpar_pos() const;   // NOLINT
};

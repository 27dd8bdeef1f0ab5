#pragma once
// Tv_Vec2: a framework parameter vector (du, dv) made from the kernel's parameter vectors. It
// adds no data to its base.
#include "qirobase/QIROPoint2D.h"
#include "xtorv2k/xtorv2k_export.h"

class VELpar_vec;

class XTORV2K_EXPORT Tv_Vec2 : public QIROPoint2D {
public:
  Tv_Vec2() = default;
  Tv_Vec2(const QIROPoint2D& vector);  // NOLINT: a conversion by design
  Tv_Vec2(const VELpar_vec& vector);   // NOLINT
  Tv_Vec2(const Tv_Vec2&) = default;
  Tv_Vec2& operator=(const Tv_Vec2&) = default;
  ~Tv_Vec2() override;
};

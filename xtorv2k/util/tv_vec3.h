#pragma once
// Tv_Vec3: a framework 3D vector that converts from kernel vectors and to kernel directions. It
// adds no data to its base.
#include "qirobase/QIROPoint3D.h"
#include "xtorv2k/xtorv2k_export.h"

class VELunit_vector;
class VELvector;

class XTORV2K_EXPORT Tv_Vec3 : public QIROPoint3D {
public:
  Tv_Vec3() = default;
  Tv_Vec3(const QIROPoint3D& vector);  // NOLINT: a conversion by design
  Tv_Vec3(const VELvector& vector);    // NOLINT
  Tv_Vec3(const Tv_Vec3&) = default;
  Tv_Vec3& operator=(const Tv_Vec3&) = default;
  ~Tv_Vec3() override;

  // The kernel direction made from the three components as they stand (the kernel normalises).
  operator VELunit_vector() const;  // NOLINT
};

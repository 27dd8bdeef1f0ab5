#pragma once
// Tv_Pt3: a framework 3D point that converts to and from the kernel's positions and vectors. It
// adds no data to its base, so a Tv_Pt3 can stand wherever a QIROPoint3D is expected. The
// conversions to and from kernel positions and vectors are inline: evaluation paths make them
// for every point.
#include "qirobase/QIROPoint3D.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"
#include "xtorv2k/xtorv2k_export.h"

class QIROWeightPoint3D;
class VELunit_vector;

class XTORV2K_EXPORT Tv_Pt3 : public QIROPoint3D {
public:
  Tv_Pt3() = default;
  Tv_Pt3(const QIROPoint3D& point);         // NOLINT: a conversion by design
  Tv_Pt3(const QIROWeightPoint3D& point);   // NOLINT: the Cartesian control point
  Tv_Pt3(const VELposition& p) : QIROPoint3D(p.x(), p.y(), p.z()) {}  // NOLINT
  Tv_Pt3(const VELvector& v) : QIROPoint3D(v.x(), v.y(), v.z()) {}    // NOLINT
  Tv_Pt3(const Tv_Pt3&) = default;
  Tv_Pt3& operator=(const Tv_Pt3&) = default;
  ~Tv_Pt3() override = default;

  operator VELposition() const { return VELposition((*this)[0], (*this)[1], (*this)[2]); }  // NOLINT
  operator VELvector() const { return VELvector((*this)[0], (*this)[1], (*this)[2]); }      // NOLINT
  // The direction of the point seen as a vector: normalised here first, so a zero or
  // non-finite point gives the kernel's zero direction.
  operator VELunit_vector() const;  // NOLINT
};

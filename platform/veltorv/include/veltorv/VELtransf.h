#pragma once
// A kernel transformation: p' = (p * affine) * scaling + translation, with points and vectors as
// row vectors. The affine part holds rotation, reflection and shear (and a non-uniform scale);
// the uniform scale is kept apart so that radii scale by it. The flags describe the affine part.
// Composition a * b applies a first, then b.
#include "veltorv/VELmatrix.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/VELvector.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT VELtransf {
public:
  // The identity.
  VELtransf() = default;
  // Built from saved or converted fields, stored as given (see restore_transf).
  VELtransf(const VELmatrix& affine, const VELvector& translation, double scaling, bool rotate,
            bool reflect, bool shear);

  const VELmatrix& affine() const { return affine_; }
  const VELvector& translation() const { return translation_; }
  double scaling() const { return scaling_; }
  bool rotate() const { return rotate_; }
  bool reflect() const { return reflect_; }
  bool shear() const { return shear_; }
  // True for a transformation that changes nothing (flags clear, unit scale, no translation).
  bool identity() const;

  // The inverse; a singular transformation inverts to the identity.
  VELtransf inverse() const;
  VELtransf& operator*=(const VELtransf& other);


private:
  VELmatrix affine_;
  VELvector translation_;
  double scaling_ = 1.0;
  bool rotate_ = false;
  bool reflect_ = false;
  bool shear_ = false;
};

VELTORV_EXPORT VELtransf operator*(const VELtransf& a, const VELtransf& b);
VELTORV_EXPORT VELposition operator*(const VELposition& p, const VELtransf& t);
// Vectors take the affine part and the scale, not the translation.
VELTORV_EXPORT VELvector operator*(const VELvector& v, const VELtransf& t);
// Directions take the affine part only and are normalised again.
VELTORV_EXPORT VELunit_vector operator*(const VELunit_vector& u, const VELtransf& t);
VELTORV_EXPORT VELposition& operator*=(VELposition& p, const VELtransf& t);
VELTORV_EXPORT VELvector& operator*=(VELvector& v, const VELtransf& t);

// The transformation from its fields, as save files and converters hold them. A non-finite field
// or a scale of 0 gives the identity.
VELTORV_EXPORT VELtransf restore_transf(const VELmatrix& affine, const VELvector& translation,
                                        double scaling, bool rotate, bool reflect, bool shear);
// A uniform scale about the origin.
VELTORV_EXPORT VELtransf scale_transf(double factor);
// A scale by different factors along the axes: an affine part flagged as shear (a uniform
// triple becomes a plain scale). Negative factors reflect.
VELTORV_EXPORT VELtransf scale_transf(double xFactor, double yFactor, double zFactor);
VELTORV_EXPORT VELtransf translate_transf(const VELvector& shift);
// A right-handed rotation by angle (radians) about an axis through the origin.
VELTORV_EXPORT VELtransf rotate_transf(double angle, const VELvector& axis);
// A mirror in the plane through the origin with the given normal.
VELTORV_EXPORT VELtransf reflect_transf(const VELvector& normal);

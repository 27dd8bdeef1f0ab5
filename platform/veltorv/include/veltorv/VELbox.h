#pragma once
// An axis-aligned box in model space; empty until a point is added.
#include "veltorv/VELposition.h"
#include "veltorv/veltorv_export.h"

class VELtransf;

class VELTORV_EXPORT VELbox {
public:
  VELbox() = default;
  explicit VELbox(const VELposition& p);
  // The box of two points (corners in any order).
  VELbox(const VELposition& p, const VELposition& q);

  bool empty() const { return empty_; }
  // The corners; the origin for an empty box.
  VELposition low() const { return low_; }
  VELposition high() const { return high_; }
  VELposition mid() const;
  // Length of the diagonal, 0 for an empty box.
  double diagonal() const;

  VELbox& operator|=(const VELposition& p);
  VELbox& operator|=(const VELbox& other);

  // Containment inclusive of the faces within tol; an empty box contains nothing, and an
  // empty box is contained in every box.
  bool contains(const VELposition& p, double tol = 0.0) const;
  bool contains(const VELbox& other, double tol = 0.0) const;
  bool operator>>(const VELposition& p) const { return contains(p); }
  bool operator>>(const VELbox& other) const { return contains(other); }

private:
  VELposition low_;
  VELposition high_;
  bool empty_ = true;
};

// The box grown by d on every side (d < 0 shrinks, never past its middle); empty stays empty.
VELTORV_EXPORT VELbox enlarge_box(const VELbox& box, double d);
// The box of the eight transformed corners: it holds the transformed contents.
VELTORV_EXPORT VELbox operator*(const VELbox& box, const VELtransf& t);

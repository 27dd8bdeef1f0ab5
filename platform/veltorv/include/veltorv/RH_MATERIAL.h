#pragma once
// A render material as the render attribute holds it: here only its colour, which a material may
// lack. A value type, copied with the attribute that holds it.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class VELTORV_EXPORT RH_MATERIAL {
public:
  // A material without colour.
  RH_MATERIAL() = default;
  // A material of that colour; each component is clamped to 0 to 1, a non-finite one reads 0.
  RH_MATERIAL(double red, double green, double blue);

  bool has_color() const { return hasColor_; }
  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  // As the colour constructor.
  void set_color(double red, double green, double blue);
  void clear_color();

private:
  bool hasColor_ = false;
  double red_ = 0.0;
  double green_ = 0.0;
  double blue_ = 0.0;
};

// The colour of material: components between 0 and 1. ApiError::NullInput for a null material,
// ApiError::Failed for a material without colour (the components are then left alone).
VELTORV_EXPORT outcome rh_get_material_color(const RH_MATERIAL* material, double& red,
                                             double& green, double& blue);

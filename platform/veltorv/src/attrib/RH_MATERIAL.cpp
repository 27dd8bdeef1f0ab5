/*
 * Holds an optional colour whose components are limited to 0..1 when set, with non-finite input
 * becoming 0. A separate flag tells black from no colour.
 */
#include "veltorv/RH_MATERIAL.h"

#include <cmath>

#include "veltorv/error_system.h"

namespace {
double colourComponent(double value) {
  if (!std::isfinite(value) || value < 0.0) return 0.0;
  return value > 1.0 ? 1.0 : value;
}
}  // namespace

RH_MATERIAL::RH_MATERIAL(double red, double green, double blue) {
  set_color(red, green, blue);
}

void RH_MATERIAL::set_color(double red, double green, double blue) {
  hasColor_ = true;
  red_ = colourComponent(red);
  green_ = colourComponent(green);
  blue_ = colourComponent(blue);
}

void RH_MATERIAL::clear_color() {
  hasColor_ = false;
  // Zeroed so that ATTRIB_RENDER, which saves the components even without a colour, does not write
  // stale ones.
  red_ = green_ = blue_ = 0.0;
}

outcome rh_get_material_color(const RH_MATERIAL* material, double& red, double& green,
                              double& blue) {
  // On either error the three output arguments keep their previous values.
  if (material == nullptr) return outcome(veltorv::error_number(veltorv::ApiError::NullInput));
  if (!material->has_color()) return outcome(veltorv::error_number(veltorv::ApiError::Failed));
  red = material->red();
  green = material->green();
  blue = material->blue();
  return outcome(0);
}

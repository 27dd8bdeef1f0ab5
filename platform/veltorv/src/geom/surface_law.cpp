/*
 * Presents a surface, or one of its first or second partial derivatives, as a law of two
 * parameters with a three-component value. surface_law_data holds a copy of the surface and the
 * ranges, and the pair of orders in the law selects what evaluate writes; deriv makes a new law on
 * the same data with one order raised.
 */
#include "veltorv/surface_law.h"

#include <cmath>

#include "veltorv/VELpar_pos.h"
#include "veltorv/surface.h"

surface_law_data::surface_law_data(const surface& sf, const VELinterval& u_range,
                                   const VELinterval& v_range)
    : surface_(sf.copy_surf()), u_(u_range), v_(v_range) {}

surface_law_data::~surface_law_data() = default;

int surface_law::id() {
  static const int number = new_law_id();
  return number;
}

surface_law::surface_law(const surface_law_data* data) : unary_data_law(data) {}

surface_law::surface_law(const surface_law_data* data, int u_order, int v_order)
    : unary_data_law(data), uOrder_(u_order), vOrder_(v_order) {}

surface_law::~surface_law() = default;

const surface_law_data* surface_law::surfaceData() const {
  return static_cast<const surface_law_data*>(data());
}

// One parameter cannot fix a point on a surface, so this form reports failure.
bool surface_law::evaluate(double /*t*/, double* /*out*/) const { return false; }

void surface_law::evaluate(const double* in, double* out) const {
  const surface_law_data* sd = surfaceData();
  // Bad input leaves out as it was; otherwise three doubles are written.
  if (sd == nullptr || in == nullptr || out == nullptr) return;
  if (!std::isfinite(in[0]) || !std::isfinite(in[1])) return;
  VELposition pos;
  VELvector d1[2];
  VELvector d2[3];
  const int order = uOrder_ + vOrder_;
  // Asks eval only for the derivatives that the total order needs.
  sd->get_surface().eval(VELpar_pos(in[0], in[1]), pos, order >= 1 ? d1 : nullptr,
                         order >= 2 ? d2 : nullptr);
  VELvector value;
  if (order == 0) {
    value = pos - VELposition(0.0, 0.0, 0.0);
  } else if (order == 1) {
    value = uOrder_ == 1 ? d1[0] : d1[1];
  } else {
    // The second derivatives are ordered uu, uv, vv: orders (1, 1) pick d2[1].
    value = uOrder_ == 2 ? d2[0] : (uOrder_ == 1 ? d2[1] : d2[2]);
  }
  out[0] = value.x();
  out[1] = value.y();
  out[2] = value.z();
}

law* surface_law::deriv(int which) const {
  if (which != 0 && which != 1) return nullptr;
  // eval stops at second derivatives, so a law of total order 2 has no further derivative.
  if (uOrder_ + vOrder_ >= 2) return nullptr;
  return new surface_law(surfaceData(), uOrder_ + (which == 0 ? 1 : 0),
                         vOrder_ + (which == 1 ? 1 : 0));
}

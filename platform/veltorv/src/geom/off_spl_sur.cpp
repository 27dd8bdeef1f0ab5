/*
 * Evaluates a surface lying at a fixed distance along the normal of another, which it copies and
 * owns. Parameters, range and periodicity are those of that progenitor, so both surfaces share (u,
 * v). Without a progenitor, evaluation fails and the range is a default box.
 */
#include "veltorv/off_spl_sur.h"

#include <cmath>

#include "veltorv/surface.h"

off_spl_sur::off_spl_sur(const surface* progenitor, double distance)
    : progenitor_(progenitor ? progenitor->copy_surf() : nullptr),
      distance_(std::isfinite(distance) ? distance : 0.0) {}

off_spl_sur::off_spl_sur(const off_spl_sur& other)
    : spl_sur(other),
      progenitor_(other.progenitor_ ? other.progenitor_->copy_surf() : nullptr),
      distance_(other.distance_) {}

off_spl_sur::~off_spl_sur() = default;

int off_spl_sur::id() { return 3; }

spl_sur* off_spl_sur::copy() const { return new off_spl_sur(*this); }

bool off_spl_sur::eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1) const {
  if (!progenitor_ || !std::isfinite(uv.u) || !std::isfinite(uv.v)) return false;
  VELposition b;
  VELvector bd1[2], bd2[3];
  progenitor_->eval(uv, b, bd1, bd2);
  // The cross product of the derivatives points against the surface normal when the parameters are
  // left-handed, so the sign is turned back.
  const double side = progenitor_->left_handed_uv() ? -1.0 : 1.0;
  const VELvector cross = (bd1[0] * bd1[1]) * side;
  const double len = cross.len();
  // Where the derivatives are parallel or zero there is no normal to offset along.
  if (!(len > 0.0)) return false;
  const VELvector n = cross / len;
  pos = b + n * distance_;
  if (d1 != nullptr) {
    // d n = (d cross - n (n . d cross)) / |cross|.
    const VELvector cu = (bd2[0] * bd1[1] + bd1[0] * bd2[1]) * side;
    const VELvector cv = (bd2[1] * bd1[1] + bd1[0] * bd2[2]) * side;
    // A cylinder of radius 2 run by angle, offset outwards by 1, has |Su| = 2 and gains 1 from the
    // turning normal, giving 3, the speed at radius 3.
    d1[0] = bd1[0] + (cu - n * (n % cu)) * (distance_ / len);
    d1[1] = bd1[1] + (cv - n * (n % cv)) * (distance_ / len);
  }
  return true;
}

VELpar_box off_spl_sur::natural_range() const {
  return progenitor_ ? progenitor_->param_range() : VELpar_box();
}

bool off_spl_sur::periodic_u() const { return progenitor_ && progenitor_->periodic_u(); }
bool off_spl_sur::periodic_v() const { return progenitor_ && progenitor_->periodic_v(); }

void off_spl_sur::transform(const VELtransf& t) {
  if (progenitor_) *progenitor_ *= t;
  // The distance is a length and must scale with the progenitor: 3 under a scaling of 2 becomes 6.
  distance_ *= std::fabs(t.scaling());
}

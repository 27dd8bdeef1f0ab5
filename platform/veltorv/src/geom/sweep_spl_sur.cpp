#include "veltorv/sweep_spl_sur.h"

#include <cmath>

#include "veltorv/VELunit_vector.h"
#include "veltorv/constant_law.h"
#include "veltorv/error_system.h"
#include "veltorv/law.h"

namespace {

const law* holdLaw(const law* l) {
  if (l != nullptr) l->add();
  return l;
}

void releaseLaw(const law* l) {
  if (l != nullptr) l->remove();
}

// Whether l is absent, or constant with every component equal to value (any value when
// anyValue is set).
bool constantLaw(const law* l, double value, bool anyValue) {
  if (l == nullptr) return true;
  if (!l->constant()) return false;
  if (anyValue) return true;
  double out[3] = {0.0, 0.0, 0.0};
  if (!l->evaluate(0.0, out)) return false;
  for (int i = 0; i < l->dimension() && i < 3; ++i) {
    if (out[i] != value) return false;
  }
  return true;
}

struct Frame {
  VELposition pos;
  VELvector d1, d2, d3;
};

// The third derivative as a central difference of the second over a step of h; the step taken
// is the one the parameters really differ by after rounding.
VELvector thirdByDifference(const curve& c, double t, double h) {
  const double above = t + h;
  const double below = t - h;
  VELposition scratch;
  VELvector d1a, d2a, d1b, d2b;
  c.eval(above, scratch, &d1a, &d2a);
  c.eval(below, scratch, &d1b, &d2b);
  return (d2a - d2b) / (above - below);
}

// Position and the first three derivatives of c at t, false when c gives fewer than two or the
// path does not turn there. Curves hand out the third themselves; for one that stops at the
// second it is a difference of the second over a small fraction of the local turn, so its error
// does not grow with the number of turns in the range. The turn rate from the first two
// derivatives alone misses the torsion, so the step is set again once the torsion is estimated.
bool frameAt(const curve& c, double t, Frame& f) {
  VELvector d[3];
  const int n = c.evaluate(t, f.pos, d, 3);
  if (n < 2) return false;
  f.d1 = d[0];
  f.d2 = d[1];
  if (n >= 3) {
    f.d3 = d[2];
    return true;
  }
  constexpr double kTurnFraction = 1e-5;
  const double speed = f.d1.len();
  const VELvector b = f.d1 * f.d2;
  const double bl = b.len();
  const double bending = bl / (speed * speed);  // tangent's turn per unit parameter
  if (!(bending > 0.0) || !std::isfinite(bending)) return false;
  f.d3 = thirdByDifference(c, t, kTurnFraction / bending);
  const double kappa = bl / (speed * speed * speed);
  const double tau = (b % f.d3) / (bl * bl);
  const double turn = speed * std::hypot(kappa, tau);  // the frame's turn per unit parameter
  if (!(turn > 0.0) || !std::isfinite(turn)) return false;
  f.d3 = thirdByDifference(c, t, kTurnFraction / turn);
  return true;
}

}  // namespace

sweep_spl_sur::sweep_spl_sur(const curve& profile, const curve& path, int path_type)
    : profile_(profile.copy_curve()), path_(path.copy_curve()), pathType_(path_type) {}

sweep_spl_sur::sweep_spl_sur(const curve& profile, const curve& path, int path_type,
                             const law* rail, const law* draft, const law* scale)
    : profile_(profile.copy_curve()),
      path_(path.copy_curve()),
      pathType_(path_type),
      rail_(holdLaw(rail)),
      draft_(holdLaw(draft)),
      scale_(holdLaw(scale)) {}

sweep_spl_sur::sweep_spl_sur(const sweep_spl_sur& other)
    : spl_sur(other),
      profile_(other.profile_->copy_curve()),
      path_(other.path_->copy_curve()),
      pathType_(other.pathType_),
      rail_(holdLaw(other.rail_)),
      draft_(holdLaw(other.draft_)),
      scale_(holdLaw(other.scale_)) {}

sweep_spl_sur::~sweep_spl_sur() {
  releaseLaw(rail_);
  releaseLaw(draft_);
  releaseLaw(scale_);
}

int sweep_spl_sur::id() { return 4; }

spl_sur* sweep_spl_sur::copy() const { return new sweep_spl_sur(*this); }

bool sweep_spl_sur::neutral_laws() const {
  return constantLaw(rail_, 0.0, true) && constantLaw(draft_, 0.0, false) &&
         constantLaw(scale_, 1.0, false);
}

curve* sweep_spl_sur::get_profile(double v) const {
  if (!std::isfinite(v) || !neutral_laws()) return nullptr;
  const VELinterval range = path_->param_range();
  if (!range.bounded_below()) return nullptr;
  curve* moved = profile_->copy_curve();
  *moved *= translate_transf(path_->eval_position(v) - path_->eval_position(range.start_pt()));
  return moved;
}

int sweep_spl_sur::helix(const spline& /*sur*/, VELposition& axis_root, VELunit_vector& axis_dir,
                         double& radius, double& pitch) const {
  const VELinterval range = path_->param_range();
  if (!range.finite() || !(range.length() > 0.0)) {
    sys_error(veltorv::error_number(veltorv::ApiError::BadArgument));
  }
  constexpr int kSamples = 16;
  // Relative agreement asked of curvature and torsion between samples; the derivatives are
  // exact, or for a curve that gives only two, the third is good to about 1e-10 of the torsion.
  constexpr double kAgreement = 1e-6;
  double kappa0 = 0.0, tau0 = 0.0;
  Frame first;
  for (int i = 0; i < kSamples; ++i) {
    const double t = range.interpolate((i + 0.5) / kSamples);
    Frame f;
    if (!frameAt(*path_, t, f)) return 0;
    const VELvector b = f.d1 * f.d2;
    const double speed = f.d1.len();
    const double bl = b.len();
    if (!(speed > 0.0) || !(bl > 1e-12 * speed * speed * speed) || !std::isfinite(bl)) return 0;
    const double kappa = bl / (speed * speed * speed);
    const double tau = (b % f.d3) / (bl * bl);
    if (i == 0) {
      kappa0 = kappa;
      tau0 = tau;
      first = f;
      continue;
    }
    const double scale = std::hypot(kappa0, tau0);
    if (std::fabs(kappa - kappa0) > kAgreement * scale || std::fabs(tau - tau0) > kAgreement * scale) {
      return 0;
    }
  }
  const double k2 = kappa0 * kappa0 + tau0 * tau0;
  if (!(std::fabs(tau0) > kAgreement * std::sqrt(k2))) return 0;  // a circle, not a helix
  const VELunit_vector tangent(first.d1);
  const VELunit_vector binormal(first.d1 * first.d2);
  const VELvector normal = VELvector(binormal) * VELvector(tangent);
  radius = kappa0 / k2;
  pitch = 2.0 * std::acos(-1.0) * tau0 / k2;
  axis_dir = VELunit_vector(VELvector(tangent) * tau0 + VELvector(binormal) * kappa0);
  axis_root = first.pos + normal * radius;
  return 1;
}

bool sweep_spl_sur::eval_exact(const VELpar_pos& uv, VELposition& pos, VELvector* d1) const {
  const VELinterval range = path_->param_range();
  if (!neutral_laws() || !range.bounded_below() || !std::isfinite(uv.u) || !std::isfinite(uv.v)) {
    return false;
  }
  VELposition a, b;
  VELvector da, db;
  profile_->eval(uv.u, a, &da);
  path_->eval(uv.v, b, &db);
  pos = a + (b - path_->eval_position(range.start_pt()));
  if (d1 != nullptr) {
    d1[0] = da;
    d1[1] = db;
  }
  return true;
}

VELpar_box sweep_spl_sur::natural_range() const {
  return VELpar_box(profile_->param_range(), path_->param_range());
}

void sweep_spl_sur::transform(const VELtransf& t) {
  *profile_ *= t;
  *path_ *= t;
  // A constant rail vector turns with the sweep, as a vector (no translation) and keeping its
  // length; laws are shared, so the sweep takes a new one.
  double rail[3] = {0.0, 0.0, 0.0};
  if (rail_ != nullptr && rail_->constant() && rail_->dimension() == 3 && rail_->evaluate(0.0, rail)) {
    const VELvector given(rail[0], rail[1], rail[2]);
    VELvector turned = given * t.affine() * (t.scaling() < 0.0 ? -1.0 : 1.0);
    const double length = turned.len();
    if (length > 0.0 && std::isfinite(length)) turned *= given.len() / length;
    const law* replacement = new constant_law(turned);
    rail_->remove();
    rail_ = replacement;
  }
}

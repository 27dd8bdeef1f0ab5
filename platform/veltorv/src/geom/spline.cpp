/*
 * Implements a surface held in two forms: the B-spline sur_, accurate to fitol_, and data_, the
 * definition it approximates. Points, derivatives, ranges and closest points come from the
 * B-spline; parameter lines prefer the data, and sur() goes back to the data when a caller wants a
 * tighter fit. The object owns both forms and frees the B-spline by hand. reverseV_ leaves points
 * and parameters alone and only turns the normal.
 */
#include "veltorv/spline.h"

#include <algorithm>
#include <cmath>

#include "occt/surface_fit.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/intcurve.h"

using veltorv::detail::fitSurfaceGrid;

namespace {
bool finitePoint(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

bs3_surface fitData(const spl_sur& data, const VELpar_box& range, double tol, double& achieved) {
  // An unbounded range cannot be sampled, so there is no fit and achieved keeps the caller's
  // value.
  if (!range.finite()) return nullptr;
  return fitSurfaceGrid(
      [&data](double u, double v, VELposition& pos) { return data.eval_exact(VELpar_pos(u, v), pos); },
      range.u_range(), range.v_range(), data.periodic_u(), data.periodic_v(), tol, achieved);
}
}  // namespace

spline::spline() : data_(new exact_spl_sur) {}

// Takes ownership of sur. A negative or NaN tolerance is stored as 0.
spline::spline(bs3_surface sur, double fitol)
    : sur_(sur), fitol_(fitol > 0.0 ? fitol : 0.0), data_(new exact_spl_sur) {}

spline::spline(spl_sur* data, bs3_surface approx, double fitol)
    : sur_(approx), data_(data ? data : new exact_spl_sur) {
  fitol_ = fitol > 0.0 ? fitol : 0.0;
  // With no approximation given, one is fitted over the data's whole range, to fitol or, if that
  // is not positive, to VELresabs. The tolerance stored is then the one achieved, not the one
  // requested.
  if (sur_ == nullptr) {
    double achieved = 0.0;
    sur_ = fitData(*data_, data_->natural_range(), fitol > 0.0 ? fitol : VELresabs, achieved);
    fitol_ = achieved;
  }
}

// Both forms are copied deeply. The mutex is not in the list, so each copy starts with its own.
spline::spline(const spline& other)
    : surface(other),
      sur_(bs3_surface_copy(other.sur_)),
      fitol_(other.fitol_),
      data_(other.data_->copy()),
      reverseV_(other.reverseV_) {}

spline& spline::operator=(const spline& other) {
  // On self-assignment the B-spline would be deleted before it was copied.
  if (this != &other) {
    surface::operator=(other);
    bs3_surface_delete(sur_);
    sur_ = bs3_surface_copy(other.sur_);
    fitol_ = other.fitol_;
    data_.reset(other.data_->copy());
    reverseV_ = other.reverseV_;
  }
  return *this;
}

spline::~spline() { bs3_surface_delete(sur_); }

surface* spline::copy_surf() const { return new spline(*this); }

// The spline keeps ownership of the result. A successful refit deletes the B-spline handed out
// before, so a pointer from an earlier call must not be kept across a call with a tighter
// tolerance.
bs3_surface spline::sur(double tol) const {
  if (tol > 0.0 && std::isfinite(tol) && tol < fitol_) {
    std::lock_guard<std::mutex> lock(refitMutex_);
    // Tested again under the lock, because another thread may have refined the fit while this one
    // waited.
    if (tol < fitol_ && sur_ != nullptr) {
      double achieved = 0.0;
      // Fits over the present B-spline's range and not the data's, so that a subset stays a
      // subset.
      bs3_surface fit = fitData(*data_, bs3_surface_range(sur_), tol, achieved);
      // A fit that misses the tolerance is thrown away and the old one returned, so the result can
      // be looser than tol. Callers can compare with the stored tolerance.
      if (fit != nullptr && achieved <= tol) {
        bs3_surface_delete(sur_);
        sur_ = fit;
        fitol_ = achieved;
      } else {
        bs3_surface_delete(fit);
      }
    }
  }
  return sur_;
}

void spline::set_sur(bs3_surface sur, double fitol) {
  // Handing back the pointer already held must not delete it. Any other pointer becomes owned
  // here, and a negative fitol keeps the old tolerance.
  if (sur != sur_) {
    bs3_surface_delete(sur_);
    sur_ = sur;
  }
  if (fitol >= 0.0) fitol_ = fitol;
}

void spline::reparam_u(double low, double high) { bs3_surface_reparam_u(low, high, sur_); }
void spline::reparam_v(double low, double high) { bs3_surface_reparam_v(low, high, sur_); }

spline* spline::subset(const VELpar_box& box) const {
  bs3_surface piece = bs3_surface_subset(sur_, box);
  if (piece == nullptr) return nullptr;
  // Only the B-spline is cut; the data are copied whole. As piece is not null, the constructor
  // does not fit again.
  spline* result = new spline(data_->copy(), piece, fitol_);
  result->reverseV_ = reverseV_;
  return result;
}

surface& spline::negate() {
  reverseV_ = reverseV_ ? 0 : 1;
  return *this;
}

spline spline::operator-() const {
  spline copy(*this);
  copy.negate();
  return copy;
}

// The data are moved along with the B-spline because refits and parameter lines draw on them.
// Negative scaling and negative determinant each mirror space, so both together cancel and the
// flag stays.
surface& spline::operator*=(const VELtransf& t) {
  bs3_surface_trans(sur_, t);
  data_->transform(t);
  // The B-spline keeps its parameters; under a mirror its frame turns against the true normal.
  if ((t.scaling() < 0.0) != (t.affine().determinant() < 0.0)) reverseV_ = reverseV_ ? 0 : 1;
  return *this;
}

void spline::eval(const VELpar_pos& uv, VELposition& pos, VELvector* d1, VELvector* d2) const {
  bs3_surface_eval(uv, sur_, pos, d1, d2);
}

int spline::evaluate(const VELpar_pos& uv, VELposition& pos, VELvector* derivs, int nd,
                     int quadrant) const {
  return bs3_surface_evaluate(uv, sur_, pos, derivs, nd, quadrant);
}

VELunit_vector spline::eval_normal(const VELpar_pos& uv) const {
  VELposition pos;
  VELvector d[2];
  eval(uv, pos, d);
  VELvector n = d[0] * d[1];
  // Comparing with the product of the lengths makes this a test of the sine of the angle between
  // the derivatives, independent of scale. A zero derivative also lands here.
  if (n.len() <= 1e-14 * (d[0].len() * d[1].len() + 1e-300)) {
    // A collapsed boundary row: step a little inside for the limit normal.
    const VELpar_box range = bs3_surface_range(sur_);
    const VELpar_pos mid = range.mid();
    // Moves a ten-millionth of the way to the middle of the range: on 0 to 1, u = 0 becomes 5e-8.
    // Heading for the middle works from any side or corner.
    const VELpar_pos inside(uv.u + (mid.u - uv.u) * 1e-7, uv.v + (mid.v - uv.v) * 1e-7);
    eval(inside, pos, d);
    n = d[0] * d[1];
  }
  return VELunit_vector(reverseV_ ? -n : n);
}

bool spline::point_perp(const VELposition& p, VELposition& foot, VELunit_vector* normal,
                        const VELpar_pos* guess, VELpar_pos* actual, bool) const {
  if (sur_ == nullptr || !finitePoint(p)) return false;
  VELpar_pos uv;
  if (!bs3_surface_perp(p, sur_, foot, uv, guess)) return false;
  // Goes through eval_normal so that reversal and collapsed rows are handled the same way.
  if (normal != nullptr) *normal = eval_normal(uv);
  if (actual != nullptr) *actual = uv;
  return true;
}

bool spline::closed_u() const { return bs3_surface_closed_u(sur_) != 0; }
bool spline::closed_v() const { return bs3_surface_closed_v(sur_) != 0; }

bool spline::singular_u(double u) const {
  if (sur_ == nullptr || !std::isfinite(u)) return false;
  const VELinterval r = bs3_surface_range_u(sur_);
  // A bit mask: 1 marks a collapsed start of the u range, 2 a collapsed end, and 3 both.
  // Parameters away from the ends are not singular.
  const int poles = bs3_surface_poles_u(sur_);
  const double tol = bs3_surface_knottol();
  return ((poles & 1) && std::fabs(u - r.start_pt()) <= tol) ||
         ((poles & 2) && std::fabs(u - r.end_pt()) <= tol);
}

bool spline::singular_v(double v) const {
  if (sur_ == nullptr || !std::isfinite(v)) return false;
  const VELinterval r = bs3_surface_range_v(sur_);
  const int poles = bs3_surface_poles_v(sur_);
  const double tol = bs3_surface_knottol();
  return ((poles & 1) && std::fabs(v - r.start_pt()) <= tol) ||
         ((poles & 2) && std::fabs(v - r.end_pt()) <= tol);
}

VELbox spline::bound(const VELpar_box& range, const VELtransf* t) const {
  if (sur_ == nullptr || !range.finite() || range.empty()) return VELbox();
  // The cut piece is a private copy, so it can be transformed without touching sur_, and it must
  // be deleted here.
  bs3_surface piece = bs3_surface_subset(sur_, range);
  if (piece == nullptr) return surface::bound(range, t);
  if (t != nullptr) bs3_surface_trans(piece, *t);
  const VELbox box = bs3_surface_box(piece);
  bs3_surface_delete(piece);
  return box;
}

// The data's exact lines come first (a revolution hands out its turned profile and its circles);
// the data's parameters are the B-spline's, so the exact line runs over the spline's own range.
// A collapsed exact line stays null. Without exact lines, the B-spline's iso-parameter curve.
curve* spline::u_param_line(double v) const {
  if (!std::isfinite(v)) return nullptr;
  if (data_->has_param_lines()) {
    curve* exact = data_->u_param_line(v);
    if (exact != nullptr) exact->limit(param_range_u());
    return exact;
  }
  bs3_curve line = bs3_curve_u_param_line(sur_, v);
  return line ? new intcurve(line, 0.0) : nullptr;
}

curve* spline::v_param_line(double u) const {
  if (!std::isfinite(u)) return nullptr;
  if (data_->has_param_lines()) {
    curve* exact = data_->v_param_line(u);
    // The curve at fixed u runs in v, hence the v range.
    if (exact != nullptr) exact->limit(param_range_v());
    return exact;
  }
  bs3_curve line = bs3_curve_v_param_line(sur_, u);
  return line ? new intcurve(line, 0.0) : nullptr;
}

std::vector<double> spline::all_discontinuities_u(int order) const {
  double* params = nullptr;
  const int n = bs3_surface_discontinuities_u(sur_, order, params);
  // The array comes back through params and is released here with delete[] once copied.
  std::vector<double> result(params, params + n);
  delete[] params;
  return result;
}

std::vector<double> spline::all_discontinuities_v(int order) const {
  double* params = nullptr;
  const int n = bs3_surface_discontinuities_v(sur_, order, params);
  std::vector<double> result(params, params + n);
  delete[] params;
  return result;
}

int spline::discontinuous_at_u(double u) const {
  // Orders are tried upwards, so the lowest one with a break at u is returned; 0 means none was
  // found up to the degree.
  for (int order = 1; order <= bs3_surface_degree_u(sur_); ++order) {
    for (double k : all_discontinuities_u(order))
      if (std::fabs(k - u) <= bs3_surface_knottol()) return order;
  }
  return 0;
}

int spline::discontinuous_at_v(double v) const {
  for (int order = 1; order <= bs3_surface_degree_v(sur_); ++order) {
    for (double k : all_discontinuities_v(order))
      if (std::fabs(k - v) <= bs3_surface_knottol()) return order;
  }
  return 0;
}

bool spline::operator==(const surface& other) const {
  const spline* o = dynamic_cast<const spline*>(&other);
  if (o == nullptr || (sur_ == nullptr) != (o->sur_ == nullptr)) return false;
  if (sur_ == nullptr) return true;
  if (reverseV_ != o->reverseV_) return false;
  const VELpar_box a = bs3_surface_range(sur_);
  const VELpar_box b = bs3_surface_range(o->sur_);
  // The ranges must agree first, because the grid below takes its parameters from this spline's
  // range for both surfaces.
  if (std::fabs(a.low().u - b.low().u) > VELresnor || std::fabs(a.high().u - b.high().u) > VELresnor ||
      std::fabs(a.low().v - b.low().v) > VELresnor || std::fabs(a.high().v - b.high().v) > VELresnor)
    return false;
  // The same parameterised geometry: compare a grid of points.
  const int n = 8;
  // Nine values each way give 81 points. Tolerances and data are not compared.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const VELpar_pos uv(a.u_range().interpolate(static_cast<double>(i) / n),
                          a.v_range().interpolate(static_cast<double>(j) / n));
      if (!same_point(eval_position(uv), o->eval_position(uv), VELresabs)) return false;
    }
  return true;
}

// Range and periodicity are read from the B-spline, so a subset reports its cut range.
VELinterval spline::natural_range_u() const { return bs3_surface_range_u(sur_); }
VELinterval spline::natural_range_v() const { return bs3_surface_range_v(sur_); }
bool spline::natural_periodic_u() const { return bs3_surface_periodic_u(sur_) != 0; }
bool spline::natural_periodic_v() const { return bs3_surface_periodic_v(sur_) != 0; }

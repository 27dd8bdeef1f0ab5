/*
 * Fits B-splines to a curve or surface given as a point function. Each round samples it at evenly
 * spaced parameters, interpolates the samples exactly and measures the deviation half-way between
 * them; if that exceeds the tolerance, the number of intervals is doubled and the work starts
 * again. An Interpolator holds the knots and the equations for one direction at one size, and a
 * surface uses two of them, v first and then u. The best round is returned with its measured
 * error, which can exceed the tolerance when the size limit is reached.
 */
#include "occt/surface_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "occt/bs3_curve_def.h"
#include "occt/bs3_surf_def.h"
#include "occt/occt_convert.h"

namespace veltorv::detail {
namespace {

// Limit for one direction of a surface; fitCurve allows eight times as many, 4096.
constexpr int kMaxIntervals = 512;

// Cubic (or lower, for few points) interpolation at fixed parameters in one direction: the knot
// vector and a factorised collocation matrix, so that many rows share one factorisation.
class Interpolator {
public:
  // Parameters: n + 1 values from range start to end (non-periodic) or n values from the start,
  // the end left out (periodic, uniform).
  Interpolator(const VELinterval& range, int intervals, bool periodic)
      : periodic_(periodic), n_(intervals) {
    // For the range 0 to 1, 8 open intervals give 9 parameters from 0 to 1, and 16 periodic ones
    // give 16, ending at 0.9375 because the value at 1 is the one at 0.
    const double a = range.start_pt();
    const double b = range.end_pt();
    const int count = periodic ? n_ : n_ + 1;
    params_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) params_[static_cast<std::size_t>(i)] = a + (b - a) * i / n_;
    // The formula may miss b by a rounding error, so the last open parameter is set to it exactly.
    params_.back() = periodic ? params_.back() : b;
    if (periodic) {
      degree_ = 3;
      const double h = (b - a) / n_;
      // Three extra knots on each side make an unclamped cubic: for 0 to 16 in 16 intervals the
      // knots run from -3 to 19, 23 in all, which is the 19 poles plus degree plus 1.
      for (int i = 0; i <= n_ + 6; ++i) flat_.push_back(a + (i - 3) * h);
      // The ends of the usable range are pinned so that rounding in h cannot shift them off a and
      // b.
      flat_[3] = a;
      flat_[static_cast<std::size_t>(n_ + 3)] = b;
    } else {
      degree_ = std::min(3, n_);
      for (int i = 0; i <= degree_; ++i) flat_.push_back(a);
      // Not-a-knot: the interior knots are the parameters but the second and the last but one.
      if (degree_ == 3)
        for (int i = 2; i <= n_ - 2; ++i) flat_.push_back(params_[static_cast<std::size_t>(i)]);
      // With 8 intervals there are 4 + 5 + 4 = 13 knots, matching 9 poles of degree 3.
      for (int i = 0; i <= degree_; ++i) flat_.push_back(b);
      // Must come last, as it reads the parameters, the degree and the finished knots. The
      // periodic case has its own solver and leaves band_ empty.
      factorise();
    }
  }

  const std::vector<double>& params() const { return params_; }
  int degree() const { return degree_; }
  bool periodic() const { return periodic_; }
  int pole_count() const { return periodic_ ? n_ + 3 : n_ + 1; }
  const std::vector<double>& flat_knots() const { return flat_; }

  // Poles (count pole_count()) from values at the parameters.
  std::vector<gp_XYZ> solve(const std::vector<gp_XYZ>& values) const {
    if (periodic_) return solvePeriodic(values);
    // Expects one value per parameter. x starts as the right-hand side and is turned into the
    // poles in place.
    std::vector<gp_XYZ> x = values;
    const int n = n_ + 1;
    // Forward elimination with the stored multipliers, then back substitution.
    for (int i = 0; i < n; ++i)
      for (int k = std::max(0, i - kBand); k < i; ++k) x[static_cast<std::size_t>(i)] -= x[static_cast<std::size_t>(k)] * at(i, k);
    // Runs from the last row up, because each row needs the poles after it; only the upper factor
    // has a diagonal to divide by.
    for (int i = n - 1; i >= 0; --i) {
      for (int k = i + 1; k <= std::min(n - 1, i + kBand); ++k)
        x[static_cast<std::size_t>(i)] -= x[static_cast<std::size_t>(k)] * at(i, k);
      x[static_cast<std::size_t>(i)] /= at(i, i);
    }
    return x;
  }

private:
  // A cubic has at most four nonzero basis functions at a parameter, and with these knots their
  // columns lie within three of the row number.
  static constexpr int kBand = 3;

  // Each row stores 7 entries with the diagonal in the middle: (5, 4) is at 5 * 7 + 2 = 37. An
  // index more than kBand off the diagonal would land in another row's entries.
  double& at(int i, int j) { return band_[static_cast<std::size_t>(i * (2 * kBand + 1) + (j - i + kBand))]; }
  double at(int i, int j) const {
    return band_[static_cast<std::size_t>(i * (2 * kBand + 1) + (j - i + kBand))];
  }

  // Basis functions of degree p at t on span s (flat knot indices: flat[s] <= t < flat[s + 1]).
  void basis(int s, double t, double* out) const {
    // Raises the degree one step at a time, overwriting out; saved carries the share that each
    // term passes to its right-hand neighbour. At degree 1 on a span from 0 to 1, t = 0.25 gives
    // 0.75 and 0.25. The span must have positive length, or the division fails.
    const int p = degree_;
    double left[4], right[4];
    out[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
      left[j] = t - flat_[static_cast<std::size_t>(s + 1 - j)];
      right[j] = flat_[static_cast<std::size_t>(s + j)] - t;
      double saved = 0.0;
      for (int r = 0; r < j; ++r) {
        const double temp = out[r] / (right[r + 1] + left[j - r]);
        out[r] = saved + right[r + 1] * temp;
        saved = left[j - r] * temp;
      }
      out[j] = saved;
    }
  }

  int span(double t) const {
    const int p = degree_;
    // The last span of positive length. Without this cap t = b would run on into the repeated end
    // knots, where the spans are empty; with 8 intervals the cap is 8 and b starts at index 9.
    const int last = static_cast<int>(flat_.size()) - p - 2;
    int s = p;
    while (s < last && t >= flat_[static_cast<std::size_t>(s + 1)]) ++s;
    return s;
  }

  void factorise() {
    const int n = n_ + 1;
    band_.assign(static_cast<std::size_t>(n * (2 * kBand + 1)), 0.0);
    // Row i says that the curve at parameter i equals sample i: its entries are the basis
    // functions that are nonzero there, in columns s - degree to s.
    for (int i = 0; i < n; ++i) {
      const double t = params_[static_cast<std::size_t>(i)];
      const int s = span(t);
      double b[4] = {0, 0, 0, 0};
      basis(s, t, b);
      for (int r = 0; r <= degree_; ++r) at(i, s - degree_ + r) = b[r];
    }
    // Band LU without pivoting: collocation matrices are totally positive.
    for (int k = 0; k < n; ++k) {
      for (int i = k + 1; i <= std::min(n - 1, k + kBand); ++i) {
        const double m = at(i, k) / at(k, k);
        // The multiplier takes the place of the entry it eliminates, so one band holds both
        // factors, and solve reads the multipliers back from below the diagonal.
        at(i, k) = m;
        for (int j = k + 1; j <= std::min(n - 1, k + kBand); ++j) at(i, j) -= m * at(k, j);
      }
    }
  }

  // Uniform periodic cubic: the value at parameter i is (Y[i-1] + 4 Y[i] + Y[i+1]) / 6 with
  // Y[i] = pole i + 1 (cyclic); solved as a cyclic tridiagonal system.
  std::vector<gp_XYZ> solvePeriodic(const std::vector<gp_XYZ>& values) const {
    const int n = n_;
    std::vector<gp_XYZ> y(static_cast<std::size_t>(n));
    if (n < 3) return y;
    // Sherman-Morrison on the tridiagonal (1, 4, 1) with corners 1.
    const double alpha = 1.0, beta = 1.0, gamma = -4.0;
    std::vector<double> diag(static_cast<std::size_t>(n), 4.0);
    // The corner ones are moved into a separate rank-one term, which changes the first diagonal
    // entry to 8 and the last to 4.25 and leaves a plain tridiagonal matrix.
    diag[0] = 4.0 - gamma;
    diag[static_cast<std::size_t>(n - 1)] = 4.0 - alpha * beta / gamma;
    // Elimination for off-diagonal entries of 1, so c is just the inverse pivot. The pivots start
    // at 8 and stay above 3, so no row exchange is needed.
    auto tridiag = [&](std::vector<gp_XYZ> rhs) {
      std::vector<double> c(static_cast<std::size_t>(n));
      std::vector<gp_XYZ> d(static_cast<std::size_t>(n));
      double m = diag[0];
      c[0] = 1.0 / m;
      d[0] = rhs[0] / m;
      for (int i = 1; i < n; ++i) {
        m = diag[static_cast<std::size_t>(i)] - c[static_cast<std::size_t>(i - 1)];
        c[static_cast<std::size_t>(i)] = 1.0 / m;
        d[static_cast<std::size_t>(i)] = (rhs[static_cast<std::size_t>(i)] - d[static_cast<std::size_t>(i - 1)]) / m;
      }
      for (int i = n - 2; i >= 0; --i) d[static_cast<std::size_t>(i)] -= d[static_cast<std::size_t>(i + 1)] * c[static_cast<std::size_t>(i)];
      return d;
    };
    std::vector<gp_XYZ> rhs(static_cast<std::size_t>(n));
    // Multiplying by 6 clears the divisor of the basis weights 1/6, 4/6, 1/6 and gives the matrix
    // its whole-number entries.
    for (int i = 0; i < n; ++i) rhs[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)] * 6.0;
    const std::vector<gp_XYZ> x = tridiag(rhs);
    std::vector<gp_XYZ> uvec(static_cast<std::size_t>(n), gp_XYZ(0, 0, 0));
    // The column of the rank-one term: gamma first, alpha last, zero between.
    uvec[0] = gp_XYZ(gamma, gamma, gamma);
    uvec[static_cast<std::size_t>(n - 1)] = gp_XYZ(alpha, alpha, alpha);
    const std::vector<gp_XYZ> z = tridiag(uvec);
    // v = (1, 0, ..., 0, beta / gamma); per coordinate, since z was solved with all-equal parts.
    for (int c = 1; c <= 3; ++c) {
      const double num = x[0].Coord(c) + beta * x[static_cast<std::size_t>(n - 1)].Coord(c) / gamma;
      const double den = 1.0 + z[0].Coord(c) + beta * z[static_cast<std::size_t>(n - 1)].Coord(c) / gamma;
      // The correction that puts the corners back: the answer is x minus f times z.
      const double f = num / den;
      for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)].SetCoord(c, x[static_cast<std::size_t>(i)].Coord(c) - f * z[static_cast<std::size_t>(i)].Coord(c));
    }
    // Poles: pole k = Y[k - 1] (cyclic), then the first three again for the unclamped form.
    std::vector<gp_XYZ> poles(static_cast<std::size_t>(n + 3));
    // With n = 16, poles 0, 1, 2 are Y[15], Y[0], Y[1], and so are poles 16, 17, 18, which closes
    // the curve smoothly. Adding n before the second remainder handles k = 0, where (k - 1) % n is
    // -1.
    for (int k = 0; k < n + 3; ++k) poles[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(((k - 1) % n + n) % n)];
    return poles;
  }

  bool periodic_;
  int n_;
  int degree_ = 3;
  std::vector<double> params_;
  std::vector<double> flat_;
  // Both factors of the open collocation matrix, row by row, addressed through at().
  std::vector<double> band_;
};

// Exact comparison is enough here, unlike in splitKnots, because repeated knots are copies of the
// same end value. Eight open intervals give multiplicities 4, 1, 1, 1, 1, 1, 4; periodic knots are
// all single.
void splitFlat(const std::vector<double>& flat, TColStd_Array1OfReal& knots,
               TColStd_Array1OfInteger& mults) {
  std::vector<double> values;
  std::vector<int> counts;
  for (double k : flat) {
    if (!values.empty() && k == values.back()) {
      ++counts.back();
    } else {
      values.push_back(k);
      counts.push_back(1);
    }
  }
  knots = toOcctReals(values);
  mults = toOcctInts(counts);
}

Handle(Geom_BSplineSurface) interpolateGrid(const Interpolator& iu, const Interpolator& iv,
                                            const std::vector<std::vector<gp_XYZ>>& values) {
  const std::size_t nu = iu.params().size();
  // Along v for every u sample, then along u for every v pole.
  std::vector<std::vector<gp_XYZ>> rows(nu);
  for (std::size_t i = 0; i < nu; ++i) rows[i] = iv.solve(values[i]);
  const int pu = iu.pole_count();
  const int pv = iv.pole_count();
  // The pole grid can be larger than the sample grid: 16 periodic intervals have 16 samples but 19
  // poles.
  TColgp_Array2OfPnt poles(1, pu, 1, pv);
  std::vector<gp_XYZ> column(nu);
  for (int k = 0; k < pv; ++k) {
    for (std::size_t i = 0; i < nu; ++i) column[i] = rows[i][static_cast<std::size_t>(k)];
    const std::vector<gp_XYZ> result = iu.solve(column);
    for (int l = 0; l < pu; ++l) poles(l + 1, k + 1) = gp_Pnt(result[static_cast<std::size_t>(l)]);
  }
  TColStd_Array1OfReal ku(1, 2), kv(1, 2);
  TColStd_Array1OfInteger mu(1, 2), mv(1, 2);
  splitFlat(iu.flat_knots(), ku, mu);
  splitFlat(iv.flat_knots(), kv, mv);
  // OCCT is given a non-periodic surface even in a periodic direction; closure comes from the
  // repeated poles, and fitSurfaceGrid records it in the form flags.
  return new Geom_BSplineSurface(poles, ku, kv, mu, mv, iu.degree(), iv.degree());
}

bool sampleGrid(const SurfacePoint& point, const Interpolator& iu, const Interpolator& iv,
                std::vector<std::vector<gp_XYZ>>& values) {
  values.assign(iu.params().size(), std::vector<gp_XYZ>(iv.params().size()));
  for (std::size_t i = 0; i < iu.params().size(); ++i)
    for (std::size_t j = 0; j < iv.params().size(); ++j) {
      VELposition p;
      // One missing or non-finite sample would spread through the solve into many poles, so the
      // whole grid is given up.
      if (!point(iu.params()[i], iv.params()[j], p) || !isFinite(p)) return false;
      values[i][j] = gp_XYZ(p.x(), p.y(), p.z());
    }
  return true;
}
}  // namespace

// The caller owns the result. On a null return achieved is 0, so test the pointer before trusting
// the error.
bs3_surface fitSurfaceGrid(const SurfacePoint& point, const VELinterval& u, const VELinterval& v,
                           bool periodicU, bool periodicV, double tol, double& achieved) {
  achieved = 0.0;
  if (!u.finite() || !v.finite() || !(u.length() > 0.0) || !(v.length() > 0.0) ||
      !std::isfinite(u.length()) || !std::isfinite(v.length()))
    return nullptr;
  if (!(tol > 0.0) || !std::isfinite(tol)) tol = VELresabs;
  int nu = periodicU ? 16 : 8;
  int nv = periodicV ? 16 : 8;
  Handle(Geom_BSplineSurface) best;
  // The best round is kept because a finer grid is not certain to have a smaller error than a
  // coarser one.
  double bestError = HUGE_VAL;
  for (;;) {
    const Interpolator iu(u, nu, periodicU);
    const Interpolator iv(v, nv, periodicV);
    std::vector<std::vector<gp_XYZ>> values;
    if (!sampleGrid(point, iu, iv, values)) return nullptr;
    Handle(Geom_BSplineSurface) fit =
        guarded([&]() { return interpolateGrid(iu, iv, values); }, Handle(Geom_BSplineSurface)());
    if (fit.IsNull()) return nullptr;
    // Deviations half-way between samples: along u, along v, and across.
    double errU = 0.0, errV = 0.0;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        // The fit passes through the samples, so the error is looked for between them.
        const double u0 = u.interpolate(static_cast<double>(i) / nu);
        const double uh = u.interpolate((i + 0.5) / nu);
        const double v0 = v.interpolate(static_cast<double>(j) / nv);
        const double vh = v.interpolate((j + 0.5) / nv);
        VELposition p;
        // Here v0 is a sampled v, so the deviation is put down to the spacing in u; the next test
        // does the same for v, and the centre of the cell counts against both.
        if (point(uh, v0, p)) errU = std::max(errU, fit->Value(uh, v0).Distance(toGp(p)));
        if (point(u0, vh, p)) errV = std::max(errV, fit->Value(u0, vh).Distance(toGp(p)));
        if (point(uh, vh, p)) {
          const double e = fit->Value(uh, vh).Distance(toGp(p));
          errU = std::max(errU, e);
          errV = std::max(errV, e);
        }
      }
    const double error = std::max(errU, errV);
    if (error < bestError) {
      bestError = error;
      best = fit;
    }
    if (error <= tol) break;
    // Only a direction that is out of tolerance grows: with tol 0.001, errU 0.01 and errV 0.0001,
    // nu goes from 8 to 16 and nv stays at 8. Some count doubles in each further round, so the
    // limits end the loop.
    const bool growU = errU > tol && nu < kMaxIntervals;
    const bool growV = errV > tol && nv < kMaxIntervals;
    if (!growU && !growV) break;
    if (growU) nu *= 2;
    if (growV) nv *= 2;
  }
  achieved = bestError;
  bs3_surface result = new bs3_surf_def(best, periodicU ? bs_periodic : bs_open,
                                        periodicV ? bs_periodic : bs_open);
  return result;
}

// The same scheme in one direction, with the same ownership and the same meaning of achieved as
// fitSurfaceGrid.
bs3_curve fitCurve(const CurvePoint& point, const VELinterval& range, bool periodic, double tol,
                   double& achieved) {
  achieved = 0.0;
  if (!range.finite() || !(range.length() > 0.0) || !std::isfinite(range.length())) return nullptr;
  if (!(tol > 0.0) || !std::isfinite(tol)) tol = VELresabs;
  Handle(Geom_BSplineCurve) best;
  double bestError = HUGE_VAL;
  // Starts at 8 or 16 intervals and doubles up to 4096, the last size tried.
  for (int n = periodic ? 16 : 8; n <= 8 * kMaxIntervals; n *= 2) {
    const Interpolator interp(range, n, periodic);
    std::vector<gp_XYZ> values(interp.params().size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      VELposition p;
      if (!point(interp.params()[i], p) || !isFinite(p)) return nullptr;
      values[i] = gp_XYZ(p.x(), p.y(), p.z());
    }
    const std::vector<gp_XYZ> poles = interp.solve(values);
    TColgp_Array1OfPnt occPoles(1, static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i) occPoles(static_cast<int>(i) + 1) = gp_Pnt(poles[i]);
    TColStd_Array1OfReal knots(1, 2);
    TColStd_Array1OfInteger mults(1, 2);
    splitFlat(interp.flat_knots(), knots, mults);
    Handle(Geom_BSplineCurve) fit = guarded(
        [&]() -> Handle(Geom_BSplineCurve) {
          return new Geom_BSplineCurve(occPoles, knots, mults, interp.degree());
        },
        Handle(Geom_BSplineCurve)());
    if (fit.IsNull()) return nullptr;
    double error = 0.0;
    for (int i = 0; i < n; ++i) {
      // Interval midpoints, since the error at the samples themselves is zero but for rounding.
      const double t = range.interpolate((i + 0.5) / n);
      VELposition p;
      if (point(t, p)) error = std::max(error, fit->Value(t).Distance(toGp(p)));
    }
    if (error < bestError) {
      bestError = error;
      best = fit;
    }
    if (error <= tol) break;
  }
  achieved = bestError;
  return new bs3_curve_def(best, periodic ? bs_periodic : bs_open);
}

}  // namespace veltorv::detail

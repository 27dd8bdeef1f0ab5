/*
 * Turns flat knot lists into distinct values with multiplicities and back, and copies vectors into
 * OCCT's 1-based arrays. splitKnots produces the runs that knotsFitPoles then checks. The one
 * piece of shared state is the atomic counter behind nextGeometryId.
 */
#include "occt/occt_convert.h"

#include <atomic>

namespace veltorv::detail {

bool splitKnots(const double* flat, int count, double tol, KnotRuns& runs) {
  runs.values.clear();
  runs.mults.clear();
  if (flat == nullptr || count <= 0 || !(tol >= 0.0)) return false;
  for (int i = 0; i < count; ++i) {
    const double k = flat[i];
    if (!std::isfinite(k)) return false;
    if (!runs.values.empty()) {
      // The comparison is with the first knot of the run, not the previous one, so a run cannot
      // drift: with tol 0.1, knots 0, 0.08, 0.16 give the values 0 and 0.16.
      const double last = runs.values.back();
      if (k < last - tol) return false;
      if (k - last <= tol) {
        ++runs.mults.back();
        continue;
      }
    }
    runs.values.push_back(k);
    runs.mults.push_back(1);
  }
  return true;
}

bool knotsFitPoles(const KnotRuns& runs, int degree, int poleCount) {
  const std::size_t n = runs.values.size();
  if (n < 2 || degree < 1 || poleCount < degree + 1) return false;
  int sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int limit = (i == 0 || i + 1 == n) ? degree + 1 : degree;
    if (runs.mults[i] < 1 || runs.mults[i] > limit) return false;
    sum += runs.mults[i];
  }
  // Degree 3 with 5 poles needs a sum of 9, for example multiplicities 4, 1, 4.
  return sum == poleCount + degree + 1;
}

TColStd_Array1OfReal toOcctReals(const std::vector<double>& values) {
  TColStd_Array1OfReal result(1, static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) result(static_cast<int>(i) + 1) = values[i];
  return result;
}

TColStd_Array1OfInteger toOcctInts(const std::vector<int>& values) {
  TColStd_Array1OfInteger result(1, static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) result(static_cast<int>(i) + 1) = values[i];
  return result;
}

// The caller owns the array and frees it with delete[]; both inputs must have the same index
// bounds.
double* expandKnots(const TColStd_Array1OfReal& knots, const TColStd_Array1OfInteger& mults,
                    int& count) {
  count = 0;
  for (int i = mults.Lower(); i <= mults.Upper(); ++i) count += mults(i);
  double* flat = new double[static_cast<std::size_t>(count)];
  int k = 0;
  for (int i = knots.Lower(); i <= knots.Upper(); ++i)
    for (int m = 0; m < mults(i); ++m) flat[k++] = knots(i);
  return flat;
}

std::uint64_t nextGeometryId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

double wrapPeriodic(double t, double low, double period) {
  if (!(period > 0.0) || !std::isfinite(t)) return t;
  // fmod keeps the sign of t - low: with low 0 and period 4, t = -1 gives -1, then 3.
  double shifted = std::fmod(t - low, period);
  if (shifted < 0.0) shifted += period;
  // fmod can give exactly period after the addition above for tiny negative values.
  if (shifted >= period) shifted -= period;
  return low + shifted;
}

}  // namespace veltorv::detail

/*
 * Tells whether the weights of a net vary at all, and whether they fail to split into a u factor
 * times a v factor.
 */
#include "qirogeometry/Gk_PolygonUtil.h"

#include <cmath>

#include "qirogeometry/QIROPolygonNetWeight3D.h"

namespace {
constexpr double kSame = 1e-12;

// Relative to a above magnitude 1, absolute below it, so rounding does not count as a difference.
bool same(double a, double b) { return std::fabs(a - b) <= kSame * std::max(1.0, std::fabs(a)); }
}  // namespace

bool Gk_PolygonUtil::checkRationality(const QIROPolygonNetWeight3D& net) {
  if (net.size() == 0 || net[0].size() == 0) return false;
  const double first = net[0][0].GetWeight();
  for (const QIROPolygonWeight3D& row : net) {
    for (const QIROWeightPoint3D& p : row) {
      if (!same(p.GetWeight(), first)) return true;
    }
  }
  return false;
}

bool Gk_PolygonUtil::checkCrossRationality(const QIROPolygonNetWeight3D& net) {
  if (net.size() == 0 || net[0].size() == 0 || !net.isRectangular()) return false;
  // w(i, j) = a(i) b(j) exactly when w(i, j) w(0, 0) = w(i, 0) w(0, j) everywhere.
  const double w00 = net[0][0].GetWeight();
  for (int i = 0; i < net.size(); ++i) {
    for (int j = 0; j < net[0].size(); ++j) {
      // Weights 1 2 / 3 6 split, since 6 * 1 = 3 * 2; with 5 in place of 6 they do not, and the
      // answer is true.
      const double lhs = net[i][j].GetWeight() * w00;
      const double rhs = net[i][0].GetWeight() * net[0][j].GetWeight();
      if (!same(lhs, rhs)) return true;
    }
  }
  return false;
}

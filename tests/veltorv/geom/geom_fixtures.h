#pragma once
// Small geometry fixtures shared by the kernel geometry tests, written from closed forms.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/VELposition.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"

namespace geomtest {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline void expectNear(const VELposition& a, const VELposition& b, double tol) {
  EXPECT_NEAR(a.x(), b.x(), tol);
  EXPECT_NEAR(a.y(), b.y(), tol);
  EXPECT_NEAR(a.z(), b.z(), tol);
}

inline void expectNear(const VELvector& a, const VELvector& b, double tol) {
  EXPECT_NEAR(a.x(), b.x(), tol);
  EXPECT_NEAR(a.y(), b.y(), tol);
  EXPECT_NEAR(a.z(), b.z(), tol);
}

// The unit quarter circle in the xy plane as a rational quadratic: every point is at distance 1
// from the origin, and it runs over [0, 1] from (1, 0, 0) to (0, 1, 0).
inline bs3_curve quarterCircle() {
  const VELposition pts[3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const double w[3] = {1.0, std::sqrt(0.5), 1.0};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  return bs3_curve_from_ctrlpts(2, 1, 0, 0, 3, pts, w, 0.0, 6, knots, 0.0);
}

// The full unit circle as nine rational quadratic poles over [0, 4], closed and periodic.
inline bs3_curve fullCircle() {
  const double h = std::sqrt(0.5);
  const VELposition pts[9] = {{1, 0, 0},  {1, 1, 0},   {0, 1, 0},  {-1, 1, 0}, {-1, 0, 0},
                              {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
  const double w[9] = {1, h, 1, h, 1, h, 1, h, 1};
  const double knots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  return bs3_curve_from_ctrlpts(2, 1, 1, 1, 9, pts, w, 0.0, 12, knots, 0.0);
}

// A cubic with an interior double knot at 1 (C1 there) over [0, 2].
inline bs3_curve wavyCubic() {
  const VELposition pts[6] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 3, 1}, {5, 1, 0}};
  const double knots[10] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
  return bs3_curve_from_ctrlpts(3, 0, 0, 0, 6, pts, nullptr, 0.0, 10, knots, 0.0);
}

// Bernstein evaluation of a tensor Bezier patch, written independently of the kernel.
inline VELposition bezierPatch(const std::vector<std::vector<VELposition>>& net, double u, double v) {
  auto bern = [](int n, int i, double t) {
    double c = 1.0;
    for (int k = 1; k <= i; ++k) c = c * (n - i + k) / k;
    return c * std::pow(t, i) * std::pow(1.0 - t, n - i);
  };
  const int nu = static_cast<int>(net.size()) - 1;
  const int nv = static_cast<int>(net[0].size()) - 1;
  double x = 0, y = 0, z = 0;
  for (int i = 0; i <= nu; ++i)
    for (int j = 0; j <= nv; ++j) {
      const double b = bern(nu, i, u) * bern(nv, j, v);
      x += b * net[i][j].x();
      y += b * net[i][j].y();
      z += b * net[i][j].z();
    }
  return VELposition(x, y, z);
}

// A bicubic Bezier patch over [0, 1]^2 with a gentle bump.
inline std::vector<std::vector<VELposition>> bumpNet() {
  std::vector<std::vector<VELposition>> net(4, std::vector<VELposition>(4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      net[i][j] = VELposition(i, j, (i == 1 || i == 2) && (j == 1 || j == 2) ? 1.5 : 0.2 * i * j / 9.0);
  return net;
}

inline bs3_surface bumpSurface() {
  const auto net = bumpNet();
  std::vector<VELposition> pts;
  for (const auto& row : net) pts.insert(pts.end(), row.begin(), row.end());
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  return bs3_surface_from_ctrlpts(3, 0, 0, 0, 4, 3, 0, 0, 0, 4, pts.data(), nullptr, 0.0, 8, knots,
                                  8, knots, 0.0);
}

// A helix known only by its formula, to reach the kernel's generic curve code.
class Helix : public curve {
public:
  Helix(double radius, double pitch) : radius_(radius), pitch_(pitch) {}
  int type() const override { return 99; }
  const char* type_name() const override { return "test_helix"; }
  curve* copy_curve() const override { return new Helix(*this); }
  curve& negate() override { return *this; }
  curve& operator*=(const VELtransf&) override { return *this; }
  int evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
               evaluate_curve_side) const override {
    if (!std::isfinite(t)) return 0;
    pos = VELposition(radius_ * std::cos(t), radius_ * std::sin(t), pitch_ * t);
    const double c[4] = {std::cos(t), -std::sin(t), -std::cos(t), std::sin(t)};
    const double s[4] = {std::sin(t), std::cos(t), -std::sin(t), -std::cos(t)};
    for (int k = 1; k <= nd && derivs != nullptr; ++k)
      derivs[k - 1] = VELvector(radius_ * c[k % 4], radius_ * s[k % 4], k == 1 ? pitch_ : 0.0);
    return derivs ? nd : 0;
  }

protected:
  VELinterval natural_range() const override { return VELinterval(0.0, 4.0 * kPi); }
  bool natural_periodic() const override { return false; }

private:
  double radius_;
  double pitch_;
};

}  // namespace geomtest

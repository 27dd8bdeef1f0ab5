/*
 * Pins down the arithmetic and edge cases of the geometry value types, from vectors and positions
 * up to intervals, boxes and transforms, using inputs small enough to work out by hand. Each test
 * builds its own values and shares only the two constants and the comparison helper, so the tests
 * can run in any order. Degenerate input is checked by the value it yields: a zero direction, an
 * empty or unknown interval, or an identity transform. Exact comparisons are used where the result
 * should carry no rounding, and tolerances elsewhere.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELmatrix.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELunit_vector.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares axis by axis, so tol bounds each coordinate's error and not the distance between the
// points. A NaN coordinate fails, because no difference with NaN is within a tolerance.
void expectNear(const VELposition& actual, const VELposition& expected, double tol = 1e-14) {
  EXPECT_NEAR(actual.x(), expected.x(), tol);
  EXPECT_NEAR(actual.y(), expected.y(), tol);
  EXPECT_NEAR(actual.z(), expected.z(), tol);
}

TEST(VELvector, DotIsPercentAndCrossIsStar) {
  const VELvector a(1, 2, 3);
  const VELvector b(-2, 0.5, 4);
  EXPECT_DOUBLE_EQ(a % b, -2 + 1 + 12);
  const VELvector c = a * b;
  EXPECT_DOUBLE_EQ(c.x(), 2 * 4 - 3 * 0.5);
  EXPECT_DOUBLE_EQ(c.y(), 3 * -2 - 1 * 4);
  EXPECT_DOUBLE_EQ(c.z(), 1 * 0.5 - 2 * -2);
  // The two lengths bracket VELresabs: 0.5e-6 must count as zero and 2e-6 must not.
  EXPECT_TRUE(VELvector(0, 0, 0.5e-6).is_zero(VELresabs));
  EXPECT_FALSE(VELvector(0, 0, 2e-6).is_zero(VELresabs));
}

TEST(VELunit_vector, NormalisesOnConstructionAndRejectsDegenerateInput) {
  const VELunit_vector u(0, 0, 2);
  EXPECT_EQ(u.z(), 1.0);
  const VELunit_vector w(VELvector(3, 4, 0));
  EXPECT_DOUBLE_EQ(w.x(), 0.6);
  EXPECT_DOUBLE_EQ(w.y(), 0.8);
  // A zero or NaN input gives the zero vector instead of NaN components, so callers can detect a
  // missing direction with is_zero().
  EXPECT_TRUE(VELunit_vector(0, 0, 0).is_zero());
  EXPECT_TRUE(VELunit_vector(kNaN, 1, 0).is_zero());
  EXPECT_DOUBLE_EQ(VELvector(w).len(), 1.0);
}

TEST(VELposition, ArithmeticAndSamePoint) {
  const VELposition p(1, 2, 3);
  const VELposition q = p + VELvector(0, 0, 1e-7);
  // The points are 1e-7 apart, which is inside the default tolerance but outside the explicit
  // 1e-8.
  EXPECT_TRUE(same_point(p, q));
  EXPECT_FALSE(same_point(p, q, 1e-8));
  EXPECT_FALSE(same_point(p, VELposition(kNaN, 2, 3)));
  const VELvector d = VELposition(4, 6, 3) - p;
  EXPECT_DOUBLE_EQ(d.len(), 5.0);
  expectNear(interpolate(0.5, p, VELposition(3, 2, 3)), VELposition(2, 2, 3));
}

TEST(VELinterval, KindsLengthsAndContainment) {
  const VELinterval finite(1.0, 3.0);
  EXPECT_EQ(finite.type(), interval_finite);
  EXPECT_DOUBLE_EQ(finite.length(), 2.0);
  EXPECT_DOUBLE_EQ(finite.mid_pt(), 2.0);
  EXPECT_DOUBLE_EQ(finite.interpolate(0.25), 1.5);
  EXPECT_TRUE(finite >> 1.0);
  EXPECT_TRUE(finite >> 3.0);
  EXPECT_FALSE(finite >> 3.001);
  EXPECT_FALSE(finite >> kNaN);
  EXPECT_TRUE(finite >> VELinterval(1.5, 3.0));
  // An interval with no upper bound cannot fit inside [1, 3]. The 0.0 is only a stored end and
  // does not limit it.
  EXPECT_FALSE(finite >> VELinterval(interval_finite_below, 1.5, 0.0));

  const VELinterval below(interval_finite_below, 1.0, 7.0);
  EXPECT_TRUE(below >> 1e9);
  EXPECT_FALSE(below >> 0.5);
  EXPECT_TRUE(std::isinf(below.length()));
  // Both stored values survive whatever the kind.
  EXPECT_EQ(below.end_pt(), 7.0);

  // A start above the end means empty, and the length is then 0, not -1.
  const VELinterval empty(1.0, 0.0);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.length(), 0.0);
  EXPECT_FALSE(empty >> 0.5);
  EXPECT_FALSE(VELinterval() >> 0.0);

  // Bounded ends must be numbers: an infinite end is unbounded, a NaN end undetermined.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(VELinterval(-inf, 2.0).type(), interval_finite_above);
  EXPECT_EQ(VELinterval(-inf, inf).type(), interval_infinite);
  EXPECT_EQ(VELinterval(kNaN, 2.0).type(), interval_unknown);
  EXPECT_EQ(VELinterval(interval_finite_below, kNaN, 0.0).type(), interval_unknown);
  // This kind has no lower bound, so a NaN in the unused start does not make it unknown.
  EXPECT_EQ(VELinterval(interval_finite_above, kNaN, 1.0).type(), interval_finite_above);
}

TEST(VELinterval, NegationSwapsEndsAndKinds) {
  EXPECT_EQ(-VELinterval(1.0, 3.0), VELinterval(-3.0, -1.0));
  // Values from 2 upwards become values up to -2, so the bound moves from the start to the end.
  const VELinterval above = -VELinterval(interval_finite_below, 2.0, 0.0);
  EXPECT_EQ(above.type(), interval_finite_above);
  EXPECT_EQ(above.end_pt(), -2.0);
}

TEST(VELinterval, UnionKeepsOnlyEndsBoundedOnBothSides) {
  // A default interval is the neutral start for a union: adding 2 and then -1 gives [-1, 2].
  VELinterval a;
  a |= 2.0;
  a |= -1.0;
  EXPECT_EQ(a, VELinterval(-1.0, 2.0));
  a |= VELinterval(1.0, 0.0);  // empty adds nothing
  EXPECT_EQ(a, VELinterval(-1.0, 2.0));
  a |= VELinterval(interval_finite_below, 0.5, 0.0);
  EXPECT_EQ(a.type(), interval_finite_below);
  EXPECT_EQ(a.start_pt(), -1.0);
}

TEST(VELbox, UnionContainmentAndEnlarge) {
  // Corners may come in any order because each axis is sorted separately: x from 1 and 0 becomes
  // [0, 1], z from 1 and -1 becomes [-1, 1].
  VELbox box(VELposition(1, 1, 1), VELposition(0, 2, -1));
  EXPECT_FALSE(box.empty());
  expectNear(box.low(), VELposition(0, 1, -1));
  expectNear(box.high(), VELposition(1, 2, 1));
  EXPECT_TRUE(box >> VELposition(0.5, 1.5, 0));
  EXPECT_FALSE(box >> VELposition(0.5, 2.5, 0));
  EXPECT_FALSE(box >> VELposition(kNaN, 1.5, 0));
  // Low y drops to 0 and high x rises to 3, so enlarging by 0.5 puts the low corner at (-0.5,
  // -0.5, -1.5).
  box |= VELposition(3, 0, 0);
  expectNear(box.high(), VELposition(3, 2, 1));
  const VELbox big = enlarge_box(box, 0.5);
  expectNear(big.low(), VELposition(-0.5, -0.5, -1.5));
  EXPECT_TRUE(big >> box);
  EXPECT_FALSE(VELbox() >> VELposition());
  VELbox grown;
  grown |= box;
  // Containment in both directions shows that the two boxes have equal bounds.
  EXPECT_TRUE(grown >> box && box >> grown);
}

TEST(VELpar_box, CornersMidUnionAndContainment) {
  VELpar_box box(VELinterval(0, 2), VELinterval(-1, 1));
  EXPECT_EQ(box.mid(), VELpar_pos(1, 0));
  EXPECT_EQ(box.low(), VELpar_pos(0, -1));
  EXPECT_EQ(box.high(), VELpar_pos(2, 1));
  EXPECT_TRUE(box >> VELpar_pos(2, 1));
  EXPECT_FALSE(box >> VELpar_pos(2.1, 1));
  box |= VELpar_pos(3, -2);
  EXPECT_EQ(box, VELpar_box(VELpar_pos(0, -2), VELpar_pos(3, 1)));
  EXPECT_TRUE(box >> VELpar_box(VELinterval(1, 2), VELinterval(0, 0.5)));
  EXPECT_FALSE(VELpar_box() >> VELpar_pos(0, 0));
}

TEST(VELtransf, AppliesRotationScaleAndTranslationInOrder) {
  const VELtransf r = rotate_transf(kPi / 2, VELvector(0, 0, 1));
  expectNear(VELposition(1, 0, 0) * r, VELposition(0, 1, 0));
  // Points stand on the left and factors apply left to right: (1, 0, 0) turns to (0, 1, 0),
  // doubles to (0, 2, 0), then moves to (0, 2, 5).
  const VELtransf t = r * scale_transf(2.0) * translate_transf(VELvector(0, 0, 5));
  expectNear(VELposition(1, 0, 0) * t, VELposition(0, 2, 5));
  // Vectors ignore the translation; directions ignore the scale.
  const VELvector v = VELvector(1, 0, 0) * t;
  EXPECT_NEAR(v.y(), 2.0, 1e-15);
  EXPECT_NEAR(v.z(), 0.0, 1e-15);
  const VELunit_vector u = VELunit_vector(1, 0, 0) * t;
  EXPECT_NEAR(u.y(), 1.0, 1e-15);
  EXPECT_TRUE(t.rotate());
  EXPECT_DOUBLE_EQ(t.scaling(), 2.0);
}

TEST(VELtransf, InverseUndoesComposition) {
  const VELtransf t = rotate_transf(0.3, VELvector(1, 2, 3)) * scale_transf(0.5) *
                      translate_transf(VELvector(4, -1, 2)) * reflect_transf(VELvector(0, 1, 1));
  const VELposition p(0.7, -3.0, 2.5);
  expectNear((p * t) * t.inverse(), p, 1e-13);
  EXPECT_TRUE(t.reflect());
  // The reflection makes the determinant negative.
  EXPECT_LT(t.affine().determinant(), 0.0);
  EXPECT_TRUE(VELtransf().identity());
  // Identity is not judged by tolerance: even a 1e-300 shift counts as a change.
  EXPECT_FALSE(translate_transf(VELvector(0, 0, 1e-300)).identity());
}

TEST(VELtransf, RestoreKeepsFieldsAndRejectsNonFinite) {
  const VELmatrix m(VELvector(0, 1, 0), VELvector(-1, 0, 0), VELvector(0, 0, 1));
  const VELtransf t = restore_transf(m, VELvector(1, 2, 3), 3.0, true, false, false);
  // The matrix comes back without the factor 3, which is held separately as the scaling.
  EXPECT_EQ(t.affine(), m);
  EXPECT_DOUBLE_EQ(t.translation().y(), 2.0);
  EXPECT_DOUBLE_EQ(t.scaling(), 3.0);
  EXPECT_TRUE(t.rotate());
  EXPECT_FALSE(t.reflect());
  // A NaN translation or a zero scale yields the identity instead of a partly filled transform.
  EXPECT_TRUE(restore_transf(m, VELvector(kNaN, 0, 0), 1.0, true, false, false).identity());
  EXPECT_TRUE(restore_transf(m, VELvector(), 0.0, true, false, false).identity());
}

TEST(VELpar_transf, IdentityFlagIsStoredAsGiven) {
  EXPECT_TRUE(VELpar_transf().identity());
  const VELpar_transf t(false, 2.0, -1.0, 0.5, 3.0);
  // Each coordinate is scaled, then shifted: 1 * 2 + 0.5 = 2.5 and 1 * -1 + 3 = 2.
  EXPECT_EQ(VELpar_pos(1, 1) * t, VELpar_pos(2.5, 2.0));
  EXPECT_FALSE(VELpar_transf(false, 1.0, 1.0, 0.0, 1e-12).identity());
}
}  // namespace

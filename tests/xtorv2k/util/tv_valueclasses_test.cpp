// Conversions of the value classes between framework and kernel values.
#include <cmath>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "qirobase/Gk_Def.h"
#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "util/tv_bilinmap.h"
#include "util/tv_box2.h"
#include "util/tv_box3.h"
#include "util/tv_domain.h"
#include "util/tv_morph.h"
#include "util/tv_pt2.h"
#include "util/tv_pt3.h"
#include "util/tv_span.h"
#include "util/tv_vec2.h"
#include "util/tv_vec3.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/VELunit_vector.h"

namespace {

// Each test builds a Tv_ object from a kernel or framework value, then reads it back or assigns it
// to a kernel type so that the conversion operator runs. The expected numbers are written out in
// the test or its case table, except where the kernel's own transform supplies them. Most checks
// are exact, with tolerances kept for results that involve rounding. The tests share no state,
// only small helpers, and the tables name their rows for the failure trace.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Uses EXPECT rather than ASSERT, so one wrong coordinate does not hide the other two.
// EXPECT_DOUBLE_EQ allows a few units in the last place, unlike the plain EXPECT_EQ used
// elsewhere.
void expectPoint(const QIROPoint3D& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p[0], x);
  EXPECT_DOUBLE_EQ(p[1], y);
  EXPECT_DOUBLE_EQ(p[2], z);
}

TEST(Tv_Pt3, CarriesCoordinatesBothWays) {
  const Tv_Pt3 fromPosition(VELposition(1.5, -2.0, 3.25));
  expectPoint(fromPosition, 1.5, -2.0, 3.25);
  const Tv_Pt3 fromVector(VELvector(-4.0, 0.5, 7.0));
  expectPoint(fromVector, -4.0, 0.5, 7.0);

  // The declared type on the left picks the conversion: the same class turns into a position here
  // and into a vector below.
  const VELposition position = Tv_Pt3(QIROPoint3D(9.0, 8.0, -7.0));
  EXPECT_EQ(position.x(), 9.0);
  EXPECT_EQ(position.y(), 8.0);
  EXPECT_EQ(position.z(), -7.0);
  const VELvector vector = Tv_Pt3(QIROPoint3D(1.0, 2.0, 3.0));
  EXPECT_EQ(vector.x(), 1.0);
  EXPECT_EQ(vector.y(), 2.0);
  EXPECT_EQ(vector.z(), 3.0);
}

TEST(Tv_Pt3, WeightedPointGivesItsCartesianCoordinates) {
  // Homogeneous (2, 4, 6) with weight 2 is the control point (1, 2, 3).
  const QIROWeightPoint3D weighted(QIROPoint3D(2.0, 4.0, 6.0), 2.0, false);
  expectPoint(Tv_Pt3(weighted), 1.0, 2.0, 3.0);
}

TEST(Tv_Pt3, UnitVectorIsNormalisedAndZeroStaysZero) {
  const VELunit_vector up = Tv_Pt3(QIROPoint3D(0.0, 0.0, 2.0));
  EXPECT_EQ(up.z(), 1.0);
  EXPECT_EQ(up.x(), 0.0);
  const VELunit_vector diagonal = Tv_Pt3(QIROPoint3D(3.0, 4.0, 0.0));
  // The length of (3, 4, 0) is 5, so the components are 3/5 and 4/5. Neither is exact in binary,
  // hence the tolerance.
  EXPECT_NEAR(diagonal.x(), 0.6, 1e-15);
  EXPECT_NEAR(diagonal.y(), 0.8, 1e-15);
  // A zero vector has no direction; dividing by its length would give NaN, so the expected result
  // is the zero unit vector.
  const VELunit_vector zero = Tv_Pt3(QIROPoint3D(0.0, 0.0, 0.0));
  EXPECT_TRUE(zero.is_zero());
  // One NaN component makes the whole length NaN. The result must then be the zero vector too, so
  // that no NaN reaches the kernel through the direction.
  const VELunit_vector notANumber = Tv_Pt3(QIROPoint3D(NAN, 0.0, 1.0));
  EXPECT_TRUE(notANumber.is_zero());
}

TEST(Tv_Vec3, ComponentsGoToTheKernelDirectionAsTheyStand) {
  expectPoint(Tv_Vec3(VELvector(1.0, -2.0, 0.5)), 1.0, -2.0, 0.5);
  const VELunit_vector up = Tv_Vec3(QIROPoint3D(0.0, 0.0, 2.0));
  // The kernel's own constructor normalises (0, 0, 2).
  EXPECT_EQ(up.z(), 1.0);
  const VELunit_vector zero = Tv_Vec3(QIROPoint3D());
  EXPECT_TRUE(zero.is_zero());
}

TEST(Tv_Pt2, ParameterPointsAndVectors) {
  const Tv_Pt2 uv(VELpar_pos(0.25, -3.0));
  EXPECT_EQ(uv[0], 0.25);
  EXPECT_EQ(uv[1], -3.0);
  const VELpar_pos back = uv;
  EXPECT_EQ(back.u, 0.25);
  EXPECT_EQ(back.v, -3.0);
  // The same pair also converts to a space position, lying in the plane z = 0.
  const VELposition flat = uv;
  EXPECT_EQ(flat.x(), 0.25);
  EXPECT_EQ(flat.y(), -3.0);
  EXPECT_EQ(flat.z(), 0.0);
  const Tv_Vec2 duv(VELpar_vec(-1.0, 2.5));
  EXPECT_EQ(duv[0], -1.0);
  EXPECT_EQ(duv[1], 2.5);
  // The corners are given out of order in u, 1 before 0, so the low corner takes 0 from the second
  // point while the high corner takes 5 from it in v.
  const Tv_Box2 box(QIROBox2D(QIROPoint2D(1.0, 2.0), QIROPoint2D(0.0, 5.0)));
  EXPECT_EQ(box.low()[0], 0.0);
  EXPECT_EQ(box.high()[1], 5.0);
}

// A value held through its framework base is destroyed as what it is.
TEST(Tv_ValueClasses, PointVectorAndBoxClassesHaveVirtualDestructors) {
  EXPECT_TRUE(std::has_virtual_destructor<Tv_Pt3>::value);
  EXPECT_TRUE(std::has_virtual_destructor<Tv_Vec3>::value);
  EXPECT_TRUE(std::has_virtual_destructor<Tv_Pt2>::value);
  EXPECT_TRUE(std::has_virtual_destructor<Tv_Vec2>::value);
  EXPECT_TRUE(std::has_virtual_destructor<Tv_Box3>::value);
  EXPECT_TRUE(std::has_virtual_destructor<Tv_Box2>::value);
}

TEST(Tv_Box3, KernelBoxGetsTheKnotFuzzAsTolerance) {
  // The x values are given in falling order; low and high are sorted per axis, giving -1 and 1.
  const Tv_Box3 box(VELbox(VELposition(1.0, 2.0, 3.0), VELposition(-1.0, 5.0, 4.0)));
  expectPoint(box.low(), -1.0, 2.0, 3.0);
  expectPoint(box.high(), 1.0, 5.0, 4.0);
  EXPECT_EQ(box.tolerance(), Gk_Def::FuzzKnot);
  // Shows that the two constants differ, so the check above cannot pass by picking up the kernel's
  // own tolerance.
  EXPECT_NE(box.tolerance(), VELresabs);

  const VELbox back = box;
  EXPECT_FALSE(back.empty());
  EXPECT_EQ(back.low().x(), -1.0);
  EXPECT_EQ(back.high().y(), 5.0);
  EXPECT_EQ(back.high().z(), 4.0);
}

TEST(Tv_Box3, EmptyKernelBoxIsTheOriginBox) {
  // Braces are needed: with parentheses this line would declare a function instead of a box.
  const Tv_Box3 box{VELbox()};
  // An empty box has no corners to carry over, so it becomes the same box as one holding just the
  // origin, and its emptiness cannot be read back from the corners.
  expectPoint(box.low(), 0.0, 0.0, 0.0);
  expectPoint(box.high(), 0.0, 0.0, 0.0);
}

struct IntervalCase {
  const char* name;
  VELinterval interval;
  // Adds 1 for a bounded lower end and 2 for a bounded upper end, so 3 is finite and 0 is
  // unbounded or undetermined.
  int endCondition;
  // The stored numbers are expected unchanged even at an end that does not bound, and also for the
  // empty interval, where low 1 exceeds high 0.
  double low;
  double high;
};

TEST(Tv_Domain, EndConditionFollowsTheBoundedEnds) {
  const IntervalCase cases[] = {
      {"Finite", VELinterval(-1.0, 2.0), 3, -1.0, 2.0},
      {"FiniteBelowOnly", VELinterval(interval_finite_below, 0.5, 9.0), 1, 0.5, 9.0},
      {"FiniteAboveOnly", VELinterval(interval_finite_above, -4.0, 1.0), 2, -4.0, 1.0},
      {"Infinite", VELinterval(interval_infinite, -7.0, 7.0), 0, -7.0, 7.0},
      {"NotDetermined", VELinterval(interval_unknown, 1.0, 3.0), 0, 1.0, 3.0},
      {"OnePoint", VELinterval(2.0), 3, 2.0, 2.0},
      {"Empty", VELinterval(1.0, 0.0), 3, 1.0, 0.0},
  };
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Tv_Domain domain(c.interval);
    EXPECT_EQ(domain.endCondition(), c.endCondition);
    EXPECT_EQ(domain.low(), c.low);
    EXPECT_EQ(domain.high(), c.high);
    EXPECT_EQ(domain.fuzz(), Gk_Def::FuzzKnot);
  }
}

struct DomainCase {
  const char* name;
  Gk_Domain domain;
  interval_type kind;
};

// The kernel type is finite only for end condition 3. A domain bounded at one end becomes
// infinite, so sending it to the kernel and back does not restore its end condition.
TEST(Tv_Domain, OnlyAFiniteDomainBecomesAFiniteInterval) {
  const DomainCase cases[] = {
      {"Finite", Gk_Domain(3, -1.0, 2.0, Gk_Def::FuzzKnot), interval_finite},
      {"BoundedBelow", Gk_Domain(1, -1.0, 2.0, Gk_Def::FuzzKnot), interval_infinite},
      {"BoundedAbove", Gk_Domain(2, -1.0, 2.0, Gk_Def::FuzzKnot), interval_infinite},
      {"Unbounded", Gk_Domain(0, -1.0, 2.0, Gk_Def::FuzzKnot), interval_infinite},
  };
  for (const DomainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELinterval interval = Tv_Domain(c.domain);
    EXPECT_EQ(interval.type(), c.kind);
    // The end values survive even when the type is infinite, so the type must be read before they
    // are taken as bounds.
    EXPECT_EQ(interval.start_pt(), -1.0);
    EXPECT_EQ(interval.end_pt(), 2.0);
  }
}

TEST(Tv_Domain, FiniteIntervalRoundTrips) {
  const VELinterval start(-0.125, 6.5);
  const VELinterval back = Tv_Domain(start);
  EXPECT_EQ(back, start);
}

TEST(Tv_Span, EachDirectionByTheDomainRule) {
  // U is bounded at both ends and V only above, so a mix-up of the two directions would show in
  // the end conditions 3 and 2.
  const VELpar_box box(VELinterval(0.0, 1.0), VELinterval(interval_finite_above, -kInf, 4.0));
  const Tv_Span span(box);
  EXPECT_EQ(span.getUDomain().endCondition(), 3);
  EXPECT_EQ(span.getUDomain().high(), 1.0);
  EXPECT_EQ(span.getVDomain().endCondition(), 2);
  EXPECT_EQ(span.getVDomain().high(), 4.0);
}

// The image of p under the framework transform: scale x (A p) + t.
QIROPoint3D throughMorph(const QIROMorph3D& morph, const QIROPoint3D& p) {
  // Transform works in place, so the caller's point is copied first.
  QIROPoint3D q(p);
  q.Transform(morph, false);
  return q;
}

// The kernel writes the point on the left of the transform, so a product of transforms applies
// from left to right.
VELposition throughTransf(const VELtransf& t, const VELposition& p) { return p * t; }

TEST(Tv_Morph, MovesPointsAsTheKernelTransformDoes) {
  // Rotates first, then scales by 2.5, then translates. The translation comes last and is
  // therefore not scaled.
  const VELtransf kernel =
      rotate_transf(0.7, VELvector(1.0, 2.0, -0.5)) * scale_transf(2.5) *
      translate_transf(VELvector(3.0, -1.0, 4.0));
  const Tv_Morph morph(kernel);
  EXPECT_DOUBLE_EQ(morph.scaleFactor(), kernel.scaling());
  // The origin shows the translation alone, (1, 0, 0) adds one axis, and the last point mixes all
  // three.
  const VELposition samples[] = {VELposition(0, 0, 0), VELposition(1, 0, 0), VELposition(0.3, -2, 5)};
  for (const VELposition& p : samples) {
    const QIROPoint3D moved = throughMorph(morph, QIROPoint3D(p.x(), p.y(), p.z()));
    const VELposition expected = throughTransf(kernel, p);
    EXPECT_NEAR(moved[0], expected.x(), 1e-12);
    EXPECT_NEAR(moved[1], expected.y(), 1e-12);
    EXPECT_NEAR(moved[2], expected.z(), 1e-12);
  }
}

TEST(Tv_Morph, FrameworkMatrixIsTheTransposeOfTheKernelMatrix) {
  // The kernel's row i is the image of axis i; the framework's column i is.
  const VELmatrix matrix(VELvector(0, 1, 0), VELvector(-1, 0, 0), VELvector(0, 0, 1));
  const VELtransf quarterTurn(matrix, VELvector(5, 6, 7), 1.0, true, false, false);
  const Tv_Morph morph(quarterTurn);
  // The kernel's first row (0, 1, 0) becomes the framework's first column, so its 1 moves from row
  // 0, column 1 to row 1, column 0.
  EXPECT_EQ(morph.affine()(1, 0), 1.0);
  EXPECT_EQ(morph.affine()(0, 1), -1.0);
  expectPoint(morph.translation(), 5, 6, 7);
  // The quarter turn takes (1, 0, 0) to (0, 1, 0), and adding (5, 6, 7) gives (5, 7, 7). Without
  // the transpose the y value would be 5.
  expectPoint(throughMorph(morph, QIROPoint3D(1, 0, 0)), 5, 7, 7);

  const VELtransf back = morph;
  EXPECT_EQ(back.affine(), matrix);
  EXPECT_EQ(back.translation().z(), 7.0);
  EXPECT_TRUE(back.rotate());
}

TEST(Tv_Morph, MirrorComesBackAsARotationNeverAReflection) {
  const VELtransf mirror = reflect_transf(VELvector(1, 0, 0));
  // Stops the test unless the input really mirrors, since the flag checks below would otherwise
  // prove nothing.
  ASSERT_LT(mirror.affine().determinant(), 0.0);
  const Tv_Morph morph(mirror);
  EXPECT_EQ(morph.affine()(0, 0), -1.0);
  const VELtransf back = morph;
  // Only the flags change: the matrix still holds -1 at (0, 0), so the handedness has to be read
  // from the determinant, not from reflect().
  EXPECT_TRUE(back.rotate());
  EXPECT_FALSE(back.reflect());
  EXPECT_FALSE(back.shear());
  EXPECT_EQ(back.affine().element(0, 0), -1.0);
}

TEST(Tv_Morph, IdentityLinearPartWithScaleIsNoRotation) {
  const Tv_Morph morph(QIROMorph3D(QIROAffine3D(), QIROPoint3D(1, 2, 3), 4.0));
  const VELtransf kernel = morph;
  // The scale is held apart from the matrix, so a factor of 4 does not count as a rotation.
  EXPECT_FALSE(kernel.rotate());
  EXPECT_EQ(kernel.scaling(), 4.0);
  EXPECT_EQ(kernel.translation().y(), 2.0);
  // Scale before shift: 4 x (1, 1, 1) + (1, 2, 3) = (5, 6, 7).
  const VELposition moved = VELposition(1, 1, 1) * kernel;
  EXPECT_EQ(moved.x(), 5.0);
  EXPECT_EQ(moved.z(), 7.0);
}

TEST(Tv_Morph, DefaultKernelTransformIsTheIdentityMorph) {
  // Braces again keep this from being read as a function declaration.
  const Tv_Morph morph{VELtransf()};
  EXPECT_TRUE(morph.affine().IsIdentity());
  EXPECT_EQ(morph.scaleFactor(), 1.0);
  expectPoint(morph.translation(), 0, 0, 0);
}

TEST(Tv_BiLinMap, KernelParameterTransformBecomesAStraightMap) {
  const Tv_BiLinMap map(VELpar_transf(false, 2.0, -1.0, 0.5, 3.0));
  EXPECT_FALSE(map.isCross());
  EXPECT_TRUE(map.first().readsU());
  EXPECT_FALSE(map.second().readsU());
  double u = 1.0, v = 2.0;
  // Changes u and v in place.
  map.apply(u, v);
  EXPECT_EQ(u, 2.5);   // 2 x 1 + 0.5
  EXPECT_EQ(v, 1.0);   // -1 x 2 + 3
}

struct ParTransfCase {
  const char* name;
  Gk_BiLinMap map;
  // True only when both factors are exactly 1 and both shifts exactly 0; a shift of 1e-12 already
  // makes it false.
  bool identity;
  double uFactor, vFactor, uShift, vShift;
};

// Factors and shifts are assigned by the parameter a part reads, not by its place in the map. In
// the crossed row the second part, -2 and 4, reads u and so supplies the u factor and u shift.
TEST(Tv_BiLinMap, KernelTransformFromTheUAndVParts) {
  const ParTransfCase cases[] = {
      {"Identity", Gk_BiLinMap(), true, 1, 1, 0, 0},
      {"Straight", Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(3, 1), true), Gk_LinMapExt(Gk_LinMap(-2, 4), false)),
       false, 3, -2, 1, 4},
      // A crossed map: the part that reads u is the second one.
      {"Crossed", Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(3, 1), false), Gk_LinMapExt(Gk_LinMap(-2, 4), true)),
       false, -2, 3, 4, 1},
      {"TinyShiftIsNotIdentity",
       Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(1, 0), true), Gk_LinMapExt(Gk_LinMap(1, 1e-12), false)), false, 1,
       1, 0, 1e-12},
  };
  for (const ParTransfCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VELpar_transf t = Tv_BiLinMap(c.map);
    EXPECT_EQ(t.identity(), c.identity);
    EXPECT_EQ(t.u_factor(), c.uFactor);
    EXPECT_EQ(t.v_factor(), c.vFactor);
    EXPECT_EQ(t.u_shift(), c.uShift);
    EXPECT_EQ(t.v_shift(), c.vShift);
  }
}

TEST(Tv_BiLinMap, StraightMapRoundTripsThroughTheKernel) {
  const VELpar_transf start(false, 0.5, 4.0, -1.0, 2.0);
  const VELpar_transf back = Tv_BiLinMap(start);
  EXPECT_FALSE(back.identity());
  EXPECT_EQ(back.u_factor(), 0.5);
  EXPECT_EQ(back.v_factor(), 4.0);
  EXPECT_EQ(back.u_shift(), -1.0);
  EXPECT_EQ(back.v_shift(), 2.0);
  // The flag passed in is false, yet the result is an identity: the conversion back decides it
  // from the numbers.
  const VELpar_transf identity = Tv_BiLinMap(VELpar_transf(false, 1.0, 1.0, 0.0, 0.0));
  EXPECT_TRUE(identity.identity());
}

}  // namespace

// Laws along sweep paths and the sweep's use of them: what counts as linear and constant, how
// laws are shared and released, which laws leave the sweep its true surface, and the helix test
// against the closed forms of a helix's curvature and torsion.
#include "veltorv/sweep_spl_sur.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "veltorv/VELtransf.h"
#include "veltorv/constant_law.h"
#include "veltorv/ellipse.h"
#include "veltorv/geom/geom_fixtures.h"
#include "veltorv/polynomial_law.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/sum_spl_sur.h"
#include "veltorv/torv_exception.h"

using namespace geomtest;

namespace {

// The last field is the expected value at parameter 2. For the cubic with a zero tail that is 1 -
// 8 = -7, for the linear row 1 + 0.5 * 2 = 2.
struct PolynomialCase {
  const char* name;
  std::vector<double> coefficients;
  int degree;
  double at2;
};

TEST(polynomial_law, DegreeIgnoresZeroLeadingCoefficients) {
  const PolynomialCase cases[] = {
      {"Empty", {}, 0, 0.0},
      {"Constant", {3.0}, 0, 3.0},
      {"ConstantWithZeroTail", {3.0, 0.0, 0.0}, 0, 3.0},
      {"Linear", {1.0, 0.5}, 1, 2.0},
      {"Quadratic", {0.0, 0.0, 1.0}, 2, 4.0},
      {"CubicWithZeroTail", {1.0, 0.0, 0.0, -1.0, 0.0}, 3, -7.0},
  };
  for (const PolynomialCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Laws are reference counted: a new one starts with one reference, which is given back through
    // remove and not through delete.
    const law* l = new polynomial_law(c.coefficients);
    EXPECT_EQ(static_cast<const polynomial_law*>(l)->degree(), c.degree);
    EXPECT_EQ(l->constant(), c.degree == 0);
    // A constant counts as linear too, so code that asks for the more special case must test
    // constant first.
    EXPECT_EQ(l->linear(), c.degree <= 1);
    double value = -99.0;
    ASSERT_TRUE(l->evaluate(2.0, &value));
    EXPECT_EQ(value, c.at2);
    // A parameter that is not a number is refused, and the output keeps the value of the earlier
    // call.
    EXPECT_FALSE(l->evaluate(kNaN, &value));
    EXPECT_EQ(value, c.at2);
    l->remove();
  }
}

TEST(constant_law, GivesItsValueEverywhere) {
  const law* scalar = new constant_law(0.25);
  const law* vector = new constant_law(VELvector(1, 2, 3));
  // The vector law writes three numbers, so the buffer must have room for its whole dimension.
  double out[3] = {0, 0, 0};
  ASSERT_TRUE(vector->evaluate(-40.0, out));
  EXPECT_EQ(out[1], 2.0);
  EXPECT_EQ(vector->dimension(), 3);
  ASSERT_TRUE(scalar->evaluate(1e9, out));
  EXPECT_EQ(out[0], 0.25);
  EXPECT_EQ(scalar->dimension(), 1);
  EXPECT_TRUE(scalar->linear() && scalar->constant());
  scalar->remove();
  vector->remove();
}

// The scale of 3 makes the path run three units for one unit of its parameter, so v = 0.5 lies at
// z = 1.5. The sweep's parameters and its lengths thus cannot be mistaken for each other.
straight zPath() {
  straight path(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), 3.0);
  path.limit(VELinterval(0.0, 1.0));
  return path;
}

straight xProfile() {
  straight profile(VELposition(0, 0, 0), VELunit_vector(1, 0, 0), 1.0);
  profile.limit(VELinterval(0.0, 1.0));
  return profile;
}

// The row holds the first reference to its laws, and the test gives it back after the sweep is
// gone.
struct NeutralCase {
  const char* name;
  law* rail;
  law* draft;
  law* scale;
  bool neutral;
};

TEST(sweep_spl_sur, OnlyNeutralLawsKeepTheTrueSurface) {
  // Neutral is a matter of value and not of class: a polynomial that is the constant 1 passes as a
  // scale, while a constant law of 2 does not.
  const NeutralCase cases[] = {
      {"NoLaws", nullptr, nullptr, nullptr, true},
      {"ConstantRailZeroDraftUnitScale", new constant_law(VELvector(0, 1, 0)), new constant_law(0.0),
       new constant_law(VELvector(1, 1, 1)), true},
      {"UnitScalarScale", nullptr, nullptr, new polynomial_law({1.0}), true},
      {"ConstantDraft", nullptr, new constant_law(0.1), nullptr, false},
      {"ConstantScaleTwo", nullptr, nullptr, new constant_law(2.0), false},
      {"TwistingRail", new polynomial_law({0.0, 1.0}), nullptr, nullptr, false},
  };
  for (const NeutralCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends the sweep before the counts are read. The profile and path are
      // temporaries, so the sweep must keep copies of its own.
      const sweep_spl_sur sweep(xProfile(), zPath(), 1, c.rail, c.draft, c.scale);
      EXPECT_EQ(sweep.get_rail(), c.rail);
      EXPECT_EQ(sweep.get_draft(), c.draft);
      EXPECT_EQ(sweep.get_scale(), c.scale);
      EXPECT_EQ(sweep.neutral_laws(), c.neutral);
      VELposition p(-1, -1, -1);
      // With laws that change the shape there is no exact point and no moved profile, and both
      // calls say so instead of giving an approximation.
      EXPECT_EQ(sweep.eval_exact(VELpar_pos(0.5, 0.5), p), c.neutral);
      std::unique_ptr<curve> moved(sweep.get_profile(0.5));
      EXPECT_EQ(moved != nullptr, c.neutral);
      if (c.neutral) {
        expectNear(p, VELposition(0.5, 0, 1.5), 1e-15);
        expectNear(moved->eval_position(0.5), VELposition(0.5, 0, 1.5), 1e-15);
      }
    }
    for (law* l : {c.rail, c.draft, c.scale}) {
      if (l == nullptr) continue;
      // One reference left means that the sweep took its own and returned it, with no leak and no
      // double release.
      EXPECT_EQ(l->use_count(), 1);
      l->remove();
    }
  }
}

TEST(sweep_spl_sur, CopiesShareTheLawsAndTheLastReleasesThem) {
  const law* scale = new polynomial_law({1.0, 0.5});
  std::unique_ptr<spl_sur> first(new sweep_spl_sur(xProfile(), zPath(), 1, nullptr, nullptr, scale));
  std::unique_ptr<spl_sur> second(first->copy());
  // One reference belongs to the test and one to each sweep. The copy points at the same law and
  // does not clone it.
  EXPECT_EQ(scale->use_count(), 3);
  EXPECT_EQ(static_cast<const sweep_spl_sur&>(*second).get_scale(), scale);
  first.reset();
  EXPECT_EQ(scale->use_count(), 2);
  second.reset();
  EXPECT_EQ(scale->use_count(), 1);
  scale->remove();
}

TEST(sweep_spl_sur, ConstantRailDirectionTurnsWithTheSweep) {
  const law* rail = new constant_law(VELvector(0, 1, 0));
  const law* scale = new constant_law(VELvector(1, 1, 1));
  sweep_spl_sur sweep(xProfile(), zPath(), 1, rail, nullptr, scale);
  // The left factor acts first: the quarter turn comes before the move. A point (1, 0, 3) goes to
  // (0, 1, 3) and then to (5, 1, 3), the value expected below.
  sweep.transform(rotate_transf(kPi / 2, VELvector(0, 0, 1)) * translate_transf(VELvector(5, 0, 0)));
  double out[3] = {0, 0, 0};
  ASSERT_NE(sweep.get_rail(), nullptr);
  ASSERT_TRUE(sweep.get_rail()->evaluate(0.0, out));
  EXPECT_NEAR(out[0], -1.0, 1e-15);
  EXPECT_NEAR(out[1], 0.0, 1e-15);
  EXPECT_EQ(rail->use_count(), 1);  // the sweep let go of the old direction
  // A scale law has no direction to turn, so the sweep keeps the same object.
  EXPECT_EQ(sweep.get_scale(), scale);
  EXPECT_TRUE(sweep.neutral_laws());
  VELposition p;
  ASSERT_TRUE(sweep.eval_exact(VELpar_pos(1.0, 1.0), p));
  expectNear(p, VELposition(5, 1, 3), 1e-14);
  rail->remove();
  scale->remove();
}

// For a helix of radius a and rise b per radian the curvature is a / (a^2 + b^2) and the torsion b
// / (a^2 + b^2). The steep row gives 0.2 and 0.4, from which 0.2 / (0.04 + 0.16) returns the
// radius 1.
TEST(sweep_spl_sur, HelixTestFindsTheAxisRadiusAndRiseOfAHelicalPath) {
  const spline anySpline;
  struct HelixCase {
    const char* name;
    double radius, pitch;  // of the fixture helix (a cos t, a sin t, b t)
  };
  const HelixCase cases[] = {{"Steep", 1.0, 2.0}, {"Flat", 3.0, 0.1}, {"LeftHanded", 2.0, -0.5}};
  for (const HelixCase& c : cases) {
    SCOPED_TRACE(c.name);
    const sweep_spl_sur sweep(xProfile(), Helix(c.radius, c.pitch), 1);
    // The outputs start with wrong values, so one that is never written fails its check.
    VELposition root(9, 9, 9);
    VELunit_vector axis(1, 0, 0);
    double radius = -1.0, rise = 0.0;
    ASSERT_EQ(sweep.helix(anySpline, root, axis, radius, rise), 1);
    EXPECT_NEAR(radius, c.radius, 1e-6);
    EXPECT_NEAR(rise, 2.0 * kPi * c.pitch, 1e-6);
    // The helix turns anticlockwise about +z, climbing or (left-handed) falling along it.
    EXPECT_NEAR(axis.z(), 1.0, 1e-9);
    // The root may be any point of the axis, so only its distance from the z axis is checked and
    // its height is left free.
    EXPECT_NEAR(std::hypot(root.x(), root.y()), 0.0, 1e-6);
  }

  // A line and a circle are no helices; the outputs stay as they were.
  const ellipse circle(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), 1.0);
  for (const curve* path : std::vector<const curve*>{new straight(zPath()), circle.copy_curve()}) {
    const sweep_spl_sur sweep(xProfile(), *path, 1);
    VELposition root(9, 9, 9);
    VELunit_vector axis(1, 0, 0);
    double radius = -1.0, rise = 0.0;
    EXPECT_EQ(sweep.helix(anySpline, root, axis, radius, rise), 0);
    EXPECT_EQ(radius, -1.0);
    EXPECT_EQ(root.x(), 9.0);
    delete path;
  }

  // A path without a finite range cannot be tested.
  const sweep_spl_sur endless(xProfile(), straight(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), 1);
  VELposition root;
  VELunit_vector axis;
  double radius = 0.0, rise = 0.0;
  // Having no range is an error and not the answer 0, which is kept for paths that were examined
  // and are no helix.
  EXPECT_THROW(endless.helix(anySpline, root, axis, radius, rise), torv_exception);
}

// The fixture helix that hands out at most two derivatives, as some curves do.
class TwoDerivativeHelix : public Helix {
public:
  using Helix::Helix;
  // Without this override a copy would be a plain Helix and give its third derivative again, and
  // the sweep works on a copy of its path.
  curve* copy_curve() const override { return new TwoDerivativeHelix(*this); }
  int evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
               evaluate_curve_side side) const override {
    // Requests for three or more derivatives are passed on as two, smaller ones unchanged.
    return Helix::evaluate(t, pos, derivs, nd < 2 ? nd : 2, side);
  }
};

TEST(sweep_spl_sur, HelixOfManyTurnsKeepsItsRadiusAndRise) {
  // With a step tied to the range, the third derivative's error grew with the turns: by 1000
  // turns the radius was off by 1e-4 yet still reported as a helix.
  const spline anySpline;
  constexpr double kRadius = 2.0, kPitch = 0.5;
  struct TurnsCase {
    const char* name;
    double turns;
    bool allDerivatives;
  };
  const TurnsCase cases[] = {{"OneTurn", 1.0, true},
                             {"ThousandTurns", 1000.0, true},
                             {"ThousandTurnsTwoDerivatives", 1000.0, false}};
  for (const TurnsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<curve> path(c.allDerivatives ? new Helix(kRadius, kPitch)
                                                 : new TwoDerivativeHelix(kRadius, kPitch));
    // A thousand turns make a range of about 6283, against 6.28 for one turn, while the shape of
    // the curve stays the same. The results must therefore not depend on the length of the range.
    path->limit(VELinterval(0.0, 2.0 * kPi * c.turns));
    const sweep_spl_sur sweep(xProfile(), *path, 1);
    VELposition root;
    VELunit_vector axis;
    double radius = -1.0, rise = 0.0;
    ASSERT_EQ(sweep.helix(anySpline, root, axis, radius, rise), 1);
    EXPECT_NEAR(radius, kRadius, 1e-9 * kRadius);
    EXPECT_NEAR(rise, 2.0 * kPi * kPitch, 1e-9 * 2.0 * kPi * kPitch);
    EXPECT_NEAR(axis.z(), 1.0, 1e-12);
  }
}

// The rail has length 3, so a transform that normalised the direction would show. A translation
// must leave it alone, and a uniform scale must not lengthen it.
TEST(sweep_spl_sur, ConstantRailVectorMovesAsAVectorKeepingItsLength) {
  struct RailCase {
    const char* name;
    VELtransf move;
    VELvector given, expected;
  };
  const RailCase cases[] = {
      {"Translation", translate_transf(VELvector(1, 0, 0)), VELvector(0, 3, 0), VELvector(0, 3, 0)},
      {"QuarterTurnAboutZ", rotate_transf(kPi / 2, VELvector(0, 0, 1)), VELvector(0, 3, 0),
       VELvector(-3, 0, 0)},
      {"UniformScale", scale_transf(2.0), VELvector(0, 3, 0), VELvector(0, 3, 0)},
      {"Zero", rotate_transf(1.0, VELvector(0, 0, 1)), VELvector(0, 0, 0), VELvector(0, 0, 0)},
  };
  for (const RailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const law* rail = new constant_law(c.given);
    sweep_spl_sur sweep(xProfile(), zPath(), 1, rail, nullptr, nullptr);
    sweep.transform(c.move);
    ASSERT_NE(sweep.get_rail(), nullptr);
    // The buffer starts at 7, so the zero row passes only if zeros are really written. Turning a
    // zero vector must not divide by its length.
    double out[3] = {7, 7, 7};
    ASSERT_TRUE(sweep.get_rail()->evaluate(0.0, out));
    EXPECT_NEAR(out[0], c.expected.x(), 1e-14);
    EXPECT_NEAR(out[1], c.expected.y(), 1e-14);
    EXPECT_NEAR(out[2], c.expected.z(), 1e-14);
    rail->remove();
  }
}

TEST(sum_spl_sur, ProfileAtAPathParameterIsTheFirstCurveMovedAlongTheSecond) {
  straight b(VELposition(0, 0, 0), VELunit_vector(0, 1, 1), 2.0);
  b.limit(VELinterval(1.0, 2.0));
  const sum_spl_sur sum(xProfile(), b, 1);
  EXPECT_EQ(&sum.get_path(), &sum.curve_b());
  // The path starts at v = 1, so the shift is measured from there. The value 0 lies before the
  // start and moves the profile backwards, which get_profile allows; the exact surface point is
  // asked for only inside the range.
  for (double v : {1.0, 1.5, 0.0}) {
    SCOPED_TRACE(v);
    std::unique_ptr<curve> moved(sum.get_profile(v));
    ASSERT_NE(moved, nullptr);
    // One unit of v is 2 units of length, shared equally by y and z. At v = 1.5 both move by 0.5 *
    // 2 / sqrt(2), about 0.707.
    const double shift = (v - 1.0) * 2.0 / std::sqrt(2.0);
    expectNear(moved->eval_position(0.25), VELposition(0.25, shift, shift), 1e-14);
    if (v >= 1.0) {
      VELposition exact;
      ASSERT_TRUE(sum.eval_exact(VELpar_pos(0.25, v), exact));
      expectNear(moved->eval_position(0.25), exact, 1e-14);
    }
  }
  EXPECT_EQ(sum.get_profile(kNaN), nullptr);
}

}  // namespace

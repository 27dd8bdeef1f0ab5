// The surface tag's classification over one small surface of every kind: type number and
// approximation test (with and without the spline-only export), handedness, parameter map and
// poles.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "xtorv2k/geom/geom_test_kit.h"
#include "xtorv2k/tplgy/tv_surfacetag_fixtures.h"
#include "veltorv/VELtolerance.h"

namespace {

using namespace surfacetest;

// Builds small kernel surfaces from tables of maker lambdas and compares what the tag answers for
// each with hand-set values. A maker returns an entity with no uses; HeldSurface takes the one use
// that keeps it alive for its case and drops it at the end of the scope. SCOPED_TRACE puts the
// case name into a failure, as many rows share the same assertions. The state that carries over
// between cases is the ExportSplineOnly option, which changes both type number and approximation
// answer, so the type test resets it before it reads anything. Poles are checked by evaluating the
// surface along the parameter line they claim.
class SurfaceTagKinds : public xtorv2k::test::NoLeakDefaultOptionsTest {};

// One row holds the answers for both settings of ExportSplineOnly. A revolution, for instance, is
// type 7 and not approximated without it, but type 0 and approximated with it, while planes,
// cones, spheres and tori answer the same either way.
struct KindCase {
  const char* name;
  std::function<SURFACE*()> make;
  int type;              // without the spline-only export
  bool approximated;
  int typeSplineOnly;    // with it
  bool approximatedSplineOnly;
};

// These two sit at namespace scope so that the captureless lambdas in the tables can name them as
// progenitors of offsets.
const plane kPlane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
const spline kExact(unitSquare(), 0.0);

// The rows come in pairs around the rules they test: the same data once at a tolerance up to
// VELresabs, expected as 10, and once coarser, expected as 0. The smallest step is OtherData,
// which is 10 at exactly VELresabs and 0 at `above`, so the limit itself still counts as exact.
// `above` is captured by value because the lambdas outlive this call.
std::vector<KindCase> kindCases() {
  const double above = VELresabs * (1.0 + 1e-9);
  return {
      {"Plane", [] { return planeSurface(); }, 1, false, 1, false},
      {"Cylinder", [] { return cylinderSurface(); }, 2, false, 2, false},
      {"CylinderFlagMinusOne", [] { return cylinderSurface(-1); }, 2, false, 2, false},
      {"CircularCone", [] { return coneSurface(1.0, 0.6, 0.8); }, 3, false, 3, false},
      {"NearlyCircularCone", [] { return coneSurface(1.0 + 1e-13, 0.6, 0.8); }, 3, false, 3, false},
      {"EllipticalCone", [] { return coneSurface(0.5, 0.6, 0.8); }, 0, true, 0, true},
      {"EllipticalCylinder", [] { return coneSurface(0.5, 0.0, 1.0); }, 0, true, 0, true},
      {"Sphere", [] { return sphereSurface(2.0); }, 4, false, 4, false},
      {"Torus", [] { return torusSurface(3.0, 1.0); }, 6, false, 6, false},
      {"ExactSpline", [] { return exactSpline(); }, 10, false, 10, false},
      {"Revolution", [] { return splineOver(revolutionData(), 1e-3); }, 7, false, 0, true},
      {"OffsetOfPlane", [] { return offsetOf(kPlane); }, 8, false, 0, true},
      {"OffsetOfExactSpline", [] { return offsetOf(kExact); }, 8, false, 0, true},
      {"OffsetOfRevolution",
       [] { return offsetOf(spline(revolutionData(), unitSquare(), 1e-3)); }, 8, false, 0, true},
      {"OffsetOfSweep", [] { return offsetOf(spline(sweepData(), unitSquare(), 0.0)); }, 0, true, 0, true},
      {"OffsetWithoutProgenitorExact", [] { return splineOver(new off_spl_sur(nullptr, 1.0), VELresabs); },
       10, false, 0, true},
      {"OffsetWithoutProgenitorCoarse", [] { return splineOver(new off_spl_sur(nullptr, 1.0), 1e-3); },
       0, false, 0, true},
      {"Sweep", [] { return splineOver(sweepData(), 1e-3); }, 9, true, 0, true},
      {"SweepWithConstantLaws",
       [] {
         // All three laws are present but constant, with a draft of zero and a scale of one on
         // every axis, and the sweep is still expected to be 9, as with no laws at all. A constant
         // draft of 0.1 in a later row is enough to lose that number.
         const law* rail = new constant_law(VELvector(0, 1, 0));
         const law* draft = new constant_law(0.0);
         const law* scale = new constant_law(VELvector(1, 1, 1));
         SURFACE* s = splineOver(sweepData(1, rail, draft, scale), 1e-3);
         // The maker gives up its own use of each law once the sweep has been built; without this
         // the laws would outlive the surface.
         rail->remove();
         draft->remove();
         scale->remove();
         return s;
       },
       9, true, 0, true},
      {"SweepOtherPathTypeExact", [] { return splineOver(sweepData(2), 0.0); }, 10, true, 0, true},
      {"SweepOtherPathTypeCoarse", [] { return splineOver(sweepData(2), 1e-3); }, 0, true, 0, true},
      {"SweepLinearScaleExact",
       [] { return splineOver(sweepWithLaw<polynomial_law>(2, std::vector<double>{1.0, 0.1}), VELresabs); },
       10, true, 0, true},
      {"SweepQuadraticRailCoarse",
       [] { return splineOver(sweepWithLaw<polynomial_law>(0, std::vector<double>{0.0, 0.0, 1.0}), 1e-2); },
       0, true, 0, true},
      {"SweepConstantDraftExact",
       [] { return splineOver(sweepWithLaw<constant_law>(1, 0.1), 0.0); }, 10, true, 0, true},
      // The helix test cannot run on an endless path: that counts as no helix.
      {"SweepWhoseHelixTestFails",
       [] {
         return splineOver(new sweep_spl_sur(segment(VELposition(0, 0, 0), VELvector(1, 0, 0)),
                                             straight(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), 1),
                           1e-3);
       },
       9, true, 0, true},
      {"HelixSweepExact", [] { return splineOver(helixSweepData(), VELresabs); }, 10, true, 0, true},
      {"HelixSweepCoarse", [] { return splineOver(helixSweepData(), 1e-3); }, 0, true, 0, true},
      {"Sum", [] { return splineOver(sumData(), 1e-3); }, 9, true, 0, true},
      {"SumOtherPathType", [] { return splineOver(sumData(3), 1e-3); }, 0, true, 0, true},
      {"OtherDataAtResolution", [] { return splineOver(new OtherData, VELresabs); }, 10, true, 0, true},
      {"OtherDataJustAbove", [above] { return splineOver(new OtherData, above); }, 0, true, 0, true},
  };
}

TEST_F(SurfaceTagKinds, TypeNumberAndApproximationFollowTheKind) {
  for (const KindCase& c : kindCases()) {
    SCOPED_TRACE(c.name);
    HeldSurface s(c.make());
    // Back to the default option first, so that the first three checks do not depend on what ran
    // before.
    Tv_OptionDoc::Reset();
    EXPECT_EQ(s->typeId(), c.type);
    EXPECT_EQ(s->isApproximated(), c.approximated);
    // The analytic kinds are the numbers 1 to 6. An elliptical cone has type 0 and so must not
    // count as analytic, nor may an exact spline with its 10.
    EXPECT_EQ(s->isAnalytic(), c.type >= 1 && c.type <= 6);
    // An assertion that stops the test, since the next two checks would otherwise compare
    // spline-only values with answers given in the wrong mode.
    ASSERT_TRUE(Tv_OptionDoc::Set("ExportSplineOnly", QIROValue(true)));
    EXPECT_EQ(s->typeId(), c.typeSplineOnly);
    EXPECT_EQ(s->isApproximated(), c.approximatedSplineOnly);
    ASSERT_TRUE(Tv_OptionDoc::Set("ExportSplineOnly", QIROValue(false)));
    // The same surface must go back to its first number, so the type has to follow the option at
    // the time of the call and not be remembered from an earlier one.
    EXPECT_EQ(s->typeId(), c.type);
  }
}

// The tolerance tests read a NaN tolerance through the spline; a spline whose data is revolution
// or an exact B-spline keeps its own rules whatever its tolerance.
TEST_F(SurfaceTagKinds, OwnKindsIgnoreTheFitTolerance) {
  // At 1e-3 an offset without progenitor already drops from 10 to 0, so 0.5 would change the
  // answer if these two kinds looked at the tolerance.
  HeldSurface exact(splineOver(new exact_spl_sur, 0.5));
  HeldSurface rot(splineOver(revolutionData(), 0.5));
  EXPECT_EQ(exact->typeId(), Gk_SurfaceType3::BSpline);
  EXPECT_EQ(rot->typeId(), Gk_SurfaceType3::Spun);
}

struct HandCase {
  const char* name;
  std::function<SURFACE*()> make;
  bool rightHanded;
};

TEST_F(SurfaceTagKinds, HandednessFollowsTheKindsOwnFlags) {
  // It has the same normal as kPlane but reversed v. Both offsets get the same unit square patch
  // and distance, so their different handedness can only come from the progenitor. Being local, it
  // has to be captured by reference, which is fine as the table does not leave this function.
  const plane reversedPlane(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1);
  const HandCase cases[] = {
      {"Plane", [] { return planeSurface(0); }, true},
      {"PlaneReversedV", [] { return planeSurface(1); }, false},
      // A plain sphere is left-handed in the kernel's (latitude, longitude).
      {"Sphere", [] { return sphereSurface(2.0); }, false},
      {"SphereReversedV", [] { return sphereSurface(2.0, 1); }, true},
      {"SphereInsideOut", [] { return sphereSurface(-2.0); }, true},
      {"CylinderOpeningUp", [] { return cylinderSurface(); }, false},
      {"CylinderReversedU", [] { return cylinderSurface(1, 1); }, true},
      {"ConeWithNegativeCosine", [] { return coneSurface(1.0, 0.6, -0.8); }, true},
      {"Torus", [] { return torusSurface(3.0, 1.0); }, true},
      {"TorusNegativeMinor", [] { return torusSurface(3.0, -1.0); }, false},
      {"ExactSpline", [] { return exactSpline(0); }, true},
      {"ExactSplineReversedV", [] { return exactSpline(1); }, false},
      {"RevolutionReversedV", [] { return splineOver(revolutionData(), 1e-3, 1); }, false},
      {"SweepReversedV", [] { return splineOver(sweepData(), 1e-3, 1); }, false},
      {"OffsetAgreeingWithPlane", [] { return offsetOf(kPlane); }, true},
      {"OffsetAgainstItsPlane", [&] { return offsetOf(reversedPlane); }, false},
      {"EllipticalConeByKernelTest", [] { return coneSurface(0.5, 0.6, 0.8, 1); }, true},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldSurface s(c.make());
    EXPECT_EQ(s->IsRightHandedUV(), c.rightHanded);
  }
}

// Expected map of one surface. In a crossed map the part that reads u supplies the kernel's v: a
// sphere with reversed v therefore shows its minus sign in uScale, not in vScale.
struct MapCase {
  const char* name;
  std::function<SURFACE*()> make;
  bool crossed;
  double uScale;  // of the part that reads u
  double vScale;  // of the part that reads v
};

// The cone rows separate two effects. From (1, -1) for a cone opening up, a negative cosine flips
// both signs to (-1, 1), unless the sine is negative too; reversed u flips the u sign alone,
// giving (-1, -1) and (1, 1).
TEST_F(SurfaceTagKinds, ParameterMapTakesFrameworkParametersToTheKernels) {
  const MapCase cases[] = {
      {"Plane", [] { return planeSurface(1); }, false, 1, 1},
      {"ConeOpeningUp", [] { return coneSurface(1.0, 0.6, 0.8); }, false, 1, -1},
      {"ConeNegativeSineAndCosine", [] { return coneSurface(1.0, -0.6, -0.8); }, false, 1, -1},
      {"ConeNegativeCosine", [] { return coneSurface(1.0, 0.6, -0.8); }, false, -1, 1},
      {"ConeReversedU", [] { return coneSurface(1.0, 0.6, 0.8, 1); }, false, -1, -1},
      {"ConeNegativeCosineReversedU", [] { return coneSurface(1.0, 0.6, -0.8, 1); }, false, 1, 1},
      {"Cylinder", [] { return cylinderSurface(); }, false, 1, -1},
      {"SpherePlain", [] { return sphereSurface(2.0); }, true, 1, 1},
      {"SphereReversedV", [] { return sphereSurface(2.0, 1); }, true, -1, 1},
      {"SphereInsideOut", [] { return sphereSurface(-2.0); }, true, 1, 1},
      {"SphereInsideOutReversedV", [] { return sphereSurface(-2.0, 1); }, true, -1, 1},
      {"Torus", [] { return torusSurface(3.0, -1.0); }, false, 1, 1},
      {"EllipticalCone", [] { return coneSurface(0.5, 0.6, 0.8); }, false, 1, 1},
      {"Spline", [] { return exactSpline(1); }, false, 1, 1},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldSurface s(c.make());
    const Gk_BiLinMap map = s->getMap();
    EXPECT_EQ(map.isCross(), c.crossed);
    // Exact comparison is right here, because the maps only swap and flip and their scales are
    // plain 1 or -1.
    EXPECT_EQ(map.getUMap().scale(), c.uScale);
    EXPECT_EQ(map.getVMap().scale(), c.vScale);
    EXPECT_EQ(map.getUMap().offset(), 0.0);
    EXPECT_EQ(map.getVMap().offset(), 0.0);
  }
}

TEST_F(SurfaceTagKinds, ConePoleIsItsApexAcrossAFullTurn) {
  // Base radius 2 at z = 0, opening up with sine 0.6, cosine 0.8: apex at z = -2 * 0.8 / 0.6.
  HeldSurface c(coneSurface(1.0, 0.6, 0.8));
  const QIRODynamicArray<Gk_SurfacePole> poles = c->getPoles();
  // Stops the test when the count is wrong, as poles[0] below needs an element.
  ASSERT_EQ(poles.size(), 1);
  const Gk_SurfacePole& pole = poles[0];
  EXPECT_NEAR(pole.getPoint()[0], 0.0, 1e-12);
  // Along a generator the radius shrinks by 0.6 while the height drops by 0.8, so radius 2 is used
  // up after a length of 2 / 0.6 = 3.33, which is 2.67 below the base.
  EXPECT_NEAR(pole.getPoint()[2], -2.0 * 0.8 / 0.6, 1e-12);
  // The apex is where the generator at any v reaches it.
  const QIROPoint3D atApex = c->eval(QIROPoint2D(pole.getStart()[0], 1.0), nullptr);
  EXPECT_NEAR(atApex[2], pole.getPoint()[2], 1e-6);
  EXPECT_NEAR(std::hypot(atApex[0], atApex[1]), 0.0, 1e-6);
  // Start and end share their u and differ in v from 0 to a full turn: the pole is a whole line in
  // parameter space, though a single point in space.
  EXPECT_EQ(pole.getStart()[0], pole.getEnd()[0]);
  EXPECT_EQ(pole.getStart()[1], 0.0);
  EXPECT_NEAR(pole.getEnd()[1], 2 * kPi, 1e-15);

  // These must report no pole, the sphere included, although its parameter lines collapse at
  // latitude pi/2. The lambdas are wrapped in std::function because each has a type of its own and
  // the list needs a common one.
  for (auto make : {std::function<SURFACE*()>([] { return cylinderSurface(); }),
                    std::function<SURFACE*()>([] { return planeSurface(); }),
                    std::function<SURFACE*()>([] { return sphereSurface(1.0); }),
                    std::function<SURFACE*()>([] { return exactSpline(); })}) {
    HeldSurface none(make());
    EXPECT_EQ(none->getPoles().size(), 0);
  }
}

// A biquadratic net over [1, 3] x [0, 2] (u: knots 1 1 1 2 3 3 3, four rows; v: Bezier) whose
// first and last rows in u collapse to points.
SURFACE* collapsedEnds(int poleMask) {
  std::vector<VELposition> pts;
  // Rows run in u and v varies fastest, the order bilinear() uses too, giving 4 x 3 = 12 points.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == 0) pts.emplace_back(0, 0, 5);
      else if (i == 3) pts.emplace_back(0, 0, -5);
      else pts.emplace_back(i, j, 0);
    }
  }
  // Each knot count is points + degree + 1: 4 + 2 + 1 = 7 in u and 3 + 2 + 1 = 6 in v. The triple
  // end knots make the surface start and end on its outer rows, which is what turns a collapsed
  // row into a pole.
  const double ku[7] = {1, 1, 1, 2, 3, 3, 3};
  const double kv[6] = {0, 0, 0, 2, 2, 2};
  bs3_surface bs = bs3_surface_from_ctrlpts(2, 0, 0, poleMask, 4, 2, 0, 0, 0, 3, pts.data(), nullptr,
                                            VELresabs, 7, ku, 6, kv, 0.0);
  return new SPLINE(bs, 0.0);
}

TEST_F(SurfaceTagKinds, SplinePolesComeLowEndFirstWithTheirParameterLines) {
  HeldSurface s(collapsedEnds(3));
  const QIRODynamicArray<Gk_SurfacePole> poles = s->getPoles();
  ASSERT_EQ(poles.size(), 2);
  // The first row reads as a pole at z = 5 along u = 1, from v = 0 to v = 2; the second lies at z
  // = -5 along u = 3.
  const double expected[2][5] = {{5, 1, 0, 1, 2}, {-5, 3, 0, 3, 2}};  // z, start (u, v), end (u, v)
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const Gk_SurfacePole& pole = poles[k];
    EXPECT_EQ(pole.getPoint()[2], expected[k][0]);
    EXPECT_EQ(pole.getStart()[0], expected[k][1]);
    EXPECT_EQ(pole.getStart()[1], expected[k][2]);
    EXPECT_EQ(pole.getEnd()[0], expected[k][3]);
    EXPECT_EQ(pole.getEnd()[1], expected[k][4]);
    // The whole parameter line runs into the pole.
    for (double v : {0.0, 0.7, 2.0}) {
      // With all three control points of the end row equal, and basis functions that sum to one, v
      // has no influence here; 0.7 tests this away from the ends.
      const QIROPoint3D p = s->eval(QIROPoint2D(expected[k][1], v), nullptr);
      EXPECT_NEAR(p[2], expected[k][0], 1e-12);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 0.0, 1e-12);
    }
  }
}

}  // namespace

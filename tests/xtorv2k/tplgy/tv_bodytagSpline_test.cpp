// B-spline conversion of bodies by each path: every surface kind of the fixtures converted, the
// converted body judged by the checker, by OCCT's validity check and integrals against the
// original, and by a grid of points of the old faces that must lie on the new ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelLists.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagSpline.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/error_system.h"
#include "veltorv/face_box.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::EventRecorder;

struct BodyCase {
  const char* name;
  BODY* (*make)();
};

BODY* coneWithApexLoop() { return xtorv::test::makeCone(true); }
BODY* coneWithoutApexLoop() { return xtorv::test::makeCone(false); }

const BodyCase kBodies[] = {
    {"UnitBlock", xtorv::test::makeUnitBlock},     {"SheetWithHole", xtorv::test::makeSheetWithHole},
    {"FullCylinder", xtorv::test::makeFullCylinder}, {"CylinderBand", xtorv::test::makeCylinderBand},
    {"Cone", coneWithoutApexLoop},                  {"ConeWithApexLoop", coneWithApexLoop},
    {"Sphere", xtorv::test::makeSphere},            {"Torus", xtorv::test::makeTorus},
    {"SplineBand", xtorv::test::makeSplineBand},
};

// Points of the face's surface on a grid over the face's parameter box.
std::vector<VELposition> faceGrid(FACE* face) {
  VELpar_box box;
  if (!sg_get_face_par_box(face, box)) box = face->geometry()->equation().param_range();
  std::vector<VELposition> out;
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 6; ++j) {
      out.push_back(face->geometry()->equation().eval_position(
          VELpar_pos(box.u_range().interpolate(i / 6.0), box.v_range().interpolate(j / 6.0))));
    }
  }
  return out;
}

void setOption(const char* name, bool on) { Tv_OptionDoc::Set(QIROString(name), QIROValue(on)); }

struct PathCase {
  const char* name;
  const char* option;  // the option that chooses the path, or null for the default path
  bool nonRational;
};

const PathCase kPaths[] = {{"ConvertToSpline", nullptr, false},
                           {"ScaledFaceBoxes", "ScaleBndBoxCnvrtToSpline", false},
                           {"NonRational", "ConicAsNUBS", true}};

class Tv_BodyTagSplineTest : public CachesEmpty {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    Tv_OptionDoc::Reset();
  }
  void TearDown() override {
    Tv_OptionDoc::Reset();
    test_hook_clear_failures();
    CachesEmpty::TearDown();
  }
};

TEST_F(Tv_BodyTagSplineTest, EveryPathKeepsTheShapeOfEveryFixture) {
  for (const PathCase& path : kPaths) {
    for (const BodyCase& c : kBodies) {
      SCOPED_TRACE(std::string(path.name) + " " + c.name);
      Tv_OptionDoc::Reset();
      if (path.option != nullptr) setOption(path.option, true);
      BODY* original = c.make();
      BODY* body = c.make();
      std::vector<VELposition> grid;
      for (FACE* f : xtorv::test::listedFaces(body)) {
        const std::vector<VELposition> g = faceGrid(f);
        grid.insert(grid.end(), g.begin(), g.end());
      }
      const std::size_t facesBefore = xtorv::test::listedFaces(body).size();
      EXPECT_EQ(tag<Tv_BodyTag>(body)->bspline(false, false), tag<Tv_BodyTag>(body));
      // The non-rational road splits faces that go round a period first, so a face may come back
      // as several; every point of the old surfaces must lie on one of the new ones.
      const std::vector<FACE*> faces = xtorv::test::listedFaces(body);
      if (path.nonRational) {
        ASSERT_GE(faces.size(), facesBefore);
      } else {
        ASSERT_EQ(faces.size(), facesBefore);
      }
      for (FACE* face : faces) {
        ASSERT_NE(face->geometry(), nullptr);
        const surface& sf = face->geometry()->equation();
        ASSERT_EQ(sf.type(), spline_type_number);
        if (path.nonRational) {
          const bs3_surface b = static_cast<const spline&>(sf).sur();
          EXPECT_FALSE(bs3_surface_rational_u(b) || bs3_surface_rational_v(b));
        }
      }
      double worst = 0.0;
      for (const VELposition& p : grid) {
        double nearest = std::numeric_limits<double>::infinity();
        for (FACE* face : faces) {
          VELposition foot;
          if (face->geometry()->equation().point_perp(p, foot, nullptr, nullptr, nullptr)) {
            nearest = std::fmin(nearest, (foot - p).len());
          }
        }
        worst = std::fmax(worst, nearest);
      }
      EXPECT_LE(worst, VELresfit);
      xtorv::test::CheckOptions options;
      options.requirePcurves = false;
      const std::vector<xtorv::test::Fault> faults = xtorv::test::checkBody(body, options);
      EXPECT_TRUE(faults.empty()) << xtorv::test::describe(faults);
      // The OCCT bridge builds no seam for a cone face bounded by one circle once it lies on a
      // spline, nor the apex loop's edge; those two are judged by the checker and the grid.
      const std::string name = c.name;
      if (name != "ConeWithApexLoop" && name != "Cone") {
        const xtorv::test::OcctBody before(original);
        const xtorv::test::OcctBody after(body);
        // A rational spline is refitted non-rational within VELresfit, which the integrals show.
        const double relative = name == "SplineBand" ? VELresfit : 1e-6;
        std::string report;
        if (name != "SplineBand") {
          EXPECT_TRUE(after.valid(&report)) << report << after.error();
        }
        EXPECT_NEAR(after.area(), before.area(), relative * before.area());
        if (before.solidCount() > 0) {
          EXPECT_NEAR(after.volume(), before.volume(), relative * std::fabs(before.volume()));
        }
      }
      api_del_entity(original);
      api_del_entity(body);
    }
  }
}

TEST_F(Tv_BodyTagSplineTest, TheFaceBoxPathWinsAndLeavesEdgeCurvesAlone) {
  setOption("ScaleBndBoxCnvrtToSpline", true);
  setOption("ConicAsNUBS", true);
  BODY* block = xtorv::test::makeUnitBlock();
  tag<Tv_BodyTag>(block)->bspline(false, false);
  ENTITY_LIST edges;
  api_get_edges(block, edges);
  for (ENTITY* e : entries(edges)) {
    EXPECT_EQ(static_cast<EDGE*>(e)->geometry()->equation().type(), straight_type_number);
  }
  api_del_entity(block);
}

TEST_F(Tv_BodyTagSplineTest, TheNonRationalPathStillConvertsAWireBody) {
  setOption("ConicAsNUBS", true);
  setOption("EnableSurfaceSimplification", true);
  BODY* wire = xtorv::test::makeLineWire();
  tag<Tv_BodyTag>(wire)->bspline(false, false);
  ENTITY_LIST edges;
  api_get_edges(wire, edges);
  EXPECT_EQ(static_cast<EDGE*>(edges[0])->geometry()->equation().type(), intcurve_type_number);
  api_del_entity(wire);
}

TEST_F(Tv_BodyTagSplineTest, AFailedConversionSkipsTheCleanUpButStillAnnouncesTheTask) {
  BODY* block = xtorv::test::makeUnitBlock();
  const std::string before = xtorv::test::modelText(block);
  EventRecorder recorder;
  test_hook_fail_api_function("bspline", veltorv::error_number(veltorv::ApiError::Failed));
  tag<Tv_BodyTag>(block)->bspline(true, true);
  test_hook_clear_failures();
  EXPECT_EQ(xtorv::test::modelText(block), before);
  ASSERT_EQ(recorder.count<VELCStartTaskEvent>(), 1u);
  ASSERT_EQ(recorder.count<QIROEndTaskEvent>(), 1u);
  EXPECT_STREQ(recorder.ofType<VELCStartTaskEvent>()[0]->GetStartName().c_str(), "PreprocessBsplineConvStart");
  EXPECT_STREQ(recorder.ofType<QIROEndTaskEvent>()[0]->GetEndName().c_str(), "PreprocessBsplineConvEnd");
  EXPECT_EQ(recorder.ofType<QIROEndTaskEvent>()[0]->GetResult(), VELIResult(0));
  api_del_entity(block);
}

TEST(convertFaceToSpline, LeavesAFaceOnASplineAsItIs) {
  BODY* band = xtorv::test::makeSplineBand();
  FACE* face = xtorv::test::listedFaces(band)[0];
  const std::string before = xtorv::test::modelText(band);
  convertFaceToSpline(face);
  EXPECT_EQ(xtorv::test::modelText(band), before);
  api_del_entity(band);
}

}  // namespace

// The body tag's splits of closed and periodic faces: the guard against tiny edges and splits
// along existing edges, the split of closed spline faces, the periodic split for export with its
// task events, and the fitting of parameter curves to their edges.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_bodytagSplit.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/api_topology.h"
#include "veltorv/pcurve.h"
#include "xtorv2k/tplgy/repair_test_kit.h"

namespace {

using namespace xtorv2k::test;

constexpr double kPi = 3.14159265358979323846;

class BodySplits : public KernelLeakCheck {};

// Follows the first lump and first shell without null checks, so the body must have a face there.
// The tests use it on the spline band, which has a single face.
FACE* firstFace(BODY* body) { return body->lump()->shell()->face(); }

// Tries the guard first without its option and then with it, at parameters on the seam, close to
// it and far from it.
TEST_F(BodySplits, GuardRefusesTinyEdgesAndExistingEdgesOnlyWhenAsked) {
  BodyPtr band(xtorv::test::makeSplineBand());
  FACE* face = firstFace(band.get());
  // The seam runs along u = 0 on the unit circle: at u = t its vertices lie about t away.
  struct Case {
    const char* name;
    double t;
    bool allowed;
  };
  // On the unit circle the distance from the seam is the chord 2 sin(t / 2), nearly t for small t.
  // So 5e-5 is refused and 2e-4 allowed, with the limit somewhere between, and pi gives the full
  // diameter of 2. At 0.0 the split would run along the seam itself.
  const Case cases[] = {{"AlongTheSeam", 0.0, false},
                        {"VerticesTooClose", 5e-5, false},
                        {"VerticesFarEnough", 2e-4, true},
                        {"Middle", kPi, true}};
  // Has to come before the option is set: the same parameter 0.0 is refused in the table once the
  // guard is on.
  EXPECT_TRUE(canSplitFaceAtParameter(face, 0.0, true)) << "without the option everything goes";
  ASSERT_TRUE(Tv_OptionDoc::Set("ChkForSmallEdges", QIROValue(true)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canSplitFaceAtParameter(face, c.t, true), c.allowed);
  }
  // A null face is refused, also with the option on.
  EXPECT_FALSE(canSplitFaceAtParameter(nullptr, 1.0, true));
  curve* none = nullptr;
  // A null curve gives the exact value -1.0, which can't be mistaken for a distance.
  EXPECT_EQ(pointLiesOnCurve(none, VELposition(), 1e-6), -1.0);
}

TEST_F(BodySplits, ClosedSplineFacesSplitInTheirClosedDirectionOnly) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool inU;
    int faces;
  };
  // The band is closed in u alone, so asking for v leaves its one face whole. The cylinder's side
  // is closed too but isn't a spline, and it stays as it is.
  const Case cases[] = {{"SplineBandInU", xtorv::test::makeSplineBand, true, 2},
                        {"SplineBandInV", xtorv::test::makeSplineBand, false, 1},
                        {"Cylinder", xtorv::test::makeFullCylinder, true, 3},
                        {"Block", xtorv::test::makeUnitBlock, true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    ENTITY_LIST faces;
    api_get_faces(body.get(), faces);
    // The list is filled before the first split, so the loop visits the faces the body started
    // with.
    for (int i = 0; i < faces.count(); ++i) splitClosedSplineFace(static_cast<FACE*>(faces[i]), c.inU);
    EXPECT_EQ(countsOf(body.get()).faces, c.faces);
    EXPECT_TRUE(measure(body.get()).sound);
  }
  BodyPtr band(xtorv::test::makeSplineBand());
  // The whole-body form takes no direction, so it has to find the closed one by itself.
  splitBodyClosedSplineFaces(band.get());
  EXPECT_EQ(countsOf(band.get()).faces, 2);
  EXPECT_NEAR(measure(band.get()).area, 2 * kPi, 1e-3);
}

TEST_F(BodySplits, PeriodicSplitWorksOnlyWithItsOptionAndAlwaysAnnouncesItself) {
  // The same trail is expected with the option off and on: the task announces itself even when it
  // has nothing to do.
  const std::vector<std::string> trail = {"+PreprocessSplitPeriodic", "-PreprocessSplitPeriodic"};
  {
    BodyPtr cylinder(xtorv::test::makeFullCylinder());
    // Comparing the saved text shows that the body is untouched, which equal face counts alone
    // would not.
    const std::string before = xtorv::test::modelText(cylinder.get());
    xtorv::test::EventRecorder events;
    bodyTag(cylinder.get())->splitPeriodics();
    EXPECT_EQ(taskTrail(events), trail);
    EXPECT_EQ(xtorv::test::modelText(cylinder.get()), before);
  }
  // Set only after the block above has run without it.
  ASSERT_TRUE(Tv_OptionDoc::Set("SplitPeriodicPreProcess", QIROValue(true)));
  struct Case {
    const char* name;
    BODY* (*make)();
    int faces;
    double area;
  };
  // The cylinder's side is cut in two, which with its caps makes 4 faces. Its area is 2 pi x 1 x 2
  // for the side plus 2 pi for the caps, together 6 pi. A disc of radius 0.5 has area pi / 4.
  for (const Case& c : {Case{"Cylinder", xtorv::test::makeFullCylinder, 4, 6 * kPi},
                        Case{"SplineBand", xtorv::test::makeSplineBand, 2, 2 * kPi},
                        Case{"Block", xtorv::test::makeUnitBlock, 6, 6.0},
                        Case{"DiscOnAPlane", [] { return xtorv::test::makeSheetWithDiscs(1, 0.5); }, 2, 1.0 + kPi / 4}}) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    xtorv::test::EventRecorder events;
    bodyTag(body.get())->splitPeriodics();
    EXPECT_EQ(taskTrail(events), trail);
    EXPECT_EQ(countsOf(body.get()).faces, c.faces);
    // Closed edges (the circles, also the disc's on its plane) come out split in two.
    ENTITY_LIST edges;
    api_get_edges(body.get(), edges);
    // An edge whose start and end are the same vertex is closed, so none may be left after the
    // split.
    for (int i = 0; i < edges.count(); ++i) EXPECT_NE(static_cast<EDGE*>(edges[i])->start(), static_cast<EDGE*>(edges[i])->end());
    const Measures m = measure(body.get());
    EXPECT_NEAR(m.area, c.area, 1e-3 * c.area);
  }
}

// Takes one parameter curve away before the split and expects each coedge to have one afterwards,
// those made by the split included.
TEST_F(BodySplits, PeriodicSplitGivesSplineFacesBackTheirMissingParameterCurves) {
  ASSERT_TRUE(Tv_OptionDoc::Set("SplitPeriodicPreProcess", QIROValue(true)));
  BodyPtr band(xtorv::test::makeSplineBand());
  COEDGE* first = firstFace(band.get())->loop()->start();
  // The face is a spline and its other coedges keep their curves, so just this one has to be
  // supplied anew.
  first->set_geometry(nullptr);
  bodyTag(band.get())->splitPeriodics();
  // Listed after the split, so that new coedges are looked at as well.
  ENTITY_LIST coedges;
  api_get_coedges(band.get(), coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    EXPECT_NE(static_cast<COEDGE*>(coedges[i])->geometry(), nullptr) << "coedge " << i;
  }
  EXPECT_TRUE(measure(band.get()).sound);
}

// The bottom edge of the square sheet, from (0, 0) to (1, 0), with its coedge.
EDGE* bottomEdge(BODY* sheet) {
  ENTITY_LIST edges;
  api_get_edges(sheet, edges);
  for (int i = 0; i < edges.count(); ++i) {
    EDGE* e = static_cast<EDGE*>(edges[i]);
    // Direction counts: an edge running from (1, 0) to (0, 0) doesn't match. If none does, the
    // function returns null and the caller must check for it.
    if (same_point(e->start_pos(), VELposition(0, 0, 0)) && same_point(e->end_pos(), VELposition(1, 0, 0))) return e;
  }
  return nullptr;
}

// Changes the range of an edge and then fits its coedge's parameter curve to it. There are three
// outcomes: the curve is left alone, replaced by a shorter one, or removed.
TEST_F(BodySplits, ParameterCurvesAreFittedToTheirEdges) {
  struct Case {
    const char* name;
    double low, high;  // the edge's range as it is set
    bool kept;         // the coedge still has a parameter curve
    bool trimmed;      // its range is now the edge's
  };
  // The curve covers 0 to 1. A range equal to that needs no work and 0.25 to 0.75 can be cut from
  // it, but -0.5 to 1.5 reaches past both ends, so the coedge loses its curve.
  const Case cases[] = {{"Equal", 0.0, 1.0, true, false},
                        {"Inside", 0.25, 0.75, true, true},
                        {"Beyond", -0.5, 1.5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr sheet(xtorv::test::makeSquareSheet());
    EDGE* edge = bottomEdge(sheet.get());
    ASSERT_NE(edge, nullptr);
    const VELinterval range(c.low, c.high);
    edge->set_param_range(&range);
    COEDGE* coedge = edge->coedge();
    // Kept only for comparing addresses. It isn't dereferenced after the fitting, when the coedge
    // may hold a different curve or none.
    const PCURVE* before = coedge->geometry();
    trimCoedgePCurvesToEdge(edge);
    ASSERT_EQ(coedge->geometry() != nullptr, c.kept);
    // The row without a curve ends here; the checks below dereference it.
    if (!c.kept) continue;
    // Trimming puts a new PCURVE on the coedge, so a changed pointer tells that it took place, and
    // an unchanged one that the curve was left alone.
    EXPECT_EQ(coedge->geometry() != before, c.trimmed);
    if (c.trimmed) {
      const VELinterval now = coedge->geometry()->equation().param_range();
      EXPECT_NEAR(now.start_pt(), c.low, 1e-12);
      EXPECT_NEAR(now.end_pt(), c.high, 1e-12);
    }
  }
}

}  // namespace

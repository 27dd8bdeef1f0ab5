// The standard repair over a table of option combinations: which task events fire, in which
// order, and what each switched-on step does to a fixture that needs it (an inside-out body, a
// closed spline face, spline faces with and without faults), judged by the independent checker
// and OCCT with volume and area measured before and after. Then the reverse check on its own,
// the limits of the resurfacing step and the kernel options it touches.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "tplgy/tv_bodytag.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_body_sense.h"
#include "veltorv/api_topology.h"
#include "veltorv/api_transf.h"
#include "veltorv/option_header.h"
#include "veltorv/surface.h"
#include "veltorv/TEDGE.h"
#include "xtorv2k/tplgy/repair_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

namespace {

using namespace xtorv2k::test;
using Trail = std::vector<std::string>;

constexpr double kPi = 3.14159265358979323846;

class StandardRepair : public KernelLeakCheck {};

// Reverses the fixture in place and returns it for the caller to own. It uses EXPECT because
// googletest's ASSERT macros can't be used in a function that returns a value; a failed reversal
// is recorded and the body is still returned.
BODY* reversedOf(BODY* (*make)()) {
  BODY* body = make();
  EXPECT_TRUE(api_reverse_body(body).ok());
  return body;
}
// These wrappers take no arguments, so that they fit the plain function pointer in the make field
// of the tables.
BODY* reversedCylinder() { return reversedOf(xtorv::test::makeFullCylinder); }
BODY* reversedSphere() { return reversedOf(xtorv::test::makeSphere); }
// The two patches have the same net and differ only in the third argument, so a different outcome
// for them comes from the crease.
BODY* cleanPatch() { return makeSplinePatch(3, 2, false, 0.25); }
BODY* creasedPatch() { return makeSplinePatch(3, 2, true, 0.25); }

// Reports whether at least one face has a subsetted surface equation, which is how these tests see
// that a trimming step did its work. It returns at the first such face.
bool anyFaceTrimmed(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  for (int i = 0; i < faces.count(); ++i) {
    if (static_cast<FACE*>(faces[i])->geometry()->equation().subsetted()) return true;
  }
  return false;
}

// A failing ASSERT leaves this helper only, not the test that called it. The failure is recorded
// and the test goes on with the option unset.
void setOption(const char* name, const QIROValue& value) { ASSERT_TRUE(Tv_OptionDoc::Set(name, value)); }

// A plus marks the start of a task and a minus its end. Trails are compared whole, so a missing,
// extra or reordered event fails the row. These four events appear in each of the trails below,
// with the optional steps placed before the planar face sense step.
const Trail kPlain = {"+StandardRepair", "+CorrectPlanarFaceSense", "-CorrectPlanarFaceSense", "-StandardRepair"};
const Trail kWithTrim = {"+StandardRepair", "+TrimFaces", "-TrimFaces", "+CorrectPlanarFaceSense",
                         "-CorrectPlanarFaceSense", "-StandardRepair"};
// The sliver face task is nested in the task that also covers redundant vertices, so its end comes
// before the outer one's.
const Trail kWithSlivers = {"+StandardRepair",
                             "+RemoveSliverFacesAndRedundantVertices",
                             "+RemoveSliverFaces",
                             "-RemoveSliverFaces",
                             "-RemoveSliverFacesAndRedundantVertices",
                             "+CorrectPlanarFaceSense",
                             "-CorrectPlanarFaceSense",
                             "-StandardRepair"};
const Trail kWithResurfacing = {"+StandardRepair", "+Resurfacing", "-Resurfacing", "+CorrectPlanarFaceSense",
                                "-CorrectPlanarFaceSense", "-StandardRepair"};

struct RepairCase {
  const char* name;
  BODY* (*make)();
  // Run after both option stores are reset and before the body is built.
  std::function<void()> options;
  Trail trail;
  int faces;          // after the repair
  // The sign matters: an inside-out unit block gives -1.0, and an open sheet gives 0.0.
  double volume;      // OCCT's signed volume after the repair, closed form
  bool changed;       // whether the body's saved text changes
  bool trimmed;       // whether a face's surface ends up limited to the face
};

// Most rows work in pairs that differ in one thing. A reversed block goes from -1.0 to 1.0 with
// the reverse check on and stays at -1.0 with it off; a good block keeps its saved text with the
// check on. The resurfacing and sliver tasks are announced even when they find nothing to change.
const RepairCase kRepairs[] = {
    {"NoOptions", xtorv::test::makeUnitBlock, [] {}, kPlain, 6, 1.0, false, false},
    {"InsideOutBlockTurnedRound", xtorv::test::makeReversedBlock,
     [] { setOption("_checkAndFixReverseBody", true); }, kPlain, 6, 1.0, true, false},
    {"GoodBlockLeftAlone", xtorv::test::makeUnitBlock, [] { setOption("_checkAndFixReverseBody", true); }, kPlain, 6,
     1.0, false, false},
    {"ReverseCheckOff", xtorv::test::makeReversedBlock, [] { setOption("_checkAndFixReverseBody", false); }, kPlain, 6,
     -1.0, false, false},
    {"ClosedSplineFaceSplit", xtorv::test::makeSplineBand, [] { setOption("PropEdgeReqd", true); }, kPlain, 2, 0.0,
     true, false},
    {"TrimFacesAnnounced", xtorv::test::makeUnitBlock,
     [] { QIROInternalOptionManager::SetOption(QIROString(QIROOptionName::XTorv_TrimFace), QIROValue(true)); },
     kWithTrim, 6, 1.0, true, true},
    {"CleanSplineLeftAlone", cleanPatch, [] { setOption("DoSplineResurface", 1); }, kWithResurfacing, 1, 0.0, false,
     false},
    {"CleanSplineTrimmedWhenAsked", cleanPatch,
     [] {
       // Both options are needed. The first makes the resurfacing step run, and the second lets it
       // trim a face without faults; with the first alone, the row above expects the same patch to
       // stay as it was.
       setOption("DoSplineResurface", 1);
       setOption("TrimSurfsWithoutErr", true);
     },
     kWithResurfacing, 1, 0.0, true, true},
    {"FaultySplineTrimmedAfterFailedResurfacing", creasedPatch, [] { setOption("DoSplineResurface", 1); },
     kWithResurfacing, 1, 0.0, true, true},
    // The kernel measures the edges across the crease off the face: the tolerance step makes
    // them tolerant.
    {"ResurfacingOff", creasedPatch, [] { setOption("DoSplineResurface", 0); }, kPlain, 1, 0.0, true, false},
    {"SliverStripTakenIntoTheTop", [] { return blockWithTopStrip(5e-6); },
     [] { setOption("RemoveSliverFaceTolerance", 1e-5); }, kWithSlivers, 6, 1.0, true, false},
    {"NoSliverToTake", xtorv::test::makeUnitBlock, [] { setOption("RemoveSliverFaceTolerance", 1e-5); }, kWithSlivers,
     6, 1.0, false, false},
};

TEST_F(StandardRepair, RunsTheStepsItsOptionsAskForInOrder) {
  for (const RepairCase& c : kRepairs) {
    SCOPED_TRACE(c.name);
    // Options live in two global stores, so both are emptied for each row. Otherwise the trim
    // option set by one row would add TrimFaces events to the trails of the rows after it.
    Tv_OptionDoc::Reset();
    QIROInternalOptionManager::Reset();
    c.options();
    BodyPtr body(c.make());
    // The text and the measures have to be taken before the repair, which changes the body in
    // place.
    const std::string before = xtorv::test::modelText(body.get());
    const Measures was = measure(body.get());
    // Created just before the repair, so the trail holds the repair's own tasks and nothing from
    // building or measuring the body.
    xtorv::test::EventRecorder events;
    bodyTag(body.get())->doStandardRepair();
    EXPECT_EQ(taskTrail(events), c.trail);
    EXPECT_EQ(countsOf(body.get()).faces, c.faces);
    EXPECT_EQ(xtorv::test::modelText(body.get()) != before, c.changed);
    EXPECT_EQ(anyFaceTrimmed(body.get()), c.trimmed);
    const Measures now = measure(body.get());
    EXPECT_TRUE(now.sound);
    EXPECT_NEAR(now.volume, c.volume, 1e-6);
    // The tolerance is relative for large areas and never below 1e-6: a block of area 6 may differ
    // by 6e-6, a patch smaller than 1 by 1e-6.
    EXPECT_NEAR(now.area, was.area, 1e-6 * std::max(1.0, was.area)) << "no step changes the shape";
  }
}

// The translation takes the block away from the origin, so the reverse check can't succeed merely
// because the body sits at a convenient place.
BODY* movedReversedBlock() {
  BODY* body = xtorv::test::makeReversedBlock();
  EXPECT_TRUE(api_apply_transf(body, translate_transf(VELvector(5, -3, 2))).ok());
  return body;
}

// Each body goes through the repair twice. The first pass must give a positive volume, the second
// must change nothing, which shows that the check looks at the body's state and doesn't simply
// flip it.
TEST_F(StandardRepair, ReverseCheckTurnsInsideOutBodiesRoundOnce) {
  struct Case {
    const char* name;
    BODY* (*make)();
    double volume;  // once the right way out
    // True when the first repair is expected to change the saved text, false for a body that is
    // already the right way out.
    bool turned;
  };
  // The closed forms are for a cylinder of radius 1 and height 2, giving 2 pi, and a sphere of
  // radius 1, giving 4 pi / 3.
  const Case cases[] = {{"Block", xtorv::test::makeUnitBlock, 1.0, false},
                        {"ReversedBlock", xtorv::test::makeReversedBlock, 1.0, true},
                        {"MovedReversedBlock", movedReversedBlock, 1.0, true},
                        {"ReversedCylinder", reversedCylinder, 2.0 * kPi, true},
                        {"ReversedSphere", reversedSphere, 4.0 * kPi / 3.0, true}};
  setOption("_checkAndFixReverseBody", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    const std::string before = xtorv::test::modelText(body.get());
    bodyTag(body.get())->doStandardRepair();
    EXPECT_EQ(xtorv::test::modelText(body.get()) != before, c.turned);
    const Measures m = measure(body.get());
    // A relative tolerance, about 4.2e-6 for the sphere. As the expected volumes are positive, a
    // body left inside out fails here too.
    EXPECT_NEAR(m.volume, c.volume, 1e-6 * c.volume);
    const std::string once = xtorv::test::modelText(body.get());
    bodyTag(body.get())->doStandardRepair();
    EXPECT_EQ(xtorv::test::modelText(body.get()), once) << "the second check leaves it alone";
  }
}

// A sheet of one planar face with the given number of loops: the square [0, 3n] x [0, 3] round
// holes [3k + 1, 3k + 2] x [1, 2].
BODY* sheetWithLoops(int loops) {
  // The flag is false for the outer square and true for a hole. Two loops, for instance, give the
  // outline [0, 6] x [0, 3] with one hole [1, 2] x [1, 2].
  std::vector<xtorv::test::SquareLoop> squares{{0, 0, 3.0 * loops, 3, false}};
  // The outer square is already one loop, so this adds one hole fewer than the count asked for.
  // For 100 loops k ends at 98, with the last hole at [295, 296] inside an outline that reaches
  // 300.
  for (int k = 0; k + 1 < loops; ++k) squares.push_back({3.0 * k + 1, 1, 3.0 * k + 2, 2, true});
  return xtorv::test::makePlanarSheet(squares);
}

// Tries both limits from each side: the number of loops through the announced task, and the size
// of the control net through the trimming it leads to.
TEST_F(StandardRepair, ResurfacingSkipsBusyFacesAndLargeNets) {
  setOption("DoSplineResurface", 1);
  struct LoopCase {
    int loops;
    bool announced;
  };
  // The limit lies between these two: a face with 99 loops still gets the resurfacing task, one
  // with 100 does not.
  for (const LoopCase& c : {LoopCase{100, false}, LoopCase{99, true}}) {
    SCOPED_TRACE(c.loops);
    BodyPtr body(sheetWithLoops(c.loops));
    xtorv::test::EventRecorder events;
    bodyTag(body.get())->doStandardRepair();
    const Trail trail = taskTrail(events);
    EXPECT_EQ(std::count(trail.begin(), trail.end(), "+Resurfacing") == 1, c.announced);
  }
  // A face is considered (and, with the option, trimmed) up to 9100 control points.
  setOption("TrimSurfsWithoutErr", true);
  struct NetCase {
    int nu, nv;
    bool considered;
  };
  // 91 x 100 is exactly 9100, the last size considered. 19 x 479 is 9101, one control point too
  // many, so the pair pins the limit to a single point.
  for (const NetCase& c : {NetCase{91, 100, true}, NetCase{19, 479, false}}) {
    SCOPED_TRACE(c.nu * c.nv);
    BodyPtr body(makeSplinePatch(c.nu, c.nv, false, 0.25));
    bodyTag(body.get())->doStandardRepair();
    // The patch has no faults, so it is trimmed only through TrimSurfsWithoutErr. A trimmed
    // surface therefore tells that the face was considered.
    EXPECT_EQ(anyFaceTrimmed(body.get()), c.considered);
  }
}

// Lifts the sheet off its edges by two different distances and expects the repair to make up for
// the gap with tolerant edges, leaving a body the checker accepts.
TEST_F(StandardRepair, EdgesOffTheirFacesComeOutTolerantAndSound) {
  for (double lift : {1e-5, 1e-4}) {
    SCOPED_TRACE(lift);
    // No option is set after this, so the tolerance step has to work without being asked for.
    Tv_OptionDoc::Reset();
    BodyPtr sheet(xtorv::test::makeSheetOffItsEdges(lift));
    bodyTag(sheet.get())->doStandardRepair();
    ENTITY_LIST edges;
    api_get_edges(sheet.get(), edges);
    // Without this check an empty list would let the loop below pass without testing an edge.
    ASSERT_EQ(edges.iteration_count(), 4);
    for (int i = 0; i < edges.count(); ++i) EXPECT_TRUE(is_TEDGE(edges[i]));
    EXPECT_TRUE(measure(sheet.get()).sound);
  }
}

// The repair changes kernel options that outlive the call. A setting left behind would alter later
// kernel work on other bodies, so the options are looked at after the repair both with and without
// resurfacing.
TEST_F(StandardRepair, KernelOptionsComeBackAsTheyWere) {
  option_header* resurf = find_option("ihp_spline_resurf");
  option_header* checkLevel = find_option("check_level");
  ASSERT_NE(resurf, nullptr);
  ASSERT_NE(checkLevel, nullptr);
  // Read before the first repair, so the comparison is with the value the kernel had and not with
  // an assumed default.
  const int level = checkLevel->count();
  for (int resurface : {0, 1}) {
    SCOPED_TRACE(resurface);
    setOption("DoSplineResurface", resurface);
    // The creased patch is the one whose resurfacing fails in the table above, so with the step
    // on, the options must also come back after a failure.
    BodyPtr body(creasedPatch());
    bodyTag(body.get())->doStandardRepair();
    // A depth of zero means each pushed value was popped again; the next line checks that the
    // value underneath is still off.
    EXPECT_EQ(resurf->push_depth(), 0);
    EXPECT_FALSE(resurf->on());
    EXPECT_EQ(checkLevel->count(), level);
  }
}

}  // namespace

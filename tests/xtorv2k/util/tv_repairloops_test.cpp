// Loop repair of faces whose loops are wrongly oriented, nested wrongly or lack a seam, on every
// kind of surface, along both roads: the driver with its agent chain (Tv_RepairLoops) and the
// direct repair of trimmed bodies (QIROTorvLoopRepair). Each repaired body must pass the body
// checker and OCCT's validity check, with OCCT's area equal to that of the faces as they should
// have been. Also: the driver's refusals and loop limits, the agents' own rules, the loop
// reversal across faces that share edges, and repairs made to fail inside their blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "loop_repair_test_kit.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "util/QIROTorvLoopRepair.h"
#include "util/tv_axonheap.h"
#include "util/tv_faceregion.h"
#include "util/tv_facerepairinput.h"
#include "util/tv_kernelblock.h"
#include "util/tv_repairagents.h"
#include "util/tv_repairloops.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/loop_ops.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/surface.h"

namespace {

using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;

Tv_BodyTag* tagOf(BODY* body) { return reinterpret_cast<Tv_BodyTag*>(body); }
Tv_FaceTag* tagOf(FACE* face) { return reinterpret_cast<Tv_FaceTag*>(face); }

// OCCT's area of a body, and whether OCCT and the body checker find it sound.
struct Judged {
  bool sound = false;
  double area = 0.0;
  std::string why;
};

Judged judge(BODY* body) {
  Judged j;
  const std::string faults = describe(checkBody(body));
  OcctBody occt(body);
  std::string report;
  if (!faults.empty()) {
    j.why = faults;
  } else if (!occt.converted()) {
    j.why = "not converted: " + occt.error();
  } else if (!occt.valid(&report)) {
    j.why = "invalid: " + report;
  } else {
    j.sound = true;
  }
  j.area = occt.converted() ? occt.area() : NAN;
  return j;
}

enum class Road { Agents, Direct };

// Runs one road over the body; the bodies it made beside it.
std::vector<BodyPtr> repairBody(BODY* body, Road road) {
  std::vector<BodyPtr> made;
  if (road == Road::Agents) {
    Tv_RepairLoops driver(tagOf(body));
    EXPECT_TRUE(driver.canBeRepaired());
    if (driver.canBeRepaired()) {
      Tv_FaceRepairInput input;
      driver.classify(input);
      driver.repair(input);
    }
  } else {
    QIROTorvLoopRepair repair(tagOf(body));
    EXPECT_TRUE(repair.repair());
    for (Tv_BodyTag* b : repair.getNewBodies()) made.emplace_back(reinterpret_cast<BODY*>(b));
  }
  return made;
}

struct LayoutCase {
  Layout layout;
  const char* name;
  // The direct road orients loops round one periphery and splits off loops outside it; a hole
  // inside a hole is beyond it (it has no rule for depth), so only the agents take that one.
  bool direct;
};

const LayoutCase kLayouts[] = {
    {Layout::Good, "PeripheryWithHole", true},
    {Layout::PeripheryReversed, "PeripheryReversed", true},
    {Layout::HoleReversed, "HoleReversed", true},
    {Layout::TwoPeripheries, "TwoPeripheries", true},
    {Layout::HoleOutside, "HoleOutsideItsPeriphery", true},
    {Layout::NestedHoles, "NestedHoles", false},
};

using Loops = std::vector<std::vector<EdgeUse>>;

// The faces the broken layout should have been, one loop list each.
std::vector<Loops> intendedFaces(const surface& sf, const KindLayout& k, Layout layout) {
  auto rect = [&](const double* r, bool hole) { return roleRect(sf, r[0], r[1], r[2], r[3], hole); };
  switch (layout) {
    case Layout::Good:
    case Layout::PeripheryReversed:
    case Layout::HoleReversed:
      return {{rect(k.outer, false), rect(k.middle, true)}};
    case Layout::TwoPeripheries:
    case Layout::HoleOutside:
      return {{rect(k.outer, false)}, {rect(k.apart, false)}};
    case Layout::NestedHoles:
      return {{rect(k.outer, false), rect(k.middle, true)}, {rect(k.inner, false)}};
  }
  return {};
}

const SurfaceKind kKinds[] = {SurfaceKind::Plane,  SurfaceKind::Cylinder, SurfaceKind::Cone,
                              SurfaceKind::Sphere, SurfaceKind::Torus,    SurfaceKind::PeriodicSpline};

class LoopRepair : public LeakCheckedTest {};

TEST_F(LoopRepair, LayoutsOnEveryKindOfSurfaceComeOutSoundWithTheIntendedArea) {
  for (Road road : {Road::Agents, Road::Direct}) {
    for (SurfaceKind kind : kKinds) {
      for (const LayoutCase& c : kLayouts) {
        if (road == Road::Direct && !c.direct) continue;
        SCOPED_TRACE(std::string(road == Road::Agents ? "Agents/" : "Direct/") + kindName(kind) + "/" + c.name);
        double expected = 0.0;
        {
          SURFACE* probe = makeSurface(kind);
          const surface& sf = probe->equation();
          std::vector<BodyPtr> intended;
          for (const Loops& loops : intendedFaces(sf, layoutFor(kind), c.layout)) {
            intended.emplace_back(sheetWithLoops(probe, loops));
          }
          for (const BodyPtr& b : intended) {
            const Judged j = judge(b.get());
            ASSERT_TRUE(j.sound) << "intended face: " << j.why;
            expected += j.area;
          }
        }
        SURFACE* s = makeSurface(kind);
        BodyPtr body(sheetWithLoops(s, layoutLoops(s->equation(), layoutFor(kind), c.layout)));
        std::vector<BodyPtr> made = repairBody(body.get(), road);
        double area = 0.0;
        for (BODY* b : [&] {
               std::vector<BODY*> all{body.get()};
               for (const BodyPtr& m : made) all.push_back(m.get());
               return all;
             }()) {
          const Judged j = judge(b);
          EXPECT_TRUE(j.sound) << j.why;
          EXPECT_GT(j.area, 0.0);
          area += j.area;
        }
        EXPECT_NEAR(area, expected, 1e-6 * expected);
      }
    }
  }
}

// Faces bounded by two loops that run round a closed surface (a band without its seam): the
// agents cut them along a parameter line; the direct road leaves them as they are. Either way
// the face is sound and keeps its area.
TEST_F(LoopRepair, BandsWithoutSeamsStaySoundAndKeepTheirArea) {
  struct Band {
    const char* name;
    SurfaceKind kind;
    bool alongV;  // the rings run in v (at constant u) or in u
    double low, high;  // the rings' constant parameters
    double from, to;   // the rings' running range
    // Whether the agents give the band its seam. A torus is closed both ways and the agents cut
    // it along u first, which rings running round v never meet: that band stays as it is.
    bool seamed;
  };
  const Band bands[] = {
      {"Cylinder", SurfaceKind::Cylinder, true, 0.0, 1.5, -kPi, kPi, true},
      {"Cone", SurfaceKind::Cone, true, 0.2, 1.6, -kPi, kPi, true},
      {"Sphere", SurfaceKind::Sphere, true, -0.6, 0.7, -kPi, kPi, true},
      {"Torus", SurfaceKind::Torus, true, -1.0, 1.0, -kPi, kPi, false},
      {"PeriodicSpline", SurfaceKind::PeriodicSpline, false, 0.1, 0.9, 0.0, 2 * kPi, true},
  };
  for (Road road : {Road::Agents, Road::Direct}) {
    for (const Band& b : bands) {
      SCOPED_TRACE(std::string(road == Road::Agents ? "Agents/" : "Direct/") + b.name);
      SURFACE* s = makeSurface(b.kind);
      const surface& sf = s->equation();
      // The band lies between the rings: the lower ring runs one way, the upper the other, so
      // that the face is on the same side of both.
      const bool lowBackwards = sf.left_handed_uv() != b.alongV;
      BodyPtr body(sheetWithLoops(s, {ringLoop(sf, b.alongV, b.low, b.from, b.to, lowBackwards),
                                      ringLoop(sf, b.alongV, b.high, b.from, b.to, !lowBackwards)}));
      const Judged before = judge(body.get());
      ASSERT_TRUE(before.sound) << before.why;
      ASSERT_GT(before.area, 0.0);
      std::vector<BodyPtr> made = repairBody(body.get(), road);
      EXPECT_TRUE(made.empty());
      const Judged after = judge(body.get());
      EXPECT_TRUE(after.sound) << after.why;
      EXPECT_NEAR(after.area, before.area, 1e-6 * before.area);
      if (road == Road::Agents && b.seamed) {
        // The pair became one loop through a seam.
        EXPECT_EQ(loopsOf(firstFace(body.get())).size(), 1u);
      }
    }
  }
}

TEST_F(LoopRepair, SphereCapNeedsNothingAndStaysSound) {
  // The cap above latitude 0.5: one ring round the longitude, the pole inside.
  for (Road road : {Road::Agents, Road::Direct}) {
    SURFACE* s = makeSurface(SurfaceKind::Sphere);
    const surface& sf = s->equation();
    BodyPtr body(sheetWithLoops(s, {ringLoop(sf, true, 0.5, -kPi, kPi, !sf.left_handed_uv())}));
    const Judged before = judge(body.get());
    ASSERT_TRUE(before.sound) << before.why;
    EXPECT_NEAR(before.area, 2 * kPi * (1 - std::sin(0.5)), 1e-6);
    EXPECT_TRUE(repairBody(body.get(), road).empty());
    const Judged after = judge(body.get());
    EXPECT_TRUE(after.sound) << after.why;
    EXPECT_NEAR(after.area, before.area, 1e-9);
    EXPECT_EQ(loopsOf(firstFace(body.get())).size(), 1u);
  }
}

TEST_F(LoopRepair, ConeWithItsApexLoopGetsASeam) {
  BodyPtr body(makeCone(true));
  const Judged before = judge(body.get());
  ASSERT_TRUE(before.sound) << before.why;
  repairBody(body.get(), Road::Agents);
  const Judged after = judge(body.get());
  EXPECT_TRUE(after.sound) << after.why;
  EXPECT_NEAR(after.area, before.area, 1e-6 * before.area);
}

// ---------------------------------------------------------------------------------------------
// The driver.

TEST_F(LoopRepair, DriverRefusesBodiesWhoseLoopsOrEdgesDoNotAgree) {
  {
    // A coedge that ends where the next does not start.
    BodyPtr body(makeSquareSheet());
    COEDGE* c = loopsOf(firstFace(body.get()))[0]->start();
    c->set_sense(c->sense() == FORWARD ? REVERSED : FORWARD);
    Tv_RepairLoops driver(tagOf(body.get()));
    EXPECT_FALSE(driver.canBeRepaired());
    EXPECT_TRUE(driver.getFaceList().isEmpty());
    Tv_FaceRepairInput input;
    EXPECT_TRUE(driver.classify(input));
    EXPECT_TRUE(driver.repair(input).isEmpty());
  }
  {
    // A sheet's free edges (one coedge each) are fine; the solid block's edges too.
    BodyPtr sheet(makeSquareSheet());
    EXPECT_TRUE(Tv_RepairLoops(tagOf(sheet.get())).canBeRepaired());
    BodyPtr block(makeUnitBlock());
    EXPECT_TRUE(Tv_RepairLoops(tagOf(block.get())).canBeRepaired());
  }
}

TEST_F(LoopRepair, DriverTakesFacesUpToTheLoopLimit) {
  auto sheetWith = [](int holes) {
    std::vector<SquareLoop> squares{{0, 0, 40, 3, false}};
    for (int i = 1; i < holes + 1; ++i) squares.push_back({2.0 * i, 1, 2.0 * i + 1, 2, true});
    return makePlanarSheet(squares);
  };
  BodyPtr sixteen(sheetWith(15));
  BodyPtr seventeen(sheetWith(16));
  EXPECT_EQ(Tv_RepairLoops(tagOf(sixteen.get())).getFaceList().size(), 1);
  EXPECT_EQ(Tv_RepairLoops(tagOf(seventeen.get())).getFaceList().size(), 0);
  EXPECT_TRUE(Tv_RepairLoops(tagOf(firstFace(sixteen.get()))).canBeRepaired());
  EXPECT_FALSE(Tv_RepairLoops(tagOf(firstFace(seventeen.get()))).canBeRepaired());

  Tv_OptionDoc::Set("LoopsRepairLimit", QIROValue(0));
  Tv_RepairLoops limited(tagOf(sixteen.get()));
  Tv_OptionDoc::Reset();
  EXPECT_TRUE(limited.canBeRepaired());
  EXPECT_TRUE(limited.getFaceList().isEmpty());
  // A copy takes the faces and makes its own agents (both destroyed without trouble).
  Tv_RepairLoops copy(Tv_RepairLoops(tagOf(sixteen.get())));
  EXPECT_EQ(copy.getFaceList().size(), 1);
}

TEST_F(LoopRepair, RegionsFollowTheSurface) {
  struct Case {
    SurfaceKind kind;
    unsigned code;
  };
  const Case cases[] = {{SurfaceKind::Plane, 1},  {SurfaceKind::Cylinder, 2}, {SurfaceKind::Cone, 3},
                        {SurfaceKind::Sphere, 4}, {SurfaceKind::Torus, 6},    {SurfaceKind::PeriodicSpline, 2}};
  for (const Case& c : cases) {
    SURFACE* s = makeSurface(c.kind);
    BodyPtr body(sheetWithLoops(s, {}));
    const Tv_FaceRegionHandle region = Tv_RepairLoops::createRegion(firstFace(body.get()));
    ASSERT_TRUE(region.IsValid()) << kindName(c.kind);
    EXPECT_EQ(region->getShapeCode(), c.code) << kindName(c.kind);
  }
  EXPECT_FALSE(Tv_RepairLoops::createRegion(nullptr).IsValid());
}

TEST_F(LoopRepair, SphericalFacesAcrossTheLongitudeSeamAreSplitOnce) {
  // A patch of the sphere over v in [2, 4.5] holds pi; one over [-1, 1] holds neither end.
  for (const auto& c : {std::make_pair(2.0, 2u), std::make_pair(-1.0, 1u)}) {
    SURFACE* s = makeSurface(SurfaceKind::Sphere);
    BodyPtr body(sheetWithLoops(s, {roleRect(s->equation(), -1.0, c.first, 1.0, c.first + 2.5, false)}));
    const Judged before = judge(body.get());
    ASSERT_TRUE(before.sound) << before.why;
    Tv_RepairLoops driver(tagOf(body.get()));
    EXPECT_EQ(static_cast<unsigned>(driver.getFaceList().size()), c.second);
    const Judged after = judge(body.get());
    EXPECT_TRUE(after.sound) << after.why;
    EXPECT_NEAR(after.area, before.area, 1e-6 * before.area);
  }
}

// ---------------------------------------------------------------------------------------------
// The agents.

// An input over the faces of the body, classified as the driver does.
void classifyInto(BODY* body, Tv_FaceRepairInput& input) {
  for (FACE* face : facesOf(body)) {
    const Tv_FaceRegionHandle region = Tv_RepairLoops::createRegion(face);
    input.addRegion(tagOf(face), region);
    if (!region->classify()) {
      input.getUnclassified().append(tagOf(face));
    } else if (region->hasProblem()) {
      input.getToRepair().append(tagOf(face));
    } else {
      input.getRepaired().append(tagOf(face));
    }
  }
}

TEST_F(LoopRepair, SplitGivesEveryOuterBoundaryAFaceInShellOrder) {
  // Three islands side by side; then an outer loop with a hole holding an island.
  struct Case {
    const char* name;
    std::vector<SquareLoop> squares;
    std::vector<size_t> loopsPerFace;
  };
  const Case cases[] = {
      {"ThreeIslands", {{0, 0, 1, 1, false}, {2, 0, 3, 1, false}, {4, 0, 5, 1, false}}, {1, 1, 1}},
      {"IslandInAHole", {{0, 0, 5, 5, false}, {1, 1, 4, 4, true}, {2, 2, 3, 3, false}}, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(makePlanarSheet(c.squares));
    FACE* face = firstFace(body.get());
    const std::vector<LOOP*> loops = loopsOf(face);
    Tv_FaceRepairInput input;
    classifyInto(body.get(), input);
    Tv_SplitPeripheryLoops split(nullptr);
    ASSERT_TRUE(split.needsRepair(tagOf(face), input));
    const QIRODynamicArray<Tv_FaceTag*> faces = split.repairFace(tagOf(face), input);
    ASSERT_EQ(static_cast<size_t>(faces.size()), c.loopsPerFace.size());
    EXPECT_EQ(faces[0], tagOf(face));
    const std::vector<FACE*> shell = facesOf(body.get());
    ASSERT_EQ(shell.size(), c.loopsPerFace.size());
    for (size_t i = 0; i < shell.size(); ++i) {
      EXPECT_EQ(tagOf(shell[i]), faces[static_cast<int>(i)]);
      EXPECT_EQ(loopsOf(shell[i]).size(), c.loopsPerFace[i]);
      EXPECT_TRUE(input.findRegion(tagOf(shell[i])).IsValid());
    }
    EXPECT_EQ(loopsOf(face)[0], loops[0]);
    const Judged j = judge(body.get());
    EXPECT_TRUE(j.sound) << j.why;
  }
}

TEST_F(LoopRepair, FaceSenseIsTurnedOnlyWhenEveryLoopIsMisoriented) {
  struct Case {
    const char* name;
    std::vector<SquareLoop> squares;
    bool turned;
  };
  const Case cases[] = {
      {"AllMisoriented", {{0, 0, 5, 5, true}, {1, 1, 2, 2, false}}, true},
      {"OneRight", {{0, 0, 5, 5, true}, {1, 1, 2, 2, true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(makePlanarSheet(c.squares));
    FACE* face = firstFace(body.get());
    const REVBIT before = face->sense();
    Tv_FaceRepairInput input;
    classifyInto(body.get(), input);
    Tv_RepairFaceSenseReversals senses(nullptr);
    EXPECT_TRUE(senses.repair(input));
    EXPECT_EQ(face->sense() != before, c.turned);
    EXPECT_EQ(input.getRepaired().size(), c.turned ? 1 : 0);
  }
}

// Face A: [0, 3]^2 with the hole [1, 2]^2; face B fills the hole and has its own hole
// [1.25, 1.75]^2. A's hole and B's outer loop share their four edges.
std::vector<FACE*> ringAndPlug() {
  auto square = [](double a, double b) {
    std::vector<VERTEX*> v = {TopologyBuilder::vertex({a, a, 0}), TopologyBuilder::vertex({b, a, 0}),
                              TopologyBuilder::vertex({b, b, 0}), TopologyBuilder::vertex({a, b, 0})};
    std::vector<EDGE*> e;
    for (int i = 0; i < 4; ++i) e.push_back(TopologyBuilder::line(v[i], v[(i + 1) % 4]));
    return e;
  };
  auto loop = [](const std::vector<EDGE*>& e, bool clockwise) {
    std::vector<EdgeUse> uses;
    if (clockwise) {
      for (int i = 3; i >= 0; --i) uses.emplace_back(e[static_cast<size_t>(i)], REVERSED);
    } else {
      for (EDGE* edge : e) uses.emplace_back(edge, FORWARD);
    }
    return uses;
  };
  const std::vector<EDGE*> outer = square(0, 3), shared = square(1, 2), inner = square(1.25, 1.75);
  FACE* a = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                  {loop(outer, false), loop(shared, true)});
  FACE* b = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                  {loop(shared, false), loop(inner, true)});
  return {a, b};
}

bool anyMisoriented(Tv_FaceRegion& region) {
  struct Any : Tv_ContainmentClassifier::Tv_ContainmentSetElementVisitor {
    bool found = false;
    bool visit(Tv_ContainmentSetElement* e, int) override {
      found = found || e->first.misoriented || e->second.misoriented;
      return true;
    }
  } any;
  region.visit(any);
  return any.found;
}

TEST_F(LoopRepair, LoopReversalTurnsTheFaceThatDisagreesWithTheStartRegion) {
  BodyPtr body(TopologyBuilder::body(ringAndPlug(), true));
  const std::vector<FACE*> faces = facesOf(body.get());
  FACE* a = faces[0];
  FACE* b = faces[1];
  for (LOOP* l : loopsOf(b)) reverse_loop(l);
  const COEDGE* aStart = loopsOf(a)[1]->start();
  const REVBIT aSense = aStart->sense();
  Tv_FaceRepairInput input;
  classifyInto(body.get(), input);
  ASSERT_EQ(input.getToRepair().size(), 1);
  Tv_RepairLoopReversals reversals(nullptr);
  EXPECT_TRUE(reversals.repair(input));
  EXPECT_EQ(b->sense(), REVERSED);
  EXPECT_EQ(a->sense(), FORWARD);
  EXPECT_EQ(aStart->sense(), aSense);
  EXPECT_FALSE(anyMisoriented(*input.findRegion(tagOf(b))));
  EXPECT_TRUE(input.getToRepair().isEmpty());
  EXPECT_EQ(input.getRepaired().size(), 2);
}

TEST_F(LoopRepair, AxonHeapHasOneRootPerConnectedPart) {
  BodyPtr first(TopologyBuilder::body(ringAndPlug(), true));
  BodyPtr second(makeSheetWithHole());
  QIRODynamicArray<QIRODynamicArray<LOOP*>> groups;
  QIRODynamicArray<Tv_FaceRegionHandle> regions;
  for (BODY* body : {second.get(), first.get()}) {
    for (FACE* face : facesOf(body)) {
      Tv_FaceRegionHandle region = Tv_RepairLoops::createRegion(face);
      region->classify();
      regions.append(region);
    }
  }
  // Loops joined through shared edges: A's hole with B's outer loop; the rest alone.
  const std::vector<FACE*> ab = facesOf(first.get());
  for (FACE* face : {firstFace(second.get()), ab[0], ab[1]}) {
    for (LOOP* l : loopsOf(face)) {
      if (l == loopsOf(ab[1])[0]) continue;
      QIRODynamicArray<LOOP*> group;
      group.append(l);
      if (l == loopsOf(ab[0])[1]) group.append(loopsOf(ab[1])[0]);
      groups.append(group);
    }
  }
  Tv_RepairLoopAxonHeap heap;
  EXPECT_TRUE(heap.build(groups, regions));
  ASSERT_EQ(heap.getRoots().size(), 2);
  EXPECT_TRUE(heap.getRoots()[0]->region == regions[0]);
  Tv_AxonHeap::Tv_CollectAxonHeapEntities all;
  EXPECT_TRUE(heap.walk(all, heap.getRoots()[1]));
  EXPECT_EQ(all.regions.size(), 2);
  EXPECT_EQ(all.groups.size(), 3);
  EXPECT_EQ(all.dendrites.size(), 4);
  heap.clearVisited(heap.getRoots()[1]);
}

// ---------------------------------------------------------------------------------------------
// Failures inside the kernel.

TEST_F(LoopRepair, RepairsMadeToFailInTheKernelLeaveTheFaceAsItWas) {
  for (Road road : {Road::Agents, Road::Direct}) {
    bool succeeded = false;
    for (int n = 1; n < 200 && !succeeded; ++n) {
      SCOPED_TRACE(std::string(road == Road::Agents ? "Agents/" : "Direct/") + std::to_string(n));
      BodyPtr body(makePlanarSheet({{0, 0, 1, 1, false}, {2, 0, 3, 1, false}, {4, 0, 5, 1, true}}));
      const Judged before = judge(body.get());
      const size_t loopsBefore = loopsOf(firstFace(body.get())).size();
      std::vector<BodyPtr> made;
      bool ok = false;
      if (road == Road::Agents) {
        Tv_RepairLoops driver(tagOf(body.get()));
        Tv_FaceRepairInput input;
        driver.classify(input);
        test_hook_fail_nth_allocation(n);
        ok = xtorv2k::detail::inApiBlock([&] { driver.repair(input); });
      } else {
        test_hook_fail_nth_allocation(n);
        ok = xtorv2k::detail::inApiBlock([&] { made = repairBody(body.get(), Road::Direct); });
      }
      test_hook_clear_failures();
      if (ok && made.empty() && facesOf(body.get()).size() > 1) {
        succeeded = true;
        continue;
      }
      if (ok && !made.empty()) {
        succeeded = true;
        continue;
      }
      // Failed, or the failure was absorbed: the face is as it was.
      EXPECT_EQ(facesOf(body.get()).size(), 1u);
      EXPECT_EQ(loopsOf(firstFace(body.get())).size(), loopsBefore);
      const Judged after = judge(body.get());
      EXPECT_EQ(describe(checkBody(body.get())), "");
      EXPECT_NEAR(after.area, before.area, 1e-9);
    }
    EXPECT_TRUE(succeeded);
  }
}

}  // namespace

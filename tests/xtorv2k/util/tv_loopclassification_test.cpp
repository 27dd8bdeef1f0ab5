// Loop classification in face regions: the containment tree's insertion rules (over a stand-in
// comparison of nested intervals), the two-way containment test of two loops in a face's
// parameter space, the crossings of a test line with a loop (through vertices, along an edge,
// tangent), the classification of the loops of faces on planes and closed surfaces, the edge
// curves put back after a classification, and the repair input with the agents' generic step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "loop_repair_test_kit.h"
#include "qirobase/Gk_ErrMgr.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelTest.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "util/tv_classifyloops.h"
#include "util/tv_containmentclassifier.h"
#include "util/tv_faceregion.h"
#include "util/tv_facerepairinput.h"
#include "util/tv_loopcontainment.h"
#include "util/tv_replacebysurfint.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CONE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PLANE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/cone.h"

namespace {

using namespace xtorv::test;

constexpr double kPi = 3.14159265358979323846;

// Records the framework errors raised while it lives.
class RaisedErrors {
public:
  // The handler captures this object's address, so the recorder must stay where it was built, and
  // nested recorders must end in reverse order for the right handler to come back. The earlier
  // handler is not called meanwhile, and reports of other kinds, such as assertions, are dropped.
  RaisedErrors() {
    previous_ = Gk_ErrMgr::setHandler([this](const Gk_ErrMgr::Report& r) {
      if (r.kind == Gk_ErrMgr::Report::Kind::Error) texts.push_back(r.text);
    });
  }
  ~RaisedErrors() { Gk_ErrMgr::setHandler(previous_); }
  std::vector<std::string> texts;

private:
  Gk_ErrMgr::Handler previous_;
};

// ---------------------------------------------------------------------------------------------
// The tree's insertion rules, with loops standing for intervals of a line: nested intervals
// contain each other, disjoint ones are apart, overlapping ones make the comparison fail.

struct Span {
  int low, high;
};

// Hands the classifier addresses of its own spans in place of loops. They serve as identities and
// are turned back into an index before a span is read, so nothing here may look inside such a
// LOOP. The vector keeps its size after construction; growing it would move the spans and break
// the pointers already in the tree.
class SpanClassifier : public Tv_ContainmentClassifier {
public:
  explicit SpanClassifier(std::vector<Span> spans) : spans_(std::move(spans)) {}
  LOOP* loop(int i) { return reinterpret_cast<LOOP*>(&spans_[static_cast<size_t>(i)]); }
  // Works by pointer distance from the first span, so it holds just for pointers that loop() gave
  // out; null has no index.
  int indexOf(const LOOP* l) const { return static_cast<int>(reinterpret_cast<const Span*>(l) - spans_.data()); }
  // The second record stays at its default, so each element stands for one loop. Paired loops
  // appear further down, with the rings on a cylinder.
  void add(int i) {
    Tv_LoopRecord r;
    r.loop = loop(i);
    insert(r, Tv_LoopRecord());
  }
  // The codes are seen from the added element: 0 when it contains the existing one, 2 when it lies
  // inside it, 1 when they are apart, 3 when the comparison fails. The tests are strict, so shared
  // ends fail: 0-10 against 0-5 gives 3, and so do 0-2 against 2-4 and two equal spans.
  int compare(const Tv_ContainmentSetElement& added, const Tv_ContainmentSetElement& existing) override {
    ++comparisons;
    const Span& a = spans_[static_cast<size_t>(indexOf(added.first.loop))];
    const Span& b = spans_[static_cast<size_t>(indexOf(existing.first.loop))];
    if (a.low < b.low && b.high < a.high) return 0;
    if (b.low < a.low && a.high < b.high) return 2;
    if (a.high < b.low || b.high < a.low) return 1;
    return 3;
  }
  // The tree as text: each element's span index, its children in brackets; siblings by commas;
  // the unclassified list after a bar.
  std::string shape() const { return text(getRoot()) + " | " + text(getUnclassified()); }
  int comparisons = 0;

private:
  // Follows next along the siblings and goes down through child before moving on. An empty list
  // gives an empty string, which is why the expected shapes without failures end in a bar and a
  // space.
  std::string text(const Tv_ContainmentSetElement* e) const {
    std::string s;
    for (; e != nullptr; e = e->next) {
      if (!s.empty()) s += ",";
      s += std::to_string(indexOf(e->first.loop));
      if (e->child != nullptr) s += "[" + text(e->child) + "]";
    }
    return s;
  }
  std::vector<Span> spans_;
};

struct InsertCase {
  const char* name;
  std::vector<Span> spans;  // inserted in order
  const char* shape;
};

// In EnclosingSomeSiblingsOnly the first three spans are apart and stand side by side. The span
// 0-10 then takes 1-2 and 4-5 as children in their old order, is apart from 20-30 and joins the
// top level after it, giving 1,3[0,2]. In LatestFailureFirstInUnclassified both later spans
// overlap 0-10, and the newer failure goes to the front of the list.
const InsertCase kInsertCases[] = {
    {"EmptyTreeTakesFirst", {{0, 10}}, "0 | "},
    {"HoleAfterPeriphery", {{0, 10}, {2, 3}}, "0[1] | "},
    {"PeripheryAfterHolesTakesThemInOrder", {{2, 3}, {5, 6}, {0, 10}}, "2[0,1] | "},
    {"SideBySideStayTopLevelInOrder", {{0, 1}, {3, 4}}, "0,1 | "},
    {"NestedThreeDeep", {{0, 10}, {1, 9}, {2, 8}}, "0[1[2]] | "},
    {"EnclosingSomeSiblingsOnly", {{1, 2}, {20, 30}, {4, 5}, {0, 10}}, "1,3[0,2] | "},
    {"CrossingGoesToUnclassified", {{0, 10}, {5, 15}}, "0 | 1"},
    {"LatestFailureFirstInUnclassified", {{0, 10}, {5, 15}, {8, 20}}, "0 | 2,1"},
};

class ContainmentTreeInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ContainmentTreeInsert, BuildsTheForest) {
  SpanClassifier tree(GetParam().spans);
  for (int i = 0; i < static_cast<int>(GetParam().spans.size()); ++i) tree.add(i);
  EXPECT_EQ(tree.shape(), GetParam().shape);
  // The count includes failed elements: CrossingGoesToUnclassified has one element in the tree and
  // one outside it, and still expects 2.
  EXPECT_EQ(tree.getElementCount(), static_cast<int>(GetParam().spans.size()));
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ContainmentTreeInsert, ::testing::ValuesIn(kInsertCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ContainmentTree, FailedElementsAreNotComparedAgainAndWalkOrderIsSiblingsFirst) {
  SpanClassifier tree({{0, 10}, {5, 15}, {30, 40}, {31, 32}, {1, 2}});
  tree.add(0);
  tree.add(1);  // fails against 0
  tree.comparisons = 0;
  tree.add(2);  // compared with 0 only
  // Span 30-40 is apart from both 0-10 and the failed 5-15. A second comparison would therefore
  // leave the shape unchanged, and the counter is what reveals it.
  EXPECT_EQ(tree.comparisons, 1);
  tree.add(3);
  tree.add(4);
  EXPECT_EQ(tree.shape(), "0[4],2[3] | 1");

  // A local struct cannot capture the test's variables, so the tree is passed in as a pointer
  // before the walk starts.
  struct Order : Tv_ContainmentClassifier::Tv_ContainmentSetElementVisitor {
    SpanClassifier* tree;
    std::vector<std::pair<int, int>> seen;
    bool visit(Tv_ContainmentSetElement* e, int depth) override {
      seen.emplace_back(tree->indexOf(e->first.loop), depth);
      return true;
    }
  } order;
  order.tree = &tree;
  EXPECT_TRUE(tree.visit(order));
  // Unclassified first, then the top level, then the later sibling's children before the first's.
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 0}, {2, 0}, {3, 1}, {4, 1}};
  EXPECT_EQ(order.seen, expected);

  Tv_LoopRecord* record = nullptr;
  // Asserted and not just expected, because the record is read through the pointer next. The
  // lookup covers the unclassified list as well, as span 1 shows.
  ASSERT_TRUE(tree.findLoop(tree.loop(3), record));
  EXPECT_EQ(record->loop, tree.loop(3));
  EXPECT_TRUE(tree.findLoop(tree.loop(1), record));
  EXPECT_FALSE(tree.findLoop(nullptr, record));
  EXPECT_TRUE(tree.hasProblem());
}

TEST(ContainmentTree, ProblemTest) {
  // Made by hand: the test reads only the tree's shape and the records' flags.
  struct Case {
    const char* name;
    std::vector<Span> spans;
    bool misorientChild;
    bool problem;
  };
  // Each problem has its own cause: a flagged record, a second top-level element, or an element at
  // depth two, where 2-3 lies in 1-9 and that in 0-10. An empty tree has no problem.
  const Case cases[] = {
      {"EmptyTree", {}, false, false},
      {"PeripheryWithHoles", {{0, 10}, {1, 2}, {3, 4}}, false, false},
      {"MisorientedHole", {{0, 10}, {1, 2}}, true, true},
      {"TwoTopLevel", {{0, 1}, {2, 3}}, false, true},
      {"DepthTwo", {{0, 10}, {1, 9}, {2, 3}}, false, true},
  };
  for (const Case& c : cases) {
    SpanClassifier tree(c.spans);
    for (int i = 0; i < static_cast<int>(c.spans.size()); ++i) tree.add(i);
    // Flags the first hole directly. This needs a root with a child, so a case that sets
    // misorientChild must list a nested span.
    if (c.misorientChild) tree.getRoot()->child->first.misoriented = true;
    EXPECT_EQ(tree.hasProblem(), c.problem) << c.name;
  }
}

TEST(LoopRecord, ToggleSwapsPeripheryAndHoleOnly) {
  for (int type : {0, 1, 2, 3, 6}) {
    Tv_LoopRecord r;
    r.loopType = type;
    toggleLoopRecord(r);
    EXPECT_TRUE(r.misoriented);
    // Types 1 and 2 change places while 0, 3 and 6 stay as they are. The flag flips for all of
    // them, so a second toggle restores the record completely.
    EXPECT_EQ(r.loopType, type == 1 ? 2 : type == 2 ? 1 : type);
    toggleLoopRecord(r);
    EXPECT_FALSE(r.misoriented);
    EXPECT_EQ(r.loopType, type);
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry: loops of real faces.

class LoopClassification : public LeakCheckedTest {};

// The place of each loop of the region's face: its depth in the tree (-1 when unclassified) and
// its misoriented flag, in the face's loop order.
std::string places(Tv_FaceRegion& region) {
  std::string s;
  for (LOOP* l : loopsOf(region.getFace())) {
    // -2 means the loop was met neither in the tree nor in the unclassified list, and prints as
    // absent. That is how a region that gave up before inserting anything shows itself.
    int depth = -2;
    bool misoriented = false;
    struct Find : Tv_ContainmentClassifier::Tv_ContainmentSetElementVisitor {
      LOOP* loop;
      int* depth;
      bool* misoriented;
      bool visit(Tv_ContainmentSetElement* e, int d) override {
        // An element can hold two loops, so both records are checked and the flag is taken from
        // the one that matches. Looking at the first alone would report the second ring of a pair
        // as absent.
        if (e->first.loop == loop || e->second.loop == loop) {
          *depth = d;
          *misoriented = e->first.loop == loop ? e->first.misoriented : e->second.misoriented;
        }
        return true;
      }
    } find;
    find.loop = l;
    find.depth = &depth;
    find.misoriented = &misoriented;
    region.visit(find);
    // The walk visits unclassified elements too and gives them depth 0, the same as the top level.
    // This pass must come after it to replace that depth with -1.
    for (const Tv_ContainmentSetElement* u = region.getUnclassified(); u != nullptr; u = u->next) {
      if (u->first.loop == l) depth = -1;
    }
    if (!s.empty()) s += " ";
    s += depth == -2 ? "absent" : depth == -1 ? "unclassified" : std::to_string(depth) + (misoriented ? "!" : "");
  }
  return s;
}

struct PlanarClassCase {
  const char* name;
  std::vector<SquareLoop> squares;
  // What classify() returns: false once a loop ends up unclassified. It is independent of problem,
  // since two disjoint peripheries are sorted completely and still form a problem.
  bool complete;
  bool problem;
  const char* places;  // per loop: depth, "!" when misoriented
};

// The last value of a square is false for a loop that runs as a periphery and true for one that
// runs as a hole. Even depths expect a periphery and odd depths a hole, and a loop that disagrees
// gets the mark. In HoleInsideHole the third loop runs as a hole at depth 2, hence 2!, while the
// second is right at depth 1.
const PlanarClassCase kPlanarClassCases[] = {
    {"PeripheryAndTwoHoles",
     {{0, 0, 5, 5, false}, {1, 1, 2, 2, true}, {3, 3, 4, 4, true}},
     true,
     false,
     "0 1 1"},
    {"HoleTypedPeriphery", {{0, 0, 5, 5, false}, {1, 1, 2, 2, false}, {3, 3, 4, 4, true}}, true, true, "0 1! 1"},
    {"PeripheryListedLast", {{1, 1, 2, 2, true}, {3, 3, 4, 4, true}, {0, 0, 5, 5, false}}, true, false, "1 1 0"},
    {"TwoDisjointPeripheries", {{0, 0, 1, 1, false}, {2, 0, 3, 1, false}}, true, true, "0 0"},
    {"HoleInsideHole", {{0, 0, 5, 5, false}, {1, 1, 4, 4, true}, {2, 2, 3, 3, true}}, true, true, "0 1 2!"},
    {"PeripheryReversed", {{0, 0, 5, 5, true}, {1, 1, 2, 2, true}}, true, true, "0! 1"},
    {"HoleOutsideItsPeriphery", {{0, 0, 1, 1, false}, {3, 3, 4, 4, true}}, true, true, "0 0!"},
    {"CrossingLoops", {{0, 0, 2, 2, false}, {1, 1, 3, 3, true}}, false, true, "0 unclassified"},
};

class PlanarLoopClassification : public LoopClassification,
                                 public ::testing::WithParamInterface<PlanarClassCase> {};

TEST_P(PlanarLoopClassification, SortsAndMarksTheLoops) {
  const PlanarClassCase& c = GetParam();
  BodyPtr body(makePlanarSheet(c.squares));
  // The region works on a face of the body, so it is declared after the body and destroyed before
  // it.
  Tv_PlanarFaceRegion region(firstFace(body.get()));
  EXPECT_EQ(region.classify(), c.complete);
  EXPECT_EQ(region.hasProblem(), c.problem);
  EXPECT_EQ(places(region), c.places);
  EXPECT_EQ(region.getElementCount(), static_cast<int>(c.squares.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanarLoopClassification, ::testing::ValuesIn(kPlanarClassCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The same loop layouts on every kind of surface, in its own parameters.

struct KindCase {
  Layout layout;
  const char* name;
  bool problem;
  const char* places;
};

// There is no column for completeness, because none of these layouts has crossing loops and
// classify() must succeed on all of them.
const KindCase kKindCases[] = {
    {Layout::Good, "PeripheryWithHole", false, "0 1"},
    {Layout::PeripheryReversed, "PeripheryReversed", true, "0! 1"},
    {Layout::HoleReversed, "HoleReversed", true, "0 1!"},
    {Layout::TwoPeripheries, "TwoPeripheries", true, "0 0"},
    {Layout::HoleOutside, "HoleOutsideItsPeriphery", true, "0 0!"},
    {Layout::NestedHoles, "NestedHoles", true, "0 1 2!"},
};

// A periodic spline surface goes to the cylindrical region, the one case where the class does not
// follow the kind's name. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a new kind; until it is added, that kind gets an empty handle, which
// the caller must not use.
Tv_FaceRegionHandle regionFor(SurfaceKind kind, FACE* face) {
  switch (kind) {
    case SurfaceKind::Plane:
      return Tv_FaceRegionHandle(new Tv_PlanarFaceRegion(face));
    case SurfaceKind::Cylinder:
    case SurfaceKind::PeriodicSpline:
      return Tv_FaceRegionHandle(new Tv_CylindricalFaceRegion(face));
    case SurfaceKind::Cone:
      return Tv_FaceRegionHandle(new Tv_ConicalFaceRegion(face));
    case SurfaceKind::Sphere:
      return Tv_FaceRegionHandle(new Tv_SphericalFaceRegion(face));
    case SurfaceKind::Torus:
      return Tv_FaceRegionHandle(new Tv_ToroidalFaceRegion(face));
  }
  return Tv_FaceRegionHandle();
}

TEST_F(LoopClassification, LayoutsOnEveryKindOfSurface) {
  // Six kinds with six layouts give 36 combinations. The trace names the pair, as the expectations
  // are the same for each kind and a failure would otherwise not tell which surface it came from.
  for (SurfaceKind kind : {SurfaceKind::Plane, SurfaceKind::Cylinder, SurfaceKind::Cone, SurfaceKind::Sphere,
                           SurfaceKind::Torus, SurfaceKind::PeriodicSpline}) {
    for (const KindCase& c : kKindCases) {
      SCOPED_TRACE(std::string(kindName(kind)) + "/" + c.name);
      SURFACE* s = makeSurface(kind);
      BodyPtr body(sheetWithLoops(s, layoutLoops(s->equation(), layoutFor(kind), c.layout)));
      Tv_FaceRegionHandle region = regionFor(kind, firstFace(body.get()));
      EXPECT_TRUE(region->classify());
      EXPECT_EQ(region->hasProblem(), c.problem);
      EXPECT_EQ(places(*region), c.places);
    }
  }
}

TEST_F(LoopClassification, FaceWithoutLoopsIsNotClassified) {
  BodyPtr body(makePlanarSheet({}));
  Tv_PlanarFaceRegion region(firstFace(body.get()));
  // False here does not come with a problem: the tree stays empty, and an empty tree has none. A
  // caller that looks at hasProblem() alone cannot tell this face from a good one.
  EXPECT_FALSE(region.classify());
  EXPECT_FALSE(region.hasProblem());
}

// The side of the cylinder of radius 1 about z (u along the axis, v the angle), carrying loops.
SURFACE* cylinder() {
  return new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 1.0, 0.0, 1.0, 1.0));
}

TEST_F(LoopClassification, SeparationLoopsOnACylinder) {
  struct Case {
    const char* name;
    int rings;
    bool withPatch;
    bool complete;
    bool problem;
    const char* places;
  };
  // Rings at u = 0, 1, 2 running round v, the first forwards and the others backwards; a patch
  // [0.3, 0.6] x [-1, 1] between the first two.
  const Case cases[] = {
      {"TwoRingsArePairedAtTheTop", 2, false, true, true, "0 0"},
      {"TwoRingsLeaveAPatchUnclassified", 2, true, false, true, "0 0 unclassified"},
      {"ThreeRingsAreNotClassified", 3, false, false, false, "absent absent absent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SURFACE* s = cylinder();
    std::vector<std::vector<EdgeUse>> loops;
    // Each ring covers the full turn from -pi to pi. Just the ring at u = 0 runs forwards, so with
    // two rings the directions are opposite.
    for (int i = 0; i < c.rings; ++i) loops.push_back(ringLoop(s->equation(), true, i, -kPi, kPi, i > 0));
    if (c.withPatch) loops.push_back(rectLoop(s->equation(), {0.3, -1.0, 0.6, 1.0, true}));
    BodyPtr body(sheetWithLoops(s, loops));
    Tv_CylindricalFaceRegion region(firstFace(body.get()));
    EXPECT_EQ(region.classify(), c.complete);
    EXPECT_EQ(region.hasProblem(), c.problem);
    EXPECT_EQ(places(region), c.places);
    if (c.rings == 2) {
      ASSERT_NE(region.getRoot(), nullptr);
      EXPECT_NE(region.getRoot()->second.loop, nullptr);
    }
  }
}

TEST_F(LoopClassification, PatchesOnACylinderNestAcrossTheSeam) {
  // The outer patch runs over v = pi, where the parameters wrap; the inner one sits across it.
  SURFACE* s = cylinder();
  // The values are low u, low v, high u, high v. Wrapped into -pi to pi, the inner patch's end at
  // 3.6 becomes about -2.68 and the outer one's at 4.5 about -1.78, so both would look split
  // although 2.8 to 3.6 lies inside 2.0 to 4.5. The last value is true for the outer loop and
  // false for the inner one, the reverse of the flag in a square.
  const std::vector<std::vector<EdgeUse>> loops = {rectLoop(s->equation(), {0.0, 2.0, 2.0, 4.5, true}),
                                                   rectLoop(s->equation(), {0.5, 2.8, 1.5, 3.6, false})};
  BodyPtr body(sheetWithLoops(s, loops));
  Tv_CylindricalFaceRegion region(firstFace(body.get()));
  EXPECT_TRUE(region.classify());
  EXPECT_EQ(places(region), "0 1");
}

TEST_F(LoopClassification, EdgesGetTheirOwnCurvesBackAfterwards) {
  BodyPtr body(makePlanarSheet({{0, 0, 5, 5, false}, {1, 1, 2, 2, true}, {3, 3, 4, 4, true}}));
  FACE* face = firstFace(body.get());
  struct Before {
    EDGE* edge;
    CURVE* curve;
    VELinterval range;
  };
  std::vector<Before> before;
  for (LOOP* l : loopsOf(face)) {
    COEDGE* c = l->start();
    // The coedges form a ring, so the body runs once before the test; a plain while loop would
    // stop at the start coedge at once.
    do {
      before.push_back({c->edge(), c->edge()->geometry(), c->edge()->param_range()});
      c = c->next();
    } while (c != l->start());
  }
  {
    Tv_PlanarFaceRegion region(face);
    // The checks run while the region still exists, so the curves must be back when classify()
    // returns and not just after the region is destroyed. Comparing pointers shows that it is the
    // same CURVE object and not an equal copy.
    ASSERT_TRUE(region.classify());
    for (const Before& b : before) {
      EXPECT_EQ(b.edge->geometry(), b.curve);
      EXPECT_TRUE(b.edge->param_range() == b.range);
    }
  }
}

TEST_F(LoopClassification, OneWorkerPerEdgeAndItsCurveComesBack) {
  BodyPtr body(makeSquareSheet());
  COEDGE* coedge = loopsOf(firstFace(body.get()))[0]->start();
  EDGE* edge = coedge->edge();
  CURVE* own = edge->geometry();
  // Taken before the replacement, so that the last check compares with the edge's original range.
  const VELinterval range = edge->param_range();
  const surface& sf = firstFace(body.get())->geometry()->equation();
  Tv_ReplaceBySurfInt::WorkerMap map;
  Tv_ReplaceBySurfInt::workerForEdge(edge, sf, map);
  CURVE* replaced = edge->geometry();
  EXPECT_NE(replaced, own);
  EXPECT_EQ(replaced->equation().type(), intcurve_type_number);
  // The second call for the same edge must find the worker already in the map: the count stays 1
  // and the replacement curve is not itself replaced.
  Tv_ReplaceBySurfInt::workerForEdge(edge, sf, map);
  EXPECT_EQ(map.count(), 1);
  EXPECT_EQ(edge->geometry(), replaced);
  // The replacement runs along the edge's own curve.
  const VELposition mid = own->equation().eval_position(range.mid_pt());
  // Both curves are read at the same parameter, so this checks the parameterisation at the
  // midpoint as well as the shape.
  EXPECT_LT((replaced->equation().eval_position(range.mid_pt()) - mid).len(), 1e-6);
  Tv_ReplaceBySurfInt::emptyWorkerMap(map);
  EXPECT_EQ(map.count(), 0);
  EXPECT_EQ(edge->geometry(), own);
  EXPECT_TRUE(edge->param_range() == range);
}

// ---------------------------------------------------------------------------------------------
// The two-way test and the crossings of a test line.

TEST_F(LoopClassification, TwoWayContainmentOfTwoLoops) {
  struct Case {
    const char* name;
    SquareLoop a, b;
    int code;
  };
  // These codes are not those of the classifier's compare(): here 1 means that the second loop
  // contains the first and 2 that they are apart. In the last case the small square's side on x =
  // 0, from y = 1 to 2, lies on the big square's side from 0 to 3.
  const Case cases[] = {
      {"AContainsB", {0, 0, 3, 3, false}, {1, 1, 2, 2, true}, 0},
      {"BContainsA", {1, 1, 2, 2, true}, {0, 0, 3, 3, false}, 1},
      {"Apart", {0, 0, 1, 1, false}, {2, 2, 3, 3, false}, 2},
      {"Crossing", {0, 0, 2, 2, false}, {1, 1, 3, 3, false}, 3},
      // A hole touching the periphery along a stretch: the stretches share an end, which the
      // test cannot tell from two loops crossing.
      {"TouchingAlongAStretchFails", {0, 0, 3, 3, false}, {0, 1, 1, 2, true}, 3},
  };
  for (const Case& c : cases) {
    BodyPtr body(makePlanarSheet({c.a, c.b}));
    const std::vector<LOOP*> loops = loopsOf(firstFace(body.get()));
    Tv_ReplaceBySurfInt::WorkerMap workers;
    Tv_PeripheryOrHoleLoopContainment test(loops[0], loops[1]);
    EXPECT_EQ(test.classify(workers), c.code) << c.name;
    // Puts the edge curves back while the body is still alive; the map is declared after the body
    // and belongs to this pass alone.
    Tv_ReplaceBySurfInt::emptyWorkerMap(workers);
  }
}

TEST_F(LoopClassification, NullLoopIsAnAssertionAndAFailure) {
  int assertions = 0;
  const Gk_ErrMgr::Handler previous = Gk_ErrMgr::setHandler([&](const Gk_ErrMgr::Report& r) {
    if (r.kind == Gk_ErrMgr::Report::Kind::Assertion && r.file == "tv_loopcontainment") ++assertions;
  });
  BodyPtr body(makeSquareSheet());
  Tv_ReplaceBySurfInt::WorkerMap workers;
  Tv_PeripheryOrHoleLoopContainment test(loopsOf(firstFace(body.get()))[0], nullptr);
  // The code is the same as for crossing loops, so the assertion is what tells a null loop from a
  // real crossing.
  EXPECT_EQ(test.classify(workers), 3);
  // The handler refers to a local counter, so the earlier one must be back before the test
  // returns.
  Gk_ErrMgr::setHandler(previous);
  EXPECT_EQ(assertions, 1);
}

struct CrossingCase {
  const char* name;
  VELposition from, to;  // the test line; its parameter is the distance from `from`
  // Empty when the line does not enter the loop. At y = 0.5 the diamond spans x = 0.5 to 1.5, and
  // a line starting at x = -1 meets it at the distances 1.5 and 2.5. Along the edge, the corner
  // (1, 0) is 2 times the root of 2 from (-1, -2), about 2.83, and (2, 1) is 3 times that root,
  // about 4.24.
  std::vector<double> bounds;  // interval ends, in pairs
};

// Against the diamond with corners (1, 0), (2, 1), (1, 2), (0, 1), anticlockwise.
const CrossingCase kDiamondCrossings[] = {
    {"Across", {-1, 0.5, 0}, {3, 0.5, 0}, {1.5, 2.5}},
    {"ThroughTwoVertices", {-1, 1, 0}, {3, 1, 0}, {1, 3}},
    {"TouchingAVertexOnly", {-1, 2, 0}, {3, 2, 0}, {}},
    // Along the edge (1, 0)-(2, 1): the stretch shared with the boundary.
    {"AlongAnEdge", {-1, -2, 0}, {3, 2, 0}, {2.8284271247461903, 4.2426406871192848}},
    {"Missing", {-1, 5, 0}, {3, 5, 0}, {}},
};

TEST_F(LoopClassification, TestLineCrossingsWithADiamond) {
  // The diamond as a polygon face (TopologyBuilder's polyhedron makes planar faces of points).
  const std::vector<VELposition> points = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
  std::vector<FACE*> faces = TopologyBuilder::polyhedron(points, {{0, 1, 2, 3}});
  BodyPtr body(TopologyBuilder::body(faces, true));
  LOOP* loop = loopsOf(firstFace(body.get()))[0];
  // All cases share one loop, so each pass has to give the diamond its own curves back before the
  // next begins.
  for (const CrossingCase& c : kDiamondCrossings) {
    SCOPED_TRACE(c.name);
    VERTEX* a = TopologyBuilder::vertex(c.from);
    VERTEX* b = TopologyBuilder::vertex(c.to);
    EDGE* line = TopologyBuilder::line(a, b);
    Tv_ReplaceBySurfInt::WorkerMap workers;
    QIRODynamicArray<Gk_Domain> intervals;
    // The result tells whether the computation worked, not whether anything was hit: a line that
    // misses the diamond returns true with no intervals.
    EXPECT_TRUE(xtorv2k::detail::crossingIntervals(line, loop, workers, intervals));
    std::vector<double> bounds;
    for (const Gk_Domain& d : intervals) {
      bounds.push_back(d.low());
      bounds.push_back(d.high());
    }
    // Asserted first, because the loop after it indexes the expected values by the number found.
    ASSERT_EQ(bounds.size(), c.bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i) EXPECT_NEAR(bounds[i], c.bounds[i], 1e-6) << i;
    Tv_ReplaceBySurfInt::emptyWorkerMap(workers);
    api_del_entity(line);
  }
}

TEST_F(LoopClassification, TestLineTangentToACircleCrossesNothing) {
  BodyPtr body(makeSheetWithDiscs(1, 1.0));
  LOOP* disc = loopsOf(facesOf(body.get())[1])[0];
  const struct {
    const char* name;
    double y;
    size_t intervals;
  } cases[] = {{"Tangent", 1.0, 0}, {"Through", 0.0, 1}};
  for (const auto& c : cases) {
    EDGE* line = TopologyBuilder::line(TopologyBuilder::vertex({0, c.y, 0}), TopologyBuilder::vertex({6, c.y, 0}));
    Tv_ReplaceBySurfInt::WorkerMap workers;
    QIRODynamicArray<Gk_Domain> intervals;
    EXPECT_TRUE(xtorv2k::detail::crossingIntervals(line, disc, workers, intervals)) << c.name;
    EXPECT_EQ(static_cast<size_t>(intervals.size()), c.intervals) << c.name;
    if (intervals.size() == 1) {
      EXPECT_NEAR(intervals[0].low(), 2.0, 1e-6);
      EXPECT_NEAR(intervals[0].high(), 4.0, 1e-6);
    }
    Tv_ReplaceBySurfInt::emptyWorkerMap(workers);
    api_del_entity(line);
  }
}

// ---------------------------------------------------------------------------------------------
// Regions, the repair input and the generic step of the agents.

TEST_F(LoopClassification, RegionsMadeFromARegionKeepItsClass) {
  BodyPtr body(makeCone(false));
  FACE* coneFace = firstFace(body.get());
  // A planar region on a cone's face is deliberate: if createRegion chose the class from the
  // surface, the result would be conical and the cast would give null.
  Tv_FaceRegionHandle planar(new Tv_PlanarFaceRegion(coneFace));
  Tv_FaceRegionHandle made = planar->createRegion(coneFace);
  ASSERT_TRUE(made.IsValid());
  EXPECT_NE(dynamic_cast<Tv_PlanarFaceRegion*>(static_cast<Tv_FaceRegion*>(made)), nullptr);
  EXPECT_EQ(made->getShapeCode(), 1u);
  // The new region starts without a tree, so it has to be classified before its loops can be asked
  // about.
  EXPECT_EQ(made->getRoot(), nullptr);
  Tv_FaceRegionHandle empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(static_cast<Tv_FaceRegion*>(empty), nullptr);
}

// A tag is the face's own address under another type, so the same face gives the same tag each
// time and distinct live faces give distinct tags.
Tv_FaceTag* tagOf(FACE* face) { return reinterpret_cast<Tv_FaceTag*>(face); }

TEST_F(LoopClassification, RepairInputLooksUpRegionsAndListsFaces) {
  BodyPtr a(makePlanarSheet({{0, 0, 1, 1, false}}));
  BodyPtr b(makePlanarSheet({{0, 0, 1, 1, false}}));
  BodyPtr c(makePlanarSheet({{0, 0, 1, 1, false}}));
  Tv_FaceTag* fa = tagOf(firstFace(a.get()));
  Tv_FaceTag* fb = tagOf(firstFace(b.get()));
  Tv_FaceTag* fc = tagOf(firstFace(c.get()));
  Tv_FaceRepairInput input;
  Tv_FaceRegionHandle region(new Tv_PlanarFaceRegion(firstFace(a.get())));
  EXPECT_TRUE(input.addRegion(fa, region));
  // A second region under a known tag is refused and the first one stays, as the lookup that
  // follows confirms.
  EXPECT_FALSE(input.addRegion(fa, Tv_FaceRegionHandle(new Tv_PlanarFaceRegion(firstFace(a.get())))));
  EXPECT_TRUE(input.findRegion(fa) == region);
  // The lists are filled in a different order from the one expected of getFaces(): repaired first,
  // then to repair, then unclassified.
  input.getUnclassified().append(fc);
  input.getRepaired().append(fa);
  input.getToRepair().append(fb);
  const QIRODynamicArray<Tv_FaceTag*> faces = input.getFaces();
  ASSERT_EQ(faces.size(), 3);
  EXPECT_EQ(faces[0], fa);
  EXPECT_EQ(faces[1], fb);
  EXPECT_EQ(faces[2], fc);

  RaisedErrors errors;
  // Both lookups give an empty handle for an unknown face. findRegion() does so silently and suits
  // a face that may be missing; regionOf() also raises an error.
  EXPECT_FALSE(input.findRegion(fb).IsValid());
  EXPECT_TRUE(errors.texts.empty());
  EXPECT_FALSE(input.regionOf(fb).IsValid());
  EXPECT_EQ(errors.texts, std::vector<std::string>{"Unknown_Error"});
}

// An agent that repairs the faces it is told to by classifying their regions afresh, and
// records that it ran.
class ReclassifyAgent : public Tv_LoopRepairAgent {
public:
  ReclassifyAgent(std::vector<Tv_FaceTag*> faces, int* runs) : faces_(std::move(faces)), runs_(runs) {}
  bool needsRepair(Tv_FaceTag* face, Tv_FaceRepairInput&) override {
    return std::find(faces_.begin(), faces_.end(), face) != faces_.end();
  }
  // Returns the same face without touching its loops, so whether the face moves to the repaired
  // list rests on the base class's step and the region's classification.
  QIRODynamicArray<Tv_FaceTag*> repairFace(Tv_FaceTag* face, Tv_FaceRepairInput&) override {
    QIRODynamicArray<Tv_FaceTag*> out;
    out.append(face);
    return out;
  }
  // Counts before passing control on, so a run is recorded whatever the base step does. The base
  // step also calls the next agent's repair(), which is how that agent's counter rises.
  bool repair(Tv_FaceRepairInput& input) override {
    ++*runs_;
    return Tv_LoopRepairAgent::repair(input);
  }

private:
  std::vector<Tv_FaceTag*> faces_;
  int* runs_;
};

TEST_F(LoopClassification, GenericStepMovesFacesWithoutProblemsAndStopsWhenNoneAreLeft) {
  BodyPtr good1(makePlanarSheet({{0, 0, 3, 3, false}, {1, 1, 2, 2, true}}));
  BodyPtr bad(makePlanarSheet({{0, 0, 1, 1, false}, {2, 0, 3, 1, false}}));
  BodyPtr good2(makePlanarSheet({{0, 0, 1, 1, false}}));
  std::vector<Tv_FaceTag*> tags;
  Tv_FaceRepairInput input;
  for (BODY* body : {good1.get(), bad.get(), good2.get()}) {
    FACE* face = firstFace(body);
    Tv_FaceRegionHandle region(new Tv_PlanarFaceRegion(face));
    region->classify();
    input.addRegion(tagOf(face), region);
    input.getToRepair().append(tagOf(face));
    tags.push_back(tagOf(face));
  }
  int firstRuns = 0, nextRuns = 0;
  {
    // The bad face stays and the chain goes on to the next agent.
    ReclassifyAgent next({}, &nextRuns);
    // The agent lists its faces as 2, 0, 1, unlike the input's 0, 1, 2, so the order of the
    // repaired list shows which of the two the step follows. The next agent is declared first
    // because it must outlive the one that points to it.
    ReclassifyAgent first({tags[2], tags[0], tags[1]}, &firstRuns);
    first.setNext(&next);
    // True does not mean that all faces were repaired: the bad one, with two top-level loops, is
    // still waiting afterwards.
    EXPECT_TRUE(first.repair(input));
    ASSERT_EQ(input.getRepaired().size(), 2);
    EXPECT_EQ(input.getRepaired()[0], tags[0]);  // candidates in to-repair order
    EXPECT_EQ(input.getRepaired()[1], tags[2]);
    ASSERT_EQ(input.getToRepair().size(), 1);
    EXPECT_EQ(input.getToRepair()[0], tags[1]);
    EXPECT_EQ(nextRuns, 1);
  }
  {
    // Nothing left to repair: the next agent does not run.
    Tv_FaceRepairInput clean;
    Tv_FaceRegionHandle region(new Tv_PlanarFaceRegion(firstFace(good2.get())));
    region->classify();
    clean.addRegion(tags[2], region);
    clean.getToRepair().append(tags[2]);
    // The first block left this at 1, so it is cleared before checking that the next agent stays
    // idle.
    nextRuns = 0;
    ReclassifyAgent next({}, &nextRuns);
    ReclassifyAgent first({tags[2]}, &firstRuns);
    first.setNext(&next);
    EXPECT_TRUE(first.repair(clean));
    EXPECT_TRUE(clean.getToRepair().isEmpty());
    EXPECT_EQ(nextRuns, 0);
  }
}

}  // namespace

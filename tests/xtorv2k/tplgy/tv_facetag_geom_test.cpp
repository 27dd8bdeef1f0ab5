// The face tag's geometry and repair members over small kernel faces whose parameters are known
// in closed form: the unit cylinder band of height 2 (u up the axis, v round it, seam at v = pi),
// the cone of base radius 1 and apex (0, 0, 2) (slant sqrt 5), the rational circle band, the
// torus 3/1. Topology after splits and added loops is judged by the independent body checker.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geom/tv_surface.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirogeometry/Gk_Surface3.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/TopologyBuilder.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_looptag.h"
#include "tplgy/tv_surfacetag.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/APOINT.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/CONE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/VELbox.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/plane.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"

namespace {

using xtorv2k::test::tag;
using namespace xtorv::test;

const double kPi = std::acos(-1.0);
const double kSlant = std::sqrt(5.0);

struct BodyDeleter {
  void operator()(BODY* b) const { api_del_entity(b); }
};
using BodyPtr = std::unique_ptr<BODY, BodyDeleter>;

Tv_FaceTag* faceTag(BODY* body) { return tag<Tv_FaceTag>(firstFace(body)); }

int faceCount(BODY* body) { return static_cast<int>(facesOf(body).size()); }

std::vector<int> loopSizes(FACE* face) {
  std::vector<int> sizes;
  for (LOOP* l : loopsOf(face)) sizes.push_back(coedgeCount(l));
  return sizes;
}

int edgeCount(BODY* body) {
  ENTITY_LIST edges;
  EXPECT_TRUE(api_get_edges(body, edges).ok());
  return edges.count();
}

void expectSound(BODY* body, bool requirePcurves = true) {
  CheckOptions options;
  options.requirePcurves = requirePcurves;
  const std::vector<Fault> faults = checkBody(body, options);
  EXPECT_TRUE(faults.empty()) << describe(faults);
}

void expectDomain(const Gk_Domain& d, double low, double high) {
  EXPECT_NEAR(d.low(), low, 1e-9);
  EXPECT_NEAR(d.high(), high, 1e-9);
}

const Tv_BaseSurface* wrapperOf(const Gk_Surface3Handle& h) {
  const Gk_Surface3* s = h.Get();
  return s == nullptr ? nullptr : dynamic_cast<const Tv_BaseSurface*>(s->getBase().Get());
}

class FaceTagGeom : public xtorv2k::test::CachesEmpty {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    before_ = live_entity_count();
  }
  void TearDown() override {
    test_hook_clear_failures();
    QIROInternalOptionManager::Reset();
    EXPECT_EQ(live_entity_count(), before_) << "entities leaked";
    CachesEmpty::TearDown();
  }
  int before_ = 0;
};

// --- navigation members ----------------------------------------------------------------------

TEST_F(FaceTagGeom, SurfaceAndAddedLoops) {
  
  BodyPtr sheet(makeSquareSheet());
  FACE* face = firstFace(sheet.get());
  Tv_FaceTag* t = faceTag(sheet.get());
  EXPECT_EQ(t->getSurface(), tag<Tv_SurfaceTag>(face->geometry()));
  LOOP* former = face->loop();
  LOOP* added = new LOOP();
  EXPECT_TRUE(t->addLoop(tag<Tv_LoopTag>(added)));
  EXPECT_EQ(face->loop(), added);
  EXPECT_EQ(added->next(), former);
  EXPECT_EQ(added->face(), nullptr);  // the loop's own link is not touched
  // Adding it again, or adding nothing, leaves the chain as it is (no ring).
  EXPECT_TRUE(t->addLoop(tag<Tv_LoopTag>(added)));
  EXPECT_TRUE(t->addLoop(tag<Tv_LoopTag>(former)));
  EXPECT_TRUE(t->addLoop(nullptr));
  EXPECT_EQ(face->loop(), added);
  EXPECT_EQ(added->next(), former);
  EXPECT_EQ(former->next(), nullptr);
  EXPECT_EQ(t->getNumberOfLoops(), 2);
}

// --- span ------------------------------------------------------------------------------------

TEST_F(FaceTagGeom, SpanOfTheLoopsAndItsFallbacks) {
  
  BodyPtr band(makeCylinderBand());
  const Gk_Span span = faceTag(band.get())->getSpan();
  expectDomain(span.getUDomain(), 0.0, 2.0);
  expectDomain(span.getVDomain(), -kPi, kPi);
  EXPECT_TRUE(span.getUDomain().isFinite());

  // When the kernel's block fails, the surface's own range: u along the axis is unbounded.
  test_hook_fail_api_function("getSpan", 1);
  const Gk_Span fallback = faceTag(band.get())->getSpan();
  test_hook_clear_failures();
  EXPECT_FALSE(fallback.getUDomain().isBoundedBelow());
  EXPECT_FALSE(fallback.getUDomain().isBoundedAbove());
  expectDomain(fallback.getVDomain(), -kPi, kPi);

  // A face whose box cannot be bounded (a plane face without loops) falls back the same way.
  BodyPtr sheet(makeSquareSheet());
  FACE* face = firstFace(sheet.get());
  LOOP* loop = face->loop();
  face->set_loop(nullptr);
  const Gk_Span open = faceTag(sheet.get())->getSpan();
  face->set_loop(loop);
  EXPECT_FALSE(open.getUDomain().isFinite());
  EXPECT_FALSE(open.getVDomain().isFinite());

  // Without a surface: the framework's empty span.
  SURFACE* surface = face->geometry();
  surface->add();
  face->set_geometry(nullptr);
  EXPECT_TRUE(faceTag(sheet.get())->getSpan().isEmpty());
  face->set_geometry(surface);
  surface->remove();
}

// --- distance --------------------------------------------------------------------------------

TEST_F(FaceTagGeom, DistanceToTheSurfaceWithAndWithoutGuess) {
  BodyPtr band(makeCylinderBand());
  Tv_FaceTag* t = faceTag(band.get());
  QIROPoint2D uv(-7, -7);
  // Off the face but on the surface's line: the distance is to the surface, not to the face.
  EXPECT_NEAR(t->getDistance(QIROPoint3D(3, 0, 5), nullptr, &uv), 2.0, 1e-9);
  EXPECT_NEAR(uv[0], 5.0, 1e-9);
  EXPECT_NEAR(uv[1], 0.0, 1e-9);
  // A guess a period away picks that branch of v.
  QIROPoint2D guess(1.0, 2 * kPi + 0.1);
  EXPECT_NEAR(t->getDistance(QIROPoint3D(0, 0.5, 1), &guess, &uv), 0.5, 1e-9);
  EXPECT_NEAR(uv[0], 1.0, 1e-9);
  EXPECT_NEAR(uv[1], 2 * kPi + kPi / 2, 1e-9);
  EXPECT_NEAR(t->getDistance(QIROPoint3D(0, -4, 1), nullptr, nullptr), 3.0, 1e-9);

  // Failures give 0.0 and leave the output alone.
  struct Bad {
    const char* name;
    QIROPoint3D point;
    bool failBlock;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Bad bad[] = {{"not a number", QIROPoint3D(nan, 0, 0), false}, {"failed block", QIROPoint3D(3, 0, 1), true}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    QIROPoint2D out(-7, -7);
    if (b.failBlock) test_hook_fail_api_function("getDistance", 1);
    EXPECT_EQ(t->getDistance(b.point, nullptr, &out), 0.0);
    test_hook_clear_failures();
    EXPECT_EQ(out, QIROPoint2D(-7, -7));
  }
  FACE* face = firstFace(band.get());
  SURFACE* surface = face->geometry();
  surface->add();
  face->set_geometry(nullptr);
  QIROPoint2D out(-7, -7);
  EXPECT_EQ(t->getDistance(QIROPoint3D(3, 0, 1), nullptr, &out), 0.0);
  EXPECT_EQ(out, QIROPoint2D(-7, -7));
  face->set_geometry(surface);
  surface->remove();
}

// --- surfaces --------------------------------------------------------------------------------

TEST_F(FaceTagGeom, OwnSurfaceSenseAndSpan) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool forward;
  };
  const Case cases[] = {{"forward face", makeUnitBlock, true}, {"reversed face", makeReversedBlock, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    Tv_FaceTag* t = faceTag(body.get());
    ASSERT_EQ(t->isForward(), c.forward);
    const Gk_Surface3Handle wrapped = t->wrappedSurface();
    const Gk_Surface3Handle own = t->GetSurface();
    ASSERT_NE(wrapped.Get(), nullptr);
    ASSERT_NE(own.Get(), nullptr);
    EXPECT_EQ(wrapped->isForward(), c.forward);
    EXPECT_TRUE(own->isForward());
    EXPECT_EQ(wrapperOf(own)->getTag(), t->getSurface());
    EXPECT_FALSE(own->getMap().isCross());
    // A plane reaches the framework exactly: wrapped over its own range.
    EXPECT_TRUE(wrapperOf(own)->wrappedSpan().isEmpty());
    EXPECT_TRUE(wrapperOf(wrapped)->wrappedSpan().isEmpty());
  }

  // An elliptic cylinder reaches it only approximated: wrapped over the face's span.
  BodyPtr band(makeCylinderBand());
  FACE* face = firstFace(band.get());
  face->set_geometry(new CONE(cone(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 0.5, 0.0, 1.0, 1.0)));
  ASSERT_EQ(tag<Tv_SurfaceTag>(face->geometry())->typeId(), Gk_SurfaceType3::Unknown);
  const Gk_Span span = wrapperOf(faceTag(band.get())->GetSurface())->wrappedSpan();
  expectDomain(span.getUDomain(), 0.0, 2.0);
  expectDomain(span.getVDomain(), -kPi, kPi);

  }

// The flat patch [0, 1]^2 at height z as a B-spline.
bs3_surface flatPatch(double z) {
  const VELposition pts[4] = {VELposition(0, 0, z), VELposition(0, 1, z), VELposition(1, 0, z), VELposition(1, 1, z)};
  const double knots[4] = {0, 0, 1, 1};
  return bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, pts, nullptr, 0.0, 4, knots, 4, knots, 0.0);
}

TEST_F(FaceTagGeom, OffsetSurfacesAreWrappedOverTheFaceUnlessTheirBaseIsASpline) {
  // The square sheet's loops give the span [0, 1]^2 whatever surface the face is put on.
  const plane flat(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(1, 0, 0), 0);
  const spline flatSpline(flatPatch(0.0), 0.0);
  struct Case {
    const char* name;
    const surface* progenitor;
    bool faceSpan;
  };
  const Case cases[] = {{"offset of a plane", &flat, true}, {"offset of a spline", &flatSpline, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr sheet(makeSquareSheet());
    FACE* face = firstFace(sheet.get());
    face->set_geometry(new SPLINE(spline(new off_spl_sur(c.progenitor, 0.5), flatPatch(0.5), 0.0)));
    ASSERT_EQ(tag<Tv_SurfaceTag>(face->geometry())->typeId(), Gk_SurfaceType3::Offset);
    const Gk_Span span = wrapperOf(faceTag(sheet.get())->wrappedSurface())->wrappedSpan();
    EXPECT_EQ(span.isEmpty(), !c.faceSpan);
    if (c.faceSpan) {
      expectDomain(span.getUDomain(), 0.0, 1.0);
      expectDomain(span.getVDomain(), 0.0, 1.0);
    }
  }
}

TEST_F(FaceTagGeom, AnalyticSurfaceKeptBesideTheFace) {
  BodyPtr body(makeReversedBlock());
  FACE* face = firstFace(body.get());
  Tv_FaceTag* t = faceTag(body.get());
  // Without the attribute: empty handles, although the face has a surface.
  EXPECT_EQ(t->GetSurfaceAnalytic().Get(), nullptr);
  EXPECT_EQ(t->wrappedSurface2().Get(), nullptr);

  SURFACE* sphere = new SPHERE(VELposition(0, 0, 0), 2.0);
  ASSERT_TRUE(QIROTorvBRepAttribTransfer::setAnalyticSurface(face, sphere));
  ASSERT_TRUE(api_add_generic_named_attribute(face, "ATTRIB_XTORV_ANALYTIC_SURFACE", 1).ok());
  const Gk_Surface3Handle own = t->GetSurfaceAnalytic();
  ASSERT_NE(own.Get(), nullptr);
  EXPECT_TRUE(own->isForward());
  EXPECT_EQ(wrapperOf(own)->getTag(), tag<Tv_SurfaceTag>(sphere));
  EXPECT_TRUE(wrapperOf(own)->wrappedSpan().isEmpty());
  ATTRIB_GEN_NAME* marker = nullptr;
  ASSERT_TRUE(api_find_named_attribute(face, "ATTRIB_XTORV_ANALYTIC_SURFACE", marker).ok());
  EXPECT_EQ(marker, nullptr);
  ENTITY* held = nullptr;
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::getAnalyticSurface(face, held));
  EXPECT_EQ(held, sphere);
  const Gk_Surface3Handle wrapped = t->wrappedSurface2();
  ASSERT_NE(wrapped.Get(), nullptr);
  EXPECT_FALSE(wrapped->isForward());
}

// --- periodic splitting ----------------------------------------------------------------------

BODY* coneWithApexLoop() { return makeCone(true); }

struct PeriodicCase {
  const char* name;
  BODY* (*make)();
  bool splitAnalytic;
  bool changes;
  int faces;
  std::vector<int> loops;  // coedges per loop of the first face
  int edges;
  // Points where the new edges must lie (the middle of an edge's range), saying where the
  // splits were made.
  std::vector<VELposition> edgeMiddles;
};

bool hasEdgeMiddleAt(BODY* body, const VELposition& p) {
  ENTITY_LIST edges;
  EXPECT_TRUE(api_get_edges(body, edges).ok());
  for (int i = 0; i < edges.count(); ++i) {
    const EDGE* e = static_cast<const EDGE*>(edges[i]);
    if (e->geometry() == nullptr) continue;
    const VELposition m = e->geometry()->equation().eval_position(e->curve_param(e->param_range().mid_pt()));
    if ((m - p).len() < 1e-6) return true;
  }
  return false;
}

TEST_F(FaceTagGeom, PeriodicSplittingInEachDirection) {
  const PeriodicCase cases[] = {
      // Analytic surfaces are left alone unless asked, whatever their periodicity.
      {"cone, analytic kept", coneWithApexLoop, false, false, 2, {1, 1}, 2, {}},
      {"torus, analytic kept", makeTorus, false, false, 1, {}, 0, {}},
      // Periodic in v only: split at the highest v of the box, where the base circle's vertex
      // is, joining base and apex loops through a seam.
      {"cone in v", coneWithApexLoop, true, true, 2, {4}, 3, {VELposition(-0.5, 0, 1)}},
      // The seam of the cylinder side lies at its highest v already.
      {"cylinder at its seam", makeFullCylinder, true, false, 3, {4}, 3, {}},
      // Periodic in u only (a spline, split whatever the flag): once, at the middle u.
      {"spline band in u", makeSplineBand, false, true, 2, {4}, 6, {VELposition(-1, 0, 0.5)}},
      // Both: v first at the highest v, then u at the middle u of the box read before either;
      // the first split's vertex lies at that middle u, so no edge is split again.
      {"torus in v then u", makeTorus, true, true, 1, {4}, 2, {VELposition(-2, 0, 0), VELposition(4, 0, 0)}},
      // Refused by the kernel: the face stays as it was.
      {"whole sphere", makeSphere, true, false, 1, {}, 0, {}},
      {"plane", makeSquareSheet, true, false, 1, {4}, 4, {}},
  };
  for (const PeriodicCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    const std::string before = modelText(body.get());
    faceTag(body.get())->processForPeriodicity(c.splitAnalytic);
    EXPECT_EQ(modelText(body.get()) != before, c.changes);
    EXPECT_EQ(faceCount(body.get()), c.faces);
    EXPECT_EQ(loopSizes(firstFace(body.get())), c.loops);
    EXPECT_EQ(edgeCount(body.get()), c.edges);
    for (const VELposition& p : c.edgeMiddles) {
      EXPECT_TRUE(hasEdgeMiddleAt(body.get(), p)) << "no edge through " << p.x() << " " << p.y() << " " << p.z();
    }
    expectSound(body.get());
  }
  }

// Three quarters of the spline band, u in [0, 3 pi / 2] and v in [0, 1]: the middle u of its box,
// 3 pi / 4, is away from the middle pi of its surface's range.
BODY* makeThreeQuarterSplineBand() {
  BodyPtr whole(makeSplineBand());
  const spline& eq = static_cast<const spline&>(firstFace(whole.get())->geometry()->equation());
  SPLINE* surface = new SPLINE(eq);
  const double end = 1.5 * kPi;
  const VELinterval arc(0.0, end);
  const VELinterval up(0.0, 1.0);
  VERTEX* lowStart = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 0)));
  VERTEX* lowEnd = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(end, 0)));
  VERTEX* highStart = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(0, 1)));
  VERTEX* highEnd = TopologyBuilder::vertex(eq.eval_position(VELpar_pos(end, 1)));
  std::unique_ptr<curve> lowCircle(eq.u_param_line(0.0));
  std::unique_ptr<curve> highCircle(eq.u_param_line(1.0));
  std::unique_ptr<curve> startLine(eq.v_param_line(0.0));
  std::unique_ptr<curve> endLine(eq.v_param_line(end));
  EDGE* low = TopologyBuilder::edge(lowStart, lowEnd, make_curve(*lowCircle), FORWARD, &arc);
  EDGE* high = TopologyBuilder::edge(highStart, highEnd, make_curve(*highCircle), FORWARD, &arc);
  EDGE* first = TopologyBuilder::edge(lowStart, highStart, make_curve(*startLine), FORWARD, &up);
  EDGE* last = TopologyBuilder::edge(lowEnd, highEnd, make_curve(*endLine), FORWARD, &up);
  FACE* face = TopologyBuilder::face(surface, FORWARD,
                                     {{{low, FORWARD, VELpar_pos(0, 0), std::nullopt},
                                       {last, FORWARD, VELpar_pos(end, 0), std::nullopt},
                                       {high, REVERSED, VELpar_pos(end, 1), std::nullopt},
                                       {first, REVERSED, VELpar_pos(0, 1), std::nullopt}}});
  return TopologyBuilder::body({face}, true);
}

TEST_F(FaceTagGeom, PeriodicSplittingUsesTheSurfaceRangeWhenTheBoxFails) {
  // The band of three quarters is cut at its box's middle u = 3 pi / 4 ...
  const VELposition atBoxMiddle(-std::sqrt(0.5), std::sqrt(0.5), 0.5);
  const VELposition atRangeMiddle(-1.0, 0.0, 0.5);
  BodyPtr control(makeThreeQuarterSplineBand());
  expectSound(control.get());
  faceTag(control.get())->processForPeriodicity(false);
  EXPECT_EQ(faceCount(control.get()), 2);
  EXPECT_TRUE(hasEdgeMiddleAt(control.get(), atBoxMiddle));
  EXPECT_FALSE(hasEdgeMiddleAt(control.get(), atRangeMiddle));

  // ... but when the box's block fails, the whole range [0, 2 pi] stands in and the cut is at
  // its middle u = pi.
  BodyPtr band(makeThreeQuarterSplineBand());
  // The surface tag's analytic test opens no block, so the first block is the box's.
  const long blocks = test_hook_api_block_count();
  ASSERT_FALSE(tag<Tv_SurfaceTag>(firstFace(band.get())->geometry())->isAnalytic());
  ASSERT_EQ(test_hook_api_block_count(), blocks);
  test_hook_fail_nth_api_block(1, 1);
  faceTag(band.get())->processForPeriodicity(false);
  test_hook_clear_failures();
  EXPECT_EQ(faceCount(band.get()), 2);
  EXPECT_TRUE(hasEdgeMiddleAt(band.get(), atRangeMiddle));
  EXPECT_FALSE(hasEdgeMiddleAt(band.get(), atBoxMiddle));
  expectSound(band.get());
}

// --- cone apex -------------------------------------------------------------------------------

BODY* coneWithoutApexLoop() { return makeCone(false); }

TEST_F(FaceTagGeom, WhetherAConeFaceNeedsItsApexLoop) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool needs;
  };
  const Case cases[] = {
      {"cone bounded by its base circle", coneWithoutApexLoop, true},
      {"cone with its apex loop", coneWithApexLoop, false},
      {"cylinder", makeFullCylinder, false},
      {"plane", makeSquareSheet, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPtr body(c.make());
    FACE* face = firstFace(body.get());
    EXPECT_EQ(faceTag(body.get())->NeedsLoopAtConicalFaceApex(), c.needs);
    if (c.needs) {
      // Afterwards the face keeps its box: the base circle's, without the apex.
      ASSERT_NE(face->bound(), nullptr);
      EXPECT_NEAR((face->bound()->low() - VELposition(-1, -1, 0)).len(), 0.0, 1e-9);
      EXPECT_NEAR((face->bound()->high() - VELposition(1, 1, 0)).len(), 0.0, 1e-9);
    }
  }
  // A kept box that holds the apex says the face reaches it already.
  BodyPtr cone(makeCone(false));
  firstFace(cone.get())->set_bound(new VELbox(VELposition(-1, -1, 0), VELposition(1, 1, 2)));
  EXPECT_FALSE(faceTag(cone.get())->NeedsLoopAtConicalFaceApex());
  }

TEST_F(FaceTagGeom, ApexLoopIsAddedWhereItIsMissing) {
  BodyPtr cone(makeCone(false));
  FACE* face = firstFace(cone.get());
  LOOP* base = face->loop();
  Tv_FaceTag* t = faceTag(cone.get());
  t->AddLoopAtConicalFaceApex();
  ASSERT_EQ(loopSizes(face), (std::vector<int>{1, 1}));
  LOOP* apexLoop = face->loop();
  EXPECT_EQ(apexLoop->next(), base);
  EXPECT_EQ(apexLoop->face(), face);
  const COEDGE* c = apexLoop->start();
  EXPECT_EQ(c->next(), c);
  EXPECT_EQ(c->sense(), FORWARD);
  EXPECT_EQ(c->edge()->geometry(), nullptr);
  EXPECT_TRUE(c->edge()->closed());
  EXPECT_NEAR((c->start()->position() - VELposition(0, 0, 2)).len(), 0.0, 1e-12);
  EXPECT_EQ(face->bound(), nullptr);
  expectSound(cone.get(), false);
  // Once there, it is not needed, and not added twice.
  EXPECT_FALSE(t->NeedsLoopAtConicalFaceApex());
  t->AddLoopAtConicalFaceApex();
  EXPECT_EQ(loopSizes(face).size(), 2u);

  // Nothing for faces that do not need it.
  BodyPtr whole(makeCone(true));
  const std::string before = modelText(whole.get());
  faceTag(whole.get())->AddLoopAtConicalFaceApex();
  EXPECT_EQ(modelText(whole.get()), before);
}

TEST_F(FaceTagGeom, ApexLoopSnapsAVertexThatAlmostReachesTheApex) {
  // The cone face bounded by its base circle, with a second loop of one edge without curve on a
  // vertex 5e-6 below the apex: that loop goes round nothing, so the face still needs an apex
  // loop, and its box stops short of the apex.
  BodyPtr cone(makeCone(false));
  FACE* face = firstFace(cone.get());
  VERTEX* near = TopologyBuilder::vertex(VELposition(0, 0, 2 - 5e-6));
  EDGE* edge = new EDGE(near, near, nullptr, FORWARD);
  COEDGE* coedge = new COEDGE(edge, FORWARD, nullptr, nullptr);
  coedge->set_next(coedge);
  coedge->set_previous(coedge);
  LOOP* nearLoop = new LOOP(coedge, nullptr);
  face->loop()->set_next(nearLoop);
  nearLoop->set_face(face);
  Tv_FaceTag* t = faceTag(cone.get());
  ASSERT_TRUE(t->NeedsLoopAtConicalFaceApex());

  t->AddLoopAtConicalFaceApex();
  EXPECT_EQ(loopSizes(face), (std::vector<int>{1, 1}));
  EXPECT_EQ(face->loop()->next(), nearLoop);
  const VELposition apex = static_cast<CONE*>(face->geometry())->def().get_apex();
  EXPECT_EQ(near->position().x(), apex.x());
  EXPECT_EQ(near->position().y(), apex.y());
  EXPECT_EQ(near->position().z(), apex.z());
  EXPECT_TRUE(is_TEDGE(nearLoop->start()->edge()));
  // The kept box now reaches the apex, which settles the question.
  ASSERT_NE(face->bound(), nullptr);
  EXPECT_TRUE(face->bound()->contains(VELposition(0, 0, 2), 0.0));
  EXPECT_FALSE(t->NeedsLoopAtConicalFaceApex());
}

// --- trim and sides --------------------------------------------------------------------------

TEST_F(FaceTagGeom, TrimOnlyWhenTheOptionIsTrue) {
  struct Case {
    const char* name;
    int option;  // -1 missing, else the boolean's value; 2 holds a non-boolean
    bool trimmed;
  };
  const Case cases[] = {{"missing", -1, false}, {"false", 0, false}, {"not a boolean", 2, false}, {"true", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QIROInternalOptionManager::Reset();
    if (c.option == 0 || c.option == 1) {
      QIROInternalOptionManager::SetOption(QIROOptionName::XTorv_TrimFace, QIROValue(c.option == 1));
    } else if (c.option == 2) {
      QIROInternalOptionManager::SetOption(QIROOptionName::XTorv_TrimFace, QIROValue("yes"));
    }
    BodyPtr sheet(makeSquareSheet());
    const std::string before = modelText(sheet.get());
    EXPECT_EQ(faceTag(sheet.get())->trim(), c.trimmed);
    EXPECT_EQ(modelText(sheet.get()) != before, c.trimmed);
    if (c.trimmed) {
      const surface& sf = firstFace(sheet.get())->geometry()->equation();
      EXPECT_NEAR(sf.param_range_u().end_pt(), 1.0, 1e-12);
      EXPECT_NEAR(sf.param_range_v().start_pt(), 0.0, 1e-12);
    }
  }
  // A failing kernel trim reports false.
  QIROInternalOptionManager::SetOption(QIROOptionName::XTorv_TrimFace, QIROValue(true));
  BodyPtr sheet(makeSquareSheet());
  test_hook_fail_api_function("trim", 1);
  EXPECT_FALSE(faceTag(sheet.get())->trim());
}

TEST_F(FaceTagGeom, SingleSidedReportsWhatTheKernelDid) {
  BodyPtr sheet(makeSquareSheet());
  FACE* face = firstFace(sheet.get());
  ASSERT_EQ(face->sides(), DOUBLE_SIDED);
  EXPECT_TRUE(faceTag(sheet.get())->makeSingleSided());
  EXPECT_EQ(face->sides(), SINGLE_SIDED);

  face->set_sides(DOUBLE_SIDED);
  test_hook_fail_api_function("makeSingleSided", 1);
  EXPECT_FALSE(faceTag(sheet.get())->makeSingleSided());
  test_hook_clear_failures();
  EXPECT_EQ(face->sides(), DOUBLE_SIDED);
  }

}  // namespace

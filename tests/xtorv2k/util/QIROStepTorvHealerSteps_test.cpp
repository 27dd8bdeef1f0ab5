// The STEP healer's steps on bodies that need them: vertices off their curves made tolerant,
// parameter curves tested and made anew, edges split at the corners of their curves; each body
// judged by the independent checker and OCCT, its area or volume compared with the one before.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROStepTorvHealer.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/api_tedge.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/skin_spl_sur.h"
#include "veltorv/spline.h"
#include "veltorv/VELtransf.h"
#include "veltorv/SURFACE.h"
#include "veltorv/CURVE.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"
#include "xtorv2k/tplgy/tplgy_test_kit.h"
#include "xtorv2k/util/healing_test_kit.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

using xtorv::test::EdgeUse;
using xtorv::test::TopologyBuilder;
using xtorv2k::test::entityCounts;
using xtorv2k::test::isSound;
using xtorv2k::test::judge;

class StepHealerSteps : public xtorv2k::test::CachesEmpty {
protected:
  void SetUp() override {
    CachesEmpty::SetUp();
    Tv_OptionDoc::Reset();
    QIROInternalOptionManager::Reset();
  }
  void TearDown() override {
    Tv_OptionDoc::Reset();
    QIROInternalOptionManager::Reset();
    CachesEmpty::TearDown();
  }
};

template <class T>
std::vector<T*> all(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(owner, list);
  std::vector<T*> out;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] != nullptr) out.push_back(static_cast<T*>(list[i]));
  }
  return out;
}

int tolerantVertices(BODY* body) {
  int n = 0;
  for (VERTEX* v : all<VERTEX>(body, api_get_vertices)) n += is_TVERTEX(v) ? 1 : 0;
  return n;
}

// A cubic intcurve straight between the corners, passing each inner corner with a kink (a
// knot of full multiplicity there), over [0, number of stretches].
intcurve polyline(const std::vector<VELposition>& corners) {
  std::vector<VELposition> ctrl;
  std::vector<double> knots = {0, 0, 0, 0};
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    for (int j = 0; j < 3; ++j) ctrl.push_back(corners[i] + (corners[i + 1] - corners[i]) * (j / 3.0));
    const double k = static_cast<double>(i + 1);
    for (int r = 0; r < (i + 2 < corners.size() ? 3 : 4); ++r) knots.push_back(k);
  }
  ctrl.push_back(corners.back());
  return intcurve(bs3_curve_from_ctrlpts(3, 0, 0, 0, static_cast<int>(ctrl.size()), ctrl.data(), nullptr, VELresabs,
                                         static_cast<int>(knots.size()), knots.data(), VELresnor),
                  0.0);
}

// The planar sheet at z = 0 bounded below by the polyline edge from (0, 0) to its last corner
// (x1, y1), then by lines up to (x1, 2), across to (0, 2) and down. reversed puts the edge on the
// curve running the other way (sense REVERSED). *kinked receives the polyline edge.
BODY* sheetUnderPolyline(const std::vector<VELposition>& corners, bool reversed, EDGE** kinked) {
  const VELposition last = corners.back();
  VERTEX* a = TopologyBuilder::vertex(corners.front());
  VERTEX* b = TopologyBuilder::vertex(last);
  VERTEX* c = TopologyBuilder::vertex({last.x(), 2, 0});
  VERTEX* d = TopologyBuilder::vertex({0, 2, 0});
  EDGE* edge = nullptr;
  const double n = static_cast<double>(corners.size() - 1);
  if (reversed) {
    intcurve back = polyline(std::vector<VELposition>(corners.rbegin(), corners.rend()));
    const VELinterval range(-n, 0.0);
    edge = TopologyBuilder::edge(a, b, new INTCURVE(back), REVERSED, &range);
  } else {
    const VELinterval range(0.0, n);
    edge = TopologyBuilder::edge(a, b, new INTCURVE(polyline(corners)), FORWARD, &range);
  }
  *kinked = edge;
  FACE* face = TopologyBuilder::face(new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1)), FORWARD,
                                     {{{edge}, {TopologyBuilder::line(b, c)}, {TopologyBuilder::line(c, d)},
                                       {TopologyBuilder::line(d, a)}}});
  return TopologyBuilder::body({face}, true);
}

TEST_F(StepHealerSteps, EdgesSplitAtTheCornersOfTheirCurvesEachOverItsOwnStretch) {
  struct Case {
    const char* name;
    std::vector<VELposition> corners;
    bool reversed;
    bool tolerant;   // the edge made tolerant first
    int curveEdges;  // edges of the bottom after the split
    double area;
    double areaTol;  // a collapsed stretch takes a sliver of the face with it
  };
  const std::vector<VELposition> zigzag = {{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}, {3, 0, 0}};
  const Case cases[] = {
      {"TwoCorners", zigzag, false, false, 3, 5.5, 1e-6},
      {"TwoCornersReversed", zigzag, true, false, 3, 5.5, 1e-6},
      {"TwoCornersTolerant", zigzag, false, true, 3, 5.5, 1e-6},
      {"NoCorner", {{0, 0, 0}, {3, 0, 0}}, false, false, 1, 6.0, 1e-6},
      // A stretch shorter than 1e-4 stays on a plain edge; on a tolerant one it goes, its corner
      // taken into the end vertex.
      {"ShortLastStretch", {{0, 0, 0}, {1, 0, 0}, {3, 0.5, 0}, {3, 0.5 + 5e-5, 0}}, false, false, 3, 5.5, 1e-6},
      {"ShortLastStretchTolerant", {{0, 0, 0}, {1, 0, 0}, {3, 0.5, 0}, {3, 0.5 + 5e-5, 0}}, false, true, 2, 5.5, 3e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EDGE* kinked = nullptr;
    BODY* sheet = sheetUnderPolyline(c.corners, c.reversed, &kinked);
    if (c.tolerant) {
      TEDGE* tolerantEdge = nullptr;
      ASSERT_TRUE(api_replace_edge_with_tedge(kinked, tolerantEdge).ok());
      kinked = tolerantEdge;
    }
    QIROStepTorvHealer::fixCurveG0Errors(kinked);
    EXPECT_EQ(entityCounts(sheet).edges, c.curveEdges + 3);
    EXPECT_TRUE(isSound(sheet));
    EXPECT_NEAR(judge(sheet).area, c.area, c.areaTol);
    // Every bottom edge's curve is its own stretch: its ends are its vertices.
    for (EDGE* e : all<EDGE>(sheet, api_get_edges)) {
      if (e->geometry() == nullptr || e->geometry()->equation().type() != intcurve_type_number) continue;
      const curve& cu = e->geometry()->equation();
      const VELinterval r = cu.param_range();
      const VELposition from = cu.eval_position(r.start_pt()), to = cu.eval_position(r.end_pt());
      const VELposition s = e->sense() == FORWARD ? e->start_pos() : e->end_pos();
      const VELposition t = e->sense() == FORWARD ? e->end_pos() : e->start_pos();
      EXPECT_LT((from - s).len(), 1e-4);
      EXPECT_LT((to - t).len(), 1e-4);
    }
    for (std::size_t i = 1; i + 1 < c.corners.size() && c.curveEdges > 1; ++i) {
      VERTEX* corner = xtorv2k::test::vertexNear(sheet, c.corners[i]);
      ASSERT_NE(corner, nullptr);
      if ((corner->position() - c.corners[i]).len() < 1e-9) {
        EXPECT_TRUE(is_TVERTEX(corner));
      }
    }
    api_del_entity(sheet);
  }
}

TEST_F(StepHealerSteps, EdgesOfMoreThanTwoFacesAndBreaksAtVerticesAreLeftAlone) {
  QIROStepTorvHealer::fixCurveG0Errors(nullptr);
  // A corner within VELresabs of the end vertex makes no split.
  EDGE* kinked = nullptr;
  BODY* sheet = sheetUnderPolyline({{0, 0, 0}, {1, 0, 0}, {3, 0.5, 0}, {3, 0.5 + 1e-7, 0}}, false, &kinked);
  QIROStepTorvHealer::fixCurveG0Errors(kinked);
  EXPECT_EQ(entityCounts(sheet).edges, 2 + 3);
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(sheet);

  EXPECT_FALSE(QIROStepTorvHealer::isCloseInTolerance({0, 0, 0}, nullptr, nullptr));
}

TEST_F(StepHealerSteps, ParametersAreMergeSortedInPlace) {
  QIRODynamicArray<double> params;
  for (double t : {3.0, -1.0, 2.5, 2.5, 0.0, 7.0, -4.0}) params.append(t);
  QIROStepTorvHealer::mergeSortParameters(params, 1, 5);  // the ends stay where they are
  const std::vector<double> expected = {3.0, -1.0, 0.0, 2.5, 2.5, 7.0, -4.0};
  for (int i = 0; i < params.size(); ++i) EXPECT_EQ(params[i], expected[static_cast<std::size_t>(i)]);
}

TEST_F(StepHealerSteps, OnlyVerticesOffTheirEdgeCurvesBecomeTolerant) {
  BODY* block = xtorv::test::makeUnitBlock();
  const double volume = judge(block).volume;
  QIROStepTorvHealer::makeVertTolIfReqd(block, false);
  EXPECT_EQ(tolerantVertices(block), 0);

  // The corner (1, 1, 1) lifted off the two edges that leave it across the top.
  VERTEX* corner = xtorv2k::test::vertexNear(block, {1, 1, 1});
  ASSERT_NE(corner, nullptr);
  corner->geometry()->set_coords({1, 1, 1 + 1e-4});
  QIROStepTorvHealer::makeVertTolIfReqd(block, false);
  EXPECT_EQ(tolerantVertices(block), 1);
  VERTEX* lifted = xtorv2k::test::vertexNear(block, {1, 1, 1});
  EXPECT_TRUE(is_TVERTEX(lifted));
  EXPECT_GE(lifted->get_tolerance(), 1e-4 * 0.99);
  EXPECT_TRUE(isSound(block));
  EXPECT_NEAR(judge(block).volume, volume, 1e-3);
  api_del_entity(block);
  QIROStepTorvHealer::makeVertTolIfReqd(nullptr, true);
}

TEST_F(StepHealerSteps, ParameterCurvesOffTheirEdgesHaveErrorsUntilMadeAnew) {
  BODY* sheet = xtorv::test::makeSquareSheet();
  FACE* face = all<FACE>(sheet, api_get_faces).front();
  COEDGE* coedge = all<COEDGE>(sheet, api_get_coedges).front();
  EXPECT_FALSE(QIROStepTorvHealer::hasPCurveErrors(coedge, face));
  EXPECT_FALSE(QIROStepTorvHealer::hasPCurveErrors(nullptr, face));
  EXPECT_FALSE(QIROStepTorvHealer::hasPCurveErrors(coedge, nullptr));

  struct Case {
    const char* name;
    VELpar_vec shift;
    bool errors;
  };
  const Case cases[] = {{"Within", {VELresabs / 4, 0}, false}, {"Off", {1e-3, 1e-3}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pcurve moved(coedge->geometry()->equation());
    moved.set_offset(moved.offset() + c.shift);
    coedge->set_geometry(new PCURVE(moved));
    EXPECT_EQ(QIROStepTorvHealer::hasPCurveErrors(coedge, face), c.errors);
    QIROStepTorvHealer::regenPCurve(coedge);
    EXPECT_FALSE(QIROStepTorvHealer::hasPCurveErrors(coedge, face));
  }
  // Without a parameter curve there is nothing to test.
  coedge->set_geometry(nullptr);
  EXPECT_FALSE(QIROStepTorvHealer::hasPCurveErrors(coedge, face));
  QIROStepTorvHealer::regenPCurve(coedge);
  EXPECT_NE(coedge->geometry(), nullptr);
  EXPECT_TRUE(isSound(sheet));
  api_del_entity(sheet);
}

// The sheet over [0, 2] x [0, 1] of a spline surface whose u lines run flat from x = 0 to 1 and
// then rise at 45 degrees to (2, y, 1): a tangent break along u = 1 (a triple knot). skin makes the
// spline a skinned one, else an exact B-spline surface.
BODY* kinkedSplineSheet(bool skin) {
  const std::vector<VELposition> profile = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}};
  std::vector<VELposition> ctrl;
  const VELvector across(0, 1, 0);
  std::vector<VELposition> row;
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int j = 0; j < 3; ++j) row.push_back(profile[i] + (profile[i + 1] - profile[i]) * (j / 3.0));
  }
  row.push_back(profile.back());
  for (const VELposition& p : row) {
    ctrl.push_back(p);
    ctrl.push_back(p + across);
  }
  const double ku[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  const double kv[] = {0, 0, 1, 1};
  bs3_surface net = bs3_surface_from_ctrlpts(3, 0, 0, 0, static_cast<int>(row.size()), 1, 0, 0, 0, 2, ctrl.data(),
                                             nullptr, VELresabs, 11, ku, 4, kv, bs3_surface_knottol());
  SPLINE* surface = new SPLINE(skin ? spline(new skin_spl_sur(), net) : spline(net));
  VERTEX* a = TopologyBuilder::vertex(profile.front());
  VERTEX* b = TopologyBuilder::vertex(profile.back());
  VERTEX* c = TopologyBuilder::vertex(profile.back() + across);
  VERTEX* d = TopologyBuilder::vertex(profile.front() + across);
  const VELinterval range(0.0, 2.0);
  std::vector<VELposition> far;
  for (const VELposition& p : profile) far.push_back(p + across);
  EDGE* near = TopologyBuilder::edge(a, b, new INTCURVE(polyline(profile)), FORWARD, &range);
  EDGE* back = TopologyBuilder::edge(d, c, new INTCURVE(polyline(far)), FORWARD, &range);
  FACE* face = TopologyBuilder::face(surface, FORWARD,
                                     {{{near}, {TopologyBuilder::line(b, c)}, {back, REVERSED},
                                       {TopologyBuilder::line(d, a)}}});
  return TopologyBuilder::body({face}, true);
}

TEST_F(StepHealerSteps, SplineFacesAreCutAlongTheirTangentBreaksUnlessExactOnesAreSkipped) {
  struct Case {
    const char* name;
    bool skin, skipExact;
    int faces;
  };
  const Case cases[] = {{"ExactSkipped", false, true, 1},
                        {"ExactCut", false, false, 2},
                        {"SkinnedCutEvenWhenExactOnesAreSkipped", true, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* sheet = kinkedSplineSheet(c.skin);
    const double area = judge(sheet).area;
    EXPECT_NEAR(area, 1.0 + std::sqrt(2.0), 1e-6);
    QIROStepTorvHealer::splitG1DiscFaces(asTag<Tv_BodyTag>(sheet), c.skipExact);
    EXPECT_EQ(entityCounts(sheet).faces, c.faces);
    EXPECT_TRUE(isSound(sheet));
    EXPECT_NEAR(judge(sheet).area, area, 1e-6);
    api_del_entity(sheet);
  }
  // A body without spline faces is left as it was.
  BODY* block = xtorv::test::makeUnitBlock();
  QIROStepTorvHealer::splitG1DiscFaces(asTag<Tv_BodyTag>(block), false);
  EXPECT_EQ(entityCounts(block).faces, 6);
  EXPECT_EQ(tolerantVertices(block), 0);
  api_del_entity(block);
  QIROStepTorvHealer::splitG1DiscFaces(nullptr, false);
}

std::vector<BODY*> kernelBodies(const QIRODynamicArray<Tv_BodyTag*>& out) {
  std::vector<BODY*> bodies;
  for (int i = 0; i < out.size(); ++i) bodies.push_back(asEntity<BODY>(out[i]));
  return bodies;
}

// The whole sequence on bodies that each need some of its steps: what comes out is sound by both
// judges, keeps the volume or area, and holds the body itself.
TEST_F(StepHealerSteps, TheSequenceLeavesSoundBodiesOfTheSameSize) {
  struct Case {
    const char* name;
    BODY* (*make)();
    bool splitAll;  // SplitAllNonG1ContinuousFaces
    int faces;      // faces of the healed body
    double volume, area;
  };
  const Case cases[] = {
      {"SoundBlock", [] { return xtorv::test::makeUnitBlock(); }, false, 6, 1.0, 6.0},
      {"CornerOffItsEdges",
       [] {
         BODY* block = xtorv::test::makeUnitBlock();
         xtorv2k::test::vertexNear(block, {1, 1, 1})->geometry()->set_coords({1, 1, 1 + 1e-4});
         return block;
       },
       false, 6, 1.0, 6.0},
      {"KinkedEdge",
       [] {
         EDGE* kinked = nullptr;
         return sheetUnderPolyline({{0, 0, 0}, {1, 0, 0}, {2, 0.5, 0}, {3, 0, 0}}, false, &kinked);
       },
       false, 1, 0.0, 5.5},
      {"KinkedExactSplineKeptWhole", [] { return kinkedSplineSheet(false); }, false, 1, 0.0, 1.0 + std::sqrt(2.0)},
      {"KinkedExactSplineCut", [] { return kinkedSplineSheet(false); }, true, 2, 0.0, 1.0 + std::sqrt(2.0)},
      {"KinkedSkinnedSplineCut", [] { return kinkedSplineSheet(true); }, false, 2, 0.0, 1.0 + std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    if (c.splitAll) Tv_OptionDoc::Set("SplitAllNonG1ContinuousFaces", QIROValue(true));
    BODY* body = c.make();
    QIRODynamicArray<Tv_BodyTag*> out;
    EXPECT_EQ(QIROStepTorvHealer::xisostd_heal_body(asTag<Tv_BodyTag>(body), out, true), 1);
    const std::vector<BODY*> bodies = kernelBodies(out);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies.front(), body);
    EXPECT_EQ(entityCounts(body).faces, c.faces);
    // Coedges on planes keep no parameter curve unless tolerant; those on splines have one.
    for (COEDGE* coedge : all<COEDGE>(body, api_get_coedges)) {
      const FACE* face = coedge->loop() != nullptr ? coedge->loop()->face() : nullptr;
      if (face == nullptr || coedge->edge()->geometry() == nullptr) continue;
      const bool spline = face->geometry()->equation().type() == spline_type_number;
      if (spline || is_TCOEDGE(coedge)) EXPECT_NE(coedge->geometry(), nullptr);
      else EXPECT_EQ(coedge->geometry(), nullptr);
    }
    // OCCT needs every parameter curve: the kernel's own are added for its judgement.
    ASSERT_TRUE(sg_add_pcurves_to_entity(body, false).ok());
    EXPECT_TRUE(isSound(body));
    const xtorv2k::test::Verdict verdict = judge(body);
    EXPECT_NEAR(verdict.volume, c.volume, 1e-6);
    EXPECT_NEAR(verdict.area, c.area, 1e-6);
    api_del_entity(body);
  }
  QIRODynamicArray<Tv_BodyTag*> none;
  EXPECT_EQ(QIROStepTorvHealer::xisostd_heal_body(nullptr, none, true), 0);
  EXPECT_EQ(none.size(), 0);
}

// A wire of three straight edges whose middle line misses its end vertex by 0.01.
BODY* faultyWire() {
  VERTEX* v[4] = {TopologyBuilder::vertex({0, 0, 0}), TopologyBuilder::vertex({1, 0, 0}),
                  TopologyBuilder::vertex({1, 1, 0}), TopologyBuilder::vertex({2, 1, 0})};
  const VELinterval range(0.0, 1.0);
  EDGE* edges[3] = {TopologyBuilder::line(v[0], v[1]),
                    TopologyBuilder::edge(v[1], v[2], new STRAIGHT(VELposition(1.01, 0, 0), VELunit_vector(0, 1, 0)),
                                          FORWARD, &range),
                    TopologyBuilder::line(v[2], v[3])};
  BODY* body = nullptr;
  api_make_ewire(3, edges, body);
  return body;
}

// The torus R = 1, r = 2 about z: where R + 2 cos u < 0 it is the inner sheet an apple draws
// from the opposite half-plane (a screw head's dome lies on such a sheet).
const torus kApple(VELposition(), VELunit_vector(0, 0, 1), 1.0, 2.0);

// The quad sheet on the apple's inner sheet between the parameter lines u = 2.4, 2.8 and v = 0, 1.
// lift moves the curve of the edge along u = 2.4 up the axis by that much (its vertices stay).
BODY* appleQuad(double lift) {
  const double u1 = 2.4, u2 = 2.8, v1 = 0.0, v2 = 1.0;
  VERTEX* a = TopologyBuilder::vertex(kApple.eval_position({u1, v1}));
  VERTEX* b = TopologyBuilder::vertex(kApple.eval_position({u1, v2}));
  VERTEX* c = TopologyBuilder::vertex(kApple.eval_position({u2, v2}));
  VERTEX* d = TopologyBuilder::vertex(kApple.eval_position({u2, v1}));
  std::unique_ptr<curve> lower(kApple.v_param_line(u1));
  *lower *= translate_transf(VELvector(0, 0, lift));
  std::unique_ptr<curve> upper(kApple.v_param_line(u2));
  std::unique_ptr<curve> left(kApple.u_param_line(v1));
  std::unique_ptr<curve> right(kApple.u_param_line(v2));
  const VELinterval vs(v1, v2), us(u1, u2), backV(-v2, -v1), backU(-u2, -u1);
  EDGE* ab = TopologyBuilder::edge(a, b, make_curve(*lower), FORWARD, &vs);
  EDGE* bc = TopologyBuilder::edge(b, c, make_curve(*right), FORWARD, &us);
  EDGE* cd = TopologyBuilder::edge(c, d, make_curve(*upper), REVERSED, &backV);
  EDGE* da = TopologyBuilder::edge(d, a, make_curve(*left), REVERSED, &backU);
  FACE* face = TopologyBuilder::face(make_surface(kApple), FORWARD, {{{ab}, {bc}, {cd}, {da}}});
  return TopologyBuilder::body({face}, true);
}

// The unit block with the curve of its edge from (1, 0, 1) to (1, 1, 1) moved up by lift.
BODY* blockWithEdgeLifted(double lift) {
  BODY* block = xtorv::test::makeUnitBlock();
  EDGE* edge = xtorv2k::test::edgeNear(block, {1, 0.5, 1});
  const straight& line = static_cast<const straight&>(edge->geometry()->equation());
  straight moved(line);
  moved *= translate_transf(VELvector(0, 0, lift));
  edge->set_geometry(make_curve(moved), true);
  return block;
}

// The distance of a point from the whole apple, both sheets.
double offApple(const VELposition& p) {
  const double axial = p.z(), radial = std::hypot(p.x(), p.y());
  return std::min(std::fabs(std::hypot(radial - 1.0, axial) - 2.0), std::fabs(std::hypot(radial + 1.0, axial) - 2.0));
}

TEST_F(StepHealerSteps, EdgesOffTheirFacesBecomeTolerantByTheirGapAndTheOthersStayPrecise) {
  struct Case {
    const char* name;
    BODY* (*make)(double lift);
    double lift;
    VELposition liftedNear;  // near the middle of the lifted edge (lift 0: none is)
  };
  const VELposition appleEdge = kApple.eval_position({2.4, 0.5});
  const Case cases[] = {
      {"BlockOnItsFaces", blockWithEdgeLifted, 0.0, {}},
      {"BlockEdgeLifted", blockWithEdgeLifted, 3e-4, {1, 0.5, 1}},
      {"BlockEdgeLiftedFar", blockWithEdgeLifted, 3e-3, {1, 0.5, 1}},
      {"AppleInnerSheetOnIt", appleQuad, 0.0, {}},
      {"AppleInnerSheetEdgeLifted", appleQuad, 3e-4, appleEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make(c.lift);
    // As the import leaves analytic faces: without parameter curves.
    ASSERT_TRUE(sg_rm_pcurves_from_entity(body, 0, 0, 1).ok());
    QIRODynamicArray<Tv_BodyTag*> out;
    ASSERT_EQ(QIROStepTorvHealer::xisostd_heal_body(asTag<Tv_BodyTag>(body), out, true), 1);
    const EDGE* lifted = c.lift > 0.0 ? xtorv2k::test::edgeNear(body, c.liftedNear) : nullptr;
    for (EDGE* edge : all<EDGE>(body, api_get_edges)) {
      if (edge != lifted) {
        EXPECT_FALSE(is_TEDGE(edge)) << "an edge on its faces made tolerant, tolerance " << edge->get_tolerance();
        continue;
      }
      ASSERT_TRUE(is_TEDGE(edge));
      // The curve's ends lie the lift from their vertices; the curve itself at most that far off.
      EXPECT_NEAR(edge->get_tolerance(), c.lift, 0.02 * c.lift);
      for (COEDGE* coedge : all<COEDGE>(edge, api_get_coedges)) {
        EXPECT_TRUE(is_TCOEDGE(coedge));
        EXPECT_TRUE(xtorv2k::test::pcurveSpansCoedge(coedge, edge->get_tolerance()));
      }
    }
    if (c.make == appleQuad && lifted != nullptr) {
      const curve& cu = lifted->geometry()->equation();
      EXPECT_GT(offApple(cu.eval_position(0.5)), 0.5 * c.lift);
    }
    ASSERT_TRUE(sg_add_pcurves_to_entity(body, false).ok());
    // The tests' bridge into OCCT takes no torus with apexes: the checker judges those alone.
    if (c.make == appleQuad) EXPECT_EQ(judge(body).checkerFaults, "");
    else EXPECT_TRUE(isSound(body));
    api_del_entity(body);
  }
}

TEST_F(StepHealerSteps, WireBodiesAreKeptWholeWhenTheFrameworkSaysSoAndNothingIsLost) {
  struct Case {
    const char* name;
    const char* option;  // set to false; null sets nothing
  };
  const Case cases[] = {{"ExplosionAllowed", nullptr},
                        {"Class2WiresKept", QIROOptionName::XIsoStd_Import_Explode_Class2Wires},
                        {"Class3WiresKept", QIROOptionName::XIsoStd_Import_Explode_Class3Wires}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QIROInternalOptionManager::Reset();
    if (c.option != nullptr) QIROInternalOptionManager::SetOption(QIROString(c.option), QIROValue(false));
    BODY* wire = faultyWire();
    QIRODynamicArray<Tv_BodyTag*> out;
    EXPECT_EQ(QIROStepTorvHealer::xisostd_heal_body(asTag<Tv_BodyTag>(wire), out, true), 1);
    const std::vector<BODY*> bodies = kernelBodies(out);
    if (c.option != nullptr) {
      ASSERT_EQ(bodies.size(), 1u);
      EXPECT_EQ(bodies.front(), wire);
    }
    ASSERT_FALSE(bodies.empty());
    int edges = 0;
    for (BODY* b : bodies) {
      ASSERT_TRUE(is_live_entity(b));
      edges += entityCounts(b).edges;
    }
    EXPECT_EQ(edges, 3);
    for (BODY* b : bodies) api_del_entity(b);
  }
}

TEST_F(StepHealerSteps, DistanceOfTwoPositions) {
  EXPECT_EQ(QIROStepTorvHealer::getDistance({1, 2, 3}, {1, 2, 3}), 0.0);
  EXPECT_DOUBLE_EQ(QIROStepTorvHealer::getDistance({0, 0, 0}, {3, 4, 12}), 13.0);
}

}  // namespace

// Trimmed faces from table-driven sources: the contours' rings of coedges (a side laid backwards,
// a loop of one closed curve, a loop that collapses into a point), the edges' attributes and
// events through the curve-source map, the loops' events and attributes, and faces whose curves
// lie off their surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qirocommon/QIROWarningEvent.h"
#include "qirobase/QIROValue.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_stitchce.h"
#include "support/events/EventRecorder.h"
#include "support/kernel/BodyChecker.h"
#include "support/kernel/OcctBody.h"
#include "support/kernel/TopologyLists.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/VERTEX.h"
#include "xtorv2k/stitch/stitch_source_kit.h"
#include "xtorv2k/stitch/stitch_test_kit.h"

namespace {

using namespace xtorv2k::test;
using xtorv::test::SourceKind;
using xtorv::test::SourceModel;
using xtorv::test::Vec3;
using xtorv::test::loopsOf;
using xtorv2k::detail::asEntity;

class TrimmedFace : public StitchCreatorTest {
protected:
  // The faces the trim-face control makes of the source's first face.
  std::vector<FACE*> trim(const StitchSource& source) {
    Tv_BaseStitchCreator creator(Tv_CocoonTagHandle(), &context_, nullptr);
    std::vector<FACE*> faces;
    for (Tv_FaceTag* t : creator.CreateSheets(source.face(0), source.exporter.Get())) faces.push_back(asEntity<FACE>(t));
    return faces;
  }
};

const std::vector<Vec3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

SourceModel squareSheet() {
  SourceModel m;
  addPolygonLoop(m, addPlanarSheet(m), kSquare);
  return m;
}

std::vector<Vec3> square(double x0, double y0, double x1, double y1, bool clockwise) {
  if (clockwise) return {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// The edges of the face in loop order.
std::vector<EDGE*> edgesOf(FACE* f) {
  std::vector<EDGE*> edges;
  for (LOOP* l : loopsOf(f)) {
    for (COEDGE* c : ringOf(l)) edges.push_back(c->edge());
  }
  return edges;
}

struct RingCase {
  const char* name;
  SourceModel (*make)();
  std::vector<int> coedges;  // per loop
  int reversedEdges;
  double area;
};

TEST_F(TrimmedFace, EachLoopBecomesOneRingOfCoedgesOnSharedVertices) {
  const RingCase cases[] = {
      {"a square", squareSheet, {4}, 0, 1.0},
      // The second side's line runs from its end back to its start, and nothing else tells the
      // way: its start touches the next side's start, so its edge is turned round.
      {"a square with a side laid backwards",
       [] {
         SourceModel m = squareSheet();
         m.curves[1].line = xtorv::test::SourceLine{{1, 1, 0}, {0, -1, 0}};
         m.coedges[1].pcurve = -1;
         return m;
       },
       {4}, 1, 1.0},
      {"a disc bounded by one closed circle",
       [] {
         SourceModel m;
         addCircleLoop(m, addPlanarSheet(m), 1.0);
         return m;
       },
       {1}, 0, 3.14159265358979323846},
      {"a square with a square hole",
       [] {
         SourceModel m;
         const int face = addPlanarSheet(m);
         addPolygonLoop(m, face, square(0, 0, 3, 3, false));
         addPolygonLoop(m, face, square(1, 1, 2, 2, true));
         return m;
       },
       {4, 4}, 0, 8.0},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    StitchSource source(c.make());
    const std::vector<FACE*> faces = trim(source);
    ASSERT_EQ(faces.size(), 1u);
    std::vector<int> coedges;
    for (LOOP* l : loopsOf(faces[0])) coedges.push_back(static_cast<int>(ringOf(l).size()));
    EXPECT_EQ(coedges, c.coedges);
    int reversed = 0;
    for (EDGE* e : edgesOf(faces[0])) reversed += e->sense() == REVERSED ? 1 : 0;
    EXPECT_EQ(reversed, c.reversedEdges);
    // One vertex between each two consecutive edges, none more: a one-edge loop closes on its own.
    int total = 0;
    for (int n : c.coedges) total += n;
    EXPECT_EQ(distinctVertices(faces), total);
    BODY* sheet = own(sheetOf(faces));
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
    const xtorv::test::OcctBody occt(sheet);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_TRUE(occt.valid());
    EXPECT_NEAR(occt.area(), c.area, 1e-6 * c.area);
  }
}

TEST_F(TrimmedFace, ALoopThatCollapsesIntoAPointBecomesOneCoedgeOnACurvelessEdge) {
  // The unit sphere's face with one loop along its north pole: a parameter curve across the
  // longitudes at latitude pi / 2, and no 3D curve.
  constexpr double kPi = 3.14159265358979323846;
  SourceModel m;
  const int shell = m.add2DShell(m.addBody());
  xtorv::test::SourceSurface ball;
  ball.type = 4;
  ball.sphere = xtorv::test::SourceSphere{1.0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const int face = m.addFace(shell, m.addSurface(ball), true);
  const int loop = m.addLoop(face);
  const int pole = m.addVertex(m.addPoint({0, 0, 1}));
  const int edge = m.addEdge(pole, pole, -1, true, {0.0, 1.0});
  xtorv::test::SourcePCurve across;
  xtorv::test::SourceNurbs nurbs;
  nurbs.degree = 1;
  nurbs.controlPoints = {kPi, kPi / 2, -kPi, kPi / 2};
  nurbs.knots = {0.0, 1.0};
  nurbs.multiplicities = {2, 2};
  across.nurbs = nurbs;
  m.addCoedge(loop, edge, true, m.addPCurve(across), {0.0, 1.0});
  StitchSource source(m);
  const std::vector<FACE*> faces = trim(source);
  ASSERT_EQ(faces.size(), 1u);
  own(faces[0]);
  const std::vector<LOOP*> loops = loopsOf(faces[0]);
  ASSERT_EQ(loops.size(), 1u);
  const std::vector<COEDGE*> ring = ringOf(loops[0]);
  ASSERT_EQ(ring.size(), 1u);
  EDGE* e = ring[0]->edge();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->geometry(), nullptr);
  EXPECT_EQ(ring[0]->next(), ring[0]);
  ASSERT_NE(e->start(), nullptr);
  EXPECT_EQ(e->start(), e->end());
  EXPECT_LT((e->start()->position() - VELposition(0, 0, 1)).len(), 1e-9);
}

struct MapCase {
  const char* name;
  bool attributes;  // TransferAttribute
  int pid;          // TransferAttributePID
  bool named;       // edges made on their source edges' curves take the source names
  bool identified;  // and their product ids
  bool events;      // and fire their end-translate events
};

// The square's edges carry names and product ids. Its first side bends at a sharp corner at
// (0.5, -0.2), which cuts it into two edges (SplitAtG1Disc on): the part after the corner stays
// on the side's own curve and keeps its entry in the map, the part before it is a new curve and
// has none. The third side's 3D curve is missing, so that its edge gets one rebuilt from its
// parameter curve, which no source edge gave.
TEST_F(TrimmedFace, EdgesTakeTheirSourceEdgesAttributesAndEventsThroughTheCurveSourceMap) {
  const MapCase cases[] = {
      {"attributes", true, 0, true, false, true},
      {"attributes and product ids", true, 2, true, true, true},
      // The map is filled only while attributes are transferred.
      {"product ids alone", false, 2, false, false, false},
      {"neither", false, 0, false, false, false},
  };
  // The source edge of each kernel edge in loop order, -1 for none.
  const int sourceOf[5] = {-1, 0, 1, -1, 3};
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set("TransferAttribute", QIROValue(c.attributes));
    Tv_OptionDoc::Set("TransferAttributePID", QIROValue(c.pid));
    Tv_OptionDoc::Set("SplitAtG1Disc", QIROValue(true));
    SourceModel m = squareSheet();
    for (std::size_t i = 0; i < m.edges.size(); ++i) {
      m.edges[i].attributes.name = "side " + std::to_string(i);
      m.edges[i].attributes.pid = "P" + std::to_string(i);
    }
    // (The records keep their native pointers, which name them to the importer.)
    xtorv::test::SourceCurve& bent = m.curves[static_cast<std::size_t>(m.edges[0].curve)];
    bent.type = 4;
    bent.line.reset();
    xtorv::test::SourceNurbs polyline;
    polyline.degree = 2;
    polyline.controlPoints = {0, 0, 0, 0.25, -0.1, 0, 0.5, -0.2, 0, 0.75, -0.1, 0, 1, 0, 0};
    polyline.knots = {0.0, 0.5, 1.0};
    polyline.multiplicities = {3, 2, 3};
    bent.nurbs = polyline;
    polyline.controlPoints = {0, 0, 0.25, -0.1, 0.5, -0.2, 0.75, -0.1, 1, 0};
    m.pcurves[static_cast<std::size_t>(m.coedges[0].pcurve)].nurbs = polyline;
    m.edges[2].curve = -1;
    StitchSource source(m);
    xtorv::test::EventRecorder events;
    const std::vector<FACE*> faces = trim(source);
    ASSERT_EQ(faces.size(), 1u);
    BODY* sheet = own(sheetOf(faces));
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
    const std::vector<EDGE*> edges = edgesOf(faces[0]);
    ASSERT_EQ(edges.size(), 5u);
    for (std::size_t i = 0; i < edges.size(); ++i) {
      SCOPED_TRACE("edge " + std::to_string(i));
      const int from = sourceOf[i];
      QIROString label;
      EXPECT_EQ(Tv_AttribTransfer::getLabel(edges[i], label), c.named && from >= 0);
      if (c.named && from >= 0) {
        EXPECT_STREQ(label.c_str(), ("side " + std::to_string(from)).c_str());
      }
      EXPECT_EQ(Tv_AttribTransfer::IsAttribPresent(edges[i], "QIRO_TORV_PID"), c.identified && from >= 0);
    }
    // One event per edge made on a source edge's curve, pairing the two.
    std::vector<std::pair<int, const void*>> paired;
    for (const QIROEndTranslateEntityEvent* e : events.ofType<QIROEndTranslateEntityEvent>()) {
      for (int k = 0; k < 4; ++k) {
        if (e->GetSource() == source.of(SourceKind::Edge, k)) paired.emplace_back(k, e->GetTarget().GetNativePointer());
      }
    }
    std::vector<std::pair<int, const void*>> expected;
    for (std::size_t i = 0; i < edges.size() && c.events; ++i) {
      if (sourceOf[i] >= 0) expected.emplace_back(sourceOf[i], edges[i]);
    }
    EXPECT_EQ(paired, expected);
  }
}

// A face of three loops whose second loop has no curves at all: the face keeps the other two,
// each paired with its own source loop by its event and, when attributes are transferred, named
// after it.
TEST_F(TrimmedFace, LoopsFireTheirEventsAndTakeTheirSourceLoopsAttributes) {
  for (bool attributes : {true, false}) {
    SCOPED_TRACE(attributes ? "attributes transferred" : "attributes not transferred");
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set("TransferAttribute", QIROValue(attributes));
    SourceModel m;
    const int face = addPlanarSheet(m);
    const int loops[3] = {addPolygonLoop(m, face, square(0, 0, 3, 3, false)),
                          addPolygonLoop(m, face, square(0.25, 0.25, 0.75, 0.75, true)),
                          addPolygonLoop(m, face, square(1, 1, 2, 2, true))};
    for (int coedge : m.loops[static_cast<std::size_t>(loops[1])].coedges) {
      m.coedges[static_cast<std::size_t>(coedge)].pcurve = -1;
      m.edges[static_cast<std::size_t>(m.coedges[static_cast<std::size_t>(coedge)].edge)].curve = -1;
    }
    for (int i = 0; i < 3; ++i) m.loops[static_cast<std::size_t>(loops[i])].attributes.name = "loop " + std::to_string(i);
    StitchSource source(m);
    xtorv::test::EventRecorder events;
    const std::vector<FACE*> faces = trim(source);
    ASSERT_EQ(faces.size(), 1u);
    BODY* sheet = own(sheetOf(faces));
    const std::vector<LOOP*> made = loopsOf(faces[0]);
    ASSERT_EQ(made.size(), 2u);
    const int from[2] = {loops[0], loops[2]};
    for (std::size_t k = 0; k < 2; ++k) {
      QIROString label;
      EXPECT_EQ(Tv_AttribTransfer::getLabel(made[k], label), attributes);
      if (attributes) {
        EXPECT_STREQ(label.c_str(), ("loop " + std::to_string(from[k])).c_str());
      }
    }
    std::vector<std::pair<int, const void*>> paired;
    for (const QIROEndTranslateEntityEvent* e : events.ofType<QIROEndTranslateEntityEvent>()) {
      for (int i = 0; i < 3; ++i) {
        if (e->GetSource() == source.of(SourceKind::Loop, loops[i])) paired.emplace_back(i, e->GetTarget().GetNativePointer());
      }
    }
    const std::vector<std::pair<int, const void*>> expected = {{0, made[0]}, {2, made[1]}};
    EXPECT_EQ(paired, expected);
    const xtorv::test::OcctBody occt(sheet);
    ASSERT_TRUE(occt.converted()) << occt.error();
    EXPECT_TRUE(occt.valid());
    EXPECT_NEAR(occt.area(), 8.0, 8e-6);
  }
}

struct OffSurfaceCase {
  const char* name;
  bool outer;    // the outer loop's curves are lifted off the plane
  bool hole;     // the hole's
  bool pcurves;  // the lifted loops keep their parameter curves
  bool kept;
};

// 3D curves lifted one unit off the face's plane: where the loop's parameter curves are there,
// they bound the face (nothing is lost whichever curves the face prefers); where they are not, the
// face cannot be trimmed and goes with its warning, rather than keep edges a unit off its surface
// or come through without its hole.
TEST_F(TrimmedFace, AFaceWhoseCurvesLieOffItsSurface) {
  const OffSurfaceCase cases[] = {
      {"every curve lifted, parameter curves there", true, true, true, true},
      {"every curve lifted, no parameter curves", true, true, false, false},
      {"the hole's curves lifted, no parameter curves", false, true, false, false},
  };
  for (const OffSurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceModel m;
    const int face = addPlanarSheet(m);
    const int outer = addPolygonLoop(m, face, square(0, 0, 3, 3, false));
    const int hole = addPolygonLoop(m, face, square(1, 1, 2, 2, true));
    for (const auto& [loop, lifted] : {std::pair{outer, c.outer}, std::pair{hole, c.hole}}) {
      if (!lifted) continue;
      for (int coedge : m.loops[static_cast<std::size_t>(loop)].coedges) {
        xtorv::test::SourceCoedge& co = m.coedges[static_cast<std::size_t>(coedge)];
        m.curves[static_cast<std::size_t>(m.edges[static_cast<std::size_t>(co.edge)].curve)].line->point[2] = 1.0;
        if (!c.pcurves) co.pcurve = -1;
      }
    }
    StitchSource source(m);
    xtorv::test::EventRecorder events;
    const std::vector<FACE*> faces = trim(source);
    ASSERT_EQ(faces.size(), c.kept ? 1u : 0u);
    const std::vector<const QIROWarningEvent*> warned = events.ofType<QIROWarningEvent>();
    if (c.kept) {
      EXPECT_TRUE(warned.empty());
      BODY* sheet = own(sheetOf(faces));
      EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(sheet)), "");
      const xtorv::test::OcctBody occt(sheet);
      ASSERT_TRUE(occt.converted()) << occt.error();
      EXPECT_TRUE(occt.valid());
      EXPECT_NEAR(occt.area(), 8.0, 8e-6);
    } else {
      ASSERT_EQ(warned.size(), 1u);
      EXPECT_STREQ(warned[0]->GetText().c_str(), "Ignoring face with invalid loop");
    }
  }
}

}  // namespace

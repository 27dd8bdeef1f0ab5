// Wires, acorns, point sets and free curves and points of a table-driven source through the
// connector's importer: the shapes of the kernel bodies made (lumps, shells, wires, coedges, edges,
// vertices), how coedges are linked around vertices, the free-geometry marks, attributes, layers
// and the importer summary.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyChecker.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;
using xtorv::test::Vec3;
using Segment = std::pair<int, int>;

// Takes the query as a function pointer so that one helper serves all the topology levels. The
// outcome is not looked at; a query that fails can show only through its count.
int countOf(outcome (*get)(ENTITY*, ENTITY_LIST&), BODY* body) {
  ENTITY_LIST found;
  get(body, found);
  return found.iteration_count();
}

// "lumps shells wires coedges edges vertices" of a body.
std::string shapeOf(BODY* body) {
  // Putting all six counts in one string makes a mismatch print the whole shape. An open chain of
  // three edges reads "1 1 1 3 3 4": one lump, shell and wire, three coedges and edges, four
  // vertices.
  return std::to_string(countOf(api_get_lumps, body)) + " " + std::to_string(countOf(api_get_shells, body)) + " " +
         std::to_string(countOf(api_get_wires, body)) + " " + std::to_string(countOf(api_get_coedges, body)) + " " +
         std::to_string(countOf(api_get_edges, body)) + " " + std::to_string(countOf(api_get_vertices, body));
}

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// One source body with one vertex per point and a source wire per list of segments; every segment
// is a straight edge from its first point to its second, over [0, length].
SourceModel wireSource(const std::vector<Vec3>& points, const std::vector<std::vector<Segment>>& wires) {
  SourceModel model;
  const int body = model.addBody();
  std::vector<int> vertices;
  // Vertices are made once per point, before any edge, so vertices[i] stands for points[i].
  // Segments that name the same point share one vertex and are joined by identity, not by
  // nearness. A point that no segment names gets a vertex that belongs to no wire.
  for (const Vec3& p : points) vertices.push_back(model.addVertex(model.addPoint(p)));
  for (const std::vector<Segment>& segments : wires) {
    const int wire = model.addWire(body, false);
    for (const auto& [a, b] : segments) {
      const Vec3 d = minus(points[static_cast<std::size_t>(b)], points[static_cast<std::size_t>(a)]);
      // The two points of a segment must differ, since the direction below is divided by this
      // length. Dividing makes it a unit vector, so the line's parameter is the distance from the
      // first point and [0, length] ends at the second.
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      xtorv::test::SourceCurve line;
      line.type = QIRO3DCurveTypeLine;
      line.line = xtorv::test::SourceLine{points[static_cast<std::size_t>(a)], {d[0] / length, d[1] / length, d[2] / length}};
      line.domain = xtorv::test::SourceInterval{0.0, length};
      const int edge = model.addEdge(vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)],
                                     model.addCurve(std::move(line)), true, {0.0, length});
      auto& w = model.wires[static_cast<std::size_t>(wire)];
      w.edges.push_back(edge);
      for (int v : {a, b}) {
        const int vertex = vertices[static_cast<std::size_t>(v)];
        // A wire lists each vertex once, though inner ones are met by two segments: {0, 1}, {1, 2}
        // gives vertices 0, 1, 2 and not 0, 1, 1, 2. The search is linear, which is enough for a
        // few points.
        if (std::find(w.vertices.begin(), w.vertices.end(), vertex) == w.vertices.end()) w.vertices.push_back(vertex);
      }
    }
  }
  return model;
}

// A missing label becomes an empty string, so a comparison with an expected name fails with a
// readable message.
std::string nameOf(const ENTITY* entity) {
  QIROString label;
  return Tv_AttribTransfer::getLabel(entity, label) ? label.str() : std::string();
}

bool hasNamedAttribute(ENTITY* entity, const char* name) {
  ATTRIB_GEN_NAME* found = nullptr;
  api_find_named_attribute(entity, name, found);
  return found != nullptr;
}

class WireImport : public ImportTest {};

TEST_F(WireImport, WiresTakeTheShapeTheirEdgesAndOptionsGive) {
  const std::vector<Vec3> chain{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  const std::vector<Vec3> triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<Vec3> star{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  const std::vector<Vec3> apart{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 5, 0}, {1, 5, 0}};
  struct WireCase {
    const char* name;
    std::vector<Vec3> points;
    std::vector<std::vector<Segment>> wires;
    const char* option;  // set true, or null
    // One entry per body expected, in the order in which the import delivers them.
    std::vector<std::string> shapes;
  };
  // The same edges are counted under different options. Three single-edge wires still share the
  // chain's 4 vertices. The triangle closes on its first vertex, so it has 3. Two chains in one
  // body give two shells and 5 vertices; separated, these split into 3 and 2. OneEdgeSeparated
  // uses only points 0 and 1 of the chain, and the two unused vertices must not turn up.
  const WireCase cases[] = {
      {"OpenChain", chain, {{{0, 1}, {1, 2}, {2, 3}}}, nullptr, {"1 1 1 3 3 4"}},
      {"OpenChainOneEdgePerWire", chain, {{{0, 1}, {1, 2}, {2, 3}}}, "CreateSingleEdgeWires", {"1 3 3 3 3 4"}},
      {"ClosedTriangle", triangle, {{{0, 1}, {1, 2}, {2, 0}}}, nullptr, {"1 1 1 3 3 3"}},
      {"Branching", star, {{{0, 1}, {0, 2}, {0, 3}}}, nullptr, {"1 1 1 3 3 4"}},
      {"TwoChainsInOneBody", apart, {{{0, 1}, {1, 2}}, {{3, 4}}}, nullptr, {"1 2 2 3 3 5"}},
      {"TwoChainsSeparated", apart, {{{0, 1}, {1, 2}}, {{3, 4}}}, "CreateSeparateWireBodies", {"1 1 1 2 2 3", "1 1 1 1 1 2"}},
      {"OneEdgeSeparated", chain, {{{0, 1}}}, "CreateSeparateWireBodies", {"1 1 1 1 1 2"}},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Options outlive a round, so without the reset a case would also run under the options of the
    // cases before it. TransferAttribute has to be set again for the same reason.
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set(QIROString("TransferAttribute"), QIROValue(true));
    if (c.option != nullptr) Tv_OptionDoc::Set(QIROString(c.option), QIROValue(true));
    SourceModel model = wireSource(c.points, c.wires);
    model.bodies[0].attributes.name = "Wires";
    const ImportRun run = owned(importThroughConverter(model));
    EXPECT_EQ(run.result, QIROResult::Ok);
    std::vector<std::string> shapes;
    for (BODY* body : run.bodies()) {
      shapes.push_back(shapeOf(body));
      EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(body)), "");
      // The name sits on the single source body, and when its wires are separated each resulting
      // body must carry it.
      EXPECT_EQ(nameOf(body), "Wires");
    }
    EXPECT_EQ(shapes, c.shapes);
    // The summary counts the bodies made, not the source wires: TwoChainsInOneBody has two wires
    // but counts as 1, and TwoChainsSeparated as 2.
    EXPECT_EQ(run.summaryCount("Wire Bodies"), static_cast<int>(c.shapes.size()));
    EXPECT_EQ(run.summaryCount("Solid Bodies"), 0);
  }
}

TEST_F(WireImport, CoedgesAreLinkedAroundTheirVertices) {
  // Edges A (0 -> 1) and B (1 -> 2): A's next is B, B's previous is A, the open ends point to
  // themselves; one edge per wire makes every coedge its own neighbour.
  for (const bool singleEdges : {false, true}) {
    SCOPED_TRACE(singleEdges ? "one edge per wire" : "chained");
    Tv_OptionDoc::Reset();
    if (singleEdges) Tv_OptionDoc::Set(QIROString("CreateSingleEdgeWires"), QIROValue(true));
    const ImportRun run = owned(importThroughConverter(wireSource({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{{0, 1}, {1, 2}}})));
    ASSERT_EQ(run.bodies().size(), 1u);
    ENTITY_LIST coedges;
    api_get_coedges(run.bodies()[0], coedges);
    ASSERT_EQ(coedges.iteration_count(), 2);
    auto* a = static_cast<COEDGE*>(coedges[0]);
    auto* b = static_cast<COEDGE*>(coedges[1]);
    // The order of the coedge list is not relied on. A starts at x = 0 and B at x = 1, so the
    // smaller start is taken as A; the two position checks then confirm the choice and the
    // direction of both coedges.
    if (a->start()->position().x() > b->start()->position().x()) std::swap(a, b);
    EXPECT_NEAR(a->start()->position().x(), 0.0, 1e-12);
    EXPECT_NEAR(b->end()->position().y(), 1.0, 1e-12);
    if (singleEdges) {
      EXPECT_EQ(a->next(), a);
      EXPECT_EQ(a->previous(), a);
      EXPECT_EQ(b->next(), b);
      EXPECT_EQ(b->previous(), b);
    } else {
      EXPECT_EQ(a->next(), b);
      EXPECT_EQ(b->previous(), a);
      // An open end is marked by a link to the coedge itself, not by null, so code that walks a
      // wire must stop when next() returns the coedge it stands on.
      EXPECT_EQ(a->previous(), a);
      EXPECT_EQ(b->next(), b);
      EXPECT_EQ(a->wire(), b->wire());
    }
  }
}

TEST_F(WireImport, AcornsGiveOneBodyPerVertex) {
  SourceModel model;
  const int body = model.addBody();
  // One acorn with a single vertex and one with three: four bodies are expected, so the split is
  // by vertex and not by source acorn.
  const std::vector<std::vector<Vec3>> acorns{{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}, {0, 0, 1}}};
  for (const std::vector<Vec3>& points : acorns) {
    // The second argument makes this an acorn, a wire of vertices without edges; wireSource passes
    // false.
    const int acorn = model.addWire(body, true);
    for (const Vec3& p : points) {
      model.wires[static_cast<std::size_t>(acorn)].vertices.push_back(model.addVertex(model.addPoint(p)));
    }
  }
  // A source in centimetres: the points arrive ten times as far out in millimetres.
  const ImportRun run = owned(importThroughConverter(model, QIROOptions(), QIROUnitCentimetre));
  std::vector<std::vector<double>> positions;
  for (BODY* made : run.bodies()) {
    // Even a lone vertex is held by a full chain of topology, so the coedge and edge counts are 1
    // and not 0.
    EXPECT_EQ(shapeOf(made), "1 1 1 1 1 1");
    EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(made)), "");
    ENTITY_LIST vertices;
    api_get_vertices(made, vertices);
    const VELposition p = static_cast<VERTEX*>(vertices[0])->position();
    positions.push_back({p.x(), p.y(), p.z()});
  }
  // Compared exactly and in order: the bodies follow the source vertices across both acorns, and
  // whole numbers times ten have no rounding error.
  EXPECT_EQ(positions, (std::vector<std::vector<double>>{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {0, 0, 10}}));
  EXPECT_EQ(run.summaryCount("Acorn Bodies"), 4);
}

// A source body of one acorn of the given points, named as the point set "Rivets".
SourceModel pointSetSource(const std::vector<Vec3>& points) {
  SourceModel model;
  const int body = model.addBody();
  model.bodies[0].attributes.psetIdentifier = "Rivets";
  const int acorn = model.addWire(body, true);
  for (const Vec3& p : points) {
    model.wires[static_cast<std::size_t>(acorn)].vertices.push_back(model.addVertex(model.addPoint(p)));
  }
  return model;
}

TEST_F(WireImport, PointSetsBecomePolylinesWhenAsked) {
  struct PolylineCase {
    const char* name;
    std::vector<Vec3> points;
    bool named;
    std::vector<std::string> shapes;
  };
  // A polyline through n distinct points has n - 1 edges and stays open: four points give 3 edges
  // and 4 vertices, with no edge back to the first. A single point keeps the shape of an acorn.
  // Points 1e-9 apart count as one, so three points with such a pair leave one edge and 2
  // vertices.
  const PolylineCase cases[] = {
      {"OnePoint", {{1, 1, 1}}, true, {"1 1 1 1 1 1"}},
      // The first two points coincide: one edge from the second to the third.
      {"CoincidentPair", {{0, 0, 0}, {0, 0, 1e-9}, {1, 0, 0}}, true, {"1 1 1 1 1 2"}},
      {"FourPoints", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, {"1 1 1 3 3 4"}},
      // Nothing to join: no wire without coedges is made.
      {"AllCoincident", {{2, 2, 2}, {2, 2, 2}}, true, {}},
      {"NoVertices", {}, true, {}},
      // Not a point set: this path makes nothing of it.
      {"NotAPointSet", {{0, 0, 0}, {1, 0, 0}}, false, {}},
  };
  for (const PolylineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set(QIROString("PsetToPolyline"), QIROValue(true));
    SourceModel model = pointSetSource(c.points);
    // The identifier is what makes the acorn a point set, so removing it leaves the same geometry
    // without that mark.
    if (!c.named) model.bodies[0].attributes.psetIdentifier.reset();
    const ImportRun run = owned(importThroughConverter(model));
    std::vector<std::string> shapes;
    for (BODY* body : run.bodies()) {
      shapes.push_back(shapeOf(body));
      EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(body)), "");
      EXPECT_TRUE(hasNamedAttribute(body, "PSET"));
    }
    // Comparing the whole list also covers the cases that expect no body, where the loop above
    // never runs.
    EXPECT_EQ(shapes, c.shapes);
  }
}

TEST_F(WireImport, PointSetsAreGroupedOnlyWhenTheOptionIsSetAndOff) {
  struct GroupCase {
    const char* name;
    // Three states are needed because an absent option and one set to false behave differently:
    // absent gives three single-point bodies, false gives one group and no body, true gives one
    // polyline body.
    int option;  // -1 absent, 0 false, 1 true
    int bodies;
    int groups;
  };
  const GroupCase cases[] = {{"Absent", -1, 3, 0}, {"Off", 0, 0, 1}, {"On", 1, 1, 0}};
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    if (c.option >= 0) Tv_OptionDoc::Set(QIROString("PsetToPolyline"), QIROValue(c.option == 1));
    const ImportRun run = owned(importThroughConverter(pointSetSource({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})));
    EXPECT_EQ(static_cast<int>(run.bodies().size()), c.bodies);
    int groups = 0;
    // Groups are not bodies, so they are looked for in the target's full entity list. The
    // dynamic_cast picks them out and also passes over null entries, since casting null gives
    // null.
    const ENTITY_LIST* entities = run.target->GetNativeEntityList();
    for (int i = 0; i < entities->count(); ++i) {
      if (auto* group = dynamic_cast<VELGROUP*>((*entities)[i]); group != nullptr) {
        ++groups;
        EXPECT_EQ(group->member_count(), 3);
        // The grouped vertices are free: the group does not take them along when it goes.
        const ENTITY_LIST& members = group->member_list();
        for (int m = 0; m < members.count(); ++m) {
          if (members[m] != nullptr) own(members[m]);
        }
      }
    }
    EXPECT_EQ(groups, c.groups);
  }
}

TEST_F(WireImport, FreeCurvesAndPointsAreMarkedBodiesWithTheirAttributes) {
  SourceModel model;
  xtorv::test::SourceCurve line;
  line.type = QIRO3DCurveTypeLine;
  line.line = xtorv::test::SourceLine{{0, 0, 0}, {0, 0, 1}};
  // The curve has no vertices; its extent comes from this domain alone.
  line.domain = xtorv::test::SourceInterval{0.0, 2.0};
  const int curve = model.addCurve(std::move(line));
  model.curves[static_cast<std::size_t>(curve)].attributes.name = "Axis";
  model.freeCurves.push_back(curve);
  const int point = model.addPoint({3, 4, 5});
  model.points[static_cast<std::size_t>(point)].attributes.name = "Mark";
  model.freePoints.push_back(point);
  // A point the source cannot place: skipped with a warning, never put at the origin.
  const int lost = model.addPoint({0, 0, 0});
  // Clearing the position makes this differ from a real point at (0, 0, 0), which would be
  // imported.
  model.points[static_cast<std::size_t>(lost)].position.reset();
  model.freePoints.push_back(lost);
  Tv_OptionDoc::Set(QIROString("TransferAttribute"), QIROValue(true));

  const ImportRun run = owned(importThroughConverter(model));
  ASSERT_EQ(run.bodies().size(), 2u);
  // The free curve comes before the free point, and the point without a position adds no body,
  // hence two bodies from three source items.
  BODY* curveBody = run.bodies()[0];
  BODY* pointBody = run.bodies()[1];
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::IsFreeCurve(curveBody));
  EXPECT_FALSE(QIROTorvBRepAttribTransfer::IsFreePoint(curveBody));
  EXPECT_TRUE(QIROTorvBRepAttribTransfer::IsFreePoint(pointBody));
  EXPECT_EQ(nameOf(curveBody), "Axis");
  EXPECT_EQ(nameOf(pointBody), "Mark");
  for (BODY* body : run.bodies()) EXPECT_EQ(xtorv::test::describe(xtorv::test::checkBody(body)), "");
  ENTITY_LIST edges;
  api_get_edges(curveBody, edges);
  ASSERT_EQ(edges.iteration_count(), 1);
  // The mark is on the edge, while the free-curve mark checked above is on the body, so both
  // levels have to be looked at.
  EXPECT_TRUE(hasNamedAttribute(edges[0], "VELATTRIB_UNBOUNDED_CURVE"));
  ENTITY_LIST vertices;
  api_get_vertices(pointBody, vertices);
  ASSERT_EQ(vertices.iteration_count(), 1);
  const VELposition p = static_cast<VERTEX*>(vertices[0])->position();
  EXPECT_EQ((std::vector<double>{p.x(), p.y(), p.z()}), (std::vector<double>{3, 4, 5}));
  // The whole list of warnings is compared, so an additional warning from the curve or the good
  // point would fail the test as well.
  EXPECT_EQ(warningsOf(*events), std::vector<std::string>{"POINT without valid coordinates skipped."});
  EXPECT_EQ(run.summaryCount("Free Curves"), 1);
  // The skipped point is not counted. The two zero counts below show that free geometry is
  // reported under its own headings, although it too arrives as bodies.
  EXPECT_EQ(run.summaryCount("Free Points"), 1);
  EXPECT_EQ(run.summaryCount("Wire Bodies"), 0);
  EXPECT_EQ(run.summaryCount("Acorn Bodies"), 0);
}

}  // namespace
}  // namespace xtorv2k::test

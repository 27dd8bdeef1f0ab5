// Import tests trust the table-driven source to describe consistent real B-rep: if its loops did
// not close, its partners did not pair or its parameter curves missed their edges, an importer
// that builds bad bodies from it would go unnoticed. The checks here walk the source only through
// the framework's exporter interfaces and compare with hand-worked values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/framework/SourceFixtures.h"
#include "support/framework/TableAttributeExporter.h"
#include "support/framework/TableBRepExporter.h"
#include "support/framework/TableGeometryExporter.h"

namespace xtorv::test {
namespace {

using P3 = std::array<double, 3>;

P3 sub(const P3& a, const P3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const P3& a, const P3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// Tests hold this against 1e-12 or tighter, so the models' coordinates must stay near unit size
// for rounding to remain below the bound.
double distance(const P3& a, const P3& b) {
  return std::sqrt(dot(sub(a, b), sub(a, b)));
}

// A source over its own document; the document outlives the exporter.
struct Source {
  // The exporter takes a raw pointer to the document, so the document must exist first. Members
  // are built in declaration order and destroyed in reverse, so moving document below exporter
  // would break both ends of that lifetime.
  explicit Source(SourceModel model)
      : exporter(new TableBRepExporter(&document, std::move(model))) {}
  QIRODocument document{"XSource"};
  QIROHandle<TableBRepExporter> exporter;
  TableBRepExporter& brep() { return *exporter; }
  // Asking for the geometry exporter is itself a logged query, so each call adds a
  // GetGeometryExporter entry. A test that compares the whole log has to fetch the reference once
  // and keep it.
  QIROGeometryExporter& geometry() {
    QIROGeometryExporter* g = nullptr;
    EXPECT_EQ(exporter->GetGeometryExporter(g), 0u);
    return *g;
  }
  // Logged in the same way as geometry(): each call here adds one GetAttributeExporter entry.
  QIROAttributeExporter& attributes() {
    QIROAttributeExporter* a = nullptr;
    EXPECT_EQ(exporter->GetAttributeExporter(a), 0u);
    return *a;
  }
};

// What a walk of the unit block through the interfaces finds, per coedge.
struct CoedgeFacts {
  QIROIdentifier coedge;
  QIROIdentifier edge;
  // Sense of the coedge relative to its edge; true means that the loop passes the edge from its
  // start vertex to its end vertex.
  bool forward = false;
  // Sense of the edge relative to its curve. It is separate from the coedge's sense, and both are
  // needed to tell which way a coedge runs along the curve.
  bool edgeForward = false;
  // Vertices in the direction the loop travels, not in the edge's own direction. They are kept as
  // native pointers so that they can be compared and put into sets by identity.
  const void* startVertex = nullptr;
  const void* endVertex = nullptr;
};

// Runs one query that yields an identifier and records a failure if the result is not 0. The
// failure does not stop the test: the identifier is returned as the query left it, so later
// queries may fail as well.
QIROIdentifier child(const std::function<VELIResult(QIROIdentifier&)>& ask) {
  QIROIdentifier id;
  EXPECT_EQ(ask(id), 0u);
  return id;
}

// Takes two queries, because a vertex only refers to a point and the geometry exporter holds that
// point's coordinates.
P3 pointOf(Source& s, const QIROIdentifier& vertex) {
  QIROIdentifier point;
  EXPECT_EQ(s.brep().GetPointFromVertex(vertex, point), 0u);
  P3 xyz{};
  EXPECT_EQ(s.geometry().GetCartesianPointData(point, xyz.data()), 0u);
  return xyz;
}

// Goes down through index 0 at each level, from body to lump, volume and shell, and gathers the
// faces of that one shell. A model with a second lump or shell would be covered only in part.
std::vector<QIROIdentifier> blockFaces(Source& s) {
  const QIROIdentifier body = child([&](QIROIdentifier& id) { return s.brep().GetBodyAt(0, id); });
  const QIROIdentifier lump =
      child([&](QIROIdentifier& id) { return s.brep().GetLumpFromBody(body, 0, id); });
  const QIROIdentifier volume =
      child([&](QIROIdentifier& id) { return s.brep().GetVolumeFromLump(lump, 0, id); });
  const QIROIdentifier shell =
      child([&](QIROIdentifier& id) { return s.brep().GetShellFromVolume(volume, 0, id); });
  int n = 0;
  EXPECT_EQ(s.brep().GetNumberOfFacesFromShell(shell, n), 0u);
  std::vector<QIROIdentifier> faces;
  for (int i = 0; i < n; ++i) {
    faces.push_back(
        child([&](QIROIdentifier& id) { return s.brep().GetFaceFromShell(shell, i, id); }));
  }
  return faces;
}

// Walks loop 0 of the face, so holes would go unseen. The facts keep the order of the coedges in
// the loop, on which the closure and area checks depend.
std::vector<CoedgeFacts> loopOf(Source& s, const QIROIdentifier& face) {
  const QIROIdentifier loop =
      child([&](QIROIdentifier& id) { return s.brep().GetLoopFromFace(face, 0, id); });
  int n = 0;
  EXPECT_EQ(s.brep().GetNumberOfCoedgesFromLoop(loop, n), 0u);
  std::vector<CoedgeFacts> facts;
  for (int i = 0; i < n; ++i) {
    CoedgeFacts f;
    f.coedge = child([&](QIROIdentifier& id) { return s.brep().GetCoedgeFromLoop(loop, i, id); });
    f.edge = child([&](QIROIdentifier& id) { return s.brep().GetEdgeFromCoedge(f.coedge, id); });
    EXPECT_EQ(s.brep().IsCoedgeForward(f.coedge, f.forward), 0u);
    EXPECT_EQ(s.brep().IsEdgeForward(f.edge, f.edgeForward), 0u);
    const QIROIdentifier start =
        child([&](QIROIdentifier& id) { return s.brep().GetStartVertexFromEdge(f.edge, id); });
    const QIROIdentifier end =
        child([&](QIROIdentifier& id) { return s.brep().GetEndVertexFromEdge(f.edge, id); });
    // Only the coedge's sense is applied. The edge's start and end vertices already allow for the
    // edge's sense against its curve, so using edgeForward here would turn a reversed edge twice.
    f.startVertex = (f.forward ? start : end).GetNativePointer();
    f.endVertex = (f.forward ? end : start).GetNativePointer();
    facts.push_back(f);
  }
  return facts;
}

// The unit normal of a face: its surface's at the middle of the face span, turned with the face.
P3 faceNormal(Source& s, const QIROIdentifier& face) {
  // The surface's own normal takes no account of the face. A face whose sense is false lies
  // against its surface, so its normal is negated after evaluation.
  const QIROIdentifier surface =
      child([&](QIROIdentifier& id) { return s.brep().GetSurfaceFromFace(face, id); });
  double u[2] = {0, 0};
  double v[2] = {0, 0};
  EXPECT_EQ(s.brep().GetFaceSpan(face, u, v), 0u);
  P3 position{};
  P3 normal{};
  EXPECT_EQ(s.geometry().GetSurfaceEvalAtParam(surface, 0.5 * (u[0] + u[1]), 0.5 * (v[0] + v[1]),
                                               position.data(), normal.data()),
            0u);
  bool forward = true;
  EXPECT_EQ(s.brep().IsFaceForward(face, forward), 0u);
  return forward ? normal : P3{-normal[0], -normal[1], -normal[2]};
}

TEST(TableBRepExporter, UnitBlockHasTheBlocksTopology) {
  Source s(makeUnitBlockSource());
  int n = -1;
  ASSERT_EQ(s.brep().GetNumberOfBodies(n), 0u);
  EXPECT_EQ(n, 1);
  const std::vector<QIROIdentifier> faces = blockFaces(s);
  ASSERT_EQ(faces.size(), 6u);
  std::set<const void*> edges;
  // Start vertices are enough to find every corner as long as the loops close, since each end
  // vertex is then the start of the next coedge.
  std::set<const void*> vertices;
  for (const QIROIdentifier& face : faces) {
    for (const CoedgeFacts& c : loopOf(s, face)) {
      edges.insert(c.edge.GetNativePointer());
      vertices.insert(c.startVertex);
      int coedges = 0;
      ASSERT_EQ(s.brep().GetNumberOfCoedgesFromEdge(c.edge, coedges), 0u);
      // Six faces with four coedges each make 24 visits, and with two coedges to an edge that
      // leaves the 12 distinct edges expected below.
      EXPECT_EQ(coedges, 2);
    }
  }
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_EQ(vertices.size(), 8u);
}

TEST(TableBRepExporter, UnitBlockLoopsCloseAndPartnersPair) {
  Source s(makeUnitBlockSource());
  for (const QIROIdentifier& face : blockFaces(s)) {
    const std::vector<CoedgeFacts> loop = loopOf(s, face);
    ASSERT_EQ(loop.size(), 4u);
    for (std::size_t i = 0; i < loop.size(); ++i) {
      // The modulo joins the last coedge to the first: with four coedges, index 3 is compared with
      // (3 + 1) % 4 = 0.
      EXPECT_EQ(loop[i].endVertex, loop[(i + 1) % loop.size()].startVertex) << "coedge " << i;
      const QIROIdentifier partner = child(
          [&](QIROIdentifier& id) { return s.brep().GetPartnerFromCoedge(loop[i].coedge, id); });
      const QIROIdentifier back =
          child([&](QIROIdentifier& id) { return s.brep().GetPartnerFromCoedge(partner, id); });
      EXPECT_EQ(back, loop[i].coedge);
      // Without this check a coedge that named itself as partner would pass the round trip above.
      EXPECT_NE(partner, loop[i].coedge);
      EXPECT_EQ(child([&](QIROIdentifier& id) { return s.brep().GetEdgeFromCoedge(partner, id); }),
                loop[i].edge);
      // Preset to the value that must not come back, so a query that reports success without
      // writing its output fails the comparison below.
      bool partnerForward = loop[i].forward;
      ASSERT_EQ(s.brep().IsCoedgeForward(partner, partnerForward), 0u);
      // Two faces that meet at an edge pass it in opposite directions when both loops turn
      // anticlockwise about outward normals.
      EXPECT_NE(partnerForward, loop[i].forward);
    }
  }
}

// Each loop runs anticlockwise about its face's normal, every face normal points out of the
// block, and together the faces enclose the unit volume (divergence theorem over the polygons).
TEST(TableBRepExporter, UnitBlockSensesAgreeWithOutwardNormals) {
  Source s(makeUnitBlockSource());
  const P3 centre{0.5, 0.5, 0.5};
  double volume = 0.0;
  for (const QIROIdentifier& face : blockFaces(s)) {
    std::vector<P3> corners;
    for (const CoedgeFacts& c : loopOf(s, face)) {
      QIROIdentifier vertex;
      // The exporter resolves an identifier by its native pointer, so a bare identifier is enough
      // here. The const_cast only satisfies the setter's signature; nothing is written through the
      // pointer.
      vertex.SetNativePointer(const_cast<void*>(c.startVertex));
      corners.push_back(pointOf(s, vertex));
    }
    // Newell's sum gives a vector along the polygon's normal, by the right-hand rule, with twice
    // the polygon's area as its length. For the corners (0,0), (1,0), (1,1), (0,1) at z = 0 only
    // the third side adds to the z term, (1 - 0) * (1 + 1) = 2, which makes the area 1.
    P3 newell{0, 0, 0};
    P3 mean{0, 0, 0};
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const P3& p = corners[i];
      const P3& q = corners[(i + 1) % corners.size()];
      newell[0] += (p[1] - q[1]) * (p[2] + q[2]);
      newell[1] += (p[2] - q[2]) * (p[0] + q[0]);
      newell[2] += (p[0] - q[0]) * (p[1] + q[1]);
      for (int k = 0; k < 3; ++k) mean[k] += p[k] / static_cast<double>(corners.size());
    }
    // This normal comes from the surface and the face sense, while newell comes from the vertices
    // and the coedge senses, so comparing them tests two independent paths through the source.
    const P3 normal = faceNormal(s, face);
    const double area = 0.5 * std::sqrt(dot(newell, newell));
    EXPECT_NEAR(area, 1.0, 1e-12);
    // Dividing by the length of newell leaves the cosine between the two directions. A loop that
    // ran clockwise about the normal would give -1.
    EXPECT_NEAR(dot(normal, newell) / (2.0 * area), 1.0, 1e-12) << "loop turns with the normal";
    // The middle of a face lies 0.5 from the block's centre, so an outward normal gives about 0.5
    // and an inward one about -0.5; the bound of 0.4 separates them clearly.
    EXPECT_GT(dot(normal, sub(mean, centre)), 0.4) << "normal points out";
    // Each face adds a third of its area times its signed distance from the origin. The three
    // faces through the origin add 0 and the three opposite ones add 1/3 each, which sums to 1.
    volume += dot(mean, normal) * area / 3.0;
  }
  EXPECT_NEAR(volume, 1.0, 1e-12);
}

// Parameter curves over the coedge domain land on the edge curve at the matching parameter, and
// edge curves end on their vertices: the parameter maps of curves, parameter curves and surfaces
// all agree.
TEST(TableBRepExporter, UnitBlockParameterCurvesLieOnTheirEdges) {
  Source s(makeUnitBlockSource());
  QIROGeometryExporter& g = s.geometry();
  for (const QIROIdentifier& face : blockFaces(s)) {
    const QIROIdentifier surface =
        child([&](QIROIdentifier& id) { return s.brep().GetSurfaceFromFace(face, id); });
    for (const CoedgeFacts& c : loopOf(s, face)) {
      const QIROIdentifier curve =
          child([&](QIROIdentifier& id) { return s.brep().GetCurveFromEdge(c.edge, id); });
      // The edge domain is measured in the curve's own parameter, so its two ends can be passed to
      // the curve evaluator directly.
      Gk_Domain edgeDomain;
      ASSERT_EQ(s.brep().GetEdgeDomain(c.edge, edgeDomain), 0u);
      const QIROIdentifier start =
          child([&](QIROIdentifier& id) { return s.brep().GetStartVertexFromEdge(c.edge, id); });
      const QIROIdentifier end =
          child([&](QIROIdentifier& id) { return s.brep().GetEndVertexFromEdge(c.edge, id); });
      P3 atLow{};
      P3 atHigh{};
      P3 derivative{};
      ASSERT_EQ(g.GetCurveEvalAtParam(curve, edgeDomain.low(), atLow.data(), derivative.data()),
                0u);
      ASSERT_EQ(g.GetCurveEvalAtParam(curve, edgeDomain.high(), atHigh.data(), derivative.data()),
                0u);
      // A reversed edge starts at the high end of its curve's interval, so the expected vertices
      // change places with edgeForward.
      EXPECT_LT(distance(c.edgeForward ? atLow : atHigh, pointOf(s, start)), 1e-12);
      EXPECT_LT(distance(c.edgeForward ? atHigh : atLow, pointOf(s, end)), 1e-12);

      const QIROIdentifier pcurve =
          child([&](QIROIdentifier& id) { return s.brep().GetPCurveFromCoedge(c.coedge, id); });
      Gk_Domain domain;
      ASSERT_EQ(s.brep().GetCoedgeDomain(c.coedge, domain), 0u);
      int degree = 0, n = 0, nKnots = 0, closure = 0;
      double* points = nullptr;
      double* knots = nullptr;
      int* multiplicities = nullptr;
      double* weights = nullptr;
      // The exporter allocates these arrays for the caller, who gives them back through
      // DeleteNurbsPCurveData at the end of the loop body.
      ASSERT_EQ(g.GetNurbsPCurveData(pcurve, degree, n, points, nKnots, knots, multiplicities,
                                     weights, closure),
                0u);
      // Degree 1 with two points is a straight segment in the surface's u and v. The linear
      // interpolation below is exact only for that case, so these checks must stop the test before
      // it is used.
      ASSERT_EQ(degree, 1);
      ASSERT_EQ(n, 2);
      ASSERT_EQ(nKnots, 2);
      // No weights means that the curve is not rational, so the points can be blended without
      // dividing by a weight.
      EXPECT_EQ(weights, nullptr);
      EXPECT_DOUBLE_EQ(knots[0], domain.low());
      EXPECT_DOUBLE_EQ(knots[1], domain.high());
      // The coedge follows the curve when both senses agree, so two reversals cancel. When they
      // differ, the coedge's parameter is the curve's parameter negated: a curve interval of [0,
      // 1] becomes [-1, 0], and t = -1, where the coedge starts, is evaluated on the curve at 1.
      const double sense = c.forward == c.edgeForward ? 1.0 : -1.0;
      // The ends alone would not show a parameter curve that runs at the wrong rate between them,
      // so an interior fraction is tested too; 0.3 is off centre and so differs from its mirror
      // image, 0.7.
      for (double fraction : {0.0, 0.3, 1.0}) {
        const double t = domain.low() + fraction * (domain.high() - domain.low());
        // The points are stored as u, v pairs: entries 0 and 1 hold the first point, 2 and 3 the
        // second.
        const double u = points[0] + fraction * (points[2] - points[0]);
        const double v = points[1] + fraction * (points[3] - points[1]);
        P3 onSurface{};
        P3 normal{};
        P3 onCurve{};
        ASSERT_EQ(g.GetSurfaceEvalAtParam(surface, u, v, onSurface.data(), normal.data()), 0u);
        ASSERT_EQ(g.GetCurveEvalAtParam(curve, sense * t, onCurve.data(), derivative.data()), 0u);
        EXPECT_LT(distance(onSurface, onCurve), 1e-12) << "fraction " << fraction;
      }
      // The first point of the parameter curve has to lie on the vertex where the coedge starts,
      // which shows that parameter curves run in the loop's direction and not in the edge's.
      QIROIdentifier startOfCoedge;
      startOfCoedge.SetNativePointer(const_cast<void*>(c.startVertex));
      P3 first{};
      P3 normal{};
      ASSERT_EQ(g.GetSurfaceEvalAtParam(surface, points[0], points[1], first.data(), normal.data()),
                0u);
      EXPECT_LT(distance(first, pointOf(s, startOfCoedge)), 1e-12);
      // The delete call takes its pointers by reference and sets them to null, so a stale array
      // cannot be read afterwards.
      ASSERT_EQ(g.DeleteNurbsPCurveData(points, knots, multiplicities, weights), 0u);
      EXPECT_EQ(points, nullptr);
      EXPECT_EQ(knots, nullptr);
      EXPECT_EQ(multiplicities, nullptr);
    }
  }
}

// Reads the model directly and not through the exporter. The walks above exercise their reversed
// and remapped branches only while the block contains such entities, so this test fails if someone
// simplifies the block.
TEST(TableBRepExporter, UnitBlockCarriesItsDeliberateSensesAndMaps) {
  const SourceModel model = makeUnitBlockSource();
  int reversedFaces = 0;
  // The face's sense can be unset, so it is compared with false: an unset sense is not counted,
  // whereas negating the field would count the unset ones and miss the reversed ones.
  for (const SourceFace& face : model.faces) reversedFaces += face.forward == false ? 1 : 0;
  int reversedEdges = 0;
  for (const SourceEdge& edge : model.edges) reversedEdges += edge.forward == false ? 1 : 0;
  int mappedCurves = 0;
  for (const SourceCurve& curve : model.curves)
    mappedCurves += curve.parameterization->scale != 1.0;
  int mappedSurfaces = 0;
  for (const SourceSurface& surface : model.surfaces) {
    // Compares the coefficients with those of a default map, so a surface counts as soon as one of
    // them differs.
    mappedSurfaces += surface.parameterization->d != SourceSurfaceMap{}.d ? 1 : 0;
  }
  EXPECT_EQ(reversedFaces, 1);
  EXPECT_EQ(reversedEdges, 1);
  EXPECT_EQ(mappedCurves, 1);
  EXPECT_EQ(mappedSurfaces, 1);
}

// A sheet body has no lump, and so no volume. Its shell hangs directly from the body through the
// 2D shell queries, which is why blockFaces cannot be used here.
TEST(TableBRepExporter, SquareSheetIsOneOpenShellWithoutPartners) {
  Source s(makeSquareSheetSource());
  const QIROIdentifier body = child([&](QIROIdentifier& id) { return s.brep().GetBodyAt(0, id); });
  int n = -1;
  ASSERT_EQ(s.brep().GetNumberOfLumpsFromBody(body, n), 0u);
  // The count starts at -1 so that an answered zero can be told from an output that was never
  // written.
  EXPECT_EQ(n, 0);
  ASSERT_EQ(s.brep().GetNumberOf2DShellsFromBody(body, n), 0u);
  EXPECT_EQ(n, 1);
  const QIROIdentifier shell =
      child([&](QIROIdentifier& id) { return s.brep().Get2DShellFromBody(body, 0, id); });
  bool open = false;
  ASSERT_EQ(s.brep().IsShellOpen(shell, open), 0u);
  EXPECT_TRUE(open);
  const QIROIdentifier face =
      child([&](QIROIdentifier& id) { return s.brep().GetFaceFromShell(shell, 0, id); });
  const std::vector<CoedgeFacts> loop = loopOf(s, face);
  ASSERT_EQ(loop.size(), 4u);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    EXPECT_EQ(loop[i].endVertex, loop[(i + 1) % 4].startVertex);
    QIROIdentifier partner;
    // On an open sheet each edge borders one face, so a missing partner is reported by the result
    // code and the identifier stays as it was constructed, invalid.
    EXPECT_EQ(s.brep().GetPartnerFromCoedge(loop[i].coedge, partner), 0x1000001u);
    EXPECT_FALSE(partner.IsValid());
  }
  // The sheet has no inside to point away from, so the normal is compared with a fixed direction,
  // +z.
  const P3 normal = faceNormal(s, face);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
}

TEST(TableBRepExporter, LineWireHasOneEdgeBetweenTwoVertices) {
  Source s(makeLineWireSource());
  const QIROIdentifier body = child([&](QIROIdentifier& id) { return s.brep().GetBodyAt(0, id); });
  int n = -1;
  ASSERT_EQ(s.brep().GetNumberOfWiresFromBody(body, n), 0u);
  EXPECT_EQ(n, 1);
  const QIROIdentifier wire =
      child([&](QIROIdentifier& id) { return s.brep().GetWireFromBody(body, 0, id); });
  ASSERT_EQ(s.brep().GetNumberOfEdgesFromWire(wire, n), 0u);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(s.brep().GetNumberOfVerticesFromWire(wire, n), 0u);
  EXPECT_EQ(n, 2);
  const QIROIdentifier edge =
      child([&](QIROIdentifier& id) { return s.brep().GetEdgeFromWire(wire, 0, id); });
  const QIROIdentifier end =
      child([&](QIROIdentifier& id) { return s.brep().GetEndVertexFromEdge(edge, id); });
  EXPECT_LT(distance(pointOf(s, end), P3{1, 0, 0}), 1e-15);
  // Having no coedges is a valid answer for a wire edge, not a failed query. The count still holds
  // 2 from the vertices, so a zero here has to have been written.
  ASSERT_EQ(s.brep().GetNumberOfCoedgesFromEdge(edge, n), 0u);
  EXPECT_EQ(n, 0);
}

TEST(TableBRepExporter, EveryCallIsLoggedInOrder) {
  Source s(makeUnitBlockSource());
  // Both exporters are fetched once and before any other query, which puts their two entries at
  // the head of the expected log and adds no more later.
  QIROGeometryExporter& geometry = s.geometry();
  QIROAttributeExporter& attributes = s.attributes();
  QIROIdentifier body;
  int n = 0;
  s.brep().GetNumberOfBodies(n);
  s.brep().GetBodyAt(0, body);
  s.brep().GetNumberOfLumpsFromBody(body, n);
  QIROIdentifier lump;
  // The index is out of range on purpose: a query that cannot be answered is logged with its
  // arguments like any other.
  s.brep().GetLumpFromBody(body, 7, lump);
  // Making an identifier with identifierOf leaves no entry in the log; only the query that
  // receives it does.
  geometry.GetSurfaceType(s.brep().identifierOf(SourceRef{SourceKind::Surface, 2}), n);
  QIROString name;
  attributes.GetName(body, name);
  // The address of a local variable belongs to no entity of the source, so the log shows it as a
  // question mark.
  int bogus = 0;
  QIROIdentifier unknown;
  unknown.SetNativePointer(&bogus);
  bool forward = false;
  s.brep().IsFaceForward(unknown, forward);
  attributes.GetLayerName(3, name);
  // An entry names the exporter, the query and the entity, with a dash where no entity is passed,
  // and then the index in brackets if there is one. All three exporters write to one log, which is
  // what makes their relative order visible.
  EXPECT_EQ(
      s.brep().log().toText(),
      (std::vector<std::string>{
          "BRep GetGeometryExporter -", "BRep GetAttributeExporter -", "BRep GetNumberOfBodies -",
          "BRep GetBodyAt - [0]", "BRep GetNumberOfLumpsFromBody Body#0",
          "BRep GetLumpFromBody Body#0 [7]", "Geometry GetSurfaceType Surface#2",
          "Attribute GetName Body#0", "BRep IsFaceForward ?", "Attribute GetLayerName - [3]"}));
  // Counting goes by the bare query name, without the exporter or the arguments.
  EXPECT_EQ(s.brep().log().count("GetBodyAt"), 1);
  s.brep().log().clear();
  EXPECT_EQ(s.brep().log().size(), 0);
}

// One row per kind of output: each query, made unanswered, gives the chosen result and leaves
// every output as the caller preset it; answered again, it writes.
struct UnansweredCase {
  // Has to match the exporter's query name exactly, since it is used to switch the query off and
  // on and to count it in the log.
  const char* query;
  // Calls the query with preset outputs; answers the result and whether the outputs kept their
  // presets.
  std::function<VELIResult(Source&, bool& untouched)> call;
};

// The address is made up and serves only for comparison; it must not be dereferenced.
const QIROIdentifier kSentinelId(reinterpret_cast<void*>(0x5e17), 99, nullptr, "sentinel",
                                 QIROIdentifierCastHandle());

// Each preset must differ from what the unit block really answers, because the same call is made
// again with the query answered and then has to report a change. The helper lambda is captured by
// value, so the calls stay valid after this function returns.
std::vector<UnansweredCase> unansweredCases() {
  auto id = [](Source& s, SourceKind kind, int index) {
    return s.brep().identifierOf(SourceRef{kind, index});
  };
  return {
      {"GetNumberOfBodies",
       [](Source& s, bool& untouched) {
         int n = -7;
         const VELIResult r = s.brep().GetNumberOfBodies(n);
         untouched = n == -7;
         return r;
       }},
      {"GetBodyAt",
       [](Source& s, bool& untouched) {
         QIROIdentifier body = kSentinelId;
         const VELIResult r = s.brep().GetBodyAt(0, body);
         untouched =
             body.GetNativePointer() == kSentinelId.GetNativePointer() && body.GetType() == 99;
         return r;
       }},
      {"IsCoedgeForward",
       [id](Source& s, bool& untouched) {
         // A preset of false can show a write only because coedge 0 of the block is forward;
         // another index might need the opposite preset.
         bool forward = false;
         const VELIResult r = s.brep().IsCoedgeForward(id(s, SourceKind::Coedge, 0), forward);
         untouched = !forward;
         return r;
       }},
      {"GetPartnerFromCoedge",
       [id](Source& s, bool& untouched) {
         QIROIdentifier partner = kSentinelId;
         const VELIResult r = s.brep().GetPartnerFromCoedge(id(s, SourceKind::Coedge, 0), partner);
         untouched = partner == kSentinelId;
         return r;
       }},
      {"GetEdgeDomain",
       [id](Source& s, bool& untouched) {
         Gk_Domain domain(Gk_Domain::Bounded, 5.0, 6.0, 0.5);
         const VELIResult r = s.brep().GetEdgeDomain(id(s, SourceKind::Edge, 0), domain);
         // Low, high and fuzz must all survive for the output to count as untouched, so a partial
         // write is noticed.
         untouched = domain.low() == 5.0 && domain.high() == 6.0 && domain.fuzz() == 0.5;
         return r;
       }},
      {"GetFaceSpan",
       [id](Source& s, bool& untouched) {
         double u[2] = {-3, -4};
         double v[2] = {-5, -6};
         const VELIResult r = s.brep().GetFaceSpan(id(s, SourceKind::Face, 0), u, v);
         untouched = u[0] == -3 && u[1] == -4 && v[0] == -5 && v[1] == -6;
         return r;
       }},
      {"IsEdgePrecise",
       [id](Source& s, bool& untouched) {
         bool precise = false;
         double tolerance = 42.0;
         const VELIResult r =
             s.brep().IsEdgePrecise(id(s, SourceKind::Edge, 0), precise, tolerance);
         untouched = !precise && tolerance == 42.0;
         return r;
       }},
      {"GetSurfaceParameterization",
       [id](Source& s, bool& untouched) {
         double d[6] = {9, 9, 9, 9, 9, 9};
         bool forward = false;
         const VELIResult r = s.geometry().GetSurfaceParameterization(
             id(s, SourceKind::Surface, 0), d[0], d[1], d[2], d[3], d[4], d[5], forward);
         untouched = !forward;
         for (double x : d) untouched = untouched && x == 9;
         return r;
       }},
      {"GetNurbsPCurveData",
       [id](Source& s, bool& untouched) {
         int degree = -1, n = -1, nKnots = -1, closure = -1;
         double* points = nullptr;
         double* knots = nullptr;
         int* multiplicities = nullptr;
         double* weights = nullptr;
         const VELIResult r =
             s.geometry().GetNurbsPCurveData(id(s, SourceKind::PCurve, 0), degree, n, points,
                                             nKnots, knots, multiplicities, weights, closure);
         untouched = degree == -1 && n == -1 && nKnots == -1 && closure == -1 &&
                     points == nullptr && knots == nullptr && multiplicities == nullptr;
         // Runs in both rounds: it frees the arrays when the query was answered and receives null
         // pointers when it was not. It is logged under its own name, so the count of the tested
         // query stays at 1.
         s.geometry().DeleteNurbsPCurveData(points, knots, multiplicities, weights);
         return r;
       }},
      {"GetCartesianPointData",
       [id](Source& s, bool& untouched) {
         double xyz[3] = {7, 7, 7};
         const VELIResult r = s.geometry().GetCartesianPointData(id(s, SourceKind::Point, 1), xyz);
         untouched = xyz[0] == 7 && xyz[1] == 7 && xyz[2] == 7;
         return r;
       }},
      {"GetColor",
       [id](Source& s, bool& untouched) {
         double rgba[4] = {8, 8, 8, 8};
         const VELIResult r = s.attributes().GetColor(id(s, SourceKind::Body, 0), rgba);
         untouched = rgba[0] == 8 && rgba[1] == 8 && rgba[2] == 8 && rgba[3] == 8;
         return r;
       }},
      {"GetName",
       [id](Source& s, bool& untouched) {
         QIROString name("preset");
         const VELIResult r = s.attributes().GetName(id(s, SourceKind::Body, 0), name);
         untouched = name == QIROString("preset");
         return r;
       }},
  };
}

TEST(TableBRepExporter, UnansweredQueriesLeaveOutputsAsTheCallerSetThem) {
  for (const UnansweredCase& c : unansweredCases()) {
    SCOPED_TRACE(c.query);
    // A new source for each case keeps the log count at zero and the switched-off queries of one
    // case out of the next.
    Source s(makeUnitBlockSource());
    s.brep().setUnanswered(c.query, 0x1000002);
    bool untouched = false;
    EXPECT_EQ(c.call(s, untouched), 0x1000002u);
    EXPECT_TRUE(untouched);
    // Has to be checked before the second call below, which adds another entry under the same
    // name.
    EXPECT_EQ(s.brep().log().count(c.query), 1) << "unanswered calls are logged too";
    s.brep().setAnswered(c.query);
    EXPECT_EQ(c.call(s, untouched), 0u);
    EXPECT_FALSE(untouched);
  }
}

TEST(TableBRepExporter, MisspeltQueryNamesAreRefused) {
  Source s(makeUnitBlockSource());
  // Refusing unknown names matters because a misspelt one would otherwise switch nothing off and
  // let a test pass without testing anything.
  EXPECT_THROW(s.brep().setUnanswered("GetPartnerFromCoedgee"), std::invalid_argument);
  // Names are case sensitive, so a lower-case first letter is enough to be refused.
  EXPECT_THROW(s.brep().setAnswered("getBodyAt"), std::invalid_argument);
}

TEST(TableBRepExporter, IdentifiersThatNameNothingOfTheKindAreInvalid) {
  Source s(makeUnitBlockSource());
  int bogus = 0;
  QIROIdentifier unknown;
  unknown.SetNativePointer(&bogus);
  const QIROIdentifier face = s.brep().identifierOf(SourceRef{SourceKind::Face, 0});
  const QIROIdentifier loop = s.brep().identifierOf(SourceRef{SourceKind::Loop, 0});
  // Three ways to be wrong: an identifier with no pointer, a pointer the source does not know, and
  // a real entity of another kind. All three give the same result, distinct from the one for a bad
  // index.
  for (const QIROIdentifier& wrong : {QIROIdentifier(), unknown, face}) {
    QIROIdentifier out = kSentinelId;
    EXPECT_EQ(s.brep().GetCoedgeFromLoop(wrong, 0, out), 0x100000bu);
    EXPECT_EQ(out, kSentinelId);
    int n = -1;
    EXPECT_EQ(s.brep().GetNumberOfCoedgesFromLoop(wrong, n), 0x100000bu);
    EXPECT_EQ(n, -1);
    double xyz[3] = {1, 2, 3};
    EXPECT_EQ(s.geometry().GetCartesianPointData(wrong, xyz), 0x100000bu);
  }
  QIROIdentifier out = kSentinelId;
  // The loop has four coedges, so 4 is the first index past the end.
  EXPECT_EQ(s.brep().GetCoedgeFromLoop(loop, 4, out), 0x1000001u);
  EXPECT_EQ(s.brep().GetCoedgeFromLoop(loop, -1, out), 0x1000001u);
  // One check covers both calls above, since out is not reset between them.
  EXPECT_EQ(out, kSentinelId);
  QIROString name("preset");
  EXPECT_EQ(s.attributes().GetName(unknown, name), 0x100000bu);
  EXPECT_EQ(name, QIROString("preset"));
}

// Bad input is made by changing the model; the source answers exactly what the model says.
TEST(TableBRepExporter, ChangedModelFieldsChangeTheAnswers) {
  Source s(makeUnitBlockSource());
  // This is the exporter's live model, so edits made after construction show in the next answer.
  SourceModel& model = s.brep().model();
  model.edges[3].domain.reset();
  // An index of -1 stands for no reference, here and for the vertex's point below.
  model.coedges[5].partner = -1;
  model.faces[2].forward.reset();
  model.vertices[4].point = -1;
  // Unlike the removed fields, an imprecise edge is valid data: the query succeeds and reports
  // both the flag and the tolerance.
  model.edges[1].precision = SourcePrecision{false, 0.25};
  Gk_Domain domain;
  EXPECT_EQ(s.brep().GetEdgeDomain(s.brep().identifierOf({SourceKind::Edge, 3}), domain),
            0x1000001u);
  QIROIdentifier out;
  EXPECT_EQ(s.brep().GetPartnerFromCoedge(s.brep().identifierOf({SourceKind::Coedge, 5}), out),
            0x1000001u);
  bool forward = true;
  EXPECT_EQ(s.brep().IsFaceForward(s.brep().identifierOf({SourceKind::Face, 2}), forward),
            0x1000001u);
  EXPECT_EQ(s.brep().GetPointFromVertex(s.brep().identifierOf({SourceKind::Vertex, 4}), out),
            0x1000001u);
  bool precise = true;
  double tolerance = 0.0;
  EXPECT_EQ(
      s.brep().IsEdgePrecise(s.brep().identifierOf({SourceKind::Edge, 1}), precise, tolerance), 0u);
  EXPECT_FALSE(precise);
  EXPECT_EQ(tolerance, 0.25);
}

TEST(TableAttributeExporter, AnswersBareIdentifiersByTheirNativePointer) {
  SourceModel model = makeUnitBlockSource();
  // The aliases must be set before the model is moved into the source.
  model.bodies[0].attributes.aliases = {"first", "second"};
  Source s(std::move(model));
  const QIROIdentifier body = s.brep().identifierOf({SourceKind::Body, 0});
  void* native = nullptr;
  ASSERT_EQ(s.attributes().GetNativePointer(body, native), 0u);
  ASSERT_NE(native, nullptr);
  // Carries just the pointer and a type name, with none of the other fields that identifierOf may
  // fill in, so the answers below can rest only on these two.
  QIROIdentifier bare;
  bare.SetNativePointer(native);
  bare.SetTypeName("body");
  QIROString name;
  ASSERT_EQ(s.attributes().GetName(bare, name), 0u);
  EXPECT_EQ(name, QIROString("UnitBlock"));
  QIROIdentifier context;
  QIROIdentifier component;
  int count = 0;
  QIROString* aliases = nullptr;
  ASSERT_EQ(s.attributes().GetAlias(bare, context, component, count, aliases), 0u);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(aliases[1], QIROString("second"));
  // The alias array is allocated for the caller and goes back through ReleaseAlias, which also
  // clears the pointer.
  EXPECT_EQ(s.attributes().ReleaseAlias(count, aliases), 0u);
  EXPECT_EQ(aliases, nullptr);
  int layer = -1;
  ASSERT_EQ(s.attributes().GetLayer(bare, layer), 0u);
  EXPECT_EQ(layer, 3);
  ASSERT_EQ(s.attributes().GetLayerName(layer, name), 0u);
  EXPECT_EQ(name, QIROString("Solids"));
  bool current = false;
  ASSERT_EQ(s.attributes().GetLayerState(bare, current), 0u);
  EXPECT_TRUE(current);
  // Layer 4 has no name in the model. The result is the same as for the unset show flag below, and
  // differs from the one for a bad identifier.
  EXPECT_EQ(s.attributes().GetLayerName(4, name), 0x1000002u);
  bool show = false;
  EXPECT_EQ(s.attributes().GetShow(bare, show), 0x1000002u) << "nothing said, nothing answered";
}

TEST(TableGeometryExporter, AnswersOnlyTheDataOfTheKindItHas) {
  Source s(makeUnitBlockSource());
  const QIROIdentifier plane = s.brep().identifierOf({SourceKind::Surface, 0});
  const QIROIdentifier line = s.brep().identifierOf({SourceKind::Curve, 0});
  double a[3], b[3], c[3];
  double r = 0.0;
  EXPECT_EQ(s.geometry().GetPlanarSurfaceData(plane, a, b, c), 0u);
  // The identifier is a surface, but not a cylinder, which gives a different result from an
  // identifier of the wrong kind, as the last query of this group shows.
  EXPECT_EQ(s.geometry().GetCylindricalSurfaceData(plane, r, a, b, c), 0x1000001u);
  EXPECT_EQ(s.geometry().GetLinearCurveData(line, a, b), 0u);
  EXPECT_EQ(s.geometry().GetCircularCurveData(line, r, a, b, c), 0x1000001u);
  EXPECT_EQ(s.geometry().GetPlanarSurfaceData(line, a, b, c), 0x100000bu)
      << "a curve is no surface";
  QIROAttributeExporter* attributes = nullptr;
  ASSERT_EQ(s.geometry().GetAttributeExporter(attributes), 0u);
  // Both routes must lead to the same object, so that an importer sees one set of attributes
  // whichever exporter it asks.
  EXPECT_EQ(attributes, &s.attributes());
}

// A source hands out what it holds: counts that one more row pads with zeros are answered, counts
// near the largest int (the import fuzz's) are a failed query, not an array of hundreds of GB.
TEST(TableGeometryExporter, RefusesSurfaceCountsNoSourceCouldHold) {
  SourceModel model = makeUnitBlockSource();
  // A bilinear patch with 2 by 2 control points, so 12 coordinates. The multiplicities in each
  // direction add up to 4, which is the point count 2 plus the degree 1 plus 1, as a valid knot
  // vector needs.
  SourceNurbsSurface patch;
  patch.uDegree = 1;
  patch.vDegree = 1;
  patch.nu = 2;
  patch.nv = 2;
  patch.controlPoints = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  patch.uKnots = {0, 1};
  patch.uMultiplicities = {2, 2};
  patch.vKnots = {0, 1};
  patch.vMultiplicities = {2, 2};
  model.surfaces[0].nurbs = patch;
  // With nu = 3 the patch needs 3 * 2 * 3 = 18 coordinates and the model holds 12, so six are
  // padded. With the largest int the same product no longer fits in an int.
  for (const auto& [nu, answered] : {std::pair{3, true}, std::pair{2147483647, false}}) {
    SCOPED_TRACE(nu);
    model.surfaces[0].nurbs->nu = nu;
    // The model is copied, not moved, because the next round changes it and uses it again.
    Source s(model);
    int ud = 0, vd = 0, n = 0, m = 0, nuk = 0, nvk = 0, uc = 0, vc = 0;
    double* points = nullptr;
    double* weights = nullptr;
    double* uk = nullptr;
    double* vk = nullptr;
    int* um = nullptr;
    int* vm = nullptr;
    const VELIResult result = s.geometry().GetNurbsSurfaceData(s.brep().identifierOf({SourceKind::Surface, 0}), ud, vd,
                                                               n, m, points, weights, nuk, uk, um, nvk, vk, vm, uc, vc);
    EXPECT_EQ(result == 0u, answered);
    if (answered) {
      // Index 3 * 2 * 2 + 5 = 17 is the last of the 18 coordinates, so the padding is shown to
      // reach the end of the array.
      EXPECT_EQ(points[3 * 2 * 2 + 5], 0.0) << "the row beyond the source's points is zeros";
      EXPECT_EQ(s.geometry().DeleteNurbsSurfaceData(points, weights, uk, um, vk, vm), 0u);
    } else {
      // A refused query leaves the pointers null, so there is nothing to release on this path.
      EXPECT_EQ(points, nullptr);
    }
  }
}

}  // namespace
}  // namespace xtorv::test

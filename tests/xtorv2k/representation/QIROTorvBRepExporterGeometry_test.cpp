// The B-rep exporter's geometry: one cached framework object per face, edge, coedge and vertex
// until it is released, identifiers the geometry exporter resolves, and the empty answers.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qirogeometry/QIROGeometryRegistry.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/TopologyBuilder.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/APOINT.h"
#include "veltorv/BODY.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/PLANE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/straight.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace {

using xtorv2k::test::ExporterHandle;

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
// An identifier that cannot be used at all, such as a default-constructed one, gets this code,
// while Failure is the answer for one whose entity is gone or has no such geometry.
constexpr VELIResult kBadId = QIROResult::InvalidArgument;

// Each test builds a body, puts it into a document and asks for geometry with identifiers made by
// hand. Pre-processing is left to the test that walks the bodies, so the geometry requests here
// also show that they work without it.
class ExporterGeometry : public xtorv2k::test::ExportTest {
protected:
  // The document is held by the fixture and not by the returned exporter's caller, so it outlives
  // the exporter handle local to a test. A second call in the same test would replace it.
  ExporterHandle exporterOver(BODY* body) {
    document_ = xtorv2k::test::documentOf({body});
    return xtorv2k::test::makeExporter(document_.Get());
  }
  // The identifier has no representation, a made-up type text and no cast. Requests that succeed
  // with it therefore depend on the native pointer and the type alone.
  QIROIdentifier idOf(ENTITY* e, int type) {
    return QIROIdentifier(e, type, nullptr, QIROString("test"), QIROIdentifierCastHandle());
  }
  // Takes any of the kernel's listing functions that share this signature and copies the list into
  // a vector. Callers index the result directly, so the owner must hold at least one entity of the
  // kind listed.
  static std::vector<ENTITY*> listed(ENTITY* owner, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
    ENTITY_LIST list;
    lister(owner, list);
    std::vector<ENTITY*> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
    return out;
  }

  QIROHandle<QIROTorvDocument> document_;
};

TEST_F(ExporterGeometry, EachEntityKeepsOneGeometryObjectUntilItIsReleased) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ExporterHandle x = exporterOver(block);
  const QIROIdentifier edge = idOf(listed(block, api_get_edges)[0], QIROBRepExporter::QIROBRepTypeEdge);
  QIROIdentifier first, second, third;
  ASSERT_EQ(x->GetCurveFromEdge(edge, first), kOk);
  ASSERT_EQ(x->GetCurveFromEdge(edge, second), kOk);
  // Two separate requests for one edge name the same object, and the count of 1 below shows that
  // the second added no entry.
  EXPECT_EQ(first.GetNativePointer(), second.GetNativePointer());
  EXPECT_EQ(x->CachedCurveCount(), 1);
  // Releasing answers the failure code all the same; the next request makes a new object.
  EXPECT_EQ(x->ReleaseGeometry(edge, QIROBRepExporter::QIROReleaseCurve), kFailure);
  // The count is what proves the release: it falls from 1 to 0 although the call answered Failure.
  EXPECT_EQ(x->CachedCurveCount(), 0);
  ASSERT_EQ(x->GetCurveFromEdge(edge, third), kOk);
  EXPECT_NE(third.GetNativePointer(), first.GetNativePointer());
  // Releasing what was never cached changes nothing.
  const QIROIdentifier otherEdge = idOf(listed(block, api_get_edges)[1], QIROBRepExporter::QIROBRepTypeEdge);
  EXPECT_EQ(x->ReleaseGeometry(otherEdge, QIROBRepExporter::QIROReleaseCurve), kFailure);
  // The one entry left is the object made for the first edge by the third request, so a release
  // for another edge must not touch it.
  EXPECT_EQ(x->CachedCurveCount(), 1);
}

TEST_F(ExporterGeometry, ReleaseTakesOnlyTheKindAskedFor) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ExporterHandle x = exporterOver(block);
  FACE* faceEntity = static_cast<FACE*>(listed(block, api_get_faces)[0]);
  const QIROIdentifier face = idOf(faceEntity, QIROBRepExporter::QIROBRepTypeFace);
  const QIROIdentifier coedge = idOf(listed(faceEntity, api_get_coedges)[0], QIROBRepExporter::QIROBRepTypeCoedge);
  const QIROIdentifier vertex = idOf(listed(faceEntity, api_get_vertices)[0], QIROBRepExporter::QIROBRepTypeVertex);
  // One identifier takes all three answers in turn, because this test looks only at the cache
  // counts.
  QIROIdentifier out;
  ASSERT_EQ(x->GetSurfaceFromFace(face, out), kOk);
  ASSERT_EQ(x->GetPCurveFromCoedge(coedge, out), kOk);
  ASSERT_EQ(x->GetPointFromVertex(vertex, out), kOk);
  // A row holds one release and the three counts expected after it. The rows share one exporter,
  // so each row starts from what the one before left.
  struct Case {
    const QIROIdentifier* entity;
    int kind;
    int surfaces, pcurves, points;
  };
  // From counts 1, 1, 1 the kinds 3, 5 and 1 asked with the face change nothing. Kind 4 then takes
  // the surface (0, 1, 1), kind 2 with the coedge the pcurve (0, 0, 1), and kind 0 with the vertex
  // the point (0, 0, 0). Reordering the rows changes the expected numbers.
  const Case cases[] = {{&face, 3, 1, 1, 1}, {&face, 5, 1, 1, 1}, {&face, 1, 1, 1, 1}, {&face, 4, 0, 1, 1},
                        {&coedge, 2, 0, 0, 1}, {&vertex, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The code is Failure whether or not something was released, so only the counts tell the rows
    // apart.
    EXPECT_EQ(x->ReleaseGeometry(*c.entity, c.kind), kFailure);
    EXPECT_EQ(x->CachedSurfaceCount(), c.surfaces);
    EXPECT_EQ(x->CachedPCurveCount(), c.pcurves);
    EXPECT_EQ(x->CachedPointCount(), c.points);
  }
}

TEST_F(ExporterGeometry, IdentifiersNameTheirGeometryAndTheGeometryExporterResolvesThem) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ExporterHandle x = exporterOver(block);
  QIROGeometryExporter* geometry = nullptr;
  ASSERT_EQ(x->GetGeometryExporter(geometry), kOk);
  FACE* faceEntity = static_cast<FACE*>(listed(block, api_get_faces)[0]);
  const QIROIdentifier face = idOf(faceEntity, QIROBRepExporter::QIROBRepTypeFace);
  QIROIdentifier surface, curve, pcurve, point;
  ASSERT_EQ(x->GetSurfaceFromFace(face, surface), kOk);
  // The types are written as numbers in these calls: 8 goes with an edge, 7 with a coedge and 9
  // with a vertex.
  ASSERT_EQ(x->GetCurveFromEdge(idOf(listed(faceEntity, api_get_edges)[0], 8), curve), kOk);
  ASSERT_EQ(x->GetPCurveFromCoedge(idOf(listed(faceEntity, api_get_coedges)[0], 7), pcurve), kOk);
  // The edge is kept because its start vertex serves twice, as the entity of the point request and
  // as the source of the expected coordinates further down.
  EDGE* edgeEntity = static_cast<EDGE*>(listed(faceEntity, api_get_edges)[0]);
  ASSERT_EQ(x->GetPointFromVertex(idOf(edgeEntity->start(), 9), point), kOk);
  struct Case {
    const QIROIdentifier* id;
    int type;
    QIRORepresentation* representation;
    const char* text;
  };
  // Surface, curve and pcurve identifiers name the geometry exporter as their representation. The
  // point names the B-rep exporter instead, yet it has a geometry type and the geometry exporter
  // still reads its coordinates.
  const Case cases[] = {{&surface, QIROGeometryExporter::QIROGeometryTypeSurface, geometry, "Gk_Surface3"},
                        {&curve, QIROGeometryExporter::QIROGeometryTypeCurve, geometry, "QIROCurve3D"},
                        {&pcurve, QIROGeometryExporter::QIROGeometryTypePCurve, geometry, "QIROCurve2D"},
                        {&point, QIROGeometryExporter::QIROGeometryTypePoint, x.Get(), "Tv_Point"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.id->GetType(), c.type);
    EXPECT_EQ(c.id->GetRepresentation(), c.representation);
    EXPECT_EQ(c.id->GetTypeName(), QIROString(c.text));
    EXPECT_FALSE(c.id->GetCastHandle().IsValid());
  }
  // The type values themselves are not compared. An Ok from each call is enough to show that the
  // geometry exporter found the object behind the identifier.
  int type = 0;
  EXPECT_EQ(geometry->GetSurfaceType(surface, type), kOk);
  EXPECT_EQ(geometry->GetCurveType(curve, type), kOk);
  EXPECT_EQ(geometry->GetPCurveType(pcurve, type), kOk);
  double xyz[3] = {-1, -1, -1};
  ASSERT_EQ(geometry->GetCartesianPointData(point, xyz), kOk);
  EXPECT_EQ(QIROPoint3D(xyz[0], xyz[1], xyz[2]), QIROPoint3D(edgeEntity->start()->position().x(),
                                                             edgeEntity->start()->position().y(),
                                                             edgeEntity->start()->position().z()));
  // One face reached twice, through a shell and through a loop, finds one cache entry.
  QIROIdentifier body, lump, volume, shell, viaShell, loop, viaLoop, again1, again2;
  ASSERT_EQ(x->GetBodyAt(0, body), QIROResult::Failure);  // not pre-processed: no solids yet
  // Bodies can be reached by index only after this step, whereas the geometry requests above were
  // answered before it.
  ASSERT_EQ(x->DoPreProcess(), kOk);
  ASSERT_EQ(x->GetBodyAt(0, body), kOk);
  ASSERT_EQ(x->GetLumpFromBody(body, 0, lump), kOk);
  ASSERT_EQ(x->GetVolumeFromLump(lump, 0, volume), kOk);
  ASSERT_EQ(x->GetShellFromVolume(volume, 0, shell), kOk);
  ASSERT_EQ(x->GetFaceFromShell(shell, 0, viaShell), kOk);
  ASSERT_EQ(x->GetLoopFromFace(viaShell, 0, loop), kOk);
  ASSERT_EQ(x->GetFaceFromLoop(loop, viaLoop), kOk);
  ASSERT_EQ(x->GetSurfaceFromFace(viaShell, again1), kOk);
  ASSERT_EQ(x->GetSurfaceFromFace(viaLoop, again2), kOk);
  // The two identifiers were obtained by different paths but stand for the same face, so the cache
  // has to go by the entity and not by the identifier object.
  EXPECT_EQ(again1.GetNativePointer(), again2.GetNativePointer());
}

TEST_F(ExporterGeometry, EdgesSharingOneCurveGetObjectsOfTheirOwnRanges) {
  // One straight curve under two edges: (0,0,0)-(1,0,0) and (1,0,0)-(3,0,0).
  CURVE* line = new STRAIGHT(straight(VELposition(0, 0, 0), VELunit_vector(1, 0, 0)));
  VERTEX* a = xtorv::test::TopologyBuilder::vertex(VELposition(0, 0, 0));
  VERTEX* b = xtorv::test::TopologyBuilder::vertex(VELposition(1, 0, 0));
  VERTEX* c = xtorv::test::TopologyBuilder::vertex(VELposition(3, 0, 0));
  // The line starts at the origin with a unit direction, so the parameter equals x: the first edge
  // covers 0 to 1 and the second 1 to 3.
  const VELinterval firstRange(0.0, 1.0), secondRange(1.0, 3.0);
  EDGE* first = xtorv::test::TopologyBuilder::edge(a, b, line, FORWARD, &firstRange);
  EDGE* second = xtorv::test::TopologyBuilder::edge(b, c, line, FORWARD, &secondRange);
  EDGE* edges[2] = {first, second};
  BODY* wire = nullptr;
  ASSERT_TRUE(api_make_ewire(2, edges, wire).ok());
  own(wire);
  ExporterHandle x = exporterOver(wire);
  QIROGeometryExporter* geometry = nullptr;
  ASSERT_EQ(x->GetGeometryExporter(geometry), kOk);
  QIROIdentifier firstCurve, secondCurve;
  ASSERT_EQ(x->GetCurveFromEdge(idOf(first, 8), firstCurve), kOk);
  ASSERT_EQ(x->GetCurveFromEdge(idOf(second, 8), secondCurve), kOk);
  // The curve entity is the same for both edges, so a cache that went by curve would hand out one
  // object here. It has to go by edge.
  EXPECT_NE(firstCurve.GetNativePointer(), secondCurve.GetNativePointer());
  double low = 0.0, high = 0.0;
  ASSERT_EQ(geometry->GetCurveDomain(firstCurve, low, high), kOk);
  EXPECT_EQ(high, 1.0);
  ASSERT_EQ(geometry->GetCurveDomain(secondCurve, low, high), kOk);
  // With the first edge's object handed out again, the upper end would be 1 and not 3.
  EXPECT_EQ(high, 3.0);
}

TEST_F(ExporterGeometry, GeometryThatIsNotThereIsAFailureAndIsAskedForAgain) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ExporterHandle x = exporterOver(block);
  FACE* faceEntity = static_cast<FACE*>(listed(block, api_get_faces)[0]);
  const QIROIdentifier face = idOf(faceEntity, QIROBRepExporter::QIROBRepTypeFace);
  QIROIdentifier surface;
  EXPECT_EQ(x->GetAnalyticSurfaceFromFace(face, surface), kFailure);
  EXPECT_FALSE(surface.IsValid());
  // The failed request still leaves an entry for the face. The later success fills that entry and
  // does not add another, so the count stays at 1 through the whole test.
  EXPECT_EQ(x->CachedAnalyticSurfaceCount(), 1);
  // Once the face has one, the next request finds it and the cache keeps it: the identifier
  // handed out names an object that stays.
  SURFACE* kept = new PLANE(VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
  ASSERT_TRUE(QIROTorvBRepAttribTransfer::setAnalyticSurface(faceEntity, kept));
  // The empty entry must not be taken as a final answer, or the surface attached just now would
  // never be found.
  ASSERT_EQ(x->GetAnalyticSurfaceFromFace(face, surface), kOk);
  EXPECT_EQ(surface.GetRepresentation(), x.Get());
  EXPECT_EQ(surface.GetTypeName(), QIROString("Tv_Surface"));
  EXPECT_EQ(x->CachedAnalyticSurfaceCount(), 1);
  // The native pointer of this identifier carries a 32-bit registry number, not an address. It
  // goes through uintptr_t first because a pointer cannot be cast directly to a narrower integer.
  const auto persistent = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(surface.GetNativePointer()));
  EXPECT_TRUE(QIROGeometryRegistry::FindSurface3(persistent).IsValid());
  // Analytic surfaces are not released by kind 4.
  x->ReleaseGeometry(face, QIROBRepExporter::QIROReleaseSurface);
  EXPECT_EQ(x->CachedAnalyticSurfaceCount(), 1);

  // An edge without curve has none; a vertex whose entity is gone answers a failure.
  BODY* acorn = own(xtorv::test::makeAcorn());
  QIROIdentifier curve;
  EXPECT_EQ(x->GetCurveFromEdge(idOf(listed(acorn, api_get_edges)[0], 8), curve), kFailure);
  // This block is not passed to own(), because the test deletes it itself. The vertex identifier
  // has to be made while the body is still alive.
  BODY* gone = xtorv::test::makeUnitBlock();
  const QIROIdentifier goneVertex = idOf(listed(gone, api_get_vertices)[0], 9);
  api_del_entity(gone);
  // The output starts as a copy of the face identifier, so an unchanged native pointer afterwards
  // shows that the failed request wrote nothing.
  QIROIdentifier point = face;
  EXPECT_EQ(x->GetPointFromVertex(goneVertex, point), kFailure);
  EXPECT_EQ(point.GetNativePointer(), face.GetNativePointer());
  EXPECT_EQ(x->GetPointFromVertex(QIROIdentifier(), point), kBadId);
}

TEST_F(ExporterGeometry, PointIsReadAgainOnEveryRequest) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ExporterHandle x = exporterOver(block);
  QIROGeometryExporter* geometry = nullptr;
  ASSERT_EQ(x->GetGeometryExporter(geometry), kOk);
  VERTEX* vertexEntity = static_cast<VERTEX*>(listed(block, api_get_vertices)[0]);
  const QIROIdentifier vertex = idOf(vertexEntity, 9);
  QIROIdentifier first, second;
  ASSERT_EQ(x->GetPointFromVertex(vertex, first), kOk);
  // The coordinates change in the same point entity after the first request has already filled the
  // cache, so an answer taken only from the cache would be out of date.
  vertexEntity->geometry()->set_coords(VELposition(5, 6, 7));
  ASSERT_EQ(x->GetPointFromVertex(vertex, second), kOk);
  // The object is kept and brought up to date in place, so the identifier from the first request
  // names the new position too.
  EXPECT_EQ(first.GetNativePointer(), second.GetNativePointer());
  double xyz[3] = {0, 0, 0};
  ASSERT_EQ(geometry->GetCartesianPointData(second, xyz), kOk);
  EXPECT_EQ(QIROPoint3D(xyz[0], xyz[1], xyz[2]), QIROPoint3D(5, 6, 7));
}

}  // namespace

// The B-rep exporter's queries on raw kernel pointers: what each answers for a missing entity,
// unbounded planes and their trim faces, acorns, and the kernel's identifier numbers.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirogeometry/Gk_Domain.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace {

using xtorv2k::test::ExporterHandle;

// The fixture holds a pre-processed exporter over one unit block. Bodies made inside a test are
// not in that document, and the native queries on them work from the kernel pointer alone.
class NativeQueries : public xtorv2k::test::ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    block_ = own(xtorv::test::makeUnitBlock());
    document_ = xtorv2k::test::documentOf({block_});
    x_ = xtorv2k::test::makeExporter(document_.Get());
    // Body queries by index depend on this step, which GetBodyAt shows by failing before it has
    // run.
    x_->DoPreProcess();
  }
  // Members are destroyed only after TearDown, so the exporter is let go here by hand, before the
  // base class cleans up.
  void TearDown() override {
    x_ = ExporterHandle();
    ExportTest::TearDown();
  }

  BODY* block_ = nullptr;
  QIROHandle<QIROTorvDocument> document_;
  ExporterHandle x_;
};

TEST_F(NativeQueries, MissingEntitiesGetTheNeutralAnswers) {
  // A pointer that names no live entity, and a live entity of another kind, count as none.
  BODY* gone = xtorv::test::makeUnitBlock();
  // Only the address is kept. The queries have to recognise that no live entity stands behind it
  // before they read anything through it.
  void* dead = gone;
  api_del_entity(gone);
  for (void* none : {static_cast<void*>(nullptr), dead}) {
    SCOPED_TRACE(none == nullptr ? "null" : "dead");
    QIROTorvBRepExporter& x = *x_;
    EXPECT_EQ(x.NativeGetNumberOfLumps(none), 0);
    EXPECT_EQ(x.NativeGetLumpAt(none, 0), nullptr);
    EXPECT_EQ(x.NativeGetNumberOfFaces(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfShellFaces(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfLoops(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfCoedges(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfEdgeCoedges(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfVertexEdges(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfWireEdges(none), 0);
    EXPECT_EQ(x.NativeGetNumberOfDotVertices(none), 0);
    EXPECT_EQ(x.NativeGetLoopFace(none), nullptr);
    EXPECT_EQ(x.NativeGetCoedgePartner(none), nullptr);
    EXPECT_EQ(x.NativeGetEdgeStartVertex(none), nullptr);
    // The neutral answer is not false throughout: a missing loop counts as degenerate and a
    // missing face as forward.
    EXPECT_TRUE(x.NativeIsLoopDegenerate(none));
    EXPECT_TRUE(x.NativeIsFaceForward(none));
    EXPECT_FALSE(x.NativeIsOuterLoop(none));
    EXPECT_FALSE(x.NativeIsCoedgeForward(none));
    EXPECT_FALSE(x.NativeIsSolidBody(none));
    EXPECT_FALSE(x.NativeIsWireBody(none));
    EXPECT_FALSE(x.NativeIsAcornBody(none));
    EXPECT_FALSE(x.NativeIsSolidLump(none));
    EXPECT_FALSE(x.NativeGetFaceSurface(none).IsValid());
    EXPECT_FALSE(x.NativeGetEdgeCurve(none).IsValid());
    EXPECT_FALSE(x.NativeGetCoedgePCurve(none).IsValid());
    EXPECT_EQ(x.NativeGetNumberOfTrimFaces(none), 0);
    EXPECT_EQ(x.NativeGetTrimCurvePreference(none), QIROCurvePreference3DCurve);
    QIROCurvePreference preference = QIROCurvePreferenceNone;
    EXPECT_EQ(x.GetTrimCurvePreference(none, preference), QIROResult::Failure);
    // This output is written even though the call fails: it goes from None to the 3D curve
    // preference, the same answer the native form gives. The queries below leave their outputs as
    // they were.
    EXPECT_EQ(preference, QIROCurvePreference3DCurve);
    // The sevens, like the domain starting at 4 and the id of -3, are marks that must survive the
    // failing calls.
    double uv[2] = {7, 7}, xyz[3] = {7, 7, 7};
    Gk_Domain domain(4.0, 5.0, 0.0);
    EXPECT_EQ(x.NativeGetFaceSpan(none, uv, uv), QIROResult::Failure);
    EXPECT_EQ(x.NativeGetVertexPoint(none, xyz), QIROResult::Failure);
    EXPECT_EQ(x.NativeGetEdgeDomain(none, domain), QIROResult::Failure);
    EXPECT_EQ(uv[0], 7.0);
    EXPECT_EQ(xyz[0], 7.0);
    EXPECT_EQ(domain.low(), 4.0);
    int id = -3;
    EXPECT_EQ(x.NativeGetEntityId(none, id), QIROResult::Failure);
    EXPECT_EQ(id, -3);
  }
  // A face passed where a body is asked for.
  ENTITY_LIST faces;
  api_get_faces(block_, faces);
  EXPECT_EQ(x_->NativeGetNumberOfLumps(faces[0]), 0);
  // The document holds one body, so index 1 is the first past the end.
  EXPECT_EQ(x_->NativeGetBodyAt(1), nullptr);
}

TEST_F(NativeQueries, BlockIsWalkedThroughItsTags) {
  QIROTorvBRepExporter& x = *x_;
  ASSERT_EQ(x.NativeGetNumberOfBodies(), 1);
  void* body = x.NativeGetBodyAt(0);
  // A tag is the kernel pointer itself, which is why the results can be compared with entities and
  // passed on to the next query.
  EXPECT_EQ(body, block_);
  EXPECT_EQ(x.NativeGetNumberOfFaces(body), 6);
  EXPECT_EQ(x.NativeGetNumberOfEdges(body), 12);
  EXPECT_TRUE(x.NativeIsSolidBody(body));
  EXPECT_FALSE(x.NativeIsWireBody(body));
  // A kernel body holds no trim faces unless it is an unbounded plane.
  EXPECT_EQ(x.NativeGetNumberOfTrimFaces(body), 0);
  EXPECT_EQ(x.NativeGetTrimFaceAt(body, 0), nullptr);
  void* face = x.NativeGetFaceAt(body, 0);
  EXPECT_EQ(x.NativeGetNumberOfTrimLoops(face), 1);
  // On a face of an ordinary body the trim loops are simply its loops, in the same order from
  // index 0.
  EXPECT_EQ(x.NativeGetTrimLoopAt(face, 0), x.NativeGetLoopAt(face, 0));
  EXPECT_EQ(x.NativeGetTrimCurvePreference(face), QIROCurvePreferencePCurve);
  EXPECT_TRUE(x.NativeGetFaceSurface(face).IsValid());
  void* loop = x.NativeGetLoopAt(face, 0);
  void* coedge = x.NativeGetCoedgeAt(loop, 0);
  void* edge = x.NativeGetCoedgeEdge(coedge);
  // The walk went down from face to loop, coedge and edge. These checks go back up and must arrive
  // at the same pointers.
  EXPECT_EQ(x.NativeGetCoedgeLoop(coedge), loop);
  EXPECT_EQ(x.NativeGetLoopFace(loop), face);
  // The block is closed, so each edge is shared by two faces and has one coedge in each.
  EXPECT_EQ(x.NativeGetNumberOfEdgeCoedges(edge), 2);
  double xyz[3];
  EXPECT_EQ(x.NativeGetVertexPoint(x.NativeGetEdgeStartVertex(edge), xyz), QIROResult::Ok);
  // Identifier numbers are the kernel's, the same on every request.
  int first = 0, second = 0;
  ASSERT_EQ(x.NativeGetEntityId(face, first), QIROResult::Ok);
  ASSERT_EQ(x.NativeGetEntityId(face, second), QIROResult::Ok);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, entity_id_number(face));
}

TEST_F(NativeQueries, UnboundedPlaneIsNoSolidAndAllItsFacesAreTrimFaces) {
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  ENTITY_LIST faces;
  api_get_faces(sheet, faces);
  // The mark is an attribute on the face, yet the body as a whole then answers as an unbounded
  // plane. It is set after the exporter was pre-processed, so the query reads the entity as it
  // stands now.
  api_add_generic_named_attribute(faces[0], "VELATTRIB_UNBOUNDED_PLANE", 1);
  EXPECT_TRUE(x_->NativeIsUnboundedPlaneBody(sheet));
  EXPECT_FALSE(x_->NativeIsSolidBody(sheet));
  // The square sheet has a single face, so one trim face is all of them.
  EXPECT_EQ(x_->NativeGetNumberOfTrimFaces(sheet), 1);
  EXPECT_EQ(x_->NativeGetTrimFaceAt(sheet, 0), faces[0]);
}

TEST_F(NativeQueries, AcornIsNoWireBody) {
  BODY* acorn = own(xtorv::test::makeAcorn());
  BODY* wire = own(xtorv::test::makeLineWire());
  // The two kinds exclude each other: the acorn is refused as a wire body and the line wire as an
  // acorn.
  EXPECT_TRUE(x_->NativeIsAcornBody(acorn));
  EXPECT_FALSE(x_->NativeIsWireBody(acorn));
  EXPECT_FALSE(x_->NativeIsAcornBody(wire));
  EXPECT_TRUE(x_->NativeIsWireBody(wire));
  EXPECT_EQ(x_->NativeGetNumberOfDotVertices(acorn), 1);
  EXPECT_EQ(x_->NativeGetNumberOfWireEdges(wire), 1);
}

}  // namespace

// The B-rep exporter's topology queries one by one: the result code of each for an invalid
// identifier, one of an entity that is gone, one of another kind and a good one, and the cases
// where how a body is presented matters (volumes and 2D shells, wires and acorns, indices past
// the end, outputs left alone on failure).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/TEDGE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_tedge.h"
#include "veltorv/api_tolerant_vertex.h"
#include "veltorv/api_topology.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace {

using xtorv2k::test::ExporterHandle;

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kBadId = QIROResult::InvalidArgument;

// The identifiers of the first entity of each kind that a walk from the first body reaches.
struct Walked {
  // The members serve as a table index as well: a query case points to one of them and so picks
  // the kind of identifier it is asked with.
  QIROIdentifier body, lump, volume, shell, face, loop, coedge, edge, vertex;
};

// Goes down one level at a time, each request taking the identifier the last one gave. The body
// must have a solid lump, since a sheet body answers no lump at index 0. The checks are EXPECT and
// not ASSERT because ASSERT can only be used in functions that return void.
Walked walk(QIROTorvBRepExporter& x, int body = 0) {
  Walked w;
  EXPECT_EQ(x.GetBodyAt(body, w.body), kOk);
  EXPECT_EQ(x.GetLumpFromBody(w.body, 0, w.lump), kOk);
  EXPECT_EQ(x.GetVolumeFromLump(w.lump, 0, w.volume), kOk);
  EXPECT_EQ(x.GetShellFromVolume(w.volume, 0, w.shell), kOk);
  EXPECT_EQ(x.GetFaceFromShell(w.shell, 0, w.face), kOk);
  EXPECT_EQ(x.GetLoopFromFace(w.face, 0, w.loop), kOk);
  EXPECT_EQ(x.GetCoedgeFromLoop(w.loop, 0, w.coedge), kOk);
  EXPECT_EQ(x.GetEdgeFromCoedge(w.coedge, w.edge), kOk);
  EXPECT_EQ(x.GetStartVertexFromEdge(w.edge, w.vertex), kOk);
  return w;
}

// One body holding the wires of the given wire bodies, which go.
BODY* bodyOfWires(const std::vector<BODY*>& wireBodies) {
  BODY* body = new BODY();
  WIRE* last = nullptr;
  for (BODY* source : wireBodies) {
    // Each source body must have a lump whose shell holds a wire. Only the first wire of that
    // shell is moved.
    SHELL* shell = source->lump()->shell();
    WIRE* wire = shell->wire();
    // The wire is cut off from its shell in both directions before the source is deleted, or it
    // would still hang in the body being removed.
    shell->set_wire(nullptr);
    wire->set_shell(nullptr);
    wire->set_body(body);
    // The first wire hangs on the body and each later one on its predecessor, so the chain keeps
    // the order of the argument. For a line, an acorn and a triangle that is line, acorn,
    // triangle.
    if (last == nullptr) {
      body->set_wire(wire);
    } else {
      last->set_next(wire);
    }
    last = wire;
    api_del_entity(source);
  }
  // The result holds its wires directly and has no lump. The caller has to take it into ownership.
  return body;
}

class ExporterQueries : public xtorv2k::test::ExportTest {
protected:
  // An exporter over a document of the bodies, pre-processed.
  ExporterHandle exporterOf(const std::vector<ENTITY*>& bodies) {
    // Kept in the fixture so that the document is still there while the returned exporter is in
    // use. The order of the bodies given is the order of their indices in the exporter.
    document_ = xtorv2k::test::documentOf(bodies);
    ExporterHandle x = xtorv2k::test::makeExporter(document_.Get());
    EXPECT_EQ(x->DoPreProcess(), kOk);
    return x;
  }

  QIROHandle<QIROTorvDocument> document_;
};

using Query = std::function<VELIResult(QIROTorvBRepExporter&, const QIROIdentifier&)>;

// One row of the query table: the call, the kind of identifier it takes and the answer expected
// for a good one. The other three answers are the same for every row and stand in the test's loop.
struct QueryCase {
  const char* name;
  Query ask;
  // A pointer to member lets the table be written before any walk is done. The test applies it to
  // the live identifiers and to those of the deleted body alike.
  QIROIdentifier Walked::*kind;  // the kind the query takes
  VELIResult good;               // its answer for the first entity of that kind of a unit block
};

// Where the queries of the table write their answers.
struct Answers {
  int n = 0;
  bool flag = false;
  QIROIdentifier out;
  Gk_Domain domain;
  double a[3] = {0, 0, 0};
  double b[3] = {0, 0, 0};
  double tolerance = 0.0;
};
// The object is global so that the lambdas of the table need no captures. Values carry over from
// one query to the next, which does no harm because the table test compares result codes only.
Answers answers;

// Requests for one item ask for index 0. A solid block has no 2D shells, wires or acorns, so their
// counts answer Ok with nothing to count while the matching requests for an item fail. IsShellOpen
// fails because the shell belongs to a volume, and the analytic surface because none is attached
// to the face.
std::vector<QueryCase> queryCases() {
  return {
      {"GetNumberOfLumpsFromBody", [](auto& x, auto& id) { return x.GetNumberOfLumpsFromBody(id, answers.n); }, &Walked::body, kOk},
      {"GetLumpFromBody", [](auto& x, auto& id) { return x.GetLumpFromBody(id, 0, answers.out); }, &Walked::body, kOk},
      {"GetNumberOf2DShellsFromBody", [](auto& x, auto& id) { return x.GetNumberOf2DShellsFromBody(id, answers.n); }, &Walked::body, kOk},
      {"Get2DShellFromBody", [](auto& x, auto& id) { return x.Get2DShellFromBody(id, 0, answers.out); }, &Walked::body, kFailure},
      {"GetNumberOfWiresFromBody", [](auto& x, auto& id) { return x.GetNumberOfWiresFromBody(id, answers.n); }, &Walked::body, kOk},
      {"GetWireFromBody", [](auto& x, auto& id) { return x.GetWireFromBody(id, 0, answers.out); }, &Walked::body, kFailure},
      {"GetNumberOfAcornsFromBody", [](auto& x, auto& id) { return x.GetNumberOfAcornsFromBody(id, answers.n); }, &Walked::body, kOk},
      {"GetAcornFromBody", [](auto& x, auto& id) { return x.GetAcornFromBody(id, 0, answers.out); }, &Walked::body, kFailure},
      {"GetNumberOfFacesFromBody", [](auto& x, auto& id) { return x.GetNumberOfFacesFromBody(id, answers.n); }, &Walked::body, kOk},
      {"GetNumberOfVolumesFromLump", [](auto& x, auto& id) { return x.GetNumberOfVolumesFromLump(id, answers.n); }, &Walked::lump, kOk},
      {"GetVolumeFromLump", [](auto& x, auto& id) { return x.GetVolumeFromLump(id, 0, answers.out); }, &Walked::lump, kOk},
      {"GetNumberOfShellsFromVolume", [](auto& x, auto& id) { return x.GetNumberOfShellsFromVolume(id, answers.n); }, &Walked::volume, kOk},
      {"GetShellFromVolume", [](auto& x, auto& id) { return x.GetShellFromVolume(id, 0, answers.out); }, &Walked::volume, kOk},
      {"GetNumberOfFacesFromShell", [](auto& x, auto& id) { return x.GetNumberOfFacesFromShell(id, answers.n); }, &Walked::shell, kOk},
      {"GetFaceFromShell", [](auto& x, auto& id) { return x.GetFaceFromShell(id, 0, answers.out); }, &Walked::shell, kOk},
      {"IsShellOpen", [](auto& x, auto& id) { return x.IsShellOpen(id, answers.flag); }, &Walked::shell, kFailure},
      {"IsFaceOrientationCorrect", [](auto& x, auto& id) { return x.IsFaceOrientationCorrect(id, answers.flag); }, &Walked::face, kOk},
      {"IsFaceForward", [](auto& x, auto& id) { return x.IsFaceForward(id, answers.flag); }, &Walked::face, kOk},
      {"GetFaceSpan", [](auto& x, auto& id) { return x.GetFaceSpan(id, answers.a, answers.b); }, &Walked::face, kOk},
      {"GetNumberOfLoopsFromFace", [](auto& x, auto& id) { return x.GetNumberOfLoopsFromFace(id, answers.n); }, &Walked::face, kOk},
      {"GetLoopFromFace", [](auto& x, auto& id) { return x.GetLoopFromFace(id, 0, answers.out); }, &Walked::face, kOk},
      {"GetFaceCurvePreference", [](auto& x, auto& id) { return x.GetFaceCurvePreference(id, answers.n); }, &Walked::face, kOk},
      {"GetSurfaceFromFace", [](auto& x, auto& id) { return x.GetSurfaceFromFace(id, answers.out); }, &Walked::face, kOk},
      {"GetAnalyticSurfaceFromFace", [](auto& x, auto& id) { return x.GetAnalyticSurfaceFromFace(id, answers.out); }, &Walked::face, kFailure},
      {"GetNumberOfCoedgesFromLoop", [](auto& x, auto& id) { return x.GetNumberOfCoedgesFromLoop(id, answers.n); }, &Walked::loop, kOk},
      {"GetCoedgeFromLoop", [](auto& x, auto& id) { return x.GetCoedgeFromLoop(id, 0, answers.out); }, &Walked::loop, kOk},
      {"IsLoopDegenerate", [](auto& x, auto& id) { return x.IsLoopDegenerate(id, answers.flag); }, &Walked::loop, kOk},
      {"IsOuterLoop", [](auto& x, auto& id) { return x.IsOuterLoop(id, answers.flag); }, &Walked::loop, kOk},
      {"GetFaceFromLoop", [](auto& x, auto& id) { return x.GetFaceFromLoop(id, answers.out); }, &Walked::loop, kOk},
      {"GetVertexFromLoop", [](auto& x, auto& id) { return x.GetVertexFromLoop(id, answers.out); }, &Walked::loop, kFailure},
      {"IsCoedgeForward", [](auto& x, auto& id) { return x.IsCoedgeForward(id, answers.flag); }, &Walked::coedge, kOk},
      {"GetEdgeFromCoedge", [](auto& x, auto& id) { return x.GetEdgeFromCoedge(id, answers.out); }, &Walked::coedge, kOk},
      {"GetLoopFromCoedge", [](auto& x, auto& id) { return x.GetLoopFromCoedge(id, answers.out); }, &Walked::coedge, kOk},
      {"GetPCurveFromCoedge", [](auto& x, auto& id) { return x.GetPCurveFromCoedge(id, answers.out); }, &Walked::coedge, kOk},
      {"IsPCurvePrecise", [](auto& x, auto& id) { return x.IsPCurvePrecise(id, answers.flag); }, &Walked::coedge, kOk},
      {"GetCoedgeDomain", [](auto& x, auto& id) { return x.GetCoedgeDomain(id, answers.domain); }, &Walked::coedge, kOk},
      {"GetPartnerFromCoedge", [](auto& x, auto& id) { return x.GetPartnerFromCoedge(id, answers.out); }, &Walked::coedge, kOk},
      {"GetNumberOfCoedgesFromEdge", [](auto& x, auto& id) { return x.GetNumberOfCoedgesFromEdge(id, answers.n); }, &Walked::edge, kOk},
      {"GetCoedgeFromEdge", [](auto& x, auto& id) { return x.GetCoedgeFromEdge(id, 0, answers.out); }, &Walked::edge, kOk},
      {"GetStartVertexFromEdge", [](auto& x, auto& id) { return x.GetStartVertexFromEdge(id, answers.out); }, &Walked::edge, kOk},
      {"GetEndVertexFromEdge", [](auto& x, auto& id) { return x.GetEndVertexFromEdge(id, answers.out); }, &Walked::edge, kOk},
      {"GetEdgeDomain", [](auto& x, auto& id) { return x.GetEdgeDomain(id, answers.domain); }, &Walked::edge, kOk},
      {"GetCurveFromEdge", [](auto& x, auto& id) { return x.GetCurveFromEdge(id, answers.out); }, &Walked::edge, kOk},
      {"IsEdgeForward", [](auto& x, auto& id) { return x.IsEdgeForward(id, answers.flag); }, &Walked::edge, kOk},
      {"GetNumberOfEdgesFromVertex", [](auto& x, auto& id) { return x.GetNumberOfEdgesFromVertex(id, answers.n); }, &Walked::vertex, kOk},
      {"GetEdgeFromVertex", [](auto& x, auto& id) { return x.GetEdgeFromVertex(id, 0, answers.out); }, &Walked::vertex, kOk},
      {"GetPointFromVertex", [](auto& x, auto& id) { return x.GetPointFromVertex(id, answers.out); }, &Walked::vertex, kOk},
      {"IsEdgePrecise", [](auto& x, auto& id) { return x.IsEdgePrecise(id, answers.flag, answers.tolerance); }, &Walked::edge, kOk},
      {"IsVertexPrecise", [](auto& x, auto& id) { return x.IsVertexPrecise(id, answers.flag, answers.tolerance); }, &Walked::vertex, kOk},
  };
}

TEST_F(ExporterQueries, EveryQueryAnswersForBadGoneOtherKindAndGoodIdentifiers) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  // Not passed to own(), since the test deletes this body itself further down.
  BODY* doomed = xtorv::test::makeUnitBlock();
  ExporterHandle x = exporterOf({block, doomed});
  const Walked good = walk(*x);
  // The second body's identifiers, kept while its entities go.
  QIROIdentifier second;
  ASSERT_EQ(x->GetBodyAt(1, second), kOk);
  // Every identifier has to be collected before the delete, because each step reads the live
  // entity of the step before.
  Walked gone;
  gone.body = second;
  x->GetLumpFromBody(gone.body, 0, gone.lump);
  x->GetVolumeFromLump(gone.lump, 0, gone.volume);
  x->GetShellFromVolume(gone.volume, 0, gone.shell);
  x->GetFaceFromShell(gone.shell, 0, gone.face);
  x->GetLoopFromFace(gone.face, 0, gone.loop);
  x->GetCoedgeFromLoop(gone.loop, 0, gone.coedge);
  x->GetEdgeFromCoedge(gone.coedge, gone.edge);
  x->GetStartVertexFromEdge(gone.edge, gone.vertex);
  ASSERT_TRUE(api_del_entity(doomed).ok());

  for (const QueryCase& c : queryCases()) {
    SCOPED_TRACE(c.name);
    // An identifier without an entity is a bad argument, whichever query gets it.
    EXPECT_EQ(c.ask(*x, QIROIdentifier()), kBadId);
    // The identifier is well formed and of the right kind but its entity no longer lives, which is
    // a failure and not a bad argument.
    EXPECT_EQ(c.ask(*x, gone.*c.kind), kFailure);
    // A vertex stands for every other kind, an edge for a vertex.
    const QIROIdentifier& other = c.kind == &Walked::vertex ? good.edge : good.vertex;
    // Here the entity is alive and only its kind is wrong, so the answer must be the bad argument
    // code and not Failure.
    EXPECT_EQ(c.ask(*x, other), kBadId);
    EXPECT_EQ(c.ask(*x, good.*c.kind), c.good);
  }
  double low[3] = {7, 7, 7}, high[3] = {7, 7, 7};
  EXPECT_EQ(x->GetBoundingBox(QIROIdentifier(), low, high), kBadId);
  EXPECT_EQ(x->GetBoundingBox(gone.face, low, high), kFailure);
  // The mark of 7 is still there after both refused calls, so neither of them wrote to the box.
  EXPECT_EQ(low[0], 7.0);
  EXPECT_EQ(x->GetBoundingBox(good.face, low, high), kOk);
  // Equal ends are allowed, because a flat face can have no extent along x.
  EXPECT_LE(low[0], high[0]);
}

TEST_F(ExporterQueries, SolidBlockIsOneVolumeOfOneClosedShell) {
  ExporterHandle x = exporterOf({own(xtorv::test::makeUnitBlock())});
  const Walked w = walk(*x);
  // Starting from -1 shows that a count of zero is really written and not just left over.
  int n = -1;
  ASSERT_EQ(x->GetNumberOfLumpsFromBody(w.body, n), kOk);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(x->GetNumberOf2DShellsFromBody(w.body, n), kOk);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(x->GetNumberOfVolumesFromLump(w.lump, n), kOk);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(x->GetNumberOfShellsFromVolume(w.volume, n), kOk);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(x->GetNumberOfFacesFromShell(w.shell, n), kOk);
  EXPECT_EQ(n, 6);
  bool open = false;
  // Whether a shell is open is answered only for 2D shells. The shell of a volume gets a failure,
  // and the flag keeps its value.
  EXPECT_EQ(x->IsShellOpen(w.shell, open), kFailure);
  EXPECT_FALSE(open);
  // The volume is the lump itself, whatever index is asked.
  QIROIdentifier volume;
  ASSERT_EQ(x->GetVolumeFromLump(w.lump, 5, volume), kOk);
  EXPECT_EQ(volume.GetNativePointer(), w.lump.GetNativePointer());
  EXPECT_EQ(volume.GetType(), QIROBRepExporter::QIROBRepTypeVolume);
  EXPECT_EQ(volume.GetTypeName(), QIROString("Tv_LumpTag"));
  // Past the ends: failures that leave the output as it was.
  for (int index : {1, -1}) {
    // A copy of the face identifier serves as the mark: a written lump would show as another
    // native pointer.
    QIROIdentifier untouched = w.face;
    EXPECT_EQ(x->GetLumpFromBody(w.body, index, untouched), kFailure);
    EXPECT_EQ(untouched.GetNativePointer(), w.face.GetNativePointer());
    // The block's faces have indices 0 to 5, so 6 is the first past the end. The other round asks
    // for -1.
    EXPECT_EQ(x->GetFaceFromShell(w.shell, index == 1 ? 6 : -1, untouched), kFailure);
    EXPECT_EQ(untouched.GetNativePointer(), w.face.GetNativePointer());
  }
  QIROIdentifier untouched = w.face;
  EXPECT_EQ(x->GetBodyAt(1, untouched), kFailure);
  EXPECT_EQ(x->GetBodyAt(-1, untouched), kFailure);
  EXPECT_EQ(untouched.GetNativePointer(), w.face.GetNativePointer());
  // Faces are reached through volumes and 2D shells only.
  n = -1;
  EXPECT_EQ(x->GetNumberOfFacesFromBody(QIROIdentifier(), n), kBadId);
  // Unlike the requests for one item, the count writes its output even for a bad identifier: it
  // goes from -1 to 0.
  EXPECT_EQ(n, 0);
  // The faces of a body can be counted but not fetched from it, even at index 0.
  EXPECT_EQ(x->GetFaceFromBody(w.body, 0, untouched), kFailure);
}

TEST_F(ExporterQueries, LumpsThatAreNotClosedSolidsAreTwoDimensionalShells) {
  // A sheet, and a closed block made of sheet faces (double-sided, both sides outside).
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  BODY* sheetBlock = own(xtorv::test::makeUnitBlock());
  ENTITY_LIST faces;
  api_get_faces(sheetBlock, faces);
  for (int i = 0; i < faces.count(); ++i) {
    static_cast<FACE*>(faces[i])->set_sides(DOUBLE_SIDED);
    static_cast<FACE*>(faces[i])->set_cont(BOTH_OUTSIDE);
  }
  // The cone's apex loop runs along an edge without curve at one point: still a volume.
  BODY* cone = own(xtorv::test::makeCone(true));
  // One lump holding the shells of a square sheet and of a sheet with a hole, as a face soup
  // comes in before sewing: each shell is a 2D shell of its own.
  BODY* soup = own(xtorv::test::makeSquareSheet());
  // This body is not handed to own(): it gives up its shell and is then deleted by the test.
  BODY* other = xtorv::test::makeSheetWithHole();
  SHELL* second = other->lump()->shell();
  // The shell leaves its old lump before it joins the new one, so that deleting the emptied body
  // does not take it along.
  other->lump()->set_shell(nullptr);
  second->set_lump(soup->lump());
  soup->lump()->shell()->set_next(second);
  ASSERT_TRUE(api_del_entity(other).ok());
  // The position in this list is the body number used in the rows below: 0 sheet, 1 block of sheet
  // faces, 2 cone, 3 soup.
  ExporterHandle x = exporterOf({sheet, sheetBlock, cone, soup});
  struct Case {
    int body;
    int volumes;
    int shells2D;
  };
  // Closed shape alone does not make a volume: the block of sheet faces counts as one 2D shell
  // like the open sheet. Only the cone has a volume, and the soup's single lump yields two shells.
  for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 0, 2}}) {
    SCOPED_TRACE(c.body);
    QIROIdentifier body;
    ASSERT_EQ(x->GetBodyAt(c.body, body), kOk);
    int n = -1;
    // The count covers solid lumps only, so a sheet answers 0 although its kernel body does have a
    // lump.
    ASSERT_EQ(x->GetNumberOfLumpsFromBody(body, n), kOk);
    EXPECT_EQ(n, c.volumes);
    ASSERT_EQ(x->GetNumberOf2DShellsFromBody(body, n), kOk);
    EXPECT_EQ(n, c.shells2D);
  }
  QIROIdentifier body, shell;
  ASSERT_EQ(x->GetBodyAt(0, body), kOk);
  ASSERT_EQ(x->Get2DShellFromBody(body, 0, shell), kOk);
  EXPECT_EQ(shell.GetNativePointer(), static_cast<void*>(sheet->lump()->shell()));
  EXPECT_EQ(shell.GetType(), QIROBRepExporter::QIROBRepTypeShell);
  bool open = false;
  EXPECT_EQ(x->IsShellOpen(shell, open), kOk);
  // The flag started as false, so the answer for the sheet was really written.
  EXPECT_TRUE(open);
  // The sheet has one 2D shell, so index 1 is already past the end.
  EXPECT_EQ(x->Get2DShellFromBody(body, 1, shell), kFailure);
  // The soup's shells in the lump's order, each with its own face.
  ASSERT_EQ(x->GetBodyAt(3, body), kOk);
  // The shell that came with the soup is first and the one hooked on as its successor second, so
  // the index follows the kernel's chain.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(x->Get2DShellFromBody(body, i, shell), kOk);
    EXPECT_EQ(shell.GetNativePointer(),
              static_cast<void*>(i == 0 ? soup->lump()->shell() : second));
    int count = 0;
    ASSERT_EQ(x->GetNumberOfFacesFromShell(shell, count), kOk);
    EXPECT_EQ(count, 1);
  }
  EXPECT_EQ(x->Get2DShellFromBody(body, 2, shell), kFailure);
  EXPECT_EQ(x->Get2DShellFromBody(body, -1, shell), kFailure);
}

TEST_F(ExporterQueries, WiresAndAcornsAreCountedApart) {
  // The acorn stands between the two wires on purpose: wires and acorns are numbered separately,
  // so the triangle is wire 1 and the acorn is acorn 0.
  BODY* wires = own(bodyOfWires({xtorv::test::makeLineWire(), xtorv::test::makeAcorn(), xtorv::test::makeTriangleWire()}));
  ExporterHandle x = exporterOf({wires});
  QIROIdentifier body;
  ASSERT_EQ(x->GetBodyAt(0, body), kOk);
  int n = -1;
  ASSERT_EQ(x->GetNumberOfWiresFromBody(body, n), kOk);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(x->GetNumberOfAcornsFromBody(body, n), kOk);
  EXPECT_EQ(n, 1);
  QIROIdentifier wire;
  ASSERT_EQ(x->GetAcornFromBody(body, 0, wire), kOk);
  // Wires carry the kernel's class name as their type text and not a tag name like bodies or
  // faces.
  EXPECT_EQ(wire.GetTypeName(), QIROString("WIRE"));
  QIROIdentifier untouched = wire;
  EXPECT_EQ(x->GetAcornFromBody(body, 1, untouched), kFailure);
  EXPECT_EQ(untouched.GetNativePointer(), wire.GetNativePointer());
  // The triangle: its edges and vertices, named with the wire's type.
  ASSERT_EQ(x->GetWireFromBody(body, 1, wire), kOk);
  ASSERT_EQ(x->GetNumberOfEdgesFromWire(wire, n), kOk);
  EXPECT_EQ(n, 3);
  ASSERT_EQ(x->GetNumberOfVerticesFromWire(wire, n), kOk);
  // The triangle is closed, so three edges share three vertices, each counted once.
  EXPECT_EQ(n, 3);
  QIROIdentifier edge, vertex;
  ASSERT_EQ(x->GetEdgeFromWire(wire, 2, edge), kOk);
  // An edge reached through a wire has the wire's type, and only its text says that it is an edge.
  EXPECT_EQ(edge.GetType(), QIROBRepExporter::QIROBRepTypeWire);
  EXPECT_EQ(edge.GetTypeName(), QIROString("EDGE"));
  ASSERT_EQ(x->GetVertexFromWire(wire, 0, vertex), kOk);
  EXPECT_EQ(vertex.GetTypeName(), QIROString("VERTEX"));
  // Index 3 is past the three edges. The failed call leaves the identifier alone, so it still
  // names edge 2 for the request below.
  EXPECT_EQ(x->GetEdgeFromWire(wire, 3, edge), kFailure);
  // A wire's edge answers the edge queries like any edge.
  QIROIdentifier start;
  EXPECT_EQ(x->GetStartVertexFromEdge(edge, start), kOk);
}

TEST_F(ExporterQueries, IdentifiersCarryTheTagTextAndACastBackToTheEntity) {
  BODY* block = own(xtorv::test::makeReversedBlock());
  ExporterHandle x = exporterOf({block});
  const Walked w = walk(*x);
  struct Case {
    const QIROIdentifier* id;
    int type;
    const char* text;
  };
  // The volume is left out, since its text is the lump's and the test of the solid block checks
  // that.
  const Case cases[] = {{&w.body, QIROBRepExporter::QIROBRepTypeBody, "Tv_BodyTag"},
                        {&w.lump, QIROBRepExporter::QIROBRepTypeLump, "Tv_LumpTag"},
                        {&w.shell, QIROBRepExporter::QIROBRepTypeShell, "Tv_ShellTag"},
                        {&w.face, QIROBRepExporter::QIROBRepTypeFace, "Tv_FaceTag"},
                        {&w.loop, QIROBRepExporter::QIROBRepTypeLoop, "Tv_LoopTag"},
                        {&w.coedge, QIROBRepExporter::QIROBRepTypeCoedge, "Tv_CoedgeTag"},
                        {&w.edge, QIROBRepExporter::QIROBRepTypeEdge, "Tv_EdgeTag"},
                        {&w.vertex, QIROBRepExporter::QIROBRepTypeVertex, "Tv_VertexTag"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.id->GetType(), c.type);
    EXPECT_EQ(c.id->GetTypeName(), QIROString(c.text));
    EXPECT_EQ(c.id->GetRepresentation(), x.Get());
    // For topology the cast leads back to the very entity the identifier names.
    EXPECT_EQ(c.id->Cast(), c.id->GetNativePointer());
  }
  // Asking again gives another identifier of the same entity, with a cast of its own.
  QIROIdentifier again;
  ASSERT_EQ(x->GetBodyAt(0, again), kOk);
  EXPECT_EQ(again.GetNativePointer(), w.body.GetNativePointer());
  // The entity is the same but the cast handle is not shared, so identifiers must be compared by
  // native pointer and not by cast.
  EXPECT_NE(again.GetCastHandle().Get(), w.body.GetCastHandle().Get());
  // Every face of the reversed block is turned against its surface.
  bool forward = true;
  ASSERT_EQ(x->IsFaceForward(w.face, forward), kOk);
  EXPECT_FALSE(forward);
}

TEST_F(ExporterQueries, TolerantEdgesAndVerticesAnswerTheirToleranceAndOthersArePrecise) {
  // The first block with every edge and vertex made tolerant by the kernel, the second as built.
  BODY* tolerant = own(xtorv::test::makeUnitBlock());
  ENTITY_LIST edges;
  ASSERT_TRUE(api_get_edges(tolerant, edges).ok());
  for (int i = 0; i < edges.count(); ++i) {
    TEDGE* tedge = nullptr;
    ASSERT_TRUE(api_replace_edge_with_tedge(static_cast<EDGE*>(edges[i]), tedge).ok());
    // Edges get 0.0025 and vertices 0.004, so an answer taken from the wrong kind of entity would
    // show.
    tedge->set_tolerance(2.5e-3);
  }
  ENTITY_LIST vertices;
  // The vertices are listed only after all edges have been replaced, so the list holds the
  // vertices as the tolerant edges leave them.
  ASSERT_TRUE(api_get_vertices(tolerant, vertices).ok());
  for (int i = 0; i < vertices.count(); ++i) {
    TVERTEX* tvertex = nullptr;
    ASSERT_TRUE(api_replace_vertex_with_tvertex(static_cast<VERTEX*>(vertices[i]), tvertex).ok());
    tvertex->set_tolerance(4e-3);
  }
  ExporterHandle x = exporterOf({tolerant, own(xtorv::test::makeUnitBlock())});
  // A row names the body by its index and gives the answers for the first edge and the first
  // vertex the walk reaches there.
  struct Expected {
    int body;
    bool precise;
    double edgeTolerance, vertexTolerance;  // -1: left as it was
  };
  // Body 0 must answer false with 0.0025 for the edge and 0.004 for the vertex. Body 1 must answer
  // true and leave the tolerance at -1.
  for (const Expected& e : {Expected{0, false, 2.5e-3, 4e-3}, Expected{1, true, -1.0, -1.0}}) {
    SCOPED_TRACE(e.body);
    const Walked w = walk(*x, e.body);
    // The flag starts as the opposite of what is expected, so a query that did not write it would
    // be noticed.
    bool precise = !e.precise;
    double tolerance = -1.0;
    ASSERT_EQ(x->IsEdgePrecise(w.edge, precise, tolerance), kOk);
    EXPECT_EQ(precise, e.precise);
    // Exact comparison works here because the tolerance is handed through as it was set and not
    // computed.
    EXPECT_EQ(tolerance, e.edgeTolerance);
    // Both variables are set back, since the edge query has just written to them and the vertex
    // query must be judged on its own.
    precise = !e.precise;
    tolerance = -1.0;
    ASSERT_EQ(x->IsVertexPrecise(w.vertex, precise, tolerance), kOk);
    EXPECT_EQ(precise, e.precise);
    EXPECT_EQ(tolerance, e.vertexTolerance);
  }
}

}  // namespace

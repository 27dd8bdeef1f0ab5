// The B-rep exporter interface is what every importer walks; its base answers and the
// framework's helpers over it must behave the same for any connector behind it.
#include "xkern2k/QIROBRepExporter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIROBRepExporterUtils.h"
#include "xkern2k/QIRODefaultBRepExporter.h"
#include "xkern2k/QIRODefaultBRepImporter.h"

namespace {
// Overrides no query, so each answer seen through it is the inherited one.
class BareExporter : public QIRODefaultBRepExporter {
public:
  explicit BareExporter(QIRODocument* document) : QIRODefaultBRepExporter(document) {}
};

int entities[64];

QIROIdentifier id(int index, int type) {
  return QIROIdentifier(&entities[index], type, nullptr, "", QIROIdentifierCastHandle());
}

// Inverts id() by pointer subtraction, which is defined only for addresses inside entities. An
// identifier made in any other way must not be passed in.
int indexOf(const QIROIdentifier& identifier) {
  return static_cast<int>(static_cast<int*>(identifier.GetNativePointer()) - entities);
}

// A body with two 2D shells: shell 1 has faces 10 and 11, shell 2 (answered only for index 1)
// has face 12. Face f has one loop 20 + f, each loop one coedge 30 + f on edge 40 + f, whose
// vertices are 50 + f and 51 + f. Every ReleaseGeometry call is recorded.
class ShellExporter : public QIRODefaultBRepExporter {
public:
  using QIROBRepExporter::GetEdgeDomain;

  explicit ShellExporter(QIRODocument* document) : QIRODefaultBRepExporter(document) {}

  VELIResult GetNumberOf2DShellsFromBody(const QIROIdentifier&, int& n) override {
    // Three shells are announced although index 2 is refused below, so a walker has to cope with a
    // count that is larger than what it can fetch.
    n = 3;
    return QIROResult::Ok;
  }
  VELIResult Get2DShellFromBody(const QIROIdentifier&, int i, QIROIdentifier& shell) override {
    if (i == 2) return QIROResult::Failure;  // a shell the exporter cannot hand out
    shell = id(1 + i, QIROBRepTypeShell);
    return QIROResult::Ok;
  }
  VELIResult GetNumberOfFacesFromShell(const QIROIdentifier& shell, int& n) override {
    n = indexOf(shell) == 1 ? 2 : 1;
    return QIROResult::Ok;
  }
  VELIResult GetFaceFromShell(const QIROIdentifier& shell, int i, QIROIdentifier& face) override {
    // Shell 1 hands out faces 10 and 11, and any other shell hands out face 12, whatever the
    // index.
    face = id(indexOf(shell) == 1 ? 10 + i : 12, QIROBRepTypeFace);
    return QIROResult::Ok;
  }
  VELIResult GetNumberOfLoopsFromFace(const QIROIdentifier&, int& n) override {
    n = 1;
    return QIROResult::Ok;
  }
  VELIResult GetLoopFromFace(const QIROIdentifier& face, const int&,
                             QIROIdentifier& loop) override {
    // Each step down adds ten to the index: face 12 leads to loop 22, coedge 32, edge 42 and start
    // vertex 52. A recorded index therefore tells both the level and the face it belongs to.
    loop = id(indexOf(face) + 10, QIROBRepTypeLoop);
    return QIROResult::Ok;
  }
  VELIResult GetNumberOfCoedgesFromLoop(const QIROIdentifier&, int& n) override {
    n = 1;
    return QIROResult::Ok;
  }
  VELIResult GetCoedgeFromLoop(const QIROIdentifier& loop, const int&,
                               QIROIdentifier& coedge) override {
    coedge = id(indexOf(loop) + 10, QIROBRepTypeCoedge);
    return QIROResult::Ok;
  }
  VELIResult GetEdgeFromCoedge(const QIROIdentifier& coedge, QIROIdentifier& edge) override {
    edge = id(indexOf(coedge) + 10, QIROBRepTypeEdge);
    return QIROResult::Ok;
  }
  VELIResult GetStartVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& v) override {
    v = id(indexOf(edge) + 10, QIROBRepTypeVertex);
    return QIROResult::Ok;
  }
  VELIResult GetEndVertexFromEdge(const QIROIdentifier& edge, QIROIdentifier& v) override {
    // Eleven instead of ten keeps the two ends of one edge apart. Neighbouring faces still share
    // an index: edge 40 ends at vertex 51, and edge 41 starts there.
    v = id(indexOf(edge) + 11, QIROBRepTypeVertex);
    return QIROResult::Ok;
  }
  // Logs the call and then answers Failure, so the tests can see that a failed release neither
  // ends the walk nor changes its result.
  VELIResult ReleaseGeometry(const QIROIdentifier& entity, int kind) override {
    released.emplace_back(indexOf(entity), kind);
    return QIROResult::Failure;
  }
  // Overriding this overload hides the inherited one that takes two numbers; the using declaration
  // at the top of the class brings it back for callers of ShellExporter.
  VELIResult GetEdgeDomain(const QIROIdentifier&, Gk_Domain& domain) override {
    domain = Gk_Domain(-1.5, 2.5, 1e-10);
    return QIROResult::Ok;
  }

  std::vector<std::pair<int, int>> released;
};

TEST(QIROBRepExporter, BaseAnswersNotSupportedAndWritesNothing) {
  QIRODocument document("XTorv");
  BareExporter exporter(&document);
  EXPECT_EQ(exporter.GetType(), QIRORepTypeBRep);
  EXPECT_TRUE(exporter.IsExporter());
  const QIROIdentifier body = id(0, QIROBRepExporter::QIROBRepTypeBody);
  // The starting value of -1 must survive both count queries, which shows that NotImplemented
  // leaves the output alone.
  int n = -1;
  EXPECT_EQ(exporter.GetNumberOfBodies(n), QIROResult::NotImplemented);
  EXPECT_EQ(exporter.GetNumberOfLumpsFromBody(body, n), QIROResult::NotImplemented);
  EXPECT_EQ(n, -1);
  QIROIdentifier out;
  EXPECT_EQ(exporter.GetBodyAt(0, out), QIROResult::NotImplemented);
  EXPECT_EQ(exporter.GetEdgeFromCoedge(body, out), QIROResult::NotImplemented);
  EXPECT_FALSE(out.IsValid());
  bool flag = true;
  EXPECT_EQ(exporter.IsFaceForward(body, flag), QIROResult::NotImplemented);
  EXPECT_TRUE(flag);
  QIROGeometryExporter* geometry = nullptr;
  EXPECT_EQ(exporter.GetGeometryExporter(geometry), QIROResult::NotImplemented);
  double low = 7.0;
  double high = 8.0;
  // The form with two numbers has no domain query behind it here, so it passes on NotImplemented
  // and keeps the 7.0.
  EXPECT_EQ(exporter.GetEdgeDomain(body, low, high), QIROResult::NotImplemented);
  EXPECT_EQ(low, 7.0);
  QIROIdentifier copy;
  EXPECT_EQ(exporter.Copy(body, copy), QIROResult::NotImplemented);
  EXPECT_FALSE(exporter.IsSupplyingCorrectOrientations());
}

TEST(QIROBRepExporter, VerticesAndEdgesArePreciseUnlessTheExporterSaysOtherwise) {
  QIRODocument document("XTorv");
  BareExporter exporter(&document);
  // Starting from false shows that the base really writes true. The tolerance keeps its 0.5, so a
  // caller must not read it when the entity is reported as precise.
  bool precise = false;
  double tolerance = 0.5;
  EXPECT_EQ(exporter.IsVertexPrecise(id(0, 9), precise, tolerance), QIROResult::Ok);
  EXPECT_TRUE(precise);
  EXPECT_EQ(tolerance, 0.5);
  precise = false;
  EXPECT_EQ(exporter.IsEdgePrecise(id(0, 8), precise, tolerance), QIROResult::Ok);
  EXPECT_TRUE(precise);
}

TEST(QIROBRepExporter, IsoSegmentsAreFreedByTheBase) {
  QIRODocument document("XTorv");
  BareExporter exporter(&document);
  // The base takes over this new[] array and nulls the pointer, which makes the second call below
  // a harmless release of null.
  double* segments = new double[4];
  EXPECT_EQ(exporter.DeleteIsoParametricSegments(segments), QIROResult::Ok);
  EXPECT_EQ(segments, nullptr);
  EXPECT_EQ(exporter.DeleteIsoParametricSegments(segments), QIROResult::Ok);
}

TEST(QIROBRepExporter, TwoNumberEdgeDomainComesFromTheOverriddenQuery) {
  QIRODocument document("XTorv");
  ShellExporter exporter(&document);
  double low = 0.0;
  double high = 0.0;
  ASSERT_EQ(exporter.GetEdgeDomain(id(40, 8), low, high), QIROResult::Ok);
  EXPECT_EQ(low, -1.5);
  EXPECT_EQ(high, 2.5);
}

TEST(QIROBRepExporterUtils, CountsTheFacesOfEveryShellTheExporterHandsOut) {
  QIRODocument document("XTorv");
  ShellExporter exporter(&document);
  // Shell 1 gives 2 faces and shell 2 gives 1; the refused third shell adds nothing, hence 3.
  EXPECT_EQ(QIROBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(&exporter, id(0, 1)), 3);
  EXPECT_EQ(QIROBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(nullptr, id(0, 1)), 0);
  BareExporter bare(&document);
  // The bare exporter cannot even tell its number of shells, and this counts as 0 faces, not as an
  // error.
  EXPECT_EQ(QIROBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(&bare, id(0, 1)), 0);
}

TEST(QIROBRepExporterUtils, ReleasesTheTrimmingGeometryOfEveryShellFaceInWalkOrder) {
  QIRODocument document("XTorv");
  ShellExporter exporter(&document);
  // The result is Ok although each single release answers Failure. The last argument sets how much
  // is released: 1 stands for the trimming geometry alone, 2 adds the surface of each face.
  ASSERT_EQ(QIROBRepExporterUtils::ReleaseGeometryOf2DShells(&exporter, id(0, 1), 1),
            QIROResult::Ok);
  std::vector<std::pair<int, int>> expected;
  // The order within a face is the coedge's parameter curve, the edge's curve, then the start and
  // end points. For face 10 these are 30, 40, 50 and 51. Vertex 51 is expected again as the start
  // for face 11, since the walk does not drop repeats.
  for (const int face : {10, 11, 12}) {
    expected.emplace_back(face + 20, QIROBRepExporter::QIROReleasePCurve);
    expected.emplace_back(face + 30, QIROBRepExporter::QIROReleaseCurve);
    expected.emplace_back(face + 40, QIROBRepExporter::QIROReleasePoint);
    expected.emplace_back(face + 41, QIROBRepExporter::QIROReleasePoint);
  }
  EXPECT_EQ(exporter.released, expected);

  // The list grows with every call, so it is emptied before the second walk is counted.
  exporter.released.clear();
  QIROBRepExporterUtils::ReleaseGeometryOf2DShells(&exporter, id(0, 1), 2);
  // Three faces with four trimming releases and one surface each make 3 * 5 = 15 entries. The
  // surface comes last for its face, so face 10 has it at position 4.
  ASSERT_EQ(exporter.released.size(), 15u);
  // The cast gives the expected pair the type of the recorded one, since a pair holding the enum
  // could not be compared with a pair of ints.
  EXPECT_EQ(exporter.released[4], std::make_pair(10, int(QIROBRepExporter::QIROReleaseSurface)));
  EXPECT_EQ(QIROBRepExporterUtils::ReleaseGeometryOf2DShells(nullptr, id(0, 1), 1), QIROResult::Ok);
}

// Overrides only Import, so the other answers in the test come from the base classes.
class BareImporter : public QIRODefaultBRepImporter {
public:
  explicit BareImporter(QIRODocument* document) : QIRODefaultBRepImporter(document) {}
  VELIResult Import(QIROExportRepresentation*) override { return QIROResult::Ok; }
};

TEST(QIRODefaultBRepImporter, BaseTakesNoBodiesAndRunsNoFrameworkPath) {
  QIRODocument document("XTorv");
  BareImporter importer(&document);
  EXPECT_EQ(importer.GetType(), QIRORepTypeBRep);
  EXPECT_FALSE(importer.IsExporter());
  // Any non-null address will do as a body, because the base declines it; AddBody says so with
  // false, the layer variant with NotImplemented.
  int body = 0;
  EXPECT_FALSE(importer.AddBody(&body));
  EXPECT_EQ(importer.AddCopiedBodyToLayer(&body, 3), QIROResult::NotImplemented);
  BareExporter source(&document);
  const QIROIdentifier sourceBody = id(0, QIROBRepExporter::QIROBRepTypeBody);
  EXPECT_EQ(importer.ImportSolid(&source, sourceBody), QIROResult::NotImplemented);
  EXPECT_EQ(importer.ImportTopologyAsWire(&source, sourceBody), QIROResult::NotImplemented);
  EXPECT_EQ(importer.ImportProperly(&source, sourceBody), QIROResult::NotImplemented);
}
}  // namespace

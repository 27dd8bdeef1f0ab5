// The OCCT source's answers on small shapes made with OCCT, and its refusals of bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS_Shape.hxx>

#include "occtexchange/OcctShape.h"
#include "occtexchange/OcctSourceExporter.h"
#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "support/files/RealFiles.h"
#include "xkern2k/QIROGeometryExporter.h"

namespace xtorv::test {
namespace {

// Checks the source exporter from two sides: files go through its reader, and shapes built in
// memory are presented to it directly. The file tests write damaged copies of a real STEP file, or
// read that file as it is, and skip when it isn't installed. The shape tests walk down from body
// to lump, volume, shell, face, loop and coedge, each call taking the identifier the previous one
// filled in. Throughout, a refused question must give an error result and leave the caller's
// output as it was.
OcctShape shapeOf(const TopoDS_Shape& shape) {
  return OcctShape::fromNative(&shape);
}

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before its path is returned. Binary mode keeps the noise bytes untranslated.
std::string writeFile(const std::string& name, const std::string& content) {
  const std::string path = testOutputFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Answers an empty string when the file isn't found; the caller takes that as its signal to skip.
std::string nozzleText() {
  std::string why;
  const std::string path = findRealFile(kNozzleStep, why);
  if (path.empty()) return std::string();
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(OcctSourceExporter, RefusesBadFilesWithOneLine) {
  const std::string nozzle = nozzleText();
  if (nozzle.empty()) GTEST_SKIP() << "nozzle.stp is missing (libpetsc3.18-dev-examples)";
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(23);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xff);
  // A vertex that points at an entity the file does not have.
  std::string dangling = nozzle;
  const std::size_t vertex = dangling.find("=VERTEX_POINT('',#");
  ASSERT_NE(vertex, std::string::npos);
  // The searched text is 18 characters long, so the digits go in right after its '#': a reference
  // #45 becomes #999945.
  dangling.replace(vertex + 18, 0, "9999");
  struct BadFile {
    const char* name;
    std::string content;
  };
  // The noise is tried under both extensions, and the last entry is the intact nozzle text, so
  // there only the file name gives cause for refusal.
  const BadFile kFiles[] = {
      {"empty.stp", ""},
      {"truncated.stp", nozzle.substr(0, nozzle.size() / 2)},
      {"noise.stp", noise},
      {"noise.igs", noise},
      {"dangling.stp", dangling},
      {"nozzle.txt", nozzle},
  };
  for (const BadFile& bad : kFiles) {
    SCOPED_TRACE(bad.name);
    // Document and error are new for each file, so nothing left by one refusal can satisfy the
    // checks of the next.
    QIRODocument document;
    std::string error;
    const auto source = OcctSourceExporter::read(writeFile(bad.name, bad.content), &document, error);
    EXPECT_FALSE(source);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // A refused file must not leave its mark on the document: the source system is set only for a
    // source that was accepted.
    EXPECT_TRUE(document.GetSourceSystem().str().empty());
  }
  QIRODocument document;
  std::string error;
  EXPECT_FALSE(OcctSourceExporter::read(testOutputFolder() + "/absent.stp", &document, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// The file stores no parameter curves: none is answered, and the output is left alone.
TEST(OcctSourceExporter, MissingParameterCurveIsAnsweredAsNone) {
  std::string why;
  const std::string path = findRealFile(kNozzleStep, why);
  if (path.empty()) GTEST_SKIP() << why;
  QIRODocument document;
  std::string error;
  const auto source = OcctSourceExporter::read(path, &document, error);
  ASSERT_TRUE(source) << error;
  QIROIdentifier body, lump, volume, shell, face, loop, coedge, pcurve;
  source->GetBodyAt(0, body);
  source->GetLumpFromBody(body, 0, lump);
  source->GetVolumeFromLump(lump, 0, volume);
  source->GetShellFromVolume(volume, 0, shell);
  source->GetFaceFromShell(shell, 0, face);
  source->GetLoopFromFace(face, 0, loop);
  // The first coedge of the first loop is enough, since the file stores no parameter curve for any
  // coedge.
  ASSERT_EQ(source->GetCoedgeFromLoop(loop, 0, coedge), QIROResult::Ok);
  // The coedge itself is good, so the answer is Failure, not the InvalidArgument that a wrong
  // identifier gets.
  EXPECT_EQ(source->GetPCurveFromCoedge(coedge, pcurve), QIROResult::Failure);
  EXPECT_FALSE(pcurve.IsValid());
  bool precise = false;
  EXPECT_EQ(source->IsPCurvePrecise(coedge, precise), QIROResult::Failure);
}

TEST(OcctSourceExporter, CylinderAnswersItsTopologyAndKeepsIdentifiers) {
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(2.0, 3.0).Shape();
  QIRODocument document;
  const auto source = OcctSourceExporter::present(shapeOf(cylinder), &document, "STEP");
  ASSERT_TRUE(source);
  EXPECT_EQ(document.GetSourceSystem().str(), "STEP");
  int n = 0;
  ASSERT_EQ(source->GetNumberOfBodies(n), QIROResult::Ok);
  ASSERT_EQ(n, 1);
  QIROIdentifier body, again, lump, volume, shell;
  ASSERT_EQ(source->GetBodyAt(0, body), QIROResult::Ok);
  ASSERT_EQ(source->GetBodyAt(0, again), QIROResult::Ok);
  // Asking twice must give the same native pointer, because the comparisons of edges and loops
  // below take equal pointers to mean the same entity.
  EXPECT_EQ(body.GetNativePointer(), again.GetNativePointer());
  ASSERT_EQ(source->GetLumpFromBody(body, 0, lump), QIROResult::Ok);
  ASSERT_EQ(source->GetVolumeFromLump(lump, 0, volume), QIROResult::Ok);
  ASSERT_EQ(source->GetShellFromVolume(volume, 0, shell), QIROResult::Ok);
  ASSERT_EQ(source->GetNumberOfFacesFromShell(shell, n), QIROResult::Ok);
  // The side and the two caps.
  EXPECT_EQ(n, 3);
  // The lateral face holds a seam: one edge with two coedges of opposite sense on one face,
  // partners of each other.
  int seams = 0;
  for (int f = 0; f < 3; ++f) {
    QIROIdentifier face, loop;
    ASSERT_EQ(source->GetFaceFromShell(shell, f, face), QIROResult::Ok);
    ASSERT_EQ(source->GetLoopFromFace(face, 0, loop), QIROResult::Ok);
    int coedges = 0;
    source->GetNumberOfCoedgesFromLoop(loop, coedges);
    for (int c = 0; c < coedges; ++c) {
      QIROIdentifier coedge, edge, partner, partnerEdge;
      source->GetCoedgeFromLoop(loop, c, coedge);
      source->GetEdgeFromCoedge(coedge, edge);
      ASSERT_EQ(source->GetPartnerFromCoedge(coedge, partner), QIROResult::Ok);
      source->GetEdgeFromCoedge(partner, partnerEdge);
      EXPECT_EQ(edge.GetNativePointer(), partnerEdge.GetNativePointer());
      QIROIdentifier partnerLoop;
      source->GetLoopFromCoedge(partner, partnerLoop);
      // A partner in the same loop marks a seam; the partner of a circle's coedge lies in the loop
      // of the neighbouring face.
      if (partnerLoop.GetNativePointer() == loop.GetNativePointer()) {
        bool a = false, b = false;
        source->IsCoedgeForward(coedge, a);
        source->IsCoedgeForward(partner, b);
        EXPECT_NE(a, b);
        ++seams;
      }
    }
  }
  // One seam edge counts twice, as the walk reaches it once from each of its two coedges.
  EXPECT_EQ(seams, 2);
}

TEST(OcctSourceExporter, BadIdentifiersAndMissingDataLeaveOutputsAlone) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
  QIRODocument document;
  const auto source = OcctSourceExporter::present(shapeOf(box), &document, "STEP");
  // The value -7 is no possible count, so any write to the output would show. The variable's
  // address also serves below as a native pointer the source never handed out.
  int n = -7;
  QIROIdentifier bogus(&n, QIROBRepExporter::QIROBRepTypeFace, nullptr, "Face",
                       QIROIdentifierCastHandle());
  EXPECT_EQ(source->GetNumberOfLoopsFromFace(bogus, n), QIROResult::InvalidArgument);
  EXPECT_EQ(n, -7);
  QIROIdentifier body, out;
  ASSERT_EQ(source->GetBodyAt(0, body), QIROResult::Ok);
  // A body is not a face.
  EXPECT_EQ(source->GetNumberOfLoopsFromFace(body, n), QIROResult::InvalidArgument);
  // The box is the only body, so index 1 is the first past the end. An index out of range is a
  // Failure, while an identifier of the wrong kind is an InvalidArgument.
  EXPECT_EQ(source->GetBodyAt(1, out), QIROResult::Failure);
  EXPECT_FALSE(out.IsValid());
  EXPECT_EQ(source->GetLumpFromBody(body, 5, out), QIROResult::Failure);
  EXPECT_FALSE(out.IsValid());
  QIROIdentifier lump, volume, shell, face;
  source->GetLumpFromBody(body, 0, lump);
  source->GetVolumeFromLump(lump, 0, volume);
  source->GetShellFromVolume(volume, 0, shell);
  source->GetFaceFromShell(shell, 0, face);
  QIROGeometryExporter* geometry = nullptr;
  ASSERT_EQ(source->GetGeometryExporter(geometry), QIROResult::Ok);
  int type = 0;
  // The face is a valid identifier, but of topology: the geometry exporter doesn't accept it in
  // place of a surface, and the type keeps its 0.
  EXPECT_EQ(geometry->GetSurfaceType(face, type), QIROResult::InvalidArgument);
  EXPECT_EQ(type, 0);
}

}  // namespace
}  // namespace xtorv::test

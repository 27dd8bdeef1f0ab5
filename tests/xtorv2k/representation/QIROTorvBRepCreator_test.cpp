// The body creator's three builds (solids, 2D shells, loose faces) with their skeletons, the
// removal of faces without surface, vertex edge references, face orientation, and the second
// pass's events, progress and attribute copies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROOptionName.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/framework/SourceFixtures.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "xtorv2k/representation/brep_import_kit.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;

// Imports source models through the converter and inspects the resulting kernel bodies and the
// recorded events. Several tests record a model from ready-made kernel bodies, then edit it before
// the import. The model keeps its shells, faces and other parts in flat lists that refer to each
// other by index, so a test regroups a shape by moving indices and leaves the geometry alone. The
// bodies are then checked by walking lumps, shells and faces or by listing entities of one kind.
class BRepCreator : public ImportTest {};

// Copies the entries into a vector that outlives the kernel list. The lister's order is kept,
// which the orientation test needs because it compares two bodies position by position.
std::vector<ENTITY*> listedOf(BODY* body, outcome (*lister)(ENTITY*, ENTITY_LIST&)) {
  ENTITY_LIST list;
  lister(body, list);
  std::vector<ENTITY*> entities;
  for (int i = 0; i < list.count(); ++i) entities.push_back(list[i]);
  return entities;
}

// Follows the chain of sibling shells, so a lump without a shell counts as 0. The lump itself must
// not be null.
int shellCount(const LUMP* lump) {
  int n = 0;
  for (const SHELL* s = lump->shell(); s != nullptr; s = s->next()) ++n;
  return n;
}

TEST_F(BRepCreator, LumpWithTwoVolumesKeepsTheFacesOfBoth) {
  BODY* blocks = own(xtorv::test::makeTwoLumpBlocks());
  SourceModel model = recordedModelOf({blocks});
  // The second lump's volume moves into the first lump.
  model.lumps[0].volumes.push_back(model.lumps[1].volumes[0]);
  // Drops the second lump from the body once its volume hangs on the first one, so the volume is
  // not imported twice.
  model.bodies[0].lumps.resize(1);
  const ImportRun run = owned(importThroughConverter(model));
  ASSERT_EQ(run.bodies().size(), 1u);
  BODY* body = run.bodies()[0];
  // Two blocks of six faces each make 12; a build that took only the first volume would stop at 6.
  EXPECT_EQ(listedOf(body, api_get_faces).size(), 12u);
  EXPECT_EQ(body->lump()->next(), nullptr);
  // Each volume contributes its own shell, and both stay in the single lump checked above.
  EXPECT_EQ(shellCount(body->lump()), 2);
  const Soundness sound = soundnessOf(body, true);
  EXPECT_EQ(sound.faults, "");
  EXPECT_TRUE(sound.valid) << sound.report;
  // The volume confirms that both blocks still enclose material after sharing one lump.
  EXPECT_NEAR(sound.volume, 2.0, 1e-9);
}

TEST_F(BRepCreator, TwoDShellsBecomeLumpsOfOneShellWithDoubleSidedFaces) {
  BODY* first = own(xtorv::test::makeSquareSheet());
  BODY* second = own(xtorv::test::makeSheetWithHole());
  SourceModel model = recordedModelOf({first, second});
  // One body of three 2D shells, the middle one empty.
  model.bodies[0].shells2D.push_back(model.add2DShell(-1));
  model.bodies[0].shells2D.push_back(model.bodies[1].shells2D[0]);
  model.bodies.resize(1);
  // The square sheet has just one face, so its 2D shell is a case this option is about.
  Tv_OptionDoc::Set(QIROString("ImportSingleFace2DShellAsTopology"), QIROValue(true));
  const ImportRun run = owned(importThroughConverter(model));
  ASSERT_EQ(run.bodies().size(), 1u);
  BODY* body = run.bodies()[0];
  int lumps = 0;
  for (LUMP* lump = body->lump(); lump != nullptr; lump = lump->next(), ++lumps) EXPECT_EQ(shellCount(lump), 1);
  // Three source shells give two lumps, since the empty one in the middle leaves nothing behind
  // and does not cut off the shell after it.
  EXPECT_EQ(lumps, 2);
  for (ENTITY* face : listedOf(body, api_get_faces)) EXPECT_EQ(static_cast<FACE*>(face)->sides(), DOUBLE_SIDED);
  EXPECT_EQ(soundnessOf(body, true).faults, "");
}

TEST_F(BRepCreator, LooseFacesAreGroupedIntoShellsOfConnectedFaces) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  BODY* sheet = own(xtorv::test::makeSquareSheet());
  SourceModel model = recordedModelOf({block, sheet});
  // Both bodies' faces straight under one body, without lumps or 2D shells.
  for (const xtorv::test::SourceShell& shell : model.shells) {
    // The shell list covers both recorded bodies, so the first body ends up with the block's six
    // faces and the sheet's one.
    for (int face : shell.faces) model.bodies[0].faces.push_back(face);
  }
  // Without its lumps the first body has only loose faces left, which leads to the third kind of
  // build and keeps the block from being built twice.
  model.bodies[0].lumps.clear();
  model.bodies.resize(1);
  const ImportRun run = owned(importThroughConverter(model));
  ASSERT_EQ(run.bodies().size(), 1u);
  BODY* body = run.bodies()[0];
  EXPECT_EQ(body->lump()->next(), nullptr);
  std::vector<int> facesPerShell;
  for (SHELL* s = body->lump()->shell(); s != nullptr; s = s->next()) {
    int n = 0;
    for (FACE* f = s->face(); f != nullptr; f = f->next()) ++n;
    facesPerShell.push_back(n);
  }
  // Seven loose faces fall into two connected sets: six that share the block's edges and one that
  // touches none of them. Both shells lie in one lump.
  EXPECT_EQ(facesPerShell, (std::vector<int>{6, 1}));
}

TEST_F(BRepCreator, FaceWithoutSurfaceLeavesItsBodyWithTheKindsWarning) {
  struct NullSurfaceCase {
    const char* name;
    bool solid;
    const char* warning;
  };
  // Solids and 2D shells use different wording for the same event. The texts are compared in full,
  // so the punctuation has to stay as it is.
  const NullSurfaceCase cases[] = {
      {"Solid", true, "FACE with NULL geometry found, removing it from body."},
      {"TwoDShell", false, "FACE with NULL geometry found. removing it from body it."},
  };
  for (const NullSurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* block = own(xtorv::test::makeUnitBlock());
    SourceModel model = recordedModelOf({block});
    if (!c.solid) {
      // The block's shell as a 2D shell.
      model.bodies[0].shells2D = model.volumes[0].shells;
      // With the lumps gone, the same six faces are built only as a 2D shell, which is what
      // selects the second warning.
      model.bodies[0].lumps.clear();
    }
    // An index of -1 stands for a face without a surface; the other five faces remain complete.
    model.faces[0].surface = -1;
    // Clears what earlier steps recorded, so the comparison below sees the warnings of this import
    // alone.
    events->clear();
    const ImportRun run = owned(importThroughConverter(model));
    ASSERT_EQ(run.bodies().size(), 1u);
    EXPECT_EQ(listedOf(run.bodies()[0], api_get_faces).size(), 5u);
    EXPECT_EQ(warningsOf(*events), std::vector<std::string>{c.warning});
  }
}

TEST_F(BRepCreator, VerticesOfAClosedSolidKeepOneEdgeReference) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  const ImportRun run = owned(importThroughConverter(recordedModelOf({block})));
  ASSERT_EQ(run.bodies().size(), 1u);
  for (ENTITY* vertex : listedOf(run.bodies()[0], api_get_vertices)) {
    // Three edges meet at each corner of a block, yet a single reference is expected to remain on
    // the vertex.
    EXPECT_EQ(static_cast<VERTEX*>(vertex)->count_edges(), 1);
  }
}

TEST_F(BRepCreator, FaceTheSourceCallsWronglyOrientedIsTurnedRound) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  SourceModel model = recordedModelOf({block});
  const ImportRun plain = owned(importThroughConverter(model));
  model.faces[3].orientationCorrect = false;
  // Both imports use the same model apart from this one flag, so any difference in sense comes
  // from it.
  const ImportRun turned = owned(importThroughConverter(model));
  const std::vector<ENTITY*> before = listedOf(plain.bodies()[0], api_get_faces);
  const std::vector<ENTITY*> after = listedOf(turned.bodies()[0], api_get_faces);
  // Stops the test before the loop indexes the second list with positions taken from the first.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool flipped = static_cast<FACE*>(before[i])->sense() != static_cast<FACE*>(after[i])->sense();
    // Compares each face with its twin from the plain import and not with a fixed sense, so
    // exactly the face at index 3 may differ.
    EXPECT_EQ(flipped, i == 3) << i;
  }
}

TEST_F(BRepCreator, FacesAndEdgesAreAnnouncedStageByStage) {
  const ImportRun run = owned(importThroughConverter(xtorv::test::makeUnitBlockSource()));
  std::vector<std::string> stages;
  for (const QIROConversionStageEvent* stage : events->ofType<QIROConversionStageEvent>()) {
    // The weight is printed with six decimals, which is why 0.8 appears as 0.800000 in the
    // expected list.
    stages.push_back(stage->GetName().str() + " " + std::to_string(stage->GetCount()) + " " +
                     std::to_string(stage->GetWeight()) + (stage->IsFinished() ? " done" : ""));
  }
  // Face and edge stages run inside the body stage and share it as 0.8 and 0.2; body and repair
  // share the whole as 0.6 and 0.4. Each level therefore adds up to 1.
  EXPECT_EQ(stages, (std::vector<std::string>{"Body 1 0.600000", "Face 6 0.800000", "Face 6 0.800000 done",
                                               "Edge 12 0.200000", "Edge 12 0.200000 done",
                                               "Body 1 0.600000 done", "ToTorvRepair 1 0.400000",
                                               "ToTorvRepair 1 0.400000 done"}));
  std::vector<std::string> started;
  for (const QIROStartTranslateEntityEvent* event : events->ofType<QIROStartTranslateEntityEvent>()) {
    started.push_back(event->GetEntityName().str() + std::to_string(event->GetNumber()));
  }
  // Numbers start at 1 for each kind. The body is announced last, after its 6 faces and 12 edges,
  // which makes 19 start events.
  std::vector<std::string> expected;
  for (int i = 1; i <= 6; ++i) expected.push_back("Face" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) expected.push_back("Edge" + std::to_string(i));
  expected.push_back("Body1");
  EXPECT_EQ(started, expected);
  // One end event per face, loop, edge, vertex and body made.
  EXPECT_EQ(events->count<QIROEndTranslateEntityEvent>(), 6u + 6u + 12u + 8u + 1u);
}

TEST_F(BRepCreator, ProductIdsGoToTheKindsTheirBitsName) {
  struct BitCase {
    int bits;
    bool faces;
    bool edges;
    bool vertices;
  };
  // The option is a set of bits: 6 is 4 + 2 and covers faces and edges, 1 covers vertices, and 0
  // copies nothing.
  const BitCase cases[] = {{6, true, true, false}, {1, false, false, true}, {0, false, false, false}};
  for (const BitCase& c : cases) {
    SCOPED_TRACE(c.bits);
    SourceModel model = xtorv::test::makeUnitBlockSource();
    // Every face, edge and vertex carries an id in the source, so only the option can decide which
    // kinds receive one.
    for (auto& face : model.faces) face.attributes.pid = "P";
    for (auto& edge : model.edges) edge.attributes.pid = "P";
    for (auto& vertex : model.vertices) vertex.attributes.pid = "P";
    Tv_OptionDoc::Reset();
    Tv_OptionDoc::Set(QIROString("TransferAttributePID"), QIROValue(c.bits));
    const ImportRun run = owned(importThroughConverter(model));
    ASSERT_EQ(run.bodies().size(), 1u);
    // Checks only that the attribute is present, not which text it holds.
    const auto carries = [](ENTITY* e) { return Tv_AttribTransfer::IsAttribPresent(e, "QIRO_TORV_PID"); };
    for (ENTITY* e : listedOf(run.bodies()[0], api_get_faces)) EXPECT_EQ(carries(e), c.faces);
    for (ENTITY* e : listedOf(run.bodies()[0], api_get_edges)) EXPECT_EQ(carries(e), c.edges);
    for (ENTITY* e : listedOf(run.bodies()[0], api_get_vertices)) EXPECT_EQ(carries(e), c.vertices);
  }
}

}  // namespace
}  // namespace xtorv2k::test

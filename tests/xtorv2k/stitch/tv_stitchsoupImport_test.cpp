// Face soups through the importer: a source body whose faces lie straight under it, each with
// edges and vertices of its own (no two coedges share a vertex, as a file of trimmed surfaces
// reads), comes in sewn: one body of one closed shell, a solid with the fixture's volume and
// area, whether or not the soup's faces agree on their sides.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "support/framework/SourceModel.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/KernelLists.h"
#include "support/kernel/OcctBody.h"
#include "veltorv/BODY.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/SHELL.h"
#include "xtorv2k/representation/brep_import_kit.h"
#include "xtorv2k/stitch/stitch_source_kit.h"
#include "xtorv2k/stitch/stitch_test_kit.h"

namespace xtorv2k::test {
namespace {

using xtorv::test::SourceModel;

class SoupImport : public ImportTest {};

struct SoupImportCase {
  const char* name;
  BODY* (*make)();
  std::vector<int> turned;  // faces the source calls wrongly oriented, so that they come in reversed
  int edges;
  int vertices;
};

TEST_F(SoupImport, LooseFacesThatCloseComeInAsOneSolid) {
  const SoupImportCase cases[] = {
      {"block", xtorv::test::makeUnitBlock, {}, 12, 8},
      {"block with a face turned", xtorv::test::makeUnitBlock, {2}, 12, 8},
      {"block with half its faces turned", xtorv::test::makeUnitBlock, {0, 3, 5}, 12, 8},
      {"cylinder", xtorv::test::makeFullCylinder, {}, 3, 2},
      {"cylinder with its side turned", xtorv::test::makeFullCylinder, {0}, 3, 2},
      {"B-spline patchwork", splinePatchwork, {1}, 0, 0},
  };
  for (const SoupImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    BODY* original = own(c.make());
    const xtorv::test::OcctBody reference(original);
    ASSERT_TRUE(reference.valid());
    SourceModel model = soupOf(recordedModelOf({original}), Drop::Nothing, 0.0);
    // The faces straight under the body, without lumps.
    ASSERT_EQ(model.bodies.size(), 1u);
    model.bodies[0].lumps.clear();
    model.bodies[0].faces.clear();
    for (std::size_t f = 0; f < model.faces.size(); ++f) model.bodies[0].faces.push_back(static_cast<int>(f));
    for (int f : c.turned) model.faces[static_cast<std::size_t>(f)].orientationCorrect = false;

    const ImportRun run = owned(importThroughConverter(model));
    ASSERT_EQ(run.bodies().size(), 1u);
    BODY* body = run.bodies()[0];
    ASSERT_NE(body->lump(), nullptr);
    EXPECT_EQ(body->lump()->next(), nullptr);
    ASSERT_NE(body->lump()->shell(), nullptr);
    EXPECT_EQ(body->lump()->shell()->next(), nullptr);
    const std::vector<FACE*> faces = xtorv::test::listedFaces(body);
    EXPECT_EQ(faces.size(), model.faces.size());
    if (c.edges > 0) {
      EXPECT_EQ(distinctEdges(faces), c.edges);
      EXPECT_EQ(distinctVertices(faces), c.vertices);
    }
    const Soundness sound = soundnessOf(body, true);
    EXPECT_EQ(sound.faults, "");
    EXPECT_TRUE(sound.valid) << sound.report;
    EXPECT_NEAR(sound.volume, reference.volume(), 1e-6 * std::fabs(reference.volume()));
    EXPECT_NEAR(sound.area, reference.area(), 1e-6 * reference.area());
  }
}

int freeCoedgesOf(SHELL* shell, int& faces) {
  faces = 0;
  std::vector<FACE*> list;
  for (FACE* f = shell->face(); f != nullptr; f = f->next()) list.push_back(f);
  faces = static_cast<int>(list.size());
  return freeCoedges(list);
}

// The stitch envelope grows only its first patch: a soup whose first faces make an open sheet
// must still have its other groups sewn.
TEST_F(SoupImport, AnOpenGroupLeavesTheOtherGroupsSewnToo) {
  BODY* sheet = own(xtorv::test::makeSplitRingSheet());
  BODY* block = own(xtorv::test::makeUnitBlock());
  SourceModel model = soupOf(recordedModelOf({sheet, block}), Drop::Nothing, 0.0);
  model.bodies.resize(1);
  model.bodies[0].lumps.clear();
  model.bodies[0].shells2D.clear();
  model.bodies[0].faces.clear();
  for (std::size_t f = 0; f < model.faces.size(); ++f) model.bodies[0].faces.push_back(static_cast<int>(f));

  const ImportRun run = owned(importThroughConverter(model));
  ASSERT_EQ(run.bodies().size(), 1u);
  BODY* body = run.bodies()[0];
  ASSERT_NE(body->lump(), nullptr);
  std::vector<std::pair<int, int>> shells;  // faces, free coedges
  for (SHELL* s = body->lump()->shell(); s != nullptr; s = s->next()) {
    int faces = 0;
    const int free = freeCoedgesOf(s, faces);
    shells.emplace_back(faces, free);
  }
  // The ring's two faces sewn along the two sides they share (its outer and inner squares stay free),
  // the block closed.
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_EQ(shells[0].first, 2);
  EXPECT_GT(shells[0].second, 0);
  EXPECT_EQ(shells[1], (std::pair<int, int>{6, 0}));
}

}  // namespace
}  // namespace xtorv2k::test

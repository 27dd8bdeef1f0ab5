// Non-manifold bodies taken apart into manifold ones by the body tag, and the body processor's
// choice of which bodies to unstitch: pieces that share nothing, sound by the checker and OCCT,
// whose volumes add up to the original's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROValue.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "support/kernel/BodyFixtures.h"
#include "support/kernel/ModelText.h"
#include "support/kernel/OcctBody.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_entitytag.h"
#include "util/tv_bodyprocessor.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_test_hooks.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "xtorv2k/tplgy/repair_test_kit.h"

namespace {

using namespace xtorv2k::test;

// Takes bodies whose blocks touch in one edge or one vertex apart, first through the body tag
// directly, then through the body processor, which decides from the kind of contact and the global
// options whether to unstitch. Pieces come back as tags and are cast to kernel bodies before their
// faces and volumes are checked. The original body is reused as the first piece, so it changes in
// place: anything needed from it is measured beforehand, and cleanup must not delete it twice.
class Unstitching : public KernelLeakCheck {};

// A tag is the kernel entity's own address under another type, so the cast converts nothing and a
// null stays null. It holds only for a tag that really stands for a body.
BODY* asBody(Tv_EntityTag* e) { return reinterpret_cast<BODY*>(e); }

bool allSingleSided(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  // A body without faces passes, as the loop never runs.
  for (int i = 0; i < faces.count(); ++i) {
    if (static_cast<FACE*>(faces[i])->sides() != SINGLE_SIDED) return false;
  }
  return true;
}

// Deletes every piece and the original, once each.
void release(const std::vector<BODY*>& bodies, BODY* original) {
  // The original is normally one of the pieces, so it is skipped here and deleted once after the
  // loop. The liveness test keeps a body that is already gone from being deleted again.
  for (BODY* b : bodies) {
    if (b != original && is_live_entity(b)) api_del_entity(b);
  }
  if (is_live_entity(original)) api_del_entity(original);
}

TEST_F(Unstitching, BlocksSharingAnEdgeOrAVertexBecomeTwoManifoldBodies) {
  struct Case {
    const char* name;
    BODY* (*make)();
  };
  for (const Case& c : {Case{"SharedEdge", xtorv::test::makeBlocksSharingEdge},
                        Case{"SharedVertex", xtorv::test::makeBlocksSharingVertex}}) {
    SCOPED_TRACE(c.name);
    BODY* body = c.make();
    // The answer is a kind, not a bool, so it is compared with the enumerator.
    EXPECT_NE(bodyTag(body)->isNonManifold(), Tv_BodyTag::Manifold);
    // Measured before unstitching, which leaves this same body holding only one of the blocks.
    const double volume = xtorv::test::OcctBody(body).volume();
    std::vector<BODY*> pieces;
    for (Tv_EntityTag* e : bodyTag(body)->unstitchNonManifold()) pieces.push_back(asBody(e));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], body);
    double sum = 0.0;
    for (BODY* piece : pieces) {
      EXPECT_EQ(bodyTag(piece)->isNonManifold(), Tv_BodyTag::Manifold);
      EXPECT_TRUE(allSingleSided(piece));
      const Measures m = measure(piece);
      // Each block has volume 1, so the sum of 2 has to match the volume measured on the joined
      // body.
      EXPECT_NEAR(m.volume, 1.0, 1e-9);
      sum += m.volume;
    }
    EXPECT_NEAR(sum, volume, 1e-9);
    release(pieces, body);
  }
}

TEST_F(Unstitching, ManifoldBodiesComeBackCleanedAndNothingIsLost) {
  {
    BODY* block = xtorv::test::makeBlockWithSplitTop();
    QIRODynamicArray<Tv_EntityTag*> pieces = bodyTag(block)->unstitchNonManifold();
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(asBody(pieces[0]), block);
    EXPECT_EQ(countsOf(block).faces, 6) << "each piece is cleaned";
    api_del_entity(block);
  }
  {
    // Nothing came back from the kernel: the body itself stays.
    BODY* empty = new BODY();
    QIRODynamicArray<Tv_EntityTag*> pieces = bodyTag(empty)->unstitchNonManifold();
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(asBody(pieces[0]), empty);
    api_del_entity(empty);
  }
  {
    // The kernel cannot unstitch: the body alone, cleaned, its faces as they were.
    BODY* body = xtorv::test::makeBlocksSharingEdge();
    // Armed only after the fixture is built and cleared right after the call, so that just the
    // unstitching meets the failure.
    test_hook_fail_api_function("api_unstitch_nonmani", veltorv::error_number(veltorv::ApiError::Failed));
    QIRODynamicArray<Tv_EntityTag*> pieces = bodyTag(body)->unstitchNonManifold();
    test_hook_clear_failures();
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(asBody(pieces[0]), body);
    // Two blocks of six faces each: the body still holds both.
    EXPECT_EQ(countsOf(body).faces, 12);
    api_del_entity(body);
  }
}

TEST_F(Unstitching, ManifoldBodiesChoosesByKindAndOptions) {
  struct Case {
    const char* name;
    BODY* (*make)();
    const char* option;  // set to true, or null
    int bodies;
  };
  const Case cases[] = {
      {"ManifoldUntouched", xtorv::test::makeUnitBlock, nullptr, 1},
      {"EdgesKeptWithoutOption", xtorv::test::makeBlocksSharingEdge, nullptr, 1},
      {"EdgesUnstitchedWithOption", xtorv::test::makeBlocksSharingEdge, "UnstitchNMEdge", 2},
      {"VerticesKeptWithTheOtherOption", xtorv::test::makeBlocksSharingVertex, "UnstitchNMEdge", 1},
      {"VerticesUnstitchedWithOption", xtorv::test::makeBlocksSharingVertex, "UnstitchNMVertex", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Options are global, so one set by an earlier case would otherwise still be on in this one.
    Tv_OptionDoc::Reset();
    if (c.option != nullptr) {
      ASSERT_TRUE(Tv_OptionDoc::Set(c.option, QIROValue(true)));
    }
    BODY* body = c.make();
    QIRODynamicArray<Tv_BodyTag*> input;
    input.append(bodyTag(body));
    // The null entry must add nothing to the output: the untouched block plus null gives one body,
    // not two.
    input.append(nullptr);
    std::vector<BODY*> out;
    for (Tv_BodyTag* b : Tv_BodyProcessor::getManifoldBodies(input)) out.push_back(kernelBody(b));
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.bodies));
    EXPECT_EQ(out[0], body);
    for (BODY* b : out) EXPECT_TRUE(allSingleSided(b));
    release(out, body);
  }
}

}  // namespace

// TV_PART: placement, transforms, the saved form and its checks, copies and roll-back.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_part.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/restore_def.h"

using xtorv2k::test::SavedText;
using xtorv2k::test::liveCount;
using xtorv2k::test::referenceTo;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;
using xtorv2k::test::withToken;

namespace {

// Exercises TV_PART through the kernel's save, restore, copy, deletion and roll-back calls, and
// compares placements by what they do to points. The fixture counts live entities before each test
// and again after teardown, so a leak fails the test that made it. Teardown releases only the
// parts given to keep(), each with the body and transform it then refers to, so a new, restored or
// copied part has to be registered. The tests of the saved form take text from saveText, swap a
// single token where damage is wanted, and pass it to restoreText.
int partType() { return restore_def::find("tv_part")->type_number(); }

// Two transformations are the same when they move points and vectors alike.
void expectSameTransf(const VELtransf& a, const VELtransf& b) {
  // The origin shows the translation by itself, since rotation and scaling leave it in place; the
  // other two points bring those in.
  for (const VELposition& p : {VELposition(0, 0, 0), VELposition(1, 2, 3), VELposition(-4, 0.5, 7)}) {
    const VELposition pa = p * a;
    const VELposition pb = p * b;
    EXPECT_NEAR(pa.x(), pb.x(), 1e-12);
    EXPECT_NEAR(pa.y(), pb.y(), 1e-12);
    EXPECT_NEAR(pa.z(), pb.z(), 1e-12);
  }
  EXPECT_DOUBLE_EQ(a.scaling(), b.scaling());
}

// The part and everything it refers to are released at the end (parts ignore lose()).
class TvPartTest : public ::testing::Test {
protected:
  void SetUp() override { baseline_ = liveCount(); }
  void TearDown() override {
    for (TV_PART* p : parts_) {
      // The part's pointers may be read only while it is live, so this check comes before
      // getSolid() and getTransform().
      if (live_entity(p) == nullptr) continue;
      if (live_entity(p->getSolid()) != nullptr) api_del_entity(p->getSolid());
      if (live_entity(p->getTransform()) != nullptr) api_del_entity(p->getTransform());
      // The qualified call bypasses the virtual override, which would leave the part alive. It
      // comes last because the body and transform are reached through the part.
      p->ENTITY::lose();
    }
    EXPECT_EQ(liveCount(), baseline_);
  }
  // Hands the pointer back so that creation can be wrapped in the call. A fatal assertion later in
  // the test still reaches TearDown, which then finds the part here.
  TV_PART* keep(TV_PART* p) {
    parts_.push_back(p);
    return p;
  }
  std::vector<TV_PART*> parts_;
  int baseline_ = 0;
};

TEST_F(TvPartTest, PartWithoutTransformHasTheIdentity) {
  TV_PART* part = keep(new TV_PART());
  EXPECT_EQ(part->getSolid(), nullptr);
  EXPECT_EQ(part->getTransform(), nullptr);
  // With no TRANSFORM to read, the value is still a usable identity, so callers need no null check
  // for it.
  EXPECT_TRUE(part->getTransformation().identity());
}

TEST_F(TvPartTest, ConstructorMakesATransformOfItsOwn) {
  const VELtransf t = translate_transf(VELvector(1, 2, 3));
  TV_PART* part = keep(new TV_PART(xtorv::test::makeUnitBlock(), t));
  ASSERT_TRUE(is_TRANSFORM(part->getTransform()));
  expectSameTransf(part->getTransformation(), t);
  EXPECT_TRUE(is_BODY(part->getSolid()));
}

TEST_F(TvPartTest, ApplyTransformPlacesThePartOncePerList) {
  TV_PART* part = keep(new TV_PART());
  // Points multiply from the left, so the rotation acts first: the origin ends at (1, 0, 0). In
  // the other order it would be turned off the x axis.
  const VELtransf t = rotate_transf(0.5, VELvector(0, 0, 1)) * translate_transf(VELvector(1, 0, 0));
  ENTITY_LIST done;
  EXPECT_TRUE(part->apply_transform(t, done));
  ASSERT_NE(part->getTransform(), nullptr);
  expectSameTransf(part->getTransformation(), t);
  // The part enters itself in the list, and that entry is what makes the second call with the same
  // list a no-op.
  EXPECT_GE(done.lookup(part), 0);
  // The same operation reaching the part again changes nothing.
  EXPECT_TRUE(part->apply_transform(t, done));
  expectSameTransf(part->getTransformation(), t);
  // A new operation composes after the placement.
  ENTITY_LIST again;
  part->apply_transform(t, again);
  expectSameTransf(part->getTransformation(), t * t);
}

TEST_F(TvPartTest, ApplyTransformLeavesTheBodyWhereItIs) {
  BODY* body = xtorv::test::makeUnitBlock();
  TV_PART* part = keep(new TV_PART(body, VELtransf()));
  const std::string before = saveText(body);
  ENTITY_LIST done;
  part->apply_transform(translate_transf(VELvector(0, 0, 5)), done);
  EXPECT_EQ(body->transform(), nullptr);
  // The saved text covers the body's geometry as well, so moving its points instead of giving it a
  // transform would also show.
  EXPECT_EQ(saveText(body), before);
  expectSameTransf(part->getTransformation(), translate_transf(VELvector(0, 0, 5)));
}

TEST_F(TvPartTest, LoseLeavesThePartAndWhatItRefersTo) {
  BODY* body = xtorv::test::makeUnitBlock();
  TV_PART* part = keep(new TV_PART(body, VELtransf()));
  // Fetched before lose(), so the check below does not depend on what the part still refers to.
  TRANSFORM* transform = part->getTransform();
  part->lose();
  EXPECT_EQ(live_entity(part), part);
  EXPECT_EQ(live_entity(body), body);
  EXPECT_EQ(live_entity(transform), transform);
  EXPECT_TRUE(api_del_entity(part).ok());  // the kernel's deletion goes through lose() as well
  EXPECT_EQ(live_entity(part), part);
}

TEST_F(TvPartTest, SetTransformationMakesOneTransformThenReplacesItsValue) {
  TV_PART* part = keep(new TV_PART());
  part->setTransformation(scale_transf(2.0));
  TRANSFORM* made = part->getTransform();
  ASSERT_NE(made, nullptr);
  part->setTransformation(translate_transf(VELvector(0, 1, 0)));
  // The same pointer means the entity is reused, so no second TRANSFORM is left behind. The new
  // value replaces the old: composed with it, the scaling would be 2 instead of 1.
  EXPECT_EQ(part->getTransform(), made);
  expectSameTransf(part->getTransformation(), translate_transf(VELvector(0, 1, 0)));
}

TEST_F(TvPartTest, TransformMadeInAFailedBlockGoesAgain) {
  TV_PART* part = keep(new TV_PART());
  // Counted after the part exists. The part is made outside the block and must survive, while the
  // transform made inside must not.
  const int before = liveCount();
  API_BEGIN
    part->setTransformation(scale_transf(3.0));
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  // The part's own pointer has to be rolled back along with the transform, or it would refer to an
  // entity that is gone.
  EXPECT_EQ(part->getTransform(), nullptr);
  EXPECT_EQ(liveCount(), before);
}

TEST_F(TvPartTest, IdentityIsTheKindDirectlyBelowEntity) {
  TV_PART* part = keep(new TV_PART());
  // Level 0 asks for the object's own type and level 1 for the class just below ENTITY; they agree
  // because TV_PART is both. Level 2 has no class to name and gives -1.
  EXPECT_EQ(part->identity(0), partType());
  EXPECT_EQ(part->identity(1), partType());
  EXPECT_EQ(part->identity(2), -1);
  EXPECT_EQ(part->identity(-1), ENTITY_TYPE);
  EXPECT_STREQ(part->type_name(), "tv_part");
  EXPECT_FALSE(part->is_deepcopyable());
  EXPECT_EQ(part->size(), static_cast<int>(sizeof(TV_PART)));
}

TEST_F(TvPartTest, DebugListingNamesBodyAndTransform) {
  TV_PART* part = keep(new TV_PART(xtorv::test::makeUnitBlock(), VELtransf()));
  // The deleter closes the temporary file on every way out of the test, and closing removes it.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
  part->debug_ent(file.get());
  // A stream that was written must be repositioned before it is read.
  std::rewind(file.get());
  char buffer[2048] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file.get());
  const std::string text(buffer, n);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("tv_part ", 0), 0u) << text;
  EXPECT_NE(text.find("\tbody body "), std::string::npos) << text;
  EXPECT_NE(text.find("\ttransform transform "), std::string::npos) << text;
  // Numbered on first listing, the same number afterwards.
  const int number = part->lookup(0);
  EXPECT_GE(number, 0);
  EXPECT_EQ(part->lookup(1), number);
  TV_PART* unlisted = keep(new TV_PART());
  EXPECT_EQ(unlisted->lookup(0), -1);
  // An argument of 0 only asks for the number, giving -1 if there is none; 1 assigns the next one.
  EXPECT_GT(unlisted->lookup(1), number);
}

TEST_F(TvPartTest, SavedPartWritesItsTwoReferencesAndRestoresOverRestoredEntities) {
  TV_PART* part = keep(new TV_PART(xtorv::test::makeUnitBlock(), translate_transf(VELvector(4, 0, 0))));
  const std::string text = saveText(part);
  const SavedText saved = SavedText::parse(text);
  const std::vector<std::string> tokens = saved.tokens(0);
  ASSERT_EQ(tokens.size(), 5u);  // chain, attribute head, body, transform, end
  EXPECT_EQ(tokens[0], "tv_part");
  // References are compared with the record positions found in the same text, so the test does not
  // fix the order of the records.
  EXPECT_EQ(tokens[2], referenceTo(text, "body"));
  EXPECT_EQ(tokens[3], referenceTo(text, "transform"));
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(text, restored).ok());
  ASSERT_EQ(restored.count(), 1);
  TV_PART* back = keep(static_cast<TV_PART*>(restored[0]));
  ASSERT_EQ(back->identity(1), partType());
  ASSERT_TRUE(is_BODY(back->getSolid()));
  EXPECT_NE(back->getSolid(), part->getSolid());
  expectSameTransf(back->getTransformation(), part->getTransformation());
  // Saving the restored part must give identical text, which shows that nothing was lost or
  // reordered on the way.
  EXPECT_EQ(saveText(back), text);
}

TEST_F(TvPartTest, PartWithoutBodyOrTransformSavesNullReferences) {
  TV_PART* part = keep(new TV_PART());
  const std::string text = saveText(part);
  // Null references bring in no further records, so the part's own is the only one.
  EXPECT_EQ(SavedText::parse(text).records.size(), 1u);
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(text, restored).ok());
  TV_PART* back = keep(static_cast<TV_PART*>(restored[0]));
  EXPECT_EQ(back->getSolid(), nullptr);
  EXPECT_EQ(back->getTransform(), nullptr);
}

TEST_F(TvPartTest, SavedReferencesOfTheWrongKindFailTheRestore) {
  TV_PART* part = keep(new TV_PART(xtorv::test::makeUnitBlock(), VELtransf()));
  const std::string text = saveText(part);
  struct CorruptCase {
    const char* name;
    int token;
    std::string reference;
  };
  // Token 2 is the body reference and token 3 the transform. Most rows name a record that exists
  // but has the wrong kind, so a range check alone would let them through; $0 is the part's own
  // record, and $100000 lies past the last one.
  const CorruptCase cases[] = {
      {"BodyIsAFace", 2, referenceTo(text, "face")},
      {"BodyIsTheTransform", 2, referenceTo(text, "transform")},
      {"BodyIsThePartItself", 2, "$0"},
      {"TransformIsTheBody", 3, referenceTo(text, "body")},
      {"TransformIsAnEdge", 3, referenceTo(text, "edge")},
      {"BodyBeyondTheFile", 2, "$100000"},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = liveCount();
    ENTITY_LIST restored;
    const outcome result = restoreText(withToken(text, "tv_part", c.token, c.reference), restored);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error_number(), veltorv::error_number(veltorv::SaveError::BadReference));
    EXPECT_EQ(restored.count(), 0);
    // Entities already built from the good records must be released when the restore fails. The
    // count includes the original part, which stays alive throughout.
    EXPECT_EQ(liveCount(), before);
  }
}

TEST_F(TvPartTest, CopyOfAPartCopiesItsBodyAndTransform) {
  BODY* body = xtorv::test::makeUnitBlock();
  TV_PART* part = keep(new TV_PART(body, translate_transf(VELvector(0, 3, 0))));
  ENTITY* made = nullptr;
  ASSERT_TRUE(api_copy_entity(part, made).ok());
  // The type is confirmed first because the static_cast below checks nothing.
  ASSERT_EQ(made->identity(1), partType());
  TV_PART* copy = keep(static_cast<TV_PART*>(made));
  ASSERT_TRUE(is_BODY(copy->getSolid()));
  EXPECT_NE(copy->getSolid(), body);
  // Both pointers must differ: with a shared transform, placing one part would move the other too.
  EXPECT_NE(copy->getTransform(), part->getTransform());
  expectSameTransf(copy->getTransformation(), part->getTransformation());
  ENTITY_LIST originalFaces;
  ENTITY_LIST copiedFaces;
  ASSERT_TRUE(api_get_faces(body, originalFaces).ok());
  ASSERT_TRUE(api_get_faces(copy->getSolid(), copiedFaces).ok());
  EXPECT_EQ(copiedFaces.count(), originalFaces.count());
}

}  // namespace

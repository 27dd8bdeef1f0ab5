// TV_FORMATION and its tag: placement of a sub-assembly, the saved form and its checks, and the
// framework form of the placement.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "qirobase/QIROAffine3D.h"
#include "qirobase/QIROMorph3D.h"
#include "qirobase/QIROPoint3D.h"
#include "support/kernel/BodyFixtures.h"
#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/TRANSFORM.h"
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

// The number is looked up by the registered name rather than written down, so the tests do not
// depend on its value.
int formationType() { return restore_def::find("tv_formation")->type_number(); }

// The tag is the formation itself seen through another type: the cast makes no new object, and the
// tag is valid only as long as the formation is.
Tv_FormationTag* tagOf(TV_FORMATION* f) { return reinterpret_cast<Tv_FormationTag*>(f); }

// p' = s * (A p) + t, with the framework's column-vector affine part.
QIROPoint3D applyMorph(const QIROMorph3D& m, double x, double y, double z) {
  const QIROAffine3D& a = m.affine();
  const double p[3] = {x, y, z};
  double out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = m.scaleFactor() * (a(i, 0) * p[0] + a(i, 1) * p[1] + a(i, 2) * p[2]);
  }
  return QIROPoint3D(out[0] + m.translation()[0], out[1] + m.translation()[1],
                     out[2] + m.translation()[2]);
}

class TvFormationTest : public ::testing::Test {
protected:
  // The count is taken before a test creates anything. TearDown must therefore release every root
  // before comparing, since the roots made by placed() count as well.
  void SetUp() override { baseline_ = liveCount(); }
  void TearDown() override {
    for (TV_ASSEMBLY* a : roots_) {
      Tv_AssemDeleteMgr manager(a);
      manager.loseAssem();
    }
    EXPECT_EQ(liveCount(), baseline_);
  }
  // A root holding the formation, so that the delete manager releases both.
  TV_FORMATION* placed(TV_FORMATION* formation) {
    auto* root = new TV_ASSEMBLY();
    root->appendFormation(formation);
    roots_.push_back(root);
    return formation;
  }
  std::vector<TV_ASSEMBLY*> roots_;
  int baseline_ = 0;
};

TEST_F(TvFormationTest, TagGivesTheSubAssemblyAndTheIdentityWithoutTransform) {
  auto* sub = new TV_ASSEMBLY();
  TV_FORMATION* formation = placed(new TV_FORMATION());
  EXPECT_EQ(tagOf(formation)->getDefinition(), nullptr);
  const QIROMorph3D identity = tagOf(formation)->getMorph();
  EXPECT_TRUE(identity.affine().IsIdentity());
  EXPECT_EQ(identity.translation()[0], 0.0);
  EXPECT_EQ(identity.translation()[1], 0.0);
  EXPECT_EQ(identity.translation()[2], 0.0);
  EXPECT_EQ(identity.scaleFactor(), 1.0);
  // Attaching the sub-assembly to a placed formation also settles its release, as no test deletes
  // it directly.
  TV_FORMATION* withSub = placed(new TV_FORMATION(sub, VELtransf()));
  // The two pointers have different declared types, so they are compared as bare addresses.
  EXPECT_EQ(reinterpret_cast<void*>(tagOf(withSub)->getDefinition()), static_cast<void*>(sub));
}

TEST_F(TvFormationTest, MorphMovesPointsAsTheKernelTransformationDoes) {
  // The kernel multiplies row vectors from the left, so the factors act in the order written. 2 *
  // atan(1) is a quarter turn: (1, 0, 0) turns to (0, 1, 0), scales to (0, 2, 0) and moves to (1,
  // 4, 3).
  const VELtransf t = rotate_transf(2.0 * std::atan(1.0), VELvector(0, 0, 1)) * scale_transf(2.0) *
                      translate_transf(VELvector(1, 2, 3));
  TV_FORMATION* formation = placed(new TV_FORMATION(nullptr, t));
  const QIROMorph3D morph = tagOf(formation)->getMorph();
  for (const VELposition& p : {VELposition(1, 0, 0), VELposition(0, 1, 0), VELposition(0.5, -2, 4)}) {
    const VELposition expected = p * t;
    const QIROPoint3D got = applyMorph(morph, p.x(), p.y(), p.z());
    EXPECT_NEAR(got[0], expected.x(), 1e-12);
    EXPECT_NEAR(got[1], expected.y(), 1e-12);
    EXPECT_NEAR(got[2], expected.z(), 1e-12);
  }
  // A quarter turn about z takes x to y: the framework matrix has -1 above the diagonal.
  EXPECT_NEAR(morph.affine()(0, 1), -1.0, 1e-15);
  // Checking both entries with their signs catches a matrix taken over without transposing, which
  // the turn's symmetric parts would not show.
  EXPECT_NEAR(morph.affine()(1, 0), 1.0, 1e-15);
}

TEST_F(TvFormationTest, ApplyTransformMovesThePlacementNotTheSubAssembly) {
  auto* sub = new TV_ASSEMBLY(nullptr, nullptr, VELtransf());
  TV_FORMATION* formation = placed(new TV_FORMATION(sub, translate_transf(VELvector(1, 0, 0))));
  ENTITY_LIST done;
  EXPECT_TRUE(formation->apply_transform(translate_transf(VELvector(0, 5, 0)), done));
  // The second call gets the same list and still answers true, but must not move the formation
  // again: y ends at 5, not 10. The list is what keeps a formation reached twice from being
  // transformed twice.
  EXPECT_TRUE(formation->apply_transform(translate_transf(VELvector(0, 5, 0)), done));
  const VELposition moved = VELposition(0, 0, 0) * formation->getTransformation();
  EXPECT_DOUBLE_EQ(moved.x(), 1.0);
  EXPECT_DOUBLE_EQ(moved.y(), 5.0);
  // The sub-assembly keeps its own transformation, so other placements of it would not move along.
  EXPECT_TRUE(sub->getTransformation().identity());
}

TEST_F(TvFormationTest, IdentityIsTheKindDirectlyBelowEntity) {
  TV_FORMATION* formation = placed(new TV_FORMATION());
  EXPECT_EQ(formation->identity(0), formationType());
  EXPECT_EQ(formation->identity(1), formationType());
  // Levels 0 and 1 both give the formation's own type because it sits directly below ENTITY; a
  // level deeper than the class gives -1, and a negative one gives the base type.
  EXPECT_EQ(formation->identity(2), -1);
  EXPECT_EQ(formation->identity(-1), ENTITY_TYPE);
  EXPECT_STREQ(formation->type_name(), "tv_formation");
  EXPECT_FALSE(formation->is_deepcopyable());
}

TEST_F(TvFormationTest, SavedFormationRestoresOverItsSubAssembly) {
  // The sub-assembly gets lists and a part with a body so that the saved text has records of those
  // kinds for the corrupt cases below to point at.
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  sub->appendPart(new TV_PART(xtorv::test::makeLineWire(), VELtransf()));
  TV_FORMATION* formation = placed(new TV_FORMATION(sub, translate_transf(VELvector(0, 0, 9))));
  const std::string text = saveText(formation);
  const std::vector<std::string> tokens = SavedText::parse(text).tokens(0);
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0], "tv_formation");
  // Token 2 is the reference to the sub-assembly and token 3 the one to the transformation; the
  // corrupt cases replace exactly these.
  EXPECT_EQ(tokens[2], referenceTo(text, "tv_assembly"));
  EXPECT_EQ(tokens[3], referenceTo(text, "transform"));
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(text, restored).ok());
  // The restored formation is put under a root at once, so that TearDown releases it even if a
  // later assertion ends the test.
  TV_FORMATION* back = placed(static_cast<TV_FORMATION*>(restored[0]));
  ASSERT_EQ(back->identity(0), formationType());
  ASSERT_NE(back->getAssembly(), nullptr);
  EXPECT_NE(back->getAssembly(), sub);
  EXPECT_EQ(back->getAssembly()->getPartList()->count(), 1);
  // Saving the restored copy must give the same text again, which covers whatever the single
  // checks above leave out.
  EXPECT_EQ(saveText(back), text);

  struct CorruptCase {
    const char* name;
    int token;
    std::string reference;
  };
  // Each replacement points at a record that exists but is of the wrong kind, so the restore has
  // to check the kind and not just that the reference resolves. "$0" is the first record, the
  // formation itself.
  const CorruptCase cases[] = {
      {"AssemblyIsAPart", 2, referenceTo(text, "tv_part")},
      {"AssemblyIsTheFormationItself", 2, "$0"},
      {"AssemblyIsAList", 2, referenceTo(text, "ee_list")},
      {"TransformationIsABody", 3, referenceTo(text, "body")},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = liveCount();
    ENTITY_LIST none;
    const outcome result = restoreText(withToken(text, "tv_formation", c.token, c.reference), none);
    EXPECT_EQ(result.error_number(), veltorv::error_number(veltorv::SaveError::BadReference));
    // A refused restore must leave no entities behind, including those that were read correctly
    // before the bad reference was found.
    EXPECT_EQ(liveCount(), before);
  }
}

}  // namespace

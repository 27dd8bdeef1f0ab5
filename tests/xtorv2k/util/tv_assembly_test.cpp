// TV_ASSEMBLY: its lists, its own placement, the saved form and its checks, copies of a tree and
// roll-back.
#include <string>

#include <gtest/gtest.h>

#include "support/kernel/BodyFixtures.h"
#include "xtorv2k/util/kernel_class_test_kit.h"
#include "util/tv_assemdeletemgr.h"
#include "util/tv_assembly.h"
#include "util/tv_formation.h"
#include "util/tv_part.h"
#include "veltorv/BODY.h"
#include "veltorv/EE_LIST.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/METHOD_ARGS.h"
#include "veltorv/METHOD_ID.h"
#include "veltorv/TRANSFORM.h"
#include "veltorv/api_block.h"
#include "veltorv/api_entity.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"

using xtorv2k::test::SavedText;
using xtorv2k::test::liveCount;
using xtorv2k::test::referenceTo;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;
using xtorv2k::test::withToken;

namespace {

// Assemblies made by a test are released with the delete manager; nothing may be left.
class TvAssemblyTest : public ::testing::Test {
protected:
  // The count is taken before the test makes anything, so whatever it leaves behind shows as a
  // difference in TearDown.
  void SetUp() override { baseline_ = liveCount(); }
  void TearDown() override {
    for (TV_ASSEMBLY* a : roots_) {
      // The manager's destructor does most of the releasing, so each one must go out of scope
      // before the live count is compared.
      Tv_AssemDeleteMgr manager(a);
      manager.loseAssem();
    }
    EXPECT_EQ(liveCount(), baseline_);
  }
  // Takes roots only. A sub-assembly placed by a formation is released with its root, so keeping
  // it as well would hand the manager an entity that is already gone.
  TV_ASSEMBLY* keep(TV_ASSEMBLY* a) {
    roots_.push_back(a);
    return a;
  }
  std::vector<TV_ASSEMBLY*> roots_;
  int baseline_ = 0;
};

TEST_F(TvAssemblyTest, AppendMakesTheListsOnFirstUse) {
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY());
  EXPECT_EQ(assembly->getPartList(), nullptr);
  EXPECT_EQ(assembly->getFormationList(), nullptr);
  EXPECT_TRUE(assembly->getTransformation().identity());
  auto* part = new TV_PART(xtorv::test::makeUnitBlock(), VELtransf());
  assembly->appendPart(part);
  ASSERT_TRUE(is_EE_LIST(assembly->getPartList()));
  EXPECT_EQ(assembly->getPartList()->count(), 1);
  EXPECT_EQ(assembly->getPartList()->entity(0), part);
  // A list made by appendPart checks for duplicates, unlike one made with EE_LIST(0), and the
  // repeat below relies on that.
  EXPECT_TRUE(assembly->getPartList()->checks_duplicates());
  // The entity is handed to the list as it is: the list skips a repeat and a null.
  assembly->appendPart(part);
  assembly->appendPart(nullptr);
  EXPECT_EQ(assembly->getPartList()->count(), 1);
  // The two lists are made independently: appending parts has not created a formation list.
  EXPECT_EQ(assembly->getFormationList(), nullptr);
  auto* formation = new TV_FORMATION(nullptr, VELtransf());
  assembly->appendFormation(formation);
  ASSERT_NE(assembly->getFormationList(), nullptr);
  EXPECT_EQ(assembly->getFormationList()->entity(0), formation);
}

TEST_F(TvAssemblyTest, AppendInAFailedBlockLeavesNoList) {
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY());
  // The part is made before the block, so the roll-back does not remove it. The count below
  // therefore covers the assembly and the part, but no list.
  auto* part = new TV_PART();
  const int before = liveCount();
  API_BEGIN
    assembly->appendPart(part);
    // The error ends the block after the append has made its list. API_END then rolls back, which
    // takes the list away and returns the assembly's pointer to null.
    sys_error(veltorv::error_number(veltorv::ApiError::Failed));
  API_END
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(assembly->getPartList(), nullptr);
  EXPECT_EQ(liveCount(), before);
  assembly->appendPart(part);  // released with the tree
}

TEST_F(TvAssemblyTest, TransformMovesOnlyTheAssemblysOwnPlacement) {
  auto* part = new TV_PART(xtorv::test::makeUnitBlock(), translate_transf(VELvector(1, 0, 0)));
  auto* sub = new TV_ASSEMBLY(nullptr, nullptr, VELtransf());
  auto* formation = new TV_FORMATION(sub, translate_transf(VELvector(0, 1, 0)));
  auto* parts = new EE_LIST(1);
  parts->add(part);
  auto* formations = new EE_LIST(1);
  formations->add(formation);
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY(parts, formations, VELtransf()));
  // The saved text covers an entity and what it refers to, so equal text before and after shows
  // that neither the part, the formation nor anything below them was moved.
  const std::string partBefore = saveText(part);
  const std::string formationBefore = saveText(formation);
  ENTITY_LIST done;
  EXPECT_TRUE(assembly->apply_transform(translate_transf(VELvector(0, 0, 2)), done));
  EXPECT_EQ(saveText(part), partBefore);
  EXPECT_EQ(saveText(formation), formationBefore);
  // The assembly started with the identity, so the origin must land at z = 0 + 2.
  const VELposition moved = VELposition(0, 0, 0) * assembly->getTransformation();
  EXPECT_DOUBLE_EQ(moved.z(), 2.0);
  // The part is not entered in done either, so the transform did not reach it by way of the part
  // list.
  EXPECT_EQ(done.lookup(part), -1);
}

TEST_F(TvAssemblyTest, AssemblyWithoutTransformGetsOneFromApplyTransform) {
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY());
  ENTITY_LIST done;
  assembly->apply_transform(scale_transf(2.0), done);
  // getTransformation() gives the identity for a default-made assembly, so it cannot show whether
  // a TRANSFORM is there; getTransform() is checked for the entity itself.
  ASSERT_TRUE(is_TRANSFORM(assembly->getTransform()));
  EXPECT_DOUBLE_EQ(assembly->getTransformation().scaling(), 2.0);
}

TEST_F(TvAssemblyTest, LoseLeavesTheTreeInPlace) {
  auto* part = new TV_PART(xtorv::test::makeUnitBlock(), VELtransf());
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf()));
  assembly->appendPart(part);
  const int before = liveCount();
  // Neither lose() nor api_del_entity releases the assembly or its tree, though the latter reports
  // success. That is why TearDown has to use the delete manager.
  assembly->lose();
  EXPECT_TRUE(api_del_entity(assembly).ok());
  EXPECT_EQ(liveCount(), before);
  // live_entity gives back its argument while the entity is alive and null once it has been
  // released.
  EXPECT_EQ(live_entity(assembly->getPartList()), assembly->getPartList());
}

TEST_F(TvAssemblyTest, IdentityIsTheKindDirectlyBelowEntity) {
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY());
  // Level 0 asks for the entity's own class and level 1 for the class one step below ENTITY, which
  // here are the same. There is no level 2, hence -1, and level -1 goes one step up to ENTITY.
  EXPECT_EQ(assembly->identity(0), TV_ASSEMBLY_TYPE);
  EXPECT_EQ(assembly->identity(1), TV_ASSEMBLY_TYPE);
  EXPECT_EQ(assembly->identity(2), -1);
  EXPECT_EQ(assembly->identity(-1), ENTITY_TYPE);
  EXPECT_STREQ(assembly->type_name(), "tv_assembly");
  EXPECT_FALSE(assembly->is_deepcopyable());
  auto* part = new TV_PART();
  EXPECT_NE(part->identity(0), TV_ASSEMBLY_TYPE);
  // Appended only so that the part is released with the tree.
  assembly->appendPart(part);
}

TEST_F(TvAssemblyTest, NullFormationListSavesAsANullReferenceAndStaysNull) {
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY(new EE_LIST(1), nullptr, rotate_transf(1.0, VELvector(1, 0, 0))));
  assembly->appendPart(new TV_PART(xtorv::test::makeSquareSheet(), VELtransf()));
  const std::string text = saveText(assembly);
  const std::vector<std::string> tokens = SavedText::parse(text).tokens(0);
  // The references follow the order part list, formation list, transform at tokens 2, 3 and 4. The
  // corruption test below relies on the same positions.
  ASSERT_EQ(tokens.size(), 6u);  // chain, attribute head, three references, end
  EXPECT_EQ(tokens[0], "tv_assembly");
  EXPECT_EQ(tokens[2], referenceTo(text, "ee_list"));
  EXPECT_EQ(tokens[3], "$-1");
  EXPECT_EQ(tokens[4], referenceTo(text, "transform"));
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(text, restored).ok());
  TV_ASSEMBLY* back = keep(static_cast<TV_ASSEMBLY*>(restored[0]));
  ASSERT_EQ(back->identity(0), TV_ASSEMBLY_TYPE);
  EXPECT_EQ(back->getFormationList(), nullptr);
  ASSERT_NE(back->getPartList(), nullptr);
  EXPECT_EQ(back->getPartList()->count(), 1);
  // Saving the restored assembly must give the same text, so the null list is neither lost nor
  // replaced by an empty one.
  EXPECT_EQ(saveText(back), text);
}

TEST_F(TvAssemblyTest, SavedReferencesOfTheWrongKindFailTheRestore) {
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf()));
  assembly->appendPart(new TV_PART(xtorv::test::makeUnitBlock(), VELtransf()));
  assembly->appendFormation(new TV_FORMATION(sub, VELtransf()));
  const std::string text = saveText(assembly);
  struct CorruptCase {
    const char* name;
    int token;
    std::string reference;
  };
  // Each case swaps one reference in the root's record, which is record 0. Most name an entity of
  // the wrong class; FormationListIsThePartList names a real EE_LIST, but the one already used for
  // the parts, and must fail too.
  const CorruptCase cases[] = {
      {"PartListIsTheAssemblyItself", 2, "$0"},
      {"PartListIsATransform", 2, referenceTo(text, "transform")},
      {"FormationListIsAPart", 3, referenceTo(text, "tv_part")},
      {"FormationListIsThePartList", 3, referenceTo(text, "ee_list", 0)},
      {"TransformationIsABody", 4, referenceTo(text, "body")},
      {"TransformationIsAList", 4, referenceTo(text, "ee_list", 1)},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = liveCount();
    ENTITY_LIST restored;
    const outcome result = restoreText(withToken(text, "tv_assembly", c.token, c.reference), restored);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error_number(), veltorv::error_number(veltorv::SaveError::BadReference));
    // A failed restore must also release the entities it had made before it met the bad reference.
    EXPECT_EQ(liveCount(), before);
  }
  // A record cut short, or one field too many, fails as well.
  struct FramingCase {
    const char* name;
    std::string text;
  };
  SavedText shorter = SavedText::parse(text);
  std::vector<std::string> tokens = shorter.tokens(0);
  // Dropping token 4, the transform reference, leaves five tokens, with the closing ";" where that
  // reference should be.
  tokens.erase(tokens.begin() + 4);
  shorter.setTokens(0, tokens);
  SavedText longer = SavedText::parse(text);
  tokens = longer.tokens(0);
  // Position 5 is that of the ";", so the extra null reference goes in just before it and the
  // record has seven tokens.
  tokens.insert(tokens.begin() + 5, "$-1");
  longer.setTokens(0, tokens);
  const FramingCase framing[] = {{"MissingReference", shorter.text()},
                                 {"ExtraReference", longer.text()},
                                 {"FileCutInTheMiddle", text.substr(0, text.size() / 2)}};
  for (const FramingCase& c : framing) {
    SCOPED_TRACE(c.name);
    const int before = liveCount();
    ENTITY_LIST restored;
    EXPECT_FALSE(restoreText(c.text, restored).ok());
    EXPECT_EQ(liveCount(), before);
  }
}

TEST_F(TvAssemblyTest, CopyOfAnAssemblyCopiesItsWholeTree) {
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), VELtransf());
  sub->appendPart(new TV_PART(xtorv::test::makeSquareSheet(), VELtransf()));
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), scale_transf(3.0)));
  assembly->appendPart(new TV_PART(xtorv::test::makeUnitBlock(), VELtransf()));
  assembly->appendFormation(new TV_FORMATION(sub, VELtransf()));
  const int before = liveCount();
  ENTITY* made = nullptr;
  ASSERT_TRUE(api_copy_entity(assembly, made).ok());
  ASSERT_EQ(made->identity(0), TV_ASSEMBLY_TYPE);
  TV_ASSEMBLY* copy = keep(static_cast<TV_ASSEMBLY*>(made));
  // Everything of the tree was copied, nothing shared: the copy has as many entities again.
  EXPECT_EQ(liveCount(), 2 * before - baseline_);
  EXPECT_NE(copy->getPartList(), assembly->getPartList());
  auto* copiedPart = static_cast<TV_PART*>(copy->getPartList()->entity(0));
  auto* originalPart = static_cast<TV_PART*>(assembly->getPartList()->entity(0));
  EXPECT_NE(copiedPart, originalPart);
  EXPECT_NE(copiedPart->getSolid(), originalPart->getSolid());
  auto* copiedFormation = static_cast<TV_FORMATION*>(copy->getFormationList()->entity(0));
  // The copy goes through the formation, so the sub-assembly is copied as well and not shared.
  EXPECT_NE(copiedFormation->getAssembly(), sub);
  EXPECT_DOUBLE_EQ(copy->getTransformation().scaling(), 3.0);
  // References are saved as record indices, not addresses, so two separate trees of the same shape
  // and values give equal text.
  EXPECT_EQ(saveText(copy), saveText(assembly));
}

class NamedArgs : public METHOD_ARGS {
public:
  // Keeps the pointer and not the characters, so the string must outlive the object; the tests
  // pass literals.
  explicit NamedArgs(const char* type) : type_(type) {}
  const char* id() const override { return type_; }

private:
  const char* type_;
};

// Returns -5 for another kind of entity, so a method wrongly reached through a part would differ
// from the 0 of a method not found.
int answerFive(ENTITY* e, const METHOD_ARGS&) { return e->identity(0) == TV_ASSEMBLY_TYPE ? 5 : -5; }

TEST_F(TvAssemblyTest, MethodsAreFoundInTheClassTableOnly) {
  const METHOD_ID id("xtorv2k_test_assembly_method", "xtorv2k_test_args");
  EXPECT_EQ(TV_ASSEMBLY::add_method(id, answerFive), 1);
  TV_ASSEMBLY* assembly = keep(new TV_ASSEMBLY());
  auto* part = new TV_PART();
  assembly->appendPart(part);
  EXPECT_EQ(assembly->call_method(id, NamedArgs("xtorv2k_test_args")), 5);
  // The lookup needs the argument type to match as well as the method, so other arguments find
  // nothing and give 0.
  EXPECT_EQ(assembly->call_method(id, NamedArgs("xtorv2k_other_args")), 0);
  // The part is asked with the right arguments and still gives 0, because the method was added to
  // TV_ASSEMBLY's table.
  EXPECT_EQ(part->call_method(id, NamedArgs("xtorv2k_test_args")), 0);
}

}  // namespace

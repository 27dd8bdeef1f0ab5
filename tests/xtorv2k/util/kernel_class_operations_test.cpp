// What each of the connector's attribute classes does when the kernel splits, merges, copies or
// transforms its owner: one table row per class.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "xtorv2k/util/kernel_class_test_kit.h"
#include "veltorv/ATTRIB.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_entity.h"
#include "veltorv/attrib_notify.h"
#include "veltorv/entity_registry.h"

using xtorv2k::test::attributeKinds;
using xtorv2k::test::describe;
using xtorv2k::test::describeChain;
using xtorv2k::test::liveCount;

namespace {

// What the other entity carries after each operation ("" for nothing). "same" stands for the
// attribute's own description.
struct OperationRow {
  const char* name;
  const char* split;   // on the new piece
  const char* merge;   // on the survivor, when the attribute's owner is merged away
  const char* copy;    // on a copy of the owner (api_copy_entity)
  bool movesOnMerge;   // the attribute leaves the deleted owner
};

const OperationRow kRows[] = {
    {"attrib_dwtl_iges", "", "", "same", false},
    {"attrib_dwtl_iges_layer", "", "", "same", false},
    {"attrib_dwtl_iges_label", "", "", "same", false},
    {"attrib_dwtl_iges_color", "", "", "same", false},
    {"attrib_dwtl_iges_LINEWEIGHT", "", "", "same", false},
    {"attrib_dwtl_iges_de_entry", "same", "same", "same", false},
    {"attrib_dwtl_iges_linefont", "", "", "same", false},
    {"attrib_dwtl_iges_torv_surf_range", "same", "same", "same", false},
    {"attrib_dwtl_iges_surf_range", "same", "same", "same", false},
    {"attrib_dwtl_iges_srfmap", "", "", "same", false},
    {"attrib_dwtl_vda", "", "", "same", false},
    {"attrib_vda", "", "", "same", false},
    {"Attrib_Vardo_Geometric", "", "", "same", false},
    {"AttDW_Mark", "mark 5 no pointer", "same", "mark 0 no pointer", true},
    // The copies hold surfaces of their own: one use each, the original's use count unchanged.
    {"Attrib_Analytic_Srf", "same", "", "same", false},
    {"AttDW_Vardo", "", "", "same", false},
};

std::string expected(const char* cell, const std::string& own) {
  return std::string(cell) == "same" ? own : std::string(cell);
}

class AttributeOperations : public ::testing::Test {
protected:
  void SetUp() override { baseline_ = liveCount(); }
  void TearDown() override {
    for (ENTITY* e : made_) {
      if (live_entity(e) != nullptr) api_del_entity(e);
    }
    EXPECT_EQ(liveCount(), baseline_);
  }
  ENTITY* entity() {
    made_.push_back(new ENTITY());
    return made_.back();
  }
  std::vector<ENTITY*> made_;
  int baseline_ = 0;
};

TEST_F(AttributeOperations, TableCoversEveryClass) {
  ASSERT_EQ(attributeKinds().size(), sizeof kRows / sizeof kRows[0]);
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    EXPECT_STREQ(attributeKinds()[i].name, kRows[i].name);
  }
}

TEST_F(AttributeOperations, SplitGivesTheNewPieceWhatTheClassSays) {
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    SCOPED_TRACE(kRows[i].name);
    ENTITY* original = entity();
    ENTITY* piece = entity();
    const std::string own = describe(attributeKinds()[i].make(original));
    notify_split(original, piece);
    EXPECT_EQ(describeChain(original), own);
    EXPECT_EQ(describeChain(piece), expected(kRows[i].split, own));
  }
}

TEST_F(AttributeOperations, MergeGivesTheSurvivorWhatTheClassSays) {
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    SCOPED_TRACE(kRows[i].name);
    ENTITY* keep = entity();
    ENTITY* old = entity();
    const std::string own = describe(attributeKinds()[i].make(old));
    notify_merge(keep, old, true);
    EXPECT_EQ(describeChain(keep), expected(kRows[i].merge, own));
    EXPECT_EQ(describeChain(old), kRows[i].movesOnMerge ? "" : own);
  }
}

// When the attribute sits on the entity that survives, the merged-away entity gets copies from the
// classes that copy themselves "whatever the flag"; the survivor keeps its attribute.
TEST_F(AttributeOperations, MergeIntoTheAttributesOwnerKeepsIt) {
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    SCOPED_TRACE(kRows[i].name);
    ENTITY* keep = entity();
    ENTITY* old = entity();
    const std::string own = describe(attributeKinds()[i].make(keep));
    notify_merge(keep, old, true);
    EXPECT_EQ(describeChain(keep), own);
    const std::string name = kRows[i].name;
    const bool copiesWhateverTheFlag = name == "attrib_dwtl_iges_de_entry" ||
                                       name == "attrib_dwtl_iges_torv_surf_range" ||
                                       name == "attrib_dwtl_iges_surf_range";
    EXPECT_EQ(describeChain(old), copiesWhateverTheFlag ? own : "");
  }
}

TEST_F(AttributeOperations, CopyOfTheOwnerCarriesWhatTheClassSays) {
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    SCOPED_TRACE(kRows[i].name);
    ENTITY* original = entity();
    const std::string own = describe(attributeKinds()[i].make(original));
    ENTITY* copy = nullptr;
    ASSERT_TRUE(api_copy_entity(original, copy).ok());
    made_.push_back(copy);
    EXPECT_EQ(describeChain(original), own);
    EXPECT_EQ(describeChain(copy), expected(kRows[i].copy, own));
  }
}

TEST_F(AttributeOperations, TransformOfTheOwnerChangesNoAttribute) {
  const VELtransf t = rotate_transf(0.7, VELvector(1, 1, 0)) * translate_transf(VELvector(3, 0, 0));
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    SCOPED_TRACE(kRows[i].name);
    ENTITY* owner = entity();
    const std::string own = describe(attributeKinds()[i].make(owner));
    notify_transform(owner, t);
    EXPECT_EQ(describeChain(owner), own);
  }
}

// Repeated operations never double what a copy or a piece receives.
TEST_F(AttributeOperations, CopyOfACopyCarriesOneAttributeOfEachClass) {
  ENTITY* original = entity();
  for (const auto& kind : attributeKinds()) kind.make(original);
  ENTITY* copy = nullptr;
  ASSERT_TRUE(api_copy_entity(original, copy).ok());
  made_.push_back(copy);
  ENTITY* second = nullptr;
  ASSERT_TRUE(api_copy_entity(copy, second).ok());
  made_.push_back(second);
  std::map<std::string, int> perClass;
  for (ATTRIB* a = second->attrib(); a != nullptr; a = a->next()) ++perClass[a->type_name()];
  EXPECT_EQ(perClass.size(), attributeKinds().size());
  for (const auto& entry : perClass) EXPECT_EQ(entry.second, 1) << entry.first;
}

}  // namespace

// A kernel model holding every connector class: the saved form of each attribute class, an
// assembly tree over bodies carrying every attribute kind through save and restore, and corrupt
// saved models that must fail cleanly.
#include <set>
#include <string>
#include <vector>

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
#include "veltorv/TRANSFORM.h"
#include "veltorv/api_entity.h"
#include "veltorv/api_topology.h"
#include "veltorv/entity_registry.h"

using xtorv2k::test::SavedText;
using xtorv2k::test::attributeKinds;
using xtorv2k::test::describe;
using xtorv2k::test::describeChain;
using xtorv2k::test::fieldsAfter;
using xtorv2k::test::liveCount;
using xtorv2k::test::referenceTo;
using xtorv2k::test::restoreText;
using xtorv2k::test::saveText;
using xtorv2k::test::withToken;

namespace {

// ---- saved forms ------------------------------------------------------------------------------

struct SavedFormRow {
  const char* name;
  const char* chain;
  const char* fields;    // after the kernel's attribute part
  const char* restored;  // describe() of the restored attribute; "same" when nothing is lost
};

// In the order of attributeKinds(); the field values are the ones it makes.
const SavedFormRow kSavedForms[] = {
    {"attrib_dwtl_iges", "attrib_dwtl_iges-attrib", "", "same"},
    {"attrib_dwtl_iges_layer", "attrib_dwtl_iges_layer-attrib_dwtl_iges-attrib", "i3 i1 i3 i5 i8", "same"},
    {"attrib_dwtl_iges_label", "attrib_dwtl_iges_label-attrib_dwtl_iges-attrib", "i2 s2:AB", "same"},
    {"attrib_dwtl_iges_color", "attrib_dwtl_iges_color-attrib_dwtl_iges-attrib", "i9 r0.25 r0.5 r0.75 s4:teal",
     "same"},
    {"attrib_dwtl_iges_LINEWEIGHT", "attrib_dwtl_iges_LINEWEIGHT-attrib_dwtl_iges-attrib", "r1", "same"},
    {"attrib_dwtl_iges_de_entry", "attrib_dwtl_iges_de_entry-attrib_dwtl_iges-attrib", "i42", "same"},
    {"attrib_dwtl_iges_linefont", "attrib_dwtl_iges_linefont-attrib_dwtl_iges-attrib", "i1", "same"},
    {"attrib_dwtl_iges_torv_surf_range", "attrib_dwtl_iges_torv_surf_range-attrib_dwtl_iges-attrib", "",
     "torv range unset unset"},
    {"attrib_dwtl_iges_surf_range", "attrib_dwtl_iges_surf_range-attrib_dwtl_iges-attrib", "",
     "iges range unset unset"},
    {"attrib_dwtl_iges_srfmap", "attrib_dwtl_iges_srfmap-attrib_dwtl_iges-attrib", "", "srfmap 0"},
    {"attrib_dwtl_vda", "attrib_dwtl_vda-attrib", "", "same"},
    {"attrib_vda", "attrib_vda-attrib_dwtl_vda-attrib", "i7 s3:a/b", "same"},
    {"Attrib_Vardo_Geometric", "Attrib_Vardo_Geometric-attrib", "", "same"},
    {"AttDW_Mark", "AttDW_Mark-AttDW_Vardo-Attrib_Vardo_Geometric-attrib", "", "mark 0 no pointer"},
    {"Attrib_Analytic_Srf", "Attrib_Analytic_Srf-attrib", "", "surface none"},
    {"AttDW_Vardo", "AttDW_Vardo-Attrib_Vardo_Geometric-attrib", "", "same"},
};

TEST(ConnectorAttributeClasses, EachSavesItsFieldsInOrderAndRestoresWhatWasSaved) {
  ASSERT_EQ(attributeKinds().size(), sizeof kSavedForms / sizeof kSavedForms[0]);
  const int baseline = liveCount();
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    const SavedFormRow& row = kSavedForms[i];
    SCOPED_TRACE(row.name);
    ASSERT_STREQ(attributeKinds()[i].name, row.name);
    ENTITY* owner = new ENTITY();
    const std::string own = describe(attributeKinds()[i].make(owner));
    const std::string text = saveText(owner);
    const SavedText saved = SavedText::parse(text);
    ASSERT_EQ(saved.records.size(), 2u);  // nothing the attribute holds is saved beside it
    const std::vector<std::string> tokens = saved.tokens(1);
    EXPECT_EQ(tokens[0], row.chain);
    EXPECT_EQ(tokens[2], "$0");  // the owner
    EXPECT_EQ(fieldsAfter(tokens, 3), row.fields);
    ENTITY_LIST restored;
    ASSERT_TRUE(restoreText(text, restored).ok());
    EXPECT_EQ(describeChain(restored[0]), std::string(row.restored) == "same" ? own : row.restored);
    EXPECT_EQ(restored[0]->attrib()->owner(), restored[0]);
    // Saving what was restored writes the same record again.
    EXPECT_EQ(saveText(restored[0]), text);
    api_del_entity(restored[0]);
    api_del_entity(owner);
  }
  EXPECT_EQ(liveCount(), baseline);
}

// ---- a model holding every class -------------------------------------------------------------

// Root assembly R: parts P1 (block) and P2 (sheet), formations F1 and F2 placing the same
// sub-assembly S (part P3, cylinder). The block's faces and edges carry one attribute of each
// class; the sheet and the cylinder bodies carry a layer and a label.
struct Model {
  TV_ASSEMBLY* root = nullptr;
  BODY* block = nullptr;
};

Model makeModel() {
  Model m;
  m.block = xtorv::test::makeUnitBlock();
  BODY* sheet = xtorv::test::makeSquareSheet();
  BODY* cylinder = xtorv::test::makeFullCylinder();
  ENTITY_LIST carriers;
  api_get_faces(m.block, carriers);
  api_get_edges(m.block, carriers);
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    attributeKinds()[i].make(carriers[static_cast<int>(i)]);
  }
  attributeKinds()[1].make(sheet);
  attributeKinds()[2].make(cylinder);
  auto* sub = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), translate_transf(VELvector(0, 0, -1)));
  sub->appendPart(new TV_PART(cylinder, VELtransf()));
  m.root = new TV_ASSEMBLY(new EE_LIST(1), new EE_LIST(1), translate_transf(VELvector(1, 2, 3)));
  m.root->appendPart(new TV_PART(m.block, rotate_transf(0.3, VELvector(0, 0, 1))));
  m.root->appendPart(new TV_PART(sheet, scale_transf(2.0)));
  m.root->appendFormation(new TV_FORMATION(sub, translate_transf(VELvector(0, 0, 5))));
  m.root->appendFormation(new TV_FORMATION(sub, translate_transf(VELvector(0, 0, 10))));
  return m;
}

void release(TV_ASSEMBLY* root) {
  Tv_AssemDeleteMgr manager(root);
  manager.loseAssem();
}

// Same transformation: same images of a few points.
void expectSamePlacement(const VELtransf& a, const VELtransf& b) {
  for (const VELposition& p : {VELposition(0, 0, 0), VELposition(1, -2, 0.5)}) {
    const VELposition pa = p * a;
    const VELposition pb = p * b;
    EXPECT_DOUBLE_EQ(pa.x(), pb.x());
    EXPECT_DOUBLE_EQ(pa.y(), pb.y());
    EXPECT_DOUBLE_EQ(pa.z(), pb.z());
  }
}

// Attribute chains of a body's faces and edges, in the kernel's order.
std::vector<std::string> carrierChains(BODY* body) {
  ENTITY_LIST carriers;
  api_get_faces(body, carriers);
  api_get_edges(body, carriers);
  std::vector<std::string> chains;
  for (int i = 0; i < carriers.count(); ++i) chains.push_back(describeChain(carriers[i]));
  return chains;
}

TV_PART* partAt(const TV_ASSEMBLY* a, int i) { return static_cast<TV_PART*>(a->getPartList()->entity(i)); }
TV_FORMATION* formationAt(const TV_ASSEMBLY* a, int i) {
  return static_cast<TV_FORMATION*>(a->getFormationList()->entity(i));
}

TEST(ConnectorKernelModel, ModelWithEveryClassRestoresEqualFieldByField) {
  const int baseline = liveCount();
  const Model model = makeModel();
  const std::string text = saveText(model.root);
  ASSERT_FALSE(text.empty());

  // Every connector type name stands in the saved model.
  std::set<std::string> names;
  const SavedText saved = SavedText::parse(text);
  for (int i = 0; i < static_cast<int>(saved.records.size()); ++i) {
    const std::string chain = saved.tokens(i)[0];
    names.insert(chain.substr(0, chain.find('-')));
  }
  for (const char* name : {"tv_assembly", "tv_formation", "tv_part"}) EXPECT_EQ(names.count(name), 1u) << name;
  for (const auto& kind : attributeKinds()) EXPECT_EQ(names.count(kind.name), 1u) << kind.name;

  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(text, restored).ok());
  ASSERT_EQ(restored.count(), 1);
  ASSERT_EQ(restored[0]->identity(0), TV_ASSEMBLY_TYPE);
  const auto* root = static_cast<TV_ASSEMBLY*>(restored[0]);

  // The tree: same shape, same placements, the sub-assembly still shared by both formations.
  expectSamePlacement(root->getTransformation(), model.root->getTransformation());
  ASSERT_EQ(root->getPartList()->count(), 2);
  ASSERT_EQ(root->getFormationList()->count(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectSamePlacement(partAt(root, i)->getTransformation(), partAt(model.root, i)->getTransformation());
    expectSamePlacement(formationAt(root, i)->getTransformation(),
                        formationAt(model.root, i)->getTransformation());
    ASSERT_TRUE(is_BODY(partAt(root, i)->getSolid()));
    EXPECT_NE(partAt(root, i)->getSolid(), partAt(model.root, i)->getSolid());
  }
  const TV_ASSEMBLY* sub = formationAt(root, 0)->getAssembly();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(formationAt(root, 1)->getAssembly(), sub);
  EXPECT_NE(sub, formationAt(model.root, 0)->getAssembly());
  expectSamePlacement(sub->getTransformation(), formationAt(model.root, 0)->getAssembly()->getTransformation());
  ASSERT_EQ(sub->getPartList()->count(), 1);
  EXPECT_EQ(sub->getFormationList()->count(), 0);

  // The bodies: every attribute back on the entity that carried it, with the saved fields.
  std::vector<std::string> expectedChains = carrierChains(model.block);
  for (std::size_t i = 0; i < attributeKinds().size(); ++i) {
    if (std::string(kSavedForms[i].restored) != "same") expectedChains[i] = kSavedForms[i].restored;
  }
  EXPECT_EQ(carrierChains(partAt(root, 0)->getSolid()), expectedChains);
  EXPECT_EQ(describeChain(partAt(root, 1)->getSolid()), describeChain(partAt(model.root, 1)->getSolid()));
  EXPECT_EQ(describeChain(partAt(sub, 0)->getSolid()), "label 2 AB");

  // Saving what was restored gives the same model again.
  EXPECT_EQ(saveText(restored[0]), text);

  release(static_cast<TV_ASSEMBLY*>(restored[0]));
  release(model.root);
  EXPECT_EQ(liveCount(), baseline);
}

// ---- corrupt saved models --------------------------------------------------------------------

TEST(ConnectorKernelModel, CorruptSavedModelsFailCleanly) {
  const int baseline = liveCount();
  const Model model = makeModel();
  const std::string text = saveText(model.root);
  release(model.root);
  ASSERT_EQ(liveCount(), baseline);
  const SavedText saved = SavedText::parse(text);

  struct CorruptCase {
    const char* name;
    std::string text;
  };
  SavedText cutRecord = saved;
  {
    const int formation = saved.find("tv_formation");
    std::vector<std::string> tokens = saved.tokens(formation);
    tokens.erase(tokens.end() - 2);  // the transformation reference
    cutRecord.setTokens(formation, tokens);
  }
  const std::string labelChain = "attrib_dwtl_iges_label-attrib_dwtl_iges-attrib";
  const std::string longLabel = "s40:" + std::string(40, 'L');
  const std::string colorChain = "attrib_dwtl_iges_color-attrib_dwtl_iges-attrib";
  const std::string longColor = "s300:" + std::string(300, 'C');
  const CorruptCase cases[] = {
      {"PartBodyIsAFace", withToken(text, "tv_part", 2, referenceTo(text, "face"))},
      {"PartTransformIsAnAssembly", withToken(text, "tv_part", 3, "$0")},
      {"AssemblyPartListIsItself", withToken(text, "tv_assembly", 2, "$0")},
      {"AssemblyTransformationIsAList", withToken(text, "tv_assembly", 4, referenceTo(text, "ee_list"))},
      {"FormationAssemblyIsAPart", withToken(text, "tv_formation", 2, referenceTo(text, "tv_part"))},
      {"FormationRecordCutShort", cutRecord.text()},
      {"LabelLongerThanItsField", withToken(text, labelChain, 5, longLabel)},
      {"ColourNameLongerThanItsField", withToken(text, colorChain, 8, longColor)},
      {"UnknownTypeName", withToken(text, "tv_part", 0, "tv_parts")},
      {"ChainUnderTheWrongParent", withToken(text, "attrib_vda-attrib_dwtl_vda-attrib", 0,
                                             "attrib_vda-attrib_dwtl_iges-attrib")},
      {"FileCutShort", text.substr(0, text.size() * 3 / 5)},
      {"ReferenceOutsideTheFile", withToken(text, "tv_formation", 3, "$99999")},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.text, text);
    ENTITY_LIST restored;
    EXPECT_FALSE(restoreText(c.text, restored).ok());
    EXPECT_EQ(restored.count(), 0);
    EXPECT_EQ(liveCount(), baseline);
  }
}

// A formation that places the root itself is well typed and restores; releasing the tree must
// still end, with every entity released once.
TEST(ConnectorKernelModel, CycleInASavedTreeIsReleasedWithoutLooping) {
  const int baseline = liveCount();
  const Model model = makeModel();
  const std::string text = saveText(model.root);
  release(model.root);
  ENTITY_LIST restored;
  ASSERT_TRUE(restoreText(withToken(text, "tv_formation", 2, "$0", 1), restored).ok());
  ASSERT_EQ(restored[0]->identity(0), TV_ASSEMBLY_TYPE);
  const auto* root = static_cast<TV_ASSEMBLY*>(restored[0]);
  EXPECT_EQ(formationAt(root, 1)->getAssembly(), root);
  release(static_cast<TV_ASSEMBLY*>(restored[0]));
  EXPECT_EQ(liveCount(), baseline);
}

}  // namespace

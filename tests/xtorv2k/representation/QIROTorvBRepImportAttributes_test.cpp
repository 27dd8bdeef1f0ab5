// Attributes through export and import again: names, colours, layers and aliases of a body and
// its faces come back as they went.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/rgb_color.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/api_topology.h"
#include "xtorv2k/representation/brep_import_kit.h"
#include "xtorv2k/representation/docfeature_test_kit.h"
#include "xtorv2k/representation/export_test_kit.h"

namespace xtorv2k::test {
namespace {

// A snapshot to compare with expected values. The defaults mean "not there": an empty name, no
// colour components, layer -1, no aliases.
struct Seen {
  std::string name;
  std::vector<double> colour;
  int layer = -1;
  std::vector<std::string> aliases;
};

// What the connector's own attribute exporter says of the entity.
Seen seenOf(ENTITY* entity) {
  // Built with nullptr, and the identifier below gets nothing but the native pointer, so the
  // answers rest on the entity's own attributes.
  QIROTorvAttributeExporter attributes(nullptr);
  QIROIdentifier id;
  id.SetNativePointer(entity);
  Seen seen;
  QIROString name;
  if (attributes.GetName(id, name) == QIROResult::Ok) seen.name = name.str();
  double rgba[4] = {0, 0, 0, 0};
  // The fourth component is dropped. Without a colour the vector stays empty, which keeps "no
  // colour" apart from black, {0, 0, 0}.
  if (attributes.GetColor(id, rgba) == QIROResult::Ok) seen.colour = {rgba[0], rgba[1], rgba[2]};
  attributes.GetLayer(id, seen.layer);
  for (ATTRIB* a = find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    // The type test comes first because the casts are static and hold only for string attributes.
    // Every match is collected, so an alias written twice would show as two entries.
    if (is_ATTRIB_GEN_STRING(a) && static_cast<ATTRIB_GEN_NAME*>(a)->has_name("ATTRIB_XTORV_ALIAS")) {
      seen.aliases.push_back(static_cast<ATTRIB_GEN_STRING*>(a)->value());
    }
  }
  return seen;
}

// Needs a body with at least one face. Using it on both sides of the round trip relies on the face
// order being kept.
ENTITY* firstFaceOf(BODY* body) {
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  return faces[0];
}

class ImportAttributes : public ImportTest {};

TEST_F(ImportAttributes, NamesColoursLayersAndAliasesComeBack) {
  BODY* block = own(xtorv::test::makeUnitBlock());
  ENTITY* face = firstFaceOf(block);
  // Body and face get different names and colours, so that a mix-up between them shows. The
  // components 0, 0.5 and 1 are exact in binary, which lets the colours be compared without a
  // tolerance.
  Tv_AttribTransfer::setLabel(block, QIROString("Bracket"));
  Tv_AttribTransfer::setColor(block, rgb_color(1.0, 0.0, 0.0), false, false);
  Tv_AttribTransfer::setLabel(face, QIROString("Top"));
  Tv_AttribTransfer::setColor(face, rgb_color(0.0, 0.5, 0.0), false, false);
  VELGROUP* layer = xtorv::test::makeLayer(*this, 7, "Parts");
  // Only the body joins the layer, so the test expects nothing of the face's layer.
  api_ct_add_to_group(block, layer);
  ExportRun exported = exportThroughConverter(documentOf({block, layer}).Get());
  ASSERT_TRUE(exported.recorded);

  // Set after the export and before the import that is meant to run with it.
  QIROInternalOptionManager::SetOption(QIROString(QIROOptionName::XTorv_UseAttributeImporter), QIROValue(true));
  QIROOptions user;
  user.AddOption(QIROString(QIROOptionName::TranslateAttributes), true);
  user.AddOption(QIROString(QIROOptionName::TranslateLayersAndFilters), true);
  const ImportRun run = owned(importThroughConverter(exported.model, user));
  ASSERT_EQ(run.bodies().size(), 1u);
  BODY* body = run.bodies()[0];
  const Seen bodySeen = seenOf(body);
  EXPECT_EQ(bodySeen.name, "Bracket");
  EXPECT_EQ(bodySeen.colour, (std::vector<double>{1.0, 0.0, 0.0}));
  EXPECT_EQ(bodySeen.layer, 7);
  // The test gives the source no alias of its own, only a label. One alias equal to that label is
  // expected after the import.
  EXPECT_EQ(bodySeen.aliases, std::vector<std::string>{"Bracket"});
  // The face of the same place: the first face of both bodies.
  const Seen faceSeen = seenOf(firstFaceOf(body));
  EXPECT_EQ(faceSeen.name, "Top");
  EXPECT_EQ(faceSeen.colour, (std::vector<double>{0.0, 0.5, 0.0}));
  EXPECT_EQ(faceSeen.aliases, std::vector<std::string>{"Top"});
  // The layer group made for number 7 is in the target document, holding the body.
  int layers = 0;
  const ENTITY_LIST* entities = run.target->GetNativeEntityList();
  for (int i = 0; i < entities->count(); ++i) {
    bool isLayer = false;
    // The return value tells whether the question could be answered, the flag what the answer is.
    // An entity counts only when both are true.
    if (!Tv_AttribTransfer::isLayer((*entities)[i], isLayer) || !isLayer) continue;
    ++layers;
    int number = -1;
    Tv_AttribTransfer::getID((*entities)[i], number);
    EXPECT_EQ(number, 7);
  }
  EXPECT_EQ(layers, 1);
}

}  // namespace
}  // namespace xtorv2k::test

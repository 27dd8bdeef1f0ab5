// The record of a made entity's source object and the aliases carried over from it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"
#include "representation/QIROTorvAliasAttributeImporter.h"
#include "support/kernel/BodyFixtures.h"
#include "veltorv/ATTRIB_GEN_STRING.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/api_named_attrib.h"
#include "veltorv/api_topology.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

// An attribute exporter that hands out one native pointer and one list of aliases and remembers
// what it was asked.
class SpyAttributes : public QIROAttributeExporter {
public:
  // Null makes GetNativePointer answer NotFound, which is how a test describes a source without a
  // native object.
  void* native = nullptr;
  std::vector<std::string> aliases;
  std::vector<QIROIdentifier> asked;
  int released = 0;

  VELIResult GetNativePointer(const QIROIdentifier&, void*& out) override {
    if (native == nullptr) return QIROResult::NotFound;
    out = native;
    return QIROResult::Ok;
  }
  // The question is recorded before the check for aliases, so one without an answer is seen too.
  // On success the caller receives an array from new[] and has to give it back through
  // ReleaseAlias; on NotFound neither output is touched.
  VELIResult GetAlias(const QIROIdentifier& entity, QIROIdentifier&, QIROIdentifier&, int& count,
                      QIROString*& out) override {
    asked.push_back(entity);
    if (aliases.empty()) return QIROResult::NotFound;
    out = new QIROString[aliases.size()];
    for (std::size_t i = 0; i < aliases.size(); ++i) out[i] = QIROString(aliases[i]);
    count = static_cast<int>(aliases.size());
    return QIROResult::Ok;
  }
  // Counts the call and leaves the array to the base class, so a test can compare the number of
  // releases with the number of arrays handed out.
  VELIResult ReleaseAlias(int& count, QIROString*& out) override {
    ++released;
    return QIROAttributeExporter::ReleaseAlias(count, out);
  }
};

std::vector<std::string> aliasesOn(ENTITY* entity) {
  std::vector<std::string> found;
  ENTITY_LIST all;
  for (ATTRIB* a = find_attrib(entity); a != nullptr; a = find_next_attrib(a)) {
    // Other string attributes may hang on the same entity, so both type and name are checked, the
    // type first because the casts depend on it. The values keep the order of the attribute chain,
    // which the tests compare.
    if (is_ATTRIB_GEN_STRING(a) && static_cast<ATTRIB_GEN_NAME*>(a)->has_name("ATTRIB_XTORV_ALIAS")) {
      found.push_back(static_cast<ATTRIB_GEN_STRING*>(a)->value());
    }
  }
  return found;
}

void* sourceRecordOf(ENTITY* entity) {
  ATTRIB_GEN_NAME* record = nullptr;
  api_find_named_attribute(entity, "entity source", record);
  // The type is checked before the cast, so a record of another type gives null.
  return is_QIRO_SOURCE_OBJECT_ATTRIB(record) ? static_cast<QIRO_SOURCE_OBJECT_ATTRIB*>(record)->value() : nullptr;
}

QIROIdentifier identifierOf(void* native) {
  QIROIdentifier id;
  id.SetNativePointer(native);
  return id;
}

class AliasImporter : public ImportTest {
protected:
  static void switchOn(bool on) {
    QIROInternalOptionManager::SetOption(QIROString(QIROOptionName::XTorv_UseAttributeImporter), QIROValue(on));
  }
  // Only its address is used, as the native pointer of the source; the value is never read.
  int sourceObject_ = 0;
};

TEST_F(AliasImporter, RecordsTheSourceAndCopiesTheNonEmptyAliasesInOrder) {
  switchOn(true);
  BODY* body = own(xtorv::test::makeSquareSheet());
  ENTITY_LIST faces;
  api_get_faces(body, faces);
  SpyAttributes attributes;
  attributes.native = &sourceObject_;
  attributes.aliases = {"first", "", "third"};
  QIROTorvAliasAttributeImporter importer;
  EXPECT_FALSE(importer.IsDisabled());
  EXPECT_EQ(importer.SetAttributeExporter(&attributes), QIROResult::Ok);
  for (ENTITY* entity : {static_cast<ENTITY*>(body), faces[0]}) {
    // The spy ignores the identifier passed as source, so the address of the exporter serves as a
    // placeholder. The later checks show that aliases are asked for with &sourceObject_ instead.
    importer.ImportAttributes(identifierOf(&attributes), identifierOf(entity));
    EXPECT_EQ(sourceRecordOf(entity), &sourceObject_);
    EXPECT_EQ(aliasesOn(entity), (std::vector<std::string>{"first", "third"}));
  }
  // The source object is asked for by its native pointer alone; a body's identifier says so.
  ASSERT_EQ(attributes.asked.size(), 2u);
  EXPECT_EQ(attributes.asked[0].GetNativePointer(), &sourceObject_);
  EXPECT_EQ(attributes.asked[0].GetTypeName(), QIROString("body"));
  EXPECT_EQ(attributes.asked[1].GetTypeName(), QIROString(""));
  // One release for each of the two arrays handed out, for the body and for the face.
  EXPECT_EQ(attributes.released, 2);
}

TEST_F(AliasImporter, WritesNothingWhenOffOrWithoutAnAnswer) {
  struct SilentCase {
    const char* name;
    bool option;
    bool optionSet;
    bool native;
    bool aliases;
    bool recorded;
  };
  // An option that was never set has to act like one set to false. NoAliases still expects a
  // record, because the source is recorded even when the question for aliases finds nothing.
  const SilentCase cases[] = {
      {"OptionAbsent", false, false, true, true, false},
      {"OptionOff", false, true, true, true, false},
      {"NoNativePointer", true, true, false, true, false},
      {"NoAliases", true, true, true, false, true},
  };
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case set; OptionAbsent in particular needs an option that has no
    // value at all.
    QIROInternalOptionManager::Reset();
    if (c.optionSet) switchOn(c.option);
    BODY* body = own(xtorv::test::makeSquareSheet());
    SpyAttributes attributes;
    if (c.native) attributes.native = &sourceObject_;
    if (c.aliases) attributes.aliases = {"one"};
    QIROTorvAliasAttributeImporter importer;
    importer.SetAttributeExporter(&attributes);
    importer.ImportAttributes(identifierOf(&attributes), identifierOf(body));
    EXPECT_EQ(sourceRecordOf(body) != nullptr, c.recorded);
    EXPECT_TRUE(aliasesOn(body).empty());
    // No case here hands out an array: either GetAlias is not reached or it answers NotFound. A
    // release would then have nothing to free.
    EXPECT_EQ(attributes.released, 0);
  }
}

TEST_F(AliasImporter, TransfersFromARecordWhateverTheOption) {
  BODY* body = own(xtorv::test::makeSquareSheet());
  QIROTorvAliasAttributeImporter importer;
  EXPECT_TRUE(importer.IsDisabled());
  EXPECT_EQ(importer.SetAttributeExporter(nullptr), QIROResult::Failure);
  // The body has no source record yet, which counts as nothing to do and not as an error.
  EXPECT_EQ(importer.TransferAliases(body), QIROResult::Ok);
  SpyAttributes attributes;
  attributes.native = &sourceObject_;
  attributes.aliases = {"kept"};
  importer.SetAttributeExporter(&attributes);
  // Attaching writes the record without copying aliases. TransferAliases then finds the source
  // through that record and asks the exporter, and both work although the importer reports itself
  // disabled.
  EXPECT_EQ(importer.AttachSourceObject(identifierOf(&attributes), body), QIROResult::Ok);
  EXPECT_EQ(importer.TransferAliases(body), QIROResult::Ok);
  EXPECT_EQ(aliasesOn(body), std::vector<std::string>{"kept"});
  EXPECT_EQ(importer.TransferAliases(nullptr), QIROResult::Ok);
}

}  // namespace
}  // namespace xtorv2k::test

// The user's import options arrive under the names the import reads, converted where the table
// says, in the importer's options and in the kernel-base options; the kernel-base options are
// put back when the importer goes.
#include <string>

#include <gtest/gtest.h>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptions.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROConverter.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "xtorv2k/representation/brep_import_kit.h"

namespace xtorv2k::test {
namespace {

// A value as a comparable text: its kind and content.
std::string describeValue(const QIROValue& value) {
  // GetValue is called with a variable of the matching type, hence one local per kind. The prefix
  // keeps kinds apart, so a boolean true ("bool:true") never equals an integer 1 ("int:1"), and
  // conversions between them show up in the tests.
  bool flag = false;
  int number = 0;
  double real = 0.0;
  QIROString text;
  switch (value.GetValueType()) {
    case QIROValueTypeBoolean: value.GetValue(flag); return flag ? "bool:true" : "bool:false";
    case QIROValueTypeInteger: value.GetValue(number); return "int:" + std::to_string(number);
    case QIROValueTypeDouble: value.GetValue(real); return "double:" + std::to_string(real);
    case QIROValueTypeText: value.GetValue(text); return "text:" + text.str();
    // "none" means a value of another kind, unlike "absent" from storedValue, which means there is
    // no option at all.
    default: return "none";
  }
}

// Looks in the importer's own options, not in Tv_OptionDoc. A failed lookup and a null option both
// give "absent", so a test can demand that nothing was written.
std::string storedValue(QIROTorvBRepImporter& importer, const char* name) {
  QIROOption* option = nullptr;
  if (importer.GetOption(QIROString(name), option) != QIROResult::Ok || option == nullptr) return "absent";
  QIROValue value;
  option->GetValue(value);
  return describeValue(value);
}

// One row of the table: the user gives the value under one name, and the import must store it
// under the target name, which may be the same or a different one.
struct OptionCase {
  const char* user;
  QIROValue given;
  const char* target;
  // Written in describeValue's form, so the kind is checked as well: DoSplineResurface is given
  // true and must be stored as "int:1".
  const char* stored;  // in the importer's options
  // When false, the Tv_OptionDoc lookup is skipped for the row and only the importer's options are
  // checked.
  bool inOptionDoc;    // the target is a kernel-base option too
};

// The table of the import's user options, one row each (with a value of a kind that shows the
// entry's conversion).
const OptionCase kOptions[] = {
    {QIROOptionName::ChangeVertexGeom, true, QIROOptionName::ChangeVertexGeom, "bool:true", true},
    {"ExtendSurfIfPCrvOutsideSrf", true, QIROOptionName::Import_ExtendIfPCrvOutsideSrf, "bool:true", true},
    {QIROOptionName::TranslateAttributes, true, "TransferAttribute", "bool:true", true},
    {QIROOptionName::TranslateAttributePID, 6, "PID", "int:6", true},
    {QIROOptionName::TranslateAttributePName, 4, "PName", "int:4", true},
    {"TranslateOldTorvGenericAttributes", true, "TranslateOldTorvGenericAttributes", "bool:true", true},
    {QIROOptionName::AcceptBadData, true, QIROOptionName::AcceptBadData, "bool:true", true},
    {"SplitAtG1Disc", true, "SplitAtG1Disc", "bool:true", true},
    {"CheckAndFixG1ThreeDCrv", true, "CheckAndFixG13dCrv", "bool:true", true},
    {QIROOptionName::DoSplineResurface, true, QIROOptionName::DoSplineResurface, "int:1", true},
    {QIROOptionName::TranslateFreePoints, false, QIROOptionName::Import_Mode_Solid_Point, "bool:false", false},
    {"TranslateFreeCurves", true, QIROOptionName::Import_Mode_Solid_Wire, "bool:true", false},
    {"TranslateSheetBodies", true, QIROOptionName::Import_Mode_Solid_Trim, "bool:true", false},
    {QIROOptionName::SourceUnitAsAttrib, true, "AttachSrcFileUnitAsAttrib", "bool:true", true},
    {QIROOptionName::TranslateLayersAndFilters, true, "TransferLayer", "bool:true", true},
    {QIROOptionName::TranslateSelectionSets, true, "TransferSelectionSets", "bool:true", true},
    {"EnableWideCharacter", true, "EnableWideCharacter", "bool:true", false},
    {"Healing", true, "HealBody", "bool:true", true},
    {"SaveMode", 2, "SaveMode", "int:2", false},
    {"HealBodyPostProcess", true, QIROOptionName::HealBodyPostProcess_XIsoStd, "bool:true", false},
    {"SplitAllNonG1ContinuousFaces", true, "SplitAllNonG1ContinuousFaces", "bool:true", true},
    {"DoCheckTorvModel", true, QIROOptionName::CheckBody, "bool:true", true},
    {QIROOptionName::ElementNameOption, QIROValue("Label"), QIROOptionName::ElementNameOption, "text:Label", false},
    {"ExportUseSurfaceLimits", true, QIROOptionName::UseSurfaceLimits, "bool:true", true},
    {QIROOptionName::MergeC1Edges, true, "MergeC1Edges", "bool:true", true},
    {"PsetToPolyline", false, "PsetToPolyline", "bool:false", true},
    {QIROOptionName::TranslateGroupAsAssemblies, true, QIROOptionName::TranslateGroupAsAssemblies, "bool:true", true},
};

// Each test gets its own fixture object and so its own converter, but all rows within one test
// share that converter.
class ImporterOptions : public ImportTest {
protected:
  // An importer over a kernel document whose translation context holds the user's options.
  DirectImport withUserOptions(const QIROOptions& options) {
    // The source model is empty because these tests call ProcessUserOptions without importing
    // anything. The options go into the converter before it becomes the target's translation
    // context, from where the importer reads them.
    DirectImport direct = makeDirectImport(xtorv::test::SourceModel());
    converter_.AppendOptions(options);
    direct.target->SetTranslationContext(&converter_);
    return direct;
  }

private:
  // The target is given this object's address, so it is a member and not a local of
  // withUserOptions, which would be gone on return. Tests set the context back to null when they
  // are done with the target.
  QIROConverter converter_;
};

TEST_F(ImporterOptions, EveryUserOptionReachesTheNameTheImportReads) {
  for (const OptionCase& c : kOptions) {
    SCOPED_TRACE(c.user);
    // Tv_OptionDoc is static and outlives the rows; after a reset, a value found there must come
    // from this row.
    Tv_OptionDoc::Reset();
    QIROOptions user;
    user.AddOption(QIROString(c.user), c.given);
    // A new importer per row starts with its own options, so what storedValue finds was stored by
    // this row's call.
    DirectImport direct = withUserOptions(user);
    EXPECT_EQ(direct.importer->ProcessUserOptions(), QIROResult::Ok);
    EXPECT_EQ(storedValue(*direct.importer, c.target), c.stored);
    // The same value must also be in the kernel-base options, under the target name and with the
    // same converted kind.
    if (c.inOptionDoc) {
      const QIROOption* member = Tv_OptionDoc::Get(QIROString(c.target));
      ASSERT_NE(member, nullptr);
      QIROValue value;
      member->GetValue(value);
      EXPECT_EQ(describeValue(value), c.stored);
    }
    // Detaches the converter before this row's target is released.
    direct.target->SetTranslationContext(nullptr);
  }
}

// Covers the entries that do more than rename: one option that feeds two targets, one that changes
// the value's kind, and one that the importer does not store itself.
TEST_F(ImporterOptions, ConvertedEntriesFollowTheirOwnRules) {
  struct ConversionCase {
    const char* name;
    const char* user;
    QIROValue given;
    std::vector<std::pair<const char*, const char*>> stored;
  };
  // TranslateSolidAsSheets sets two targets to opposite values: true gives topology false and trim
  // true, false gives the reverse. An integer 1 is not read as true and leaves both absent.
  // DoSplineResurface turns false into 0 but passes an integer such as 2 through as it is.
  const ConversionCase cases[] = {
      {"SolidAsSheets", "TranslateSolidAsSheets", true,
       {{QIROOptionName::Import_Mode_Solid_Tplgy, "bool:false"},
        {QIROOptionName::Import_Mode_Solid_Tplgy_false_Trim, "bool:true"}}},
      {"SolidAsTopology", "TranslateSolidAsSheets", false,
       {{QIROOptionName::Import_Mode_Solid_Tplgy, "bool:true"},
        {QIROOptionName::Import_Mode_Solid_Tplgy_false_Trim, "bool:false"}}},
      {"SolidAsSheetsNotABoolean", "TranslateSolidAsSheets", 1,
       {{QIROOptionName::Import_Mode_Solid_Tplgy, "absent"},
        {QIROOptionName::Import_Mode_Solid_Tplgy_false_Trim, "absent"}}},
      {"ResurfaceFalse", QIROOptionName::DoSplineResurface, false, {{QIROOptionName::DoSplineResurface, "int:0"}}},
      {"ResurfaceInteger", QIROOptionName::DoSplineResurface, 2, {{QIROOptionName::DoSplineResurface, "int:2"}}},
      {"WorkPlanesOnlyInTheKernelBase", "TranslateWorkPlanes", false, {{"_transferWorkPlanes", "absent"}}},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tv_OptionDoc::Reset();
    QIROOptions user;
    user.AddOption(QIROString(c.user), c.given);
    DirectImport direct = withUserOptions(user);
    direct.importer->ProcessUserOptions();
    // A row may list several targets; all of them are checked against the one importer.
    for (const auto& [target, stored] : c.stored) EXPECT_EQ(storedValue(*direct.importer, target), stored);
    // For this row "absent" in the importer is only half the rule; the value must have reached the
    // kernel-base option, which is read here from its static member.
    if (std::string(c.user) == "TranslateWorkPlanes") {
      // Null would mean the option was never set, which is different from the false expected next,
      // so it is ruled out first.
      ASSERT_NE(Tv_OptionDoc::_transferWorkPlanes, nullptr);
      EXPECT_FALSE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::_transferWorkPlanes));
    }
    direct.target->SetTranslationContext(nullptr);
  }
}

TEST_F(ImporterOptions, LaterEntryOfOneNameWinsAndAbsentOptionsWriteNothing) {
  QIROOptions user;
  user.AddOption(QIROString(QIROOptionName::EnableWideCharacter), false);
  user.AddOption(QIROString("EnableWideCharacter"), true);
  {
    // The run without options comes first, while the shared converter has not yet been given any
    // entry.
    DirectImport direct = withUserOptions(QIROOptions());
    EXPECT_EQ(direct.importer->ProcessUserOptions(), QIROResult::Ok);
    // No default may be filled in for an option the user leaves out: each target of the table must
    // stay absent, not merely hold false.
    for (const OptionCase& c : kOptions) EXPECT_EQ(storedValue(*direct.importer, c.target), "absent") << c.target;
    direct.target->SetTranslationContext(nullptr);
  }
  // Both names are the same text here, so the user gives one option; its value stays.
  DirectImport direct = withUserOptions(user);
  direct.importer->ProcessUserOptions();
  // The entry added second, true, is the one that must arrive, not the earlier false.
  EXPECT_EQ(storedValue(*direct.importer, "EnableWideCharacter"), "bool:true");
  direct.target->SetTranslationContext(nullptr);
}

// Checks both states an option can have before the import: TransferLayer is set to false
// beforehand, HealBody is not set by this test.
TEST_F(ImporterOptions, KernelBaseOptionsArePutBackWhenTheImporterGoes) {
  Tv_OptionDoc::Set(QIROString("TransferLayer"), QIROValue(false));
  QIROOptions user;
  user.AddOption(QIROString(QIROOptionName::TranslateLayersAndFilters), true);
  user.AddOption(QIROString("Healing"), true);
  {
    // The importer lives only inside this block; its end triggers the restore that the checks
    // below rely on. Inside, both options must already show the user's true.
    DirectImport direct = withUserOptions(user);
    direct.importer->ProcessUserOptions();
    EXPECT_TRUE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer));
    EXPECT_TRUE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBody));
    direct.target->SetTranslationContext(nullptr);
  }
  // An option that had a value gets that value back, so it must exist and be false again, not just
  // be removed.
  ASSERT_NE(Tv_OptionDoc::TransferLayer, nullptr);
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer));
  // An option without an earlier value returns to null; leaving it as false would count as set.
  EXPECT_EQ(Tv_OptionDoc::HealBody, nullptr);
}

}  // namespace
}  // namespace xtorv2k::test

// The user's import options, stored under the names the import reads.
#include "representation/QIROTorvBRepImporter.h"

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"

namespace {

// Carries the user's settings over to the names the import reads, driven by one table.
// ProcessUserOptions goes through kUserOptions from top to bottom, looks up each user name and
// stores the value under the target name, unchanged in all rows but three. An option that is not
// set or cannot be read is passed over and nothing is stored for it. A new option that needs no
// conversion takes only a new row.
constexpr VELIResult kOk = QIROResult::Ok;

// How an entry turns the user's value into the stored one.
enum class Conversion {
  None,
  BooleanToInteger,  // a boolean becomes 1 or 0; any other value is stored as read
  OptionDocFlag,     // a boolean written straight into the kernel-base option of that name
  SolidAsSheets,     // one boolean into the two solid-import modes
};

struct UserOptionEntry {
  const char* user;
  // Null in the SolidAsSheets row, which writes two fixed names instead. That conversion must
  // therefore be dealt with before a string is built from this field.
  const char* target;
  Conversion conversion;
};

// In this order: where two entries write one name (EnableWideCharacter), the later one stays.
constexpr UserOptionEntry kUserOptions[] = {
    {QIROOptionName::ChangeVertexGeom, QIROOptionName::ChangeVertexGeom, Conversion::None},
    {"ExtendSurfIfPCrvOutsideSrf", QIROOptionName::Import_ExtendIfPCrvOutsideSrf, Conversion::None},
    {QIROOptionName::TranslateAttributes, "TransferAttribute", Conversion::None},
    {QIROOptionName::EnableWideCharacter, "EnableWideCharacter", Conversion::None},
    {QIROOptionName::TranslateAttributePID, "PID", Conversion::None},
    {QIROOptionName::TranslateAttributePName, "PName", Conversion::None},
    {"TranslateOldTorvGenericAttributes", "TranslateOldTorvGenericAttributes", Conversion::None},
    {QIROOptionName::AcceptBadData, QIROOptionName::AcceptBadData, Conversion::None},
    {"SplitAtG1Disc", "SplitAtG1Disc", Conversion::None},
    {"CheckAndFixG1ThreeDCrv", "CheckAndFixG13dCrv", Conversion::None},
    {QIROOptionName::DoSplineResurface, QIROOptionName::DoSplineResurface, Conversion::BooleanToInteger},
    {QIROOptionName::TranslateFreePoints, QIROOptionName::Import_Mode_Solid_Point, Conversion::None},
    {"TranslateFreeCurves", QIROOptionName::Import_Mode_Solid_Wire, Conversion::None},
    {"TranslateSheetBodies", QIROOptionName::Import_Mode_Solid_Trim, Conversion::None},
    {"TranslateWorkPlanes", "_transferWorkPlanes", Conversion::OptionDocFlag},
    {QIROOptionName::SourceUnitAsAttrib, "AttachSrcFileUnitAsAttrib", Conversion::None},
    {QIROOptionName::TranslateLayersAndFilters, "TransferLayer", Conversion::None},
    {QIROOptionName::TranslateSelectionSets, "TransferSelectionSets", Conversion::None},
    {"EnableWideCharacter", "EnableWideCharacter", Conversion::None},
    {"Healing", "HealBody", Conversion::None},
    {"SaveMode", "SaveMode", Conversion::None},
    {"HealBodyPostProcess", QIROOptionName::HealBodyPostProcess_XIsoStd, Conversion::None},
    {"SplitAllNonG1ContinuousFaces", "SplitAllNonG1ContinuousFaces", Conversion::None},
    {"TranslateSolidAsSheets", nullptr, Conversion::SolidAsSheets},
    {"DoCheckTorvModel", QIROOptionName::CheckBody, Conversion::None},
    {QIROOptionName::ElementNameOption, QIROOptionName::ElementNameOption, Conversion::None},
    {"ExportUseSurfaceLimits", QIROOptionName::UseSurfaceLimits, Conversion::None},
    {QIROOptionName::MergeC1Edges, "MergeC1Edges", Conversion::None},
    {"PsetToPolyline", "PsetToPolyline", Conversion::None},
    {QIROOptionName::TranslateGroupAsAssemblies, QIROOptionName::TranslateGroupAsAssemblies, Conversion::None},
};

}  // namespace

// Returns kOk in every case; a single option that is missing or unreadable does not fail the
// import.
VELIResult QIROTorvBRepImporter::ProcessUserOptions() {
  for (const UserOptionEntry& entry : kUserOptions) {
    QIROOption* option = nullptr;
    if (GetUserOption(QIROString(entry.user), option) != kOk || option == nullptr) continue;
    // The two modes are kept opposite: true stores false for solid topology and true for the
    // trimmed fallback, and false stores the reverse. The continue keeps this row away from the
    // null target name.
    if (entry.conversion == Conversion::SolidAsSheets) {
      bool asSheets = false;
      if (option->GetValue(asSheets) != kOk) continue;
      storeOption(QIROString(QIROOptionName::Import_Mode_Solid_Tplgy), QIROValue(!asSheets));
      storeOption(QIROString(QIROOptionName::Import_Mode_Solid_Tplgy_false_Trim), QIROValue(asSheets));
      continue;
    }
    QIROValue value;
    if (option->GetValue(value) != kOk) continue;
    switch (entry.conversion) {
      case Conversion::BooleanToInteger:
        // The option's own type decides: a boolean true is stored as 1 and false as 0, while an
        // integer 3 stays 3.
        if (option->GetValueType() == QIROValueTypeBoolean) {
          bool flag = true;
          option->GetValue(flag);
          value = QIROValue(flag ? 1 : 0);
        }
        break;
      case Conversion::OptionDocFlag: {
        // Goes to the kernel-base option only, never into the importer's own options.
        bool flag = true;
        // The flag starts as true, so that is what gets stored if the value writes nothing into
        // it.
        value.GetValue(flag);
        storeOptionDoc(QIROString(entry.target), QIROValue(flag));
        // Inside the switch this continues the loop over the table, so the general store below is
        // skipped.
        continue;
      }
      default:
        break;
    }
    // Reached by the plain rows and by BooleanToInteger, whose value may have been replaced above.
    storeOption(QIROString(entry.target), value);
  }
  return kOk;
}

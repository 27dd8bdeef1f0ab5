/*
 * Drives the import of an assembly into one target document. The option methods prepare the
 * settings, then Import records what the target already holds and hands over to ImportAssembly,
 * which counts how often definitions are used, optionally converts the parts up front, and places
 * the roots one after another. The counting has to come first, because the placement step compares
 * its own tally with those counts to decide between copying bodies and handing over the originals.
 * Collections gathered on the way receive their members after the last root.
 */
#include "representation/QIROFlatTorvAssemblyImporter.h"

#include <cmath>
#include <new>

#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qirobase/Gk_Unit.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_doctag.h"
#include "veltorv/ENTITY.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/api_collection.h"
#include "veltorv/entity_registry.h"

namespace {

// One row of the user-option table: the user's name, the importer's name and how the value is
// carried over.
enum class Carry { AsRead, BooleanAsInteger };
struct OptionRow {
  const char* source;
  const char* target;
  Carry carry;
};

// An option reaches the importer through its row here: the first name is looked up among the
// user's options, the second is the name it is stored under. The user's TranslateFreeCurves, for
// example, ends up as Import_Mode_Solid_Wire.
const OptionRow kOptionRows[] = {
    {QIROOptionName::ChangeVertexGeom, QIROOptionName::ChangeVertexGeom, Carry::AsRead},
    {"ExtendSurfIfPCrvOutsideSrf", QIROOptionName::Import_ExtendIfPCrvOutsideSrf, Carry::AsRead},
    {QIROOptionName::TranslateAttributes, "TransferAttribute", Carry::AsRead},
    {QIROOptionName::EnableWideCharacter, "EnableWideCharacter", Carry::AsRead},
    {"TranslateOldTorvGenericAttributes", "TranslateOldTorvGenericAttributes", Carry::AsRead},
    {QIROOptionName::AcceptBadData, QIROOptionName::AcceptBadData, Carry::AsRead},
    {"SplitAtG1Disc", "SplitAtG1Disc", Carry::AsRead},
    {"CheckAndFixG1ThreeDCrv", "CheckAndFixG13dCrv", Carry::AsRead},
    {QIROOptionName::DoSplineResurface, QIROOptionName::DoSplineResurface,
     Carry::BooleanAsInteger},
    {QIROOptionName::TranslateFreePoints, QIROOptionName::Import_Mode_Solid_Point, Carry::AsRead},
    {"TranslateFreeCurves", QIROOptionName::Import_Mode_Solid_Wire, Carry::AsRead},
    {"TranslateSheetBodies", QIROOptionName::Import_Mode_Solid_Trim, Carry::AsRead},
    {QIROOptionName::SourceUnitAsAttrib, "AttachSrcFileUnitAsAttrib", Carry::AsRead},
    {QIROOptionName::TranslateLayersAndFilters, "TransferLayer", Carry::AsRead},
    {QIROOptionName::TranslateSelectionSets, "TransferSelectionSets", Carry::AsRead},
    {"Healing", "HealBody", Carry::AsRead},
    {"SaveMode", "SaveMode", Carry::AsRead},
    {"HealBodyPostProcess", QIROOptionName::HealBodyPostProcess_XIsoStd, Carry::AsRead},
    {"SplitAllNonG1ContinuousFaces", "SplitAllNonG1ContinuousFaces", Carry::AsRead},
};

const OptionRow kLateOptionRows[] = {
    {"DoCheckTorvModel", QIROOptionName::CheckBody, Carry::AsRead},
    {QIROOptionName::ElementNameOption, QIROOptionName::ElementNameOption, Carry::AsRead},
    {"TranslateAssemblyFeatures", "TranslateAssemblyFeatures", Carry::AsRead},
};

bool optionOn(const QIROOption* option) {
  return option != nullptr && QIROOptionUtils::GetBoolValue(option);
}

// Null stands both for a missing document and for one that refuses the request, so callers need a
// single test before they walk the list. The list is not freed here or by the callers.
ENTITY_LIST* nativeList(QIRODocument* document, const char* kind) {
  void* data = nullptr;
  if (document == nullptr || document->GetNativeData(data, QIROString(kind)) != QIROResult::Ok) {
    return nullptr;
  }
  return static_cast<ENTITY_LIST*>(data);
}

void fireStage(QIROConversionStageEvent& stage, bool finished) {
  if (finished) stage.SetFinished();
  stage.Fire();
}

}  // namespace

QIROFlatTorvAssemblyImporter::QIROFlatTorvAssemblyImporter(QIRODocument* document)
    : QIRODefaultAssemblyImporter(document) {
  // Without a document, or with one that is not a kernel document, targetDocument stays null.
  // ImportAssembly then still builds the definition documents but places nothing.
  if (document == nullptr) return;
  targetDocument = dynamic_cast<QIROTorvDocument*>(document);
  const ENTITY_LIST* entities = nativeList(document, "");
  if (entities == nullptr) return;
  for (ENTITY* e = (entities->init(), entities->next()); e != nullptr; e = entities->next()) {
    CollectGroup(e);
  }
}

QIROFlatTorvAssemblyImporter::~QIROFlatTorvAssemblyImporter() {
  targetDocument = nullptr;
  sourceExporter = nullptr;
  featureExporter = nullptr;
  definitionCache.clear();
  partDefinitions.clear();
  threadedResults.clear();
  multiThreaded = false;
  // The lists are held by raw pointer, so they have to be deleted before clear() drops the last
  // pointers to them. The same holds for featureCollections below.
  for (int slot = 0; slot < componentEntities.capacity(); ++slot) {
    if (componentEntities.isUsed(slot)) delete componentEntities.valueAt(slot);
  }
  componentEntities.clear();
  for (int slot = 0; slot < featureCollections.capacity(); ++slot) {
    if (featureCollections.isUsed(slot)) delete featureCollections.valueAt(slot);
  }
  featureCollections.clear();
}

// Liveness is tested before identity(0) is called, since that call on a dead entity would read
// freed memory. A group is taken when the query succeeds and also sets its flag; the flag is reset
// in between so that the first answer cannot leak into the second. One group may land in both
// lists.
void QIROFlatTorvAssemblyImporter::CollectGroup(ENTITY* entity) {
  if (entity == nullptr || !is_live_entity(entity) || entity->identity(0) != VELGROUP_TYPE) return;
  bool flag = false;
  if (Tv_AttribTransfer::isSelectionSet(entity, flag) && flag) selectionSets.add(entity);
  flag = false;
  if (Tv_AttribTransfer::isLayer(entity, flag) && flag) layers.add(entity);
}

VELIResult QIROFlatTorvAssemblyImporter::ProcessUserOptions() {
  // A user option that is missing or cannot be read leaves the importer's own option as it was.
  // With BooleanAsInteger a boolean true is stored as the integer 1 and false as 0; a value that
  // is not boolean passes through unchanged.
  auto carry = [this](const OptionRow& row) {
    QIROOption* option = nullptr;
    if (GetUserOption(QIROString(row.source), option) != QIROResult::Ok || option == nullptr) {
      return;
    }
    QIROValue value;
    if (option->GetValue(value) != QIROResult::Ok) return;
    if (row.carry == Carry::BooleanAsInteger && value.GetValueType() == QIROValueTypeBoolean) {
      value = QIROValue(QIROOptionUtils::GetBoolValue(option) ? 1 : 0);
    }
    SetOption(QIROString(row.target), value);
  };
  for (const OptionRow& row : kOptionRows) carry(row);
  // Sheets instead of solids: the two topology modes follow the one user option, inverted.
  QIROOption* asSheets = nullptr;
  // With the user's option true, Import_Mode_Solid_Tplgy becomes false and
  // Import_Mode_Solid_Tplgy_false_Trim true. Without the option neither is touched.
  if (GetUserOption(QIROString("TranslateSolidAsSheets"), asSheets) == QIROResult::Ok &&
      asSheets != nullptr) {
    QIROValue value;
    if (asSheets->GetValue(value) == QIROResult::Ok) {
      const bool sheets = QIROOptionUtils::GetBoolValue(asSheets);
      SetOption(QIROString(QIROOptionName::Import_Mode_Solid_Tplgy), QIROValue(!sheets));
      SetOption(QIROString(QIROOptionName::Import_Mode_Solid_Tplgy_false_Trim), QIROValue(sheets));
    }
  }
  for (const OptionRow& row : kLateOptionRows) carry(row);
  return QIROResult::Ok;
}

VELIResult QIROFlatTorvAssemblyImporter::SetRequiredOptions(const QIROOptions& options) {
  VELIResult result = QIROImportRepresentation::SetRequiredOptions(options);
  if (result != QIROResult::Ok) return result;
  result &= Tv_DocumentTag::SetRequiredOptionsOfKernel(options);
  return result;
}

VELIResult QIROFlatTorvAssemblyImporter::SetExporterOptions(QIROExportRepresentation* exporter) {
  if (exporter != nullptr) {
    exporter->SetOption(QIROString("PartPublicationsInAssemblyContext"), QIROValue(false));
  }
  return QIROResult::Ok;
}

double QIROFlatTorvAssemblyImporter::UnitScale() const {
  const QIRODocument* target = GetDocument();
  const QIRODocument* source = sourceExporter != nullptr ? sourceExporter->GetDocument() : nullptr;
  QIROUnit targetUnit = QIROUnitNone;
  QIROUnit sourceUnit = QIROUnitNone;
  if (target == nullptr || source == nullptr || target->GetLengthUnit(targetUnit) != QIROResult::Ok ||
      source->GetLengthUnit(sourceUnit) != QIROResult::Ok) {
    return 1.0;
  }
  // The factor runs from the target unit to the source unit, so the scale for placing is its
  // inverse: a factor of 0.5 gives 2.0. Zero, negative, infinite and NaN factors all give 1.0.
  const double factor =
      GetGkUnitFromQIROUnit(targetUnit).mapTo(GetGkUnitFromQIROUnit(sourceUnit));
  // A factor that is not a positive number would destroy every placed body.
  return std::isfinite(factor) && factor > 0.0 ? 1.0 / factor : 1.0;
}

VELIResult QIROFlatTorvAssemblyImporter::Import(QIROExportRepresentation* exporter) {
  if (exporter == nullptr || !(exporter->GetType() == QIRORepTypeAssembly)) {
    return QIROResult::InvalidArgument;
  }
  QIROUnit unit = QIROUnitNone;
  // The kernel's save units follow the target document's length unit and are set before the first
  // entity is made. If the unit cannot be read they stay as they are.
  if (GetDocument() != nullptr && GetDocument()->GetLengthUnit(unit) == QIROResult::Ok &&
      save_info() != nullptr) {
    save_info()->set_units(GetGkUnitFromQIROUnit(unit).factor());
  }
  // This has to run before ImportAssembly appends anything; afterwards the imported entities could
  // no longer be told from those the document held before.
  if (targetDocument != nullptr) {
    const ENTITY_LIST* entities = nativeList(targetDocument, "ENTITY_LIST");
    if (entities != nullptr) {
      for (ENTITY* e = (entities->init(), entities->next()); e != nullptr; e = entities->next()) {
        preexistingEntities.add(e);
        CollectGroup(e);
      }
    }
  }

  const VELIResult result = ImportAssembly(exporter);

  // Members are added once all roots have been handled. Both the collection and its members are
  // checked for liveness again, because they are held as bare pointers and may have been deleted
  // since they were recorded.
  for (int slot = 0; slot < featureCollections.capacity(); ++slot) {
    if (!featureCollections.isUsed(slot)) continue;
    VELCOLLECTION* collection = featureCollections.keyAt(slot);
    const ENTITY_LIST* members = featureCollections.valueAt(slot);
    if (collection == nullptr || members == nullptr || !is_live_entity(collection)) continue;
    for (ENTITY* m = (members->init(), members->next()); m != nullptr; m = members->next()) {
      if (is_live_entity(m)) api_add_to_collection(m, collection);
    }
  }
  return result;
}

VELIResult QIROFlatTorvAssemblyImporter::ImportAssembly(QIROExportRepresentation* exporter) {
  VELIResult result = QIROResult::Failure;
  sourceExporter = dynamic_cast<QIROAssemblyExporter*>(exporter);
  // Fills referenceCounts, which AddPlacement compares against, and partDefinitions, which the
  // threaded pass walks. The result matters when the exporter is not an assembly exporter:
  // sourceExporter is then null and the count returns InvalidArgument. Otherwise the root query
  // below replaces it.
  result = CountDefinitions();
  if (sourceExporter == nullptr) return result;

  const double unitScale = UnitScale();
  int count = 0;
  result = sourceExporter->GetNumberOfRootComponents(count);
  if (result != QIROResult::Ok || count < 1) {
    if (count == 0) result = 2;
    if (count > 0 && result == QIROResult::Failure) result = QIROResult::Ok;
    return result;
  }
  // Without a translation context the flag keeps its value, false by default, and parts are
  // converted one at a time when a component first needs them.
  if (QIROConverter* context = GetTranslationContext()) {
    multiThreaded = context->IsOVRMultiThreadEnabled();
  }

  const bool healLater = optionOn(Tv_OptionDoc::HealAssemBodiesAfterCompleteTranslation) &&
                         optionOn(Tv_OptionDoc::HealBody);
  QIROConversionStageEvent rootStage(QIROString("AssemblyRoot"), count, healLater ? 0.6 : 1.0,
                                     false);
  fireStage(rootStage, false);

  // Runs ahead of the root loop so that GetDefinitionDocument can pick the finished documents out
  // of threadedResults.
  if (multiThreaded) TranslatePartsThreaded();

  // Roots that were placed and roots that could not be, so that a failed root is not reported
  // as success behind a good one.
  int placedRoots = 0;
  int failedRoots = 0;
  for (int i = 0; i < count; ++i) {
    bool rootPlaced = false;
    QIROIdentifier root;
    QIROIdentifier definition;
    result = sourceExporter->GetRootComponentAt(i, root);
    if (result == QIROResult::Ok && root.IsValid()) {
      result = sourceExporter->GetComponentDefinition(root, definition);
    }
    if (result == QIROResult::Ok && root.IsValid() && definition.IsValid()) {
      // The part events of GetDefinitionDocument number from this counter, so the numbering starts
      // again at 0 for the next root.
      partTranslationCount = 0;
      int parts = 0;
      sourceExporter->GetNumberOfParts(definition, parts);
      QIROConversionStageEvent partStage(QIROString("AssemblyRootPart"), parts, 1.0, false);
      if (parts > 0) fireStage(partStage, false);

      QIRODocumentHandle handle;
      const bool cached = definitionCache.find(definition, handle);
      result = cached ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::Failure);
      // A cache entry with an empty handle counts as a miss, so the definition is requested again.
      if (result != QIROResult::Ok || !handle.IsValid()) {
        handle = QIRODocumentHandle();
        result = GetDefinitionDocument(definition, handle);
      }
      bool isAssembly = false;
      sourceExporter->IsAssemblyDefinition(definition, isAssembly);
      bool copy = true;
      // Counted even when no document came back. Skipping a failed placement would keep the tally
      // below the reference count, and the last component would then never receive the original
      // bodies.
      AddPlacement(definition, copy);

      if (handle.IsValid() && targetDocument != nullptr) {
        ENTITY_LIST placed;
        result = PlaceInstance(handle, root, sourceExporter, copy, unitScale, placed, isAssembly);
        // Whatever the placement took over is appended, also when it reports a failure, so that
        // no entity is handed over and then left in no document.
        if (placed.iteration_count() > 0) targetDocument->AppendNativeEntityList(placed);
        rootPlaced = !result.isFailure();
      } else if (handle.IsValid() && targetDocument == nullptr) {
        // With no target there is nothing to place, so the root is judged by whether its
        // definition document could be made.
        rootPlaced = !result.isFailure();
      }
      if (targetDocument != nullptr) {
        targetDocument->AppendNativeEntityList(selectionSets);
        targetDocument->AppendNativeEntityList(layers);
      }
      if (parts > 0) fireStage(partStage, true);
    }
    // The conditional picks which counter is incremented. A root that is invalid, or has no valid
    // definition, never sets rootPlaced and so counts as failed.
    ++(rootPlaced ? placedRoots : failedRoots);
    QIROStartTranslateEntityEvent::Fire(QIROString("AssemblyRoot"), QIROString("Assembly"), i + 1);
  }
  fireStage(rootStage, true);

  // With three roots, two placed and one failed give Partial. If all three fail, the result left
  // by the last one is returned.
  if (failedRoots > 0) return placedRoots > 0 ? VELIResult(QIROResult::Partial) : result;
  if (result == QIROResult::Failure) result = QIROResult::Ok;
  return result;
}

// The nothrow form turns exhausted memory into a null *out and a Failure result. A null document
// is accepted and gives an importer without a target.
VELIResult QIROCreateTorvAssemblyImporter(QIRODocument* document, QIROImportRepresentation** out) {
  if (out == nullptr) return QIROResult::Failure;
  *out = new (std::nothrow) QIROFlatTorvAssemblyImporter(document);
  return *out != nullptr ? QIROResult::Ok : QIROResult::Failure;
}

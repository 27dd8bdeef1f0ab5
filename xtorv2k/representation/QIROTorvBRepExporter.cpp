// The exporter's life cycle, options, document pre-processing and the brackets around each body.
#include "representation/QIROTorvBRepExporter.h"

#include <new>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/QIROGeometryRegistry.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRODocumentFeatureExporter.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qiroovrel/QIRORepLink.h"
#include "qiroovrel/QIRORepLinker.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIROTorvEntityUtils.h"
#include "qirotorvbase/QIROTorvIdentifierCast.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvAttributeExporter.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_lumptag.h"
#include "tplgy/tv_shelltag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROPreprocessTorvutils.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/VELCOLLECTION.h"
#include "veltorv/VELGROUP.h"
#include "xkern2k/QIROGkGeometryExporter.h"

using xtorv2k::detail::asTag;

namespace {

// The header documents results as numbers: 0 is Ok, 2 is NothingToDo, 0x1000001 is Failure and
// 0x1000002 is NotFound.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kNothingToDo = QIROResult::NothingToDo;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kNotFound = QIROResult::NotFound;

// Collections hold collections; a corrupt model could nest them without end, so the flattening
// keeps to a depth no real model reaches.
constexpr int kMaxCollectionDepth = 64;

// Reads a user option's value: true when the option exists and its value could be read.
bool userValue(QIRORepresentation& representation, const char* name, QIROValue& value) {
  QIROOption* option = nullptr;
  // Both the result and the pointer are tested, since the option is dereferenced next. A false
  // return means the caller must not use the value.
  if (representation.GetUserOption(QIROString(name), option) != kOk || option == nullptr) return false;
  return option->GetValue(value) == kOk;
}

}  // namespace

// The null check covers the exporter object alone. When one of the members its constructor makes
// cannot be allocated, the factory still answers Ok and the queries needing that member have to
// cope with a null field.
VELIResult QIROCreateTorvBRepExporter(QIROTorvDocument* document, QIROBRepExporter*& out) {
  out = new (std::nothrow) QIROTorvBRepExporter(document);
  return out != nullptr ? kOk : kFailure;
}

QIROTorvBRepExporter::QIROTorvBRepExporter(QIROTorvDocument* document)
    : QIRODefaultBRepExporter(document) {
  // The document tag has to come first because the attribute exporter below is built on its
  // pointer. That pointer is null when this allocation fails, which is why later methods test
  // documentTag_ before using it.
  documentTag_ = new (std::nothrow) Tv_DocumentTag(document);
  geometryExporter_ = new (std::nothrow) QIROGkGeometryExporter(document);
  attributeExporter_ = new (std::nothrow) QIROTorvAttributeExporter(documentTag_);
}

QIROTorvBRepExporter::~QIROTorvBRepExporter() {
  // The attribute exporter was given the document tag's pointer, so it goes before the tag does.
  delete attributeExporter_;
  attributeExporter_ = nullptr;
  delete documentTag_;
  documentTag_ = nullptr;
  delete geometryExporter_;
  geometryExporter_ = nullptr;
  // The points were registered for the geometry exporter; the caches themselves go with the
  // object (in reverse order of the fields) and release every handle they still hold.
  for (int slot = 0; slot < pointCache_.capacity(); ++slot) {
    // The cache still holds its handle at this moment, so the registry is given a point that has
    // not yet been released.
    if (pointCache_.isUsed(slot)) QIROGeometryRegistry::UnregisterPoint(pointCache_.valueAt(slot).Get());
  }
  // The Tv_OptionDoc values are process-wide, so without this step the next exporter in the
  // process would start with this document's settings.
  restoreDocumentOptions();
}

// Options ----------------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::GetOption(const QIROString& name, QIROOption*& option) {
  VELIResult result = kNotFound;
  if (documentTag_ == nullptr) return result;
  const char* type = QIRODocumentUtils::GetXType(documentTag_->GetBaseDoc());
  if (type != nullptr) {
    // The type becomes a path segment: for a document of type XMechDesign the option Foo is looked
    // up as /XTorv/Foo, while any other type is used unchanged.
    const QIROString documentType = QIROString(type) == QIROString("XMechDesign") ? QIROString("XTorv")
                                                                                  : QIROString(type);
    option = QIROInternalOptionManager::GetOption(QIROString("/") + documentType + QIROString("/") + name);
    if (option != nullptr) result = kOk;
  }
  // The document-type option wins, and the base class is asked only when none was found. If the
  // base finds none either, its own result code is returned in place of NotFound.
  if (option == nullptr) {
    result = QIROExportRepresentation::GetOption(name, option);
    if (option != nullptr) result = kOk;
  }
  return result;
}

void QIROTorvBRepExporter::setDocumentOption(const char* name, const QIROValue& value) {
  optionDocChanges_.set(QIROString(name), value);
}

void QIROTorvBRepExporter::restoreDocumentOptions() { optionDocChanges_.restore(); }

VELIResult QIROTorvBRepExporter::ProcessUserOptions() {
  struct Copied {
    const char* user;
    const char* exporter;
  };
  const Copied copied[] = {
      {QIROOptionName::UseAnalyticSurfaceDef, "NeedAnalyticWhileSplining"},
      {QIROOptionName::EnableWideCharacter, "EnableWideCharacter"},
      {QIROOptionName::SplitPeriodic, "SplitPeriodicPreProcess"},
      {"TranslateOldTorvGenericAttributes", "TranslateOldTorvGenericAttributes"},
      {QIROOptionName::CleanModel, "Export/Preprocess/CleanModel"},
      {"DoCheckTorvModel", QIROOptionName::CheckBody},
      {"ExportUseSurfaceLimits", QIROOptionName::UseSurfaceLimits},
  };
  for (const Copied& c : copied) {
    QIROValue value;
    // An option the user did not set is skipped, so the exporter option keeps the value it already
    // had. These copies go through SetOption on this exporter, unlike the process-wide values set
    // further down.
    if (userValue(*this, c.user, value)) SetOption(QIROString(c.exporter), value);
  }

  // Switches of the kernel-base library, read as booleans.
  QIROValue value;
  bool flag = false;
  // All calls share the one flag variable, so its content belongs to an option only directly after
  // readBool returned true for that name. Each use below therefore sits inside its own if.
  const auto readBool = [&](const char* name) {
    QIROOption* option = nullptr;
    return GetUserOption(QIROString(name), option) == kOk && option != nullptr && option->GetValue(flag) == kOk;
  };
  if (readBool("ConvertSpline")) {
    // One user switch drives two members: turning ConvertSpline on or off sets SplineAsRational to
    // the same value.
    setDocumentOption("ConvertSpline", QIROValue(flag));
    setDocumentOption("SplineAsRational", QIROValue(flag));
  }
  if (readBool("EnableSurfaceSimplification")) setDocumentOption("EnableSurfaceSimplification", QIROValue(flag));
  if (readBool("EnableCurveSimplification")) setDocumentOption("EnableCurveSimplification", QIROValue(flag));
  if (readBool("TranslateAllStates")) setDocumentOption("TranslateAllStates", QIROValue(flag));
  if (userValue(*this, "TranslateFreePoints", value)) {
    // The value was read in its raw form; wrapping it in a temporary option lets the option class
    // do the reading as a boolean. If that fails, the document option is left alone.
    const QIROOption read(QIROString("TranslateFreePoints"), value);
    if (read.GetValue(flag) == kOk) {
      setDocumentOption("_exportFreePoints", QIROValue(flag));
    }
  }

  const QIRODocument* document = GetDocument();
  // This setting follows from the document's source system alone; no user option is consulted for
  // it.
  if (document != nullptr && document->GetSourceSystem() == QIROString("INVENTOR")) {
    setDocumentOption("HealBodyPostProcessInventor", QIROValue(true));
  }
  return kOk;
}

VELIResult QIROTorvBRepExporter::GetRequiredOptions(QIROOptions& options) {
  return Tv_DocumentTag::GetRequiredOptions(options);
}

VELIResult QIROTorvBRepExporter::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  // Ownership stays with this exporter, so the pointer is valid only for its lifetime. Ok is
  // returned even for a null pointer, so callers should test the pointer and not the result.
  exporter = attributeExporter_;
  return kOk;
}

VELIResult QIROTorvBRepExporter::GetGeometryExporter(QIROGeometryExporter*& exporter) {
  exporter = geometryExporter_;
  return exporter != nullptr ? kOk : kFailure;
}

// Pre-processing ---------------------------------------------------------------------------

VELIResult QIROTorvBRepExporter::DoPreProcess() {
  VELIResult result = kFailure;
  if (documentTag_ == nullptr) return result;
  // When the tag reports its pre-processing as done, only the entity count decides the answer, and
  // neither the gathering nor the body pass is repeated.
  if (documentTag_->IsPreprocessDone()) {
    result = documentTag_->GetNumberOfEntities() == 0 ? kNothingToDo : kOk;
  } else {
    result = kOk;
    // loadState_ starts at -1 and becomes 0 after the first gathering, so the entities are
    // collected at most once per exporter.
    if (loadState_ == -1) {
      documentTag_->GetBRepEntities();
      loadState_ = 0;
    }
    QIROPreprocessTorvUtils::preProcessBodies(documentTag_);
    // The count is taken after the bodies were pre-processed, so the answer describes what is left
    // to export at that point.
    if (documentTag_->GetNumberOfEntities() == 0) result = kNothingToDo;
  }
  // Groups are declared on both paths, even when the result is NothingToDo. The call relies on the
  // null check above, because it uses documentTag_ without testing it again.
  declareAssociativeGroups();
  return result;
}

void QIROTorvBRepExporter::declareAssociativeGroups() {
  QIRODocument* document = GetDocument();
  if (document == nullptr) return;
  QIRORepLinker* linker = nullptr;
  // Without a linker there is nothing to declare the groups to.
  if (document->GetRepLinker(linker, false) != kOk || linker == nullptr) return;
  const ENTITY_LIST* native = documentTag_->GetBaseDoc() != nullptr
                                  ? documentTag_->GetBaseDoc()->GetNativeEntityList()
                                  : nullptr;
  if (native == nullptr) return;

  // The link leads from the member's identifier to a target list holding that same identifier, so
  // each member is declared on its own and no link records which set or collection it came from.
  const auto declare = [&](ENTITY* member, const QIROIdentifierCastHandle& cast) {
    const QIROIdentifier id(QIROTorvEntityUtils::GetIdentifier(member),
                            QIRODocumentFeatureExporter::QIRODocumentFeatureTypeAssociativeGroup, this,
                            QIROString("ENTITY"), cast);
    QIROIdentifiers targets;
    targets.append(id);
    linker->AddLink(QIRORepLink(id, targets));
  };
  // Collections nested in collections are flattened into their members; the depth bound and the
  // visited set end a corrupt model that nests a collection in itself.
  std::vector<const VELCOLLECTION*> visiting;
  const auto flatten = [&](const auto& self, const VELCOLLECTION* collection) -> void {
    // The size counts the collections currently open. With 64 open, a collection nested one level
    // deeper is skipped along with its members, while its siblings that are not collections are
    // still declared.
    if (static_cast<int>(visiting.size()) >= kMaxCollectionDepth) return;
    // Only the collections on the current path are compared. If A holds B and B holds A, the
    // second A is dropped; a collection reached through two separate branches is flattened both
    // times.
    for (const VELCOLLECTION* open : visiting) {
      if (open == collection) return;
    }
    visiting.push_back(collection);
    const ENTITY_LIST members = collection->member_list();
    for (int i = 0; i < members.count(); ++i) {
      ENTITY* member = members[i];
      if (member == nullptr) continue;
      if (member->identity(0) == VELCOLLECTION_TYPE) {
        self(self, static_cast<const VELCOLLECTION*>(member));
      } else {
        // Members of collections get a cast over their history stream, whereas selection set
        // members below get an empty cast handle.
        declare(member, QIROIdentifierCastHandle(new (std::nothrow) QIROTorvIdentifierCast(member->history())));
      }
    }
    // Popping restores the path for the caller, so the list is empty again before the next
    // top-level collection starts.
    visiting.pop_back();
  };

  const ENTITY_LIST entities = *native;
  for (int i = 0; i < entities.count(); ++i) {
    ENTITY* entity = entities[i];
    if (entity == nullptr) continue;
    bool selectionSet = false;
    // isSelectionSet reports success through its return value and the answer through the flag, so
    // both must be true before the group's members are declared.
    if (entity->identity(0) == VELGROUP_TYPE && Tv_AttribTransfer::isSelectionSet(entity, selectionSet) &&
        selectionSet) {
      const ENTITY_LIST members = static_cast<VELGROUP*>(entity)->member_list();
      for (int k = 0; k < members.count(); ++k) {
        if (members[k] != nullptr && QIROTorvEntityUtils::GetIdentifier(members[k]) != nullptr) {
          declare(members[k], QIROIdentifierCastHandle());
        }
      }
    }
    if (entity->identity(0) == VELCOLLECTION_TYPE) flatten(flatten, static_cast<VELCOLLECTION*>(entity));
  }
}

VELIResult QIROTorvBRepExporter::PreProcessBody(const QIROIdentifier& body) {
  ENTITY* entity = QIROTorvEntityUtils::GetEntity(body.GetNativePointer());
  // A body that is gone counts as Ok here, while PostProcessBody answers Failure for it.
  if (entity == nullptr) return kOk;
  // The body is adapted first and its topology cached second, so that the cached records describe
  // the adapted body. Swapping the two would cache the topology as it was before.
  QIROPreprocessTorvUtils::PreProcessBody(asTag<Tv_BodyTag>(entity));
  if (documentTag_ != nullptr) Tv_DocumentTag::FillCache(asTag<Tv_BodyTag>(entity));
  return kOk;
}

VELIResult QIROTorvBRepExporter::PostProcessBody(const QIROIdentifier& body) {
  ENTITY* entity = QIROTorvEntityUtils::GetEntity(body.GetNativePointer());
  if (entity == nullptr || !is_BODY(entity)) return kFailure;
  Tv_BodyTag* tag = asTag<Tv_BodyTag>(entity);
  for (int i = 0; i < tag->getNumberOfLumps(); ++i) {
    const Tv_LumpTag* lump = tag->getLumpAt(i);
    if (lump == nullptr) continue;
    for (Tv_ShellTag* shell : lump->getShells()) {
      // A shell without a record is passed over, so calling this for a body that was never cached,
      // or a second time, still ends in Ok.
      if (QIROTVShellCache* record = Tv_DocumentTag::shellCacheMap.lookup(shell); record != nullptr) {
        // The entry leaves the map before the record is deleted. The map is process-wide and
        // outlives this exporter, so an entry left behind would point to freed memory.
        Tv_DocumentTag::shellCacheMap.remove(shell);
        delete record;
      }
    }
  }
  if (QIROTVBodyCache* record = Tv_DocumentTag::bodyCacheMap.lookup(tag); record != nullptr) {
    Tv_DocumentTag::bodyCacheMap.remove(tag);
    delete record;
  }
  return kOk;
}

// The importer's life cycle, its small services to the creators, and its option set-up.
#include "representation/QIROTorvBRepImporter.h"

#include <new>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROOptions.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvLayerIndex.h"
#include "veltorv/ENTITY.h"
#include "veltorv/FACE.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/entity_registry.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;

}  // namespace

// A null document is not refused here. The constructor accepts one and leaves the layer index
// empty, so success means only that the importer object was allocated.
VELIResult QIROCreateTorvBRepImporter(QIROTorvDocument* document, QIROBRepImporter*& out) {
  out = new (std::nothrow) QIROTorvBRepImporter(document);
  return out != nullptr ? kOk : kFailure;
}

QIROTorvBRepImporter::QIROTorvBRepImporter(QIROTorvDocument* document)
    : QIRODefaultBRepImporter(document), cocoon_(new (std::nothrow) Tv_CocoonTag()) {
  // These allocations do not throw, so either pointer can stay null in a finished importer. That
  // is why the methods below test documentTag_ and layerIndex_ before using them.
  documentTag_ = new (std::nothrow) Tv_DocumentTag(document);
  layerIndex_ = new (std::nothrow) QIROTorvLayerIndex();
  if (document == nullptr || layerIndex_ == nullptr) return;
  // The layers the target document holds already; its other groups are not layers.
  const ENTITY_LIST* entities = document->GetNativeEntityList();
  // The loop condition also covers a document without an entity list: a null list ends the loop
  // before count() is called.
  for (int i = 0; entities != nullptr && i < entities->count(); ++i) {
    ENTITY* entity = (*entities)[i];
    bool isLayer = false;
    // The order of the tests matters. The group check makes the cast below valid, and isLayer
    // counts only when the attribute query itself succeeded.
    if (is_VELGROUP(entity) && Tv_AttribTransfer::isLayer(entity, isLayer) && isLayer) {
      layerIndex_->addLayer(static_cast<VELGROUP*>(entity));
    }
  }
}

// The option values are put back last, so the deletions still run under this import's settings.
// The cocoon handle is a member and is released after this body has finished.
QIROTorvBRepImporter::~QIROTorvBRepImporter() {
  delete documentTag_;
  documentTag_ = nullptr;
  delete creator_;
  creator_ = nullptr;
  delete geometryImporter_;
  geometryImporter_ = nullptr;
  delete layerIndex_;
  layerIndex_ = nullptr;
  restoreOptionDoc();
}

// The base class goes first. If it rejects the options, the process-wide Tv_OptionDoc values are
// left untouched.
VELIResult QIROTorvBRepImporter::SetRequiredOptions(const QIROOptions& options) {
  VELIResult result = QIROImportRepresentation::SetRequiredOptions(options);
  if (result != kOk) return result;
  // The required options steer the import through the kernel-base options too.
  options.InitEnumeration();
  for (const QIROOption* option = options.GetNext(); option != nullptr; option = options.GetNext()) {
    QIROString name;
    QIROValue value;
    // An option whose name or value cannot be read is skipped without failing the call.
    if (option->GetName(name) == kOk && option->GetValue(value) == kOk) storeOptionDoc(name, value);
  }
  result &= Tv_DocumentTag::SetRequiredOptionsOfKernel(options);
  return result;
}

VELIResult QIROTorvBRepImporter::SetExporterOptions(QIROExportRepresentation* source) {
  return Tv_DocumentTag::SetExporterOptions(source);
}

bool QIROTorvBRepImporter::AddBody(void* body) {
  return documentTag_ != nullptr && documentTag_->AddBody(body);
}

bool QIROTorvBRepImporter::AddAssembly(void* assembly) {
  return documentTag_ != nullptr && documentTag_->AddAssembly(assembly);
}

VELIResult QIROTorvBRepImporter::GetFacesCreatedFrom(const QIROIdentifier& source,
                                                     QIROIdentifiers& faces) {
  if (creator_ == nullptr) return kFailure;
  // Only a face the creator made answers; asking must not make one, and a face that has gone
  // since (a failed build, a face removed for want of a surface) answers nothing.
  FACE* face = creator_->FindFace(source);
  if (face == nullptr || live_entity(face) == nullptr) return kFailure;
  QIROIdentifier made;
  made.SetNativePointer(face);
  // The face is appended, so identifiers the caller already had in the list remain.
  faces.append(made);
  return kOk;
}

void QIROTorvBRepImporter::CreateDefaultGeometryImporter(QIROBRepExporter* source) {
  // Each early return leaves the present geometry importer in place.
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter) || source == nullptr) return;
  QIROGeometryExporter* geometry = nullptr;
  if (source->GetGeometryExporter(geometry) != kOk) return;
  // Without a translation context the factor stays 1.0, so lengths are not rescaled.
  double scale = 1.0;
  if (const QIROConverter* context = GetTranslationContext(); context != nullptr) {
    context->GetUnitScaleFactor(scale);
  }
  // A repeated call replaces the importer, which invalidates pointers obtained earlier from
  // GetGeometryImporter.
  delete geometryImporter_;
  geometryImporter_ = new QIROTorvGeometryImporter(geometry, scale);
}

void QIROTorvBRepImporter::AddEntityToLayer(ENTITY* entity, const QIROIdentifier& source,
                                            QIROAttributeExporter* attributes, Tv_BodyTag*,
                                            int bodyLayer) {
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer) || layerIndex_ == nullptr) return;
  layerIndex_->addEntityToLayer(entity, source, attributes, bodyLayer);
}

int QIROTorvBRepImporter::GetCocoonBodyCount() const {
  return cocoon_.IsValid() ? cocoon_->getBodies().size() : 0;
}

Tv_BodyTag* QIROTorvBRepImporter::GetCocoonBodyAt(int index) const {
  if (!cocoon_.IsValid()) return nullptr;
  const QIRODynamicArray<Tv_BodyTag*> bodies = cocoon_->getBodies();
  // With three bodies, indexes 0 to 2 give a body, while -1 and 3 give null.
  return index >= 0 && index < bodies.size() ? bodies[index] : nullptr;
}

// Options ------------------------------------------------------------------------------------

void QIROTorvBRepImporter::storeOption(const QIROString& name, const QIROValue& value) {
  SetOption(name, value);
  storeOptionDoc(name, value);
}

// Names that Tv_OptionDoc lacks are ignored here. Changes must go through optionDocChanges_,
// because restoreOptionDoc can put back only what was recorded there; a direct write would outlast
// this importer.
void QIROTorvBRepImporter::storeOptionDoc(const QIROString& name, const QIROValue& value) {
  if (Tv_OptionDoc::IsMember(name)) optionDocChanges_.set(name, value);
}

// This undoes the changes from both user and required options, since both reach Tv_OptionDoc
// through storeOptionDoc.
void QIROTorvBRepImporter::restoreOptionDoc() { optionDocChanges_.restore(); }

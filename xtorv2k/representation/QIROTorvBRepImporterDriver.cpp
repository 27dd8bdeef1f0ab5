// The import driver: kernel units, the import context, the copy of native bodies across, the
// four stages over the source and the dispatch of each source body to its path.
#include "representation/QIROTorvBRepImporter.h"

#include <cstring>
#include <memory>
#include <new>

#include "qirobase/Gk_Unit.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/Gk_ObserverUtil.h"
#include "qiroovrel/QIROCallbackShared.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvImportBlock.h"
#include "representation/QIROTorvWireCreator.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvLayerIndex.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/tv_morph.h"
#include "veltorv/BODY.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_transf.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/Gk_ImportMachine.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROBRepExporterUtils.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::translateEntity;

namespace {

// Brings a source B-rep into the kernel document. Import passes on the file units and checks the
// source, then ImportBRep takes one of two roads: a straight copy of native bodies, or up to four
// stages over bodies, free surfaces, free curves and free points. Both roads gather their bodies
// in cocoon_, and the final answer is judged by what lies there and by the layer filters. In the
// body stage, ImportBody looks at what a body is made of and hands it to the matching path.
constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kNothingToDo = QIROResult::NothingToDo;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr VELIResult kNotFound = QIROResult::NotFound;

// The pair of names works one way only: XMechDesign into XTorv is a native transfer, XTorv into
// XMechDesign is not. A missing type name gives false, which sends the import down the stage road.
bool isNativeTransfer(const char* target, const char* source) {
  if (target == nullptr || source == nullptr) return false;
  if (std::strcmp(target, source) == 0) return true;
  return std::strcmp(source, "XMechDesign") == 0 && std::strcmp(target, "XTorv") == 0;
}

// Tells the source exporter that a body's walk ends, however the walk ends.
class BodyBracket {
public:
  // Only a reference to the identifier is kept, so the identifier must outlive the bracket. The
  // source is used without a test, so the caller checks it for null first.
  BodyBracket(QIROBRepExporter* source, const QIROIdentifier& body) : source_(source), body_(body) {
    source_->PreProcessBody(body_);
  }
  ~BodyBracket() { source_->PostProcessBody(body_); }
  // A copy would call PostProcessBody a second time for the same body.
  BodyBracket(const BodyBracket&) = delete;
  BodyBracket& operator=(const BodyBracket&) = delete;

private:
  QIROBRepExporter* source_;
  const QIROIdentifier& body_;
};

}  // namespace

// A null source gives kNotFound, a source that is not a B-rep exporter gives kFailure. The null
// context passed on makes ImportBRep build one from the two documents.
VELIResult QIROTorvBRepImporter::Import(QIROExportRepresentation* source) {
  if (source == nullptr) return kNotFound;
  QIROUnit unit = QIROUnitNone;
  // Units are optional here: without a document, a readable length unit or a save info the import
  // goes on and the kernel's units stay as they were.
  if (const QIRODocument* document = GetDocument();
      document != nullptr && document->GetLengthUnit(unit) == kOk && save_info() != nullptr) {
    save_info()->set_units(GetGkUnitFromQIROUnit(unit).factor());
  }
  if (source->GetType() != QIRORepTypeBRep) return kFailure;
  auto* brep = dynamic_cast<QIROBRepExporter*>(source);
  if (brep == nullptr) return kFailure;
  return ImportBRep(brep, nullptr);
}

// The stages share 0.6 of the progress by their entity counts: with 3 bodies and 1 free curve the
// total is 4, so the shares are 3 * 0.6 / 4 = 0.45 and 0.15. The early return for an empty stage
// also keeps the division away from a total of zero.
void QIROTorvBRepImporter::runStage(const char* name, int count, int total, StageOperation operation,
                                    QIROBRepExporter* source, Gk_ImportContext* context) {
  if (count <= 0) return;
  QIROConversionStageEvent stage(QIROString(name), count, count * 0.6 / total, false);
  stage.Fire();
  (this->*operation)(source, context);
  stage.SetFinished();
  stage.Fire();
}

VELIResult QIROTorvBRepImporter::ImportBRep(QIROBRepExporter* source, Gk_ImportContext* context) {
  if (source == nullptr) return kNotFound;
  // Owns the context only when it is built here; one that was passed in stays the caller's. The
  // raw pointer is used from then on in both cases, and a context made here ends with this call.
  std::unique_ptr<Gk_ImportContext> made;
  if (context == nullptr) {
    QIRODocument* target = GetDocument();
    QIRODocument* sourceDocument = source->GetDocument();
    if (target == nullptr || sourceDocument == nullptr) return kFailure;
    // The nothrow form turns a lack of memory for the context into a null pointer, and so into
    // kFailure.
    made.reset(new (std::nothrow) Gk_ImportContext(target, sourceDocument));
    if (made == nullptr) return kFailure;
    context = made.get();
  }
  if (source->GetType() != QIRORepTypeBRep) return kFailure;
  CreateDefaultGeometryImporter(source);
  // The index needs the document tag's layer map before any stage runs, because the free curve and
  // free point stages file their entities through this same index.
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer) && documentTag_ != nullptr &&
      layerIndex_ != nullptr) {
    layerIndex_->setLayerMap(*documentTag_->GetLayerAttMap());
  }

  // Evaluated when it is called, so it must be asked after the bodies are in the cocoon. Layer
  // filters count as a result: no bodies but one filter still gives kOk. Without a document tag
  // the body count alone decides.
  const auto nothingResulted = [&] {
    return GetCocoonBodyCount() == 0 &&
           (documentTag_ == nullptr || documentTag_->GetNumberOfLayerFilters() == 0);
  };
  if (isNativeTransfer(QIRODocumentUtils::GetXType(context->GetTargetDocument()),
                       QIRODocumentUtils::GetXType(context->GetSourceDocument()))) {
    CopyNativeBodies(source, context);
    // Nothing copied is not a success: the answer follows the rule of the other road.
    return nothingResulted() ? kNothingToDo : kOk;
  }

  // The counts start at zero, so a query that writes nothing just leaves its stage out.
  int bodies = 0;
  int surfaces = 0;
  int curves = 0;
  int points = 0;
  source->GetNumberOfBodies(bodies);
  source->GetNumberOfFreeSurfaces(surfaces);
  source->GetNumberOfFreeCurves(curves);
  source->GetNumberOfFreePoints(points);
  const int total = bodies + surfaces + curves + points;
  runStage("Body", bodies, total, &QIROTorvBRepImporter::ImportBodies, source, context);
  runStage("FreeSurface", surfaces, total, &QIROTorvBRepImporter::ImportFreeSurfaces, source, context);
  runStage("FreeCurve", curves, total, &QIROTorvBRepImporter::ImportFreeCurves, source, context);
  runStage("FreePoint", points, total, &QIROTorvBRepImporter::ImportFreePoints, source, context);

  // On this road the stages fill the cocoon only, and the bodies are handed to AddBody here, once
  // all stages are through. The native road returns earlier and calls AddBody itself.
  for (int i = 0; i < GetCocoonBodyCount(); ++i) AddBody(GetCocoonBodyAt(i));
  return nothingResulted() ? kNothingToDo : kOk;
}

// Returns kOk even when no body was copied; ImportBRep then works out the real answer from the
// cocoon.
VELIResult QIROTorvBRepImporter::CopyNativeBodies(QIROBRepExporter* source, Gk_ImportContext* context) {
  if (source == nullptr || context == nullptr) return kFailure;
  int n = 0;
  source->GetNumberOfBodies(n);
  const QIROOption* productLevel =
      QIROInternalOptionManager::GetOption(QIROString(QIROOptionName::XKern_Import_CallAtProductLevel));
  // With the product-level option on, the body phase counter is left alone here, while the stage
  // and entity events still fire.
  const bool feedProgress = !QIROOptionUtils::GetBoolValue(productLevel);
  if (feedProgress) Gk_ObserverUtil::CoreTplgyBodyTransPhase.setMax(n);
  // This road has a single stage, so it takes the whole 0.6 that runStage would divide among four.
  QIROConversionStageEvent stage(QIROString("Body"), n, 0.6, false);
  stage.Fire();
  const VELtransf transform = Tv_Morph(context->GetMorph());
  for (int i = 0; i < n; ++i) {
    QIROIdentifier id;
    if (source->GetBodyAt(i, id) == kOk && id.IsValid()) {
      // The native pointer can be read as a BODY only because isNativeTransfer has accepted the
      // two document types. The transform below goes to the copy, not to the body the source
      // handed out.
      Tv_BodyTag* copy = asTag<Tv_BodyTag>(static_cast<BODY*>(id.GetNativePointer()))->Copy();
      if (copy != nullptr) {
        BODY* body = asEntity<BODY>(copy);
        // The morph is applied before the body is handed on, so the importer and the cocoon both
        // receive it already moved.
        api_apply_transf(body, transform);
        api_change_body_trans(body, nullptr);
        AddBody(copy);
        // Needed besides AddBody, since nothingResulted counts the bodies in the cocoon.
        if (cocoon_.IsValid()) cocoon_->addBody(copy);
      }
    }
    // Bodies that were skipped count as done too, so the phase still reaches its maximum: with 3
    // bodies and the second one invalid it goes 1, 2, 3.
    if (feedProgress) Gk_ObserverUtil::CoreTplgyBodyTransPhase.setDone(i + 1);
    QIROStartTranslateEntityEvent::Fire(QIROString("Body"), QIROString("BRep"), i + 1);
    QIROCallbackShared::IsAborted();
  }
  if (feedProgress) Gk_ObserverUtil::CoreTplgyBodyTransPhase.setOver();
  stage.SetFinished();
  stage.Fire();
  return kOk;
}

VELIResult QIROTorvBRepImporter::ImportBodies(QIROBRepExporter* source, Gk_ImportContext* context) {
  VELIResult answer = kOk;
  int n = 0;
  source->GetNumberOfBodies(n);
  for (int i = 0; i < n; ++i) {
    QIROIdentifier body;
    if (source->GetBodyAt(i, body) == kOk) {
      // Each body has its own translateEntity call, so its result is taken separately and folded
      // into the stage's answer.
      answer &= translateEntity([&] { return ImportBody(source, body, context); });
    }
    QIROStartTranslateEntityEvent::Fire(QIROString("Body"), QIROString("BRep"), i + 1);
    QIROCallbackShared::IsAborted();
  }
  return answer;
}

// Tries lumps, then 2D shells, then loose faces, then wires and acorns. These are not exclusive: a
// body with both lumps and shells can go through two paths, and its wires can follow as a third.
// Each path adds its own bodies to the cocoon.
VELIResult QIROTorvBRepImporter::ImportBody(QIROBRepExporter* source, const QIROIdentifier& body,
                                            Gk_ImportContext* context) {
  if (source == nullptr || context == nullptr) return kFailure;
  const char* target = QIRODocumentUtils::GetXType(context->GetTargetDocument());
  const char* sourceType = QIRODocumentUtils::GetXType(context->GetSourceDocument());
  VELIResult result = kOk;
  // Stays true until the lump, shell or face branch takes the body. It is read only when the wire
  // and acorn branch does not run.
  bool noPath = true;
  // Opened after the null tests and before the first query about the body, so that every query and
  // path below falls between PreProcessBody and PostProcessBody.
  const BodyBracket bracket(source, body);

  int lumps = 0;
  source->GetNumberOfLumpsFromBody(body, lumps);
  if (lumps != 0) {
    // Real topology is preferred. The adapter to trimmed sheets is asked only when the topology
    // filter refuses this pair of document types.
    if (Gk_ImportMachine::filterForTplgy(target, sourceType)) {
      result = ImportSolidTopology(source, body, context);
      noPath = false;
    } else if (Gk_ImportMachine::adapterForTplgyToTrim(target, sourceType)) {
      result = ImportSolidAsTrimmedSheets(source, body, context,
                                          Gk_ImportMachine::flagForTplgyToTrimStitch(target, sourceType));
      noPath = false;
    }
  }

  int shells = 0;
  source->GetNumberOf2DShellsFromBody(body, shells);
  if (shells != 0 && Gk_ImportMachine::filterForTrim(target, sourceType)) {
    const int faces = QIROBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(source, body);
    const bool single = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ImportSingleFace2DShellAsTopology);
    const bool multiple = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ImportMultipleFaces2DShellAsTrim);
    // Equal counts are read as one face per shell. 4 shells with 4 faces become trimmed sheets
    // unless the single-face option asks for topology; 2 shells with 5 faces stay topology unless
    // the multiple-face option asks for sheets. More shells than faces goes to topology whatever
    // the options say.
    if ((shells == faces && !single) || (shells < faces && multiple)) {
      result = Import2DShellsAsTrimmedSheets(source, body, context,
                                             Gk_ImportMachine::flagForTrimStitch(target, sourceType));
    } else {
      result = Import2DShellTopology(source, body, context);
    }
    noPath = false;
  }

  // Only for bodies that report faces but neither lumps nor shells. A body whose lumps were
  // refused above does not come here.
  if (lumps == 0 && shells == 0) {
    int faces = 0;
    source->GetNumberOfFacesFromBody(body, faces);
    if (faces > 0) {
      result = ImportOtherTopology(source, body, context);
      noPath = false;
    }
  }

  int wires = 0;
  int acorns = 0;
  source->GetNumberOfWiresFromBody(body, wires);
  source->GetNumberOfAcornsFromBody(body, acorns);
  if ((wires != 0 && Gk_ImportMachine::filterForWire(target, sourceType)) ||
      (acorns != 0 && Gk_ImportMachine::filterForPoint(target, sourceType))) {
    result = ImportWiresAndAcorns(source, body, context);
  } else if (noPath) {
    // No branch took the body, for instance because its lumps were refused and it has no wires or
    // acorns. That is nothing to do, not a failure.
    result = kNothingToDo;
  }
  return result;
}

// The common part of the three topology paths, where kind picks the creator's entry point. The
// creator builds into its own cocoon, whose bodies are then appended to the importer's.
VELIResult QIROTorvBRepImporter::importTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                                                Gk_ImportContext* context, TopologyKind kind) {
  if (source == nullptr) return kFailure;
  delete creator_;
  // Cleared before the new creator is built: if that construction threw, creator_ would otherwise
  // still point at the deleted one and be deleted again later.
  creator_ = nullptr;
  creator_ = new QIROTorvBRepCreator(source, context, this);
  switch (kind) {
    case TopologyKind::Solid: creator_->CreateSolidBody(body); break;
    case TopologyKind::TwoDShells: creator_->Create2DShellBody(body); break;
    case TopologyKind::Faces: creator_->CreateBodyFromFaces(body); break;
  }
  Tv_CocoonTagHandle made = creator_->getCocoon();
  // Comes before the failure test, so the bodies that were made are kept even when the build is
  // reported as failed.
  if (made.IsValid() && cocoon_.IsValid()) cocoon_->appendBodies(made->getBodies());
  // A body lost to a failed kernel block is a failed body, not a success.
  if (creator_->BuildFailed()) {
    QIROWarningEvent::Fire(QIROString("1 body failed to create"));
    return kFailure;
  }
  return kOk;
}

VELIResult QIROTorvBRepImporter::ImportSolidTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                                                     Gk_ImportContext* context) {
  return importTopology(source, body, context, TopologyKind::Solid);
}

VELIResult QIROTorvBRepImporter::Import2DShellTopology(QIROBRepExporter* source,
                                                       const QIROIdentifier& body,
                                                       Gk_ImportContext* context) {
  return importTopology(source, body, context, TopologyKind::TwoDShells);
}

VELIResult QIROTorvBRepImporter::ImportOtherTopology(QIROBRepExporter* source, const QIROIdentifier& body,
                                                     Gk_ImportContext* context) {
  return importTopology(source, body, context, TopologyKind::Faces);
}

VELIResult QIROTorvBRepImporter::ImportWiresAndAcorns(QIROBRepExporter* source, const QIROIdentifier& body,
                                                      Gk_ImportContext* context) {
  if (source == nullptr) return kFailure;
  QIROAttributeExporter* attributes = nullptr;
  // If the source has no attribute exporter the pointer stays null, and AttachSourceObjects then
  // does nothing while the bodies are still taken.
  source->GetAttributeExporter(attributes);
  QIROTorvWireCreator creator(source, context, this);
  // Shared by the wire and the acorn result: an invalid cocoon is passed over, otherwise the
  // bodies are linked to their source before they join the importer's cocoon.
  const auto take = [&](const Tv_CocoonTagHandle& made) {
    if (!made.IsValid()) return;
    const QIRODynamicArray<Tv_BodyTag*> bodies = made->getBodies();
    AttachSourceObjects(body, attributes, bodies);
    if (cocoon_.IsValid()) cocoon_->appendBodies(bodies);
  };
  take(creator.CreateWireBodies(body));
  take(creator.CreateAcornBodies(body));
  return kOk;
}

// One source body can give several kernel bodies, and each of them gets the same native pointer.
// Where the source has no native pointer, no attribute is written.
void QIROTorvBRepImporter::AttachSourceObjects(const QIROIdentifier& body, QIROAttributeExporter* attributes,
                                               const QIRODynamicArray<Tv_BodyTag*>& bodies) {
  if (!body.IsValid() || attributes == nullptr) return;
  for (Tv_BodyTag* tag : bodies) {
    BODY* made = asEntity<BODY>(tag);
    if (made == nullptr) continue;
    void* native = nullptr;
    if (attributes->GetNativePointer(body, native) == kOk && native != nullptr) {
      QIROTorvBRepAttribTransfer::addNamedAttribute(made, "entity source", native);
    }
  }
}

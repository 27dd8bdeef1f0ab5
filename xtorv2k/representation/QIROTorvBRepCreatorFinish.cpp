// The body creator's second pass: geometry, attributes, layers, entity callbacks, events and
// progress of every entity its catalogues made, one entity at a time.
#include "representation/QIROTorvBRepCreator.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROConversionStageEvent.h"
#include "qirocommon/QIROStartTranslateEntityEvent.h"
#include "qiroovrel/QIRODocumentUtils.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qiroovrel/QIROIdentifierCastHandle.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepImporter.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_entitytag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY.h"
#include "veltorv/FACE.h"
#include "veltorv/LUMP.h"
#include "veltorv/entity_registry.h"
#include "veltorv/sg_pcurve.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/Gk_ImportMachine.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
// Bits of the product-ID and product-name options, one per entity kind. A value of 5 is 4 + 1 and
// copies for faces and vertices but not for edges.
constexpr int kFaceBit = 4;
constexpr int kEdgeBit = 2;
constexpr int kVertexBit = 1;

// What both passes read once at their start.
struct PassSettings {
  const char* target = nullptr;
  const char* source = nullptr;
  bool transferAttribute = false;
  int pid = 0;
  int pname = 0;
  bool transferLayer = false;
  bool defaultGeometry = false;
  // Stays -1 when there is no attribute exporter to ask for the body's layer.
  int bodyLayer = -1;
};

// Both passes call this once at their start, so the options are not looked up again for each
// entity and hold the same values throughout a pass.
PassSettings settingsOf(const Gk_ImportContext& context, QIROAttributeExporter* attributes,
                        const QIROIdentifier& body) {
  PassSettings settings;
  settings.target = QIRODocumentUtils::GetXType(context.GetTargetDocument());
  settings.source = QIRODocumentUtils::GetXType(context.GetSourceDocument());
  settings.transferAttribute = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  settings.pid = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePID);
  settings.pname = QIROOptionUtils::GetIntValue(Tv_OptionDoc::TransferAttributePName);
  settings.transferLayer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferLayer);
  settings.defaultGeometry = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter);
  if (attributes != nullptr) attributes->GetLayer(body, settings.bodyLayer);
  return settings;
}

// Fetched once per entity kind before the walk; the result is then applied to each entity of that
// kind.
Gk_ObsWraper callbackFor(const char* kind, const PassSettings& settings) {
  return Gk_ImportMachine::fetchCallbackForEntity(kind, settings.target, settings.source, false);
}

// The identifier of a made entity in the events: the entity, its B-rep type, no representation,
// the type text "ENTITY" and no cast.
QIROIdentifier madeIdentifier(ENTITY* entity, int type) {
  return QIROIdentifier(entity, type, nullptr, QIROString("ENTITY"), QIROIdentifierCastHandle());
}

// The attribute, product-ID and product-name copies of one entity.
void transfer(ENTITY* entity, const QIROIdentifier& source, QIROAttributeExporter* attributes,
              const PassSettings& settings, bool layer, int bit) {
  // The general attributes hang on a plain switch, while the two copies below are chosen per
  // entity kind by testing bit against the option.
  if (settings.transferAttribute) Tv_AttribTransfer::transferAttributes(entity, source, attributes, layer);
  if ((settings.pid & bit) != 0) Tv_AttribTransfer::transferPIDAttribute(entity, source, attributes);
  if ((settings.pname & bit) != 0) Tv_AttribTransfer::transferPNameAttribute(entity, source, attributes);
}

}  // namespace

// Visits the catalogues in an order the steps depend on: surfaces first, then parameter curves,
// loops, edge curves, projection and last the reversal of faces. It runs before the skeleton is
// built, so it works from the catalogues and not from bodies.
void QIROTorvBRepCreator::FinishFacesLoopsAndEdges(const QIROIdentifier& body) {
  if (exporter_ == nullptr || context_ == nullptr) return;
  const PassSettings settings = settingsOf(*context_, attributes_, body);
  const auto layer = [&](ENTITY* entity, const QIROIdentifier& source) {
    if (importer_ != nullptr && entity != nullptr) {
      importer_->AddEntityToLayer(entity, source, attributes_, asTag<Tv_EntityTag>(entity)->getBody(),
                                  settings.bodyLayer);
    }
  };

  // Faces.
  const int faceCount = faces_.GetMap().count();
  // The maximum is the catalogue's count, so a face the source lists twice counts once, and
  // counter reaches the maximum with the last entry.
  Tv_OptionDoc::ImportSurfacePhase.setMax(faceCount);
  QIROConversionStageEvent faceStage(QIROString("Face"), faceCount, 0.8, true);
  faceStage.Fire();
  const Gk_ObsWraper faceCallback = callbackFor("Face", settings);
  int counter = 0;
  faces_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle& key, const QIROItemHandle& item) {
    QIROTorvFacePair(key, item, &faces_).AttachGeometry();
    ENTITY* face = QIROTorvEntityCatalogue::EntityOf(item);
    transfer(face, source, attributes_, settings, settings.transferLayer, kFaceBit);
    layer(face, source);
    faceCallback.setEntityCallback(source.GetNativePointer(), face);
    QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(face, QIROBRepExporter::QIROBRepTypeFace));
    // Comes after the geometry, attributes, layer, callback and event of this face, so the
    // source's surface is let go as soon as the face is finished and not held for the whole pass.
    exporter_->ReleaseGeometry(source, QIROBRepExporter::QIROReleaseSurface);
    ++counter;
    Tv_OptionDoc::ImportSurfacePhase.setDone(counter);
    QIROStartTranslateEntityEvent::Fire(QIROString("Face"), QIROString("BRep"), counter);
  });
  faceStage.SetFinished();
  faceStage.Fire();

  // Parameter curves, on the default geometry route only.
  QIROGeometryExporter* geometry = nullptr;
  // The exporter is asked for its geometry exporter only when the option is on; otherwise this
  // step is skipped and the coedges get no source curves here. It follows the face pass, so that
  // refusals recorded there through RefuseSourcePcurves are known when the coedges attach theirs.
  if (settings.defaultGeometry && exporter_->GetGeometryExporter(geometry) == kOk && geometry != nullptr) {
    coedges_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle& key, const QIROItemHandle& item) {
      QIROTorvCoedgePair(key, item, &coedges_).AttachGeometry();
      exporter_->ReleaseGeometry(source, QIROBRepExporter::QIROReleasePCurve);
    });
  }
  Tv_OptionDoc::ImportSurfacePhase.setOver();

  // Loops.
  const Gk_ObsWraper loopCallback = callbackFor("Loop", settings);
  loops_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle& key, const QIROItemHandle& item) {
    QIROTorvLoopPair(key, item, &loops_).AttachGeometry();
    ENTITY* loop = QIROTorvEntityCatalogue::EntityOf(item);
    // Loops take the general attributes without layer. They have no bit among the constants above,
    // so no product ID or name is copied.
    if (settings.transferAttribute) Tv_AttribTransfer::transferAttributes(loop, source, attributes_, false);
    loopCallback.setEntityCallback(source.GetNativePointer(), loop);
    QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(loop, QIROBRepExporter::QIROBRepTypeLoop));
    exporter_->ReleaseGeometry(source, QIROBRepExporter::QIROReleaseLoop);
  });

  // Edges.
  const int edgeCount = edges_.GetMap().count();
  Tv_OptionDoc::ImportCurvePhase.setMax(edgeCount);
  QIROConversionStageEvent edgeStage(QIROString("Edge"), edgeCount, 0.2, true);
  edgeStage.Fire();
  const Gk_ObsWraper edgeCallback = callbackFor("Edge", settings);
  // The counter is shared with the face pass and has to start again, or edge progress would run on
  // from the number of faces.
  counter = 0;
  edges_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle& key, const QIROItemHandle& item) {
    QIROTorvEdgePair(key, item, &edges_).AttachGeometry();
    ENTITY* edge = QIROTorvEntityCatalogue::EntityOf(item);
    transfer(edge, source, attributes_, settings, settings.transferLayer, kEdgeBit);
    layer(edge, source);
    edgeCallback.setEntityCallback(source.GetNativePointer(), edge);
    QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(edge, QIROBRepExporter::QIROBRepTypeEdge));
    exporter_->ReleaseGeometry(source, QIROBRepExporter::QIROReleaseCurve);
    ++counter;
    Tv_OptionDoc::ImportCurvePhase.setDone(counter);
    QIROStartTranslateEntityEvent::Fire(QIROString("Edge"), QIROString("BRep"), counter);
  });
  edgeStage.SetFinished();
  edgeStage.Fire();
  // Needs the curves of all edges, so it stands after the whole edge walk. It also comes before
  // the reversal below and still falls inside the curve phase.
  ProjectPcurves();

  // Face orientation, once every face has its geometry.
  faces_.VisitEntries([&](const QIROIdentifier&, const KeyHandle& key, const QIROItemHandle& item) {
    QIROTorvFacePair(key, item, &faces_).Reverse();
  });
  Tv_OptionDoc::ImportCurvePhase.setOver();
}

// Inserting into the set tells whether the face is new, so a face refused twice is queued once and
// projected once.
void QIROTorvBRepCreator::RefuseSourcePcurves(FACE* face) {
  if (face != nullptr && refusedPcurves_.insert(face).second) toProject_.push_back(face);
}

void QIROTorvBRepCreator::ProjectPcurves() {
  // A face the kernel cannot project onto keeps what it has; the body healing sees it later.
  for (FACE* face : toProject_) sg_add_pcurves_to_entity(face, false);
  // Empties the queue but not refusedPcurves_, so TakesSourcePcurves goes on answering false for
  // these faces.
  toProject_.clear();
}

// Runs after the skeleton, when the lumps are recorded, the bodies are in the cocoon and the
// vertices can name the body they belong to. Unlike the first pass it attaches no geometry; it
// copies attributes and layers and informs callbacks and listeners.
void QIROTorvBRepCreator::FinishVerticesLumpsAndBodies(const QIROIdentifier& body) {
  if (context_ == nullptr) return;
  const PassSettings settings = settingsOf(*context_, attributes_, body);

  const Gk_ObsWraper vertexCallback = callbackFor("Vertex", settings);
  vertices_.VisitEntries([&](const QIROIdentifier& source, const KeyHandle&, const QIROItemHandle& item) {
    ENTITY* vertex = QIROTorvEntityCatalogue::EntityOf(item);
    // A vertex that sewing merged into another has handed its attributes on already.
    if (vertex != nullptr && live_entity(vertex) == nullptr) return;
    if (settings.transferAttribute) {
      Tv_AttribTransfer::transferAttributes(vertex, source, attributes_, settings.transferLayer);
    }
    // Fired before the product ID and name are copied, whereas for faces and edges the event
    // follows those copies. A listener should not expect them on the vertex yet.
    QIROEndTranslateEntityEvent::Fire(kOk, source, madeIdentifier(vertex, QIROBRepExporter::QIROBRepTypeVertex));
    if ((settings.pid & kVertexBit) != 0) Tv_AttribTransfer::transferPIDAttribute(vertex, source, attributes_);
    if ((settings.pname & kVertexBit) != 0) Tv_AttribTransfer::transferPNameAttribute(vertex, source, attributes_);
    if (importer_ != nullptr && vertex != nullptr) {
      importer_->AddEntityToLayer(vertex, source, attributes_, asTag<Tv_EntityTag>(vertex)->getBody(),
                                  settings.bodyLayer);
    }
    vertexCallback.setEntityCallback(source.GetNativePointer(), vertex);
  });

  const Gk_ObsWraper lumpCallback = callbackFor("Lump", settings);
  QIROIdentifier lumpId;
  LUMP* lump = nullptr;
  // The cursor belongs to the map and not to this loop, so it is set to the start before the walk.
  lumps_.setCursor(0);
  // Solid builds fill this map; for 2D shells and loose faces it has no entries from the build,
  // and the loop body does not run.
  while (lumps_.nextEntry(lumpId, lump)) {
    if (settings.transferAttribute) Tv_AttribTransfer::transferAttributes(lump, lumpId, attributes_, false);
    lumpCallback.setEntityCallback(lumpId.GetNativePointer(), lump);
  }

  const Gk_ObsWraper bodyCallback = callbackFor("TplgyBody", settings);
  Tv_CocoonTagHandle cocoon = GetCocoon();
  if (!cocoon.IsValid()) return;
  // All bodies in the cocoon are treated as products of the one source body. If loose faces ended
  // as three bodies, the three of them get its attributes, its layer handling, a callback and an
  // event.
  for (Tv_BodyTag* tag : cocoon->getBodies()) {
    BODY* made = asEntity<BODY>(tag);
    if (settings.transferAttribute) {
      Tv_AttribTransfer::transferAttributes(made, body, attributes_, settings.transferLayer);
    }
    // The body has no owning body to name, so null is passed, with -1 as the layer, the same value
    // bodyLayer holds when none was read.
    if (importer_ != nullptr) importer_->AddEntityToLayer(made, body, attributes_, nullptr, -1);
    bodyCallback.setEntityCallback(body.GetNativePointer(), made);
    QIROEndTranslateEntityEvent::Fire(kOk, body, madeIdentifier(made, QIROBRepExporter::QIROBRepTypeBody));
  }
}

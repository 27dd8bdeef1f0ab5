// The post-processing of an import: the document tag heals the bodies (in the calling thread, or
// on the kernel's pool when the translation runs multi-threaded), point sets are grouped, the
// unit factor is attached, the bodies and layers go to the kernel document and the summary is
// filled.
#include "representation/QIROTorvBRepImporter.h"

#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qirotorvbase/QIROTorvDocument.h"
#include "qirotorvbase/QIROTorvUnitUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "tplgy/tv_bodytag.h"
#include "tplgy/tv_doctag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "util/QIROTorvLayerIndex.h"
#include "util/QIROTorvMTPostProcessWork.h"
#include "util/QIROtvrepairutils.h"
#include "veltorv/BODY.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FileInfo.h"
#include "veltorv/VELGROUP.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/api_topology.h"
#include "veltorv/history.h"

using xtorv2k::detail::asTag;

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;

void addLayerGroups(const QIROTorvLayerIndex* index, ENTITY_LIST& list) {
  if (index == nullptr) return;
  for (VELGROUP* layer : index->getLayers()) list.add(layer);
}

// Every body and free vertex of the list gets the unit factor of the file that was read.
void attachUnitFactor(ENTITY_LIST& list) {
  if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AttachSrcFileUnitAsAttrib)) return;
  double unit = 0.0;
  if (!get_sending_system_unit(unit)) return;
  double factor = -1.0;
  if (GetUnitScaleFactor(unit, factor) != kOk) return;
  for (int i = 0; i < list.count(); ++i) {
    ENTITY* entity = list[i];
    if (entity == nullptr || (!is_BODY(entity) && !is_VERTEX(entity))) continue;
    QIROTorvBRepAttribTransfer::addNamedAttribute(entity, "ATTRIB_XTORV_CONVFACT", factor);
  }
}

bool isMultiThreaded(const QIROConverter* context) {
  return context != nullptr && context->IsOVRMultiThreadEnabled() && context->IsConverterUsingMultiThread();
}

}  // namespace

VELIResult QIROTorvBRepImporter::PostProcess() {
  if (documentTag_ == nullptr) return kFailure;
  QIROTorvDocument* document = documentTag_->GetBaseDoc();
  QIROConverter* context = document != nullptr ? document->GetTranslationContext() : nullptr;
  if (!isMultiThreaded(context)) {
    const VELIResult answer = documentTag_->PostProcess();
    if (document == nullptr) return answer;
    ENTITY_LIST list;
    finishEntities(documentTag_, list, true);
    if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBodyPostProcessMq5)) {
      QIROTvRepairUtils::MakeQIROTorvProductDataCallback(document, false);
    }
    FillSummary();
    return answer;
  }

  QIROTorvMTPostProcessWork& work = QIROTorvMTPostProcessWork::Instance();
  work.InitializeThreadWorkBase();
  const bool last = context->IsLastInstance();
  auto* item = new QIROTorvMTPostProcessWork::WorkItem();
  item->stream = get_default_stream(true);
  item->documentTag = documentTag_;
  item->importer = QIROHandle<QIROTorvBRepImporter>(this);
  documentTag_->SetAssemblyContext(context->GetAssemblyContext());
  work.Submit(item);
  ENTITY_LIST layers;
  addLayerGroups(layerIndex_, layers);
  document->AppendNativeEntityList(layers);
  if (document->GetTranslationContext() == nullptr || !last) return kOk;

  // The last instance finishes every document of the series; each importer fills its own
  // summary once, from its own document, and a document whose healing failed is reported.
  VELIResult answer = kOk;
  const QIRODynamicArray<QIROTorvMTPostProcessWork::WorkItem*> finished = work.Join();
  for (QIROTorvMTPostProcessWork::WorkItem* done : finished) {
    if (done->importer.IsValid()) {
      done->importer->FinishDocument(done->documentTag);
      if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::HealBodyPostProcessMq5) && done->documentTag != nullptr &&
          done->documentTag->GetBaseDoc() != nullptr) {
        QIROTvRepairUtils::MakeQIROTorvProductDataCallback(done->documentTag->GetBaseDoc(), false);
      }
      done->importer->FillSummary();
    }
    if (done->result.isFailure()) {
      QIROWarningEvent::Fire(QIROString("1 document failed to post-process"));
      answer &= done->result;
    }
  }
  // The series is over: the option changes are undone in the reverse order of making them, as
  // they are when each importer goes right after its own conversion. This importer made the
  // last ones; the items, newest first, let go of the others (the last reference to them, unless
  // the caller keeps them too).
  restoreOptionDoc();
  for (QIROTorvMTPostProcessWork::WorkItem* done : finished) QIROTorvMTPostProcessWork::Release(done);
  work.TerminateThreadWorkBase();
  return answer;
}

void QIROTorvBRepImporter::finishEntities(Tv_DocumentTag* tag, ENTITY_LIST& list, bool withLayerIndex) {
  QIROTorvDocument* document = tag != nullptr ? tag->GetBaseDoc() : nullptr;
  if (document == nullptr) return;
  tag->GetSolidEntityList(list);
  if (Tv_OptionDoc::PsetToPolyline != nullptr && !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::PsetToPolyline)) {
    QIROTvRepairUtils::groupPSET(list);
  }
  attachUnitFactor(list);
  if (withLayerIndex) addLayerGroups(layerIndex_, list);
  tag->GetLayerEntityList(list);
  tag->GetLayerFilterEntityList(list);
  document->AppendNativeEntityList(list);
}

VELIResult QIROTorvBRepImporter::FinishDocument(Tv_DocumentTag* documentTag) {
  if (documentTag == nullptr || documentTag->GetBaseDoc() == nullptr) return kOk;
  ENTITY_LIST list;
  finishEntities(documentTag, list, false);
  return kOk;
}

void QIROTorvBRepImporter::FillSummary() {
  QIROTorvDocument* document = documentTag_ != nullptr ? documentTag_->GetBaseDoc() : nullptr;
  if (document == nullptr) return;
  int solids = 0, sheets = 0, wires = 0, acorns = 0, freeSurfaces = 0, freeCurves = 0, freePoints = 0;
  const ENTITY_LIST* entities = document->GetNativeEntityList();
  for (int i = 0; entities != nullptr && i < entities->count(); ++i) {
    ENTITY* entity = (*entities)[i];
    if (entity == nullptr) continue;
    if (is_FACE(entity)) ++sheets;
    if (is_WIRE(entity) || is_EDGE(entity)) ++wires;
    if (is_VERTEX(entity)) ++acorns;
    if (!is_BODY(entity)) continue;
    auto* body = static_cast<BODY*>(entity);
    const Tv_BodyTag* tag = asTag<Tv_BodyTag>(body);
    // A body with faces is a solid only when it is closed; open ones are sheets, and a free
    // surface's sheet counts as a free surface.
    if (tag->isSolidBody()) {
      if (QIROTorvBRepAttribTransfer::IsFreeSurface(body)) {
        ++freeSurfaces;
      } else if (is_closed_solid_body(body) != 0) {
        ++solids;
      } else {
        ++sheets;
      }
    } else if (tag->isVertexBody()) {
      // Every vertex body is a wire body too: asked second, no acorn or free point would count.
      ++(QIROTorvBRepAttribTransfer::IsFreePoint(body) ? freePoints : acorns);
    } else if (tag->isWireBody()) {
      ++(QIROTorvBRepAttribTransfer::IsFreeCurve(body) ? freeCurves : wires);
    }
  }
  QIRODefaultImporterSummary* summary = nullptr;
  if (GetSummary(summary) != kOk || summary == nullptr) {
    InitializeQIROImporterSummary();
    if (GetSummary(summary) != kOk || summary == nullptr) return;
  }
  summary->AddItem(QIROString("Mixed Bodies"), 0);
  summary->AddItem(QIROString("Solid Bodies"), solids);
  summary->AddItem(QIROString("Sheet Bodies"), sheets);
  summary->AddItem(QIROString("Wire Bodies"), wires);
  summary->AddItem(QIROString("Acorn Bodies"), acorns);
  summary->AddItem(QIROString("Free Surfaces"), freeSurfaces);
  summary->AddItem(QIROString("Free Curves"), freeCurves);
  summary->AddItem(QIROString("Free Points"), freePoints);
}

// The second pass of the face and coedge pairs: surfaces, senses, parameter curves and the
// orientation check of faces.
#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvBRepImporter.h"
#include "representation/QIROTorvCoedgePair.h"
#include "representation/QIROTorvFacePair.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/api_face_ops.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;

bool hasGeometryExporter(QIROBRepExporter* exporter) {
  QIROGeometryExporter* geometry = nullptr;
  return exporter->GetGeometryExporter(geometry) == kOk && geometry != nullptr;
}

bool useDefaultGeometry() { return QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseDefaultGeomImporter); }

QIROTorvGeometryImporter* defaultImporter(const QIROTorvBRepCreator& creator) {
  const QIROTorvBRepImporter* importer = creator.GetImporter();
  return importer != nullptr ? importer->GetGeometryImporter() : nullptr;
}

}  // namespace

void QIROTorvFacePair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* face = static_cast<FACE*>(Entity());
  if (creator == nullptr || exporter == nullptr || face == nullptr) return;
  if (!hasGeometryExporter(exporter)) return;
  if (!useDefaultGeometry()) {
    const Gk_ImportContext* context = creator->GetImportContext();
    xtorv2k::detail::asTag<Tv_FaceTag>(face)->attachSurface(
        Source(), exporter, context != nullptr ? context->GetMorph() : QIROMorph3D());
  } else {
    QIROIdentifier surfaceId;
    QIROTorvGeometryImporter* importer = defaultImporter(*creator);
    SURFACE* surface = nullptr;
    if (exporter->GetSurfaceFromFace(Source(), surfaceId) == kOk && importer != nullptr &&
        importer->ConvertSurface(surfaceId, surface) == kOk && surface != nullptr) {
      face->set_geometry(surface);
      bool forward = false;
      const bool answered = exporter->IsFaceForward(Source(), forward) == kOk;
      face->set_sense(!answered || forward ? FORWARD : REVERSED);
    }
  }
  creator->ImportAliases(Source(), face);
}

void QIROTorvFacePair::Reverse() {
  QIROBRepExporter* exporter = GetExporter();
  auto* face = static_cast<FACE*>(Entity());
  if (GetCreator() == nullptr || exporter == nullptr) return;
  bool correct = true;
  if (exporter->IsFaceOrientationCorrect(Source(), correct) == kOk && face != nullptr && !correct) {
    api_reverse_face(face);
  }
}

void QIROTorvCoedgePair::AttachGeometry() {
  QIROTorvBRepCreator* creator = GetCreator();
  QIROBRepExporter* exporter = GetExporter();
  auto* coedge = static_cast<COEDGE*>(Entity());
  if (creator == nullptr || exporter == nullptr || coedge == nullptr) return;
  if (!hasGeometryExporter(exporter)) return;
  QIROTorvGeometryImporter* importer = defaultImporter(*creator);
  const LOOP* loop = coedge->loop();
  const FACE* face = loop != nullptr ? loop->face() : nullptr;
  SURFACE* surface = face != nullptr ? face->geometry() : nullptr;
  if (surface == nullptr) return;
  QIROIdentifier pcurveId;
  PCURVE* pcurve = nullptr;
  if (exporter->GetPCurveFromCoedge(Source(), pcurveId) == kOk && importer != nullptr) {
    importer->ConvertPCurve(pcurveId, *surface, pcurve);
    if (pcurve != nullptr) coedge->set_geometry(pcurve);
  }
}

// The second pass of the face and coedge pairs: surfaces, senses, parameter curves and the
// orientation check of faces.
#include <cmath>

#include "qirobase/QIROOptionUtils.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvBRepCreator.h"
#include "representation/QIROTorvBRepImporter.h"
#include "representation/QIROTorvCoedgePair.h"
#include "representation/QIROTorvFacePair.h"
#include "representation/QIROTorvGeometryImporter.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_pt3.h"
#include "veltorv/COEDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/surface.h"
#include "veltorv/api_face_ops.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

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

// Whether the source surface and the kernel surface made of its data name the same points by
// the same (u, v): the source's parameter curves are given in the source surface's own
// parameters, and only then do they lie where they should on the kernel surface. The default
// route builds analytic surfaces in the kernel's own parameterisation, which a source need not
// share (a cylinder's angle can run the other way), and a seam or pole edge would not show it,
// since both sides of a seam are the same points: so the surfaces are compared at points inside
// the source's span. A source that cannot evaluate its surface is taken at its word.
bool sameParameters(QIROGeometryExporter& geometry, const QIROIdentifier& surfaceId, const surface& made,
                    const QIROMorph3D& morph) {
  double u[2] = {0.0, 1.0};
  double v[2] = {0.0, 1.0};
  if (geometry.GetSurfaceSpan(surfaceId, u, v) != kOk || !std::isfinite(u[0]) || !std::isfinite(u[1]) ||
      !std::isfinite(v[0]) || !std::isfinite(v[1])) {
    u[0] = v[0] = 0.0;
    u[1] = v[1] = 1.0;
  }
  // Inside the span and off its diagonal, so that a swap of u and v shows as well.
  constexpr double kAt[3][2] = {{0.2, 0.3}, {0.7, 0.4}, {0.4, 0.8}};
  for (const auto& at : kAt) {
    const double a = u[0] + at[0] * (u[1] - u[0]);
    const double b = v[0] + at[1] * (v[1] - v[0]);
    double position[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
    if (geometry.GetSurfaceEvalAtParam(surfaceId, a, b, position, normal) != kOk) return true;
    Tv_Pt3 expected(QIROPoint3D(position[0], position[1], position[2]));
    expected.Transform(morph, false);
    const VELposition found = made.eval_position(VELpar_pos(a, b));
    const double gap = (found - static_cast<VELposition>(expected)).len();
    if (!(gap <= VELresfit)) return false;
  }
  return true;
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
      QIROGeometryExporter* geometry = nullptr;
      const Gk_ImportContext* context = creator->GetImportContext();
      if (exporter->GetGeometryExporter(geometry) == kOk && geometry != nullptr &&
          !sameParameters(*geometry, surfaceId, surface->equation(),
                          context != nullptr ? context->GetMorph() : QIROMorph3D())) {
        creator->RefuseSourcePcurves(face);
      }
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
  if (surface == nullptr || !creator->TakesSourcePcurves(face)) return;
  QIROIdentifier pcurveId;
  PCURVE* pcurve = nullptr;
  if (exporter->GetPCurveFromCoedge(Source(), pcurveId) == kOk && importer != nullptr) {
    importer->ConvertPCurve(pcurveId, *surface, pcurve);
    if (pcurve != nullptr) coedge->set_geometry(pcurve);
  }
}

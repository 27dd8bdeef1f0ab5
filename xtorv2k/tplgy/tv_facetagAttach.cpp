// The face's surface and parameter curves from a source face, for faces made by the import.
#include <algorithm>
#include <memory>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_BiLinMap.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvPCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "tplgy/tv_coedgetag.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_surfacetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/api_block.h"
#include "veltorv/api_face_ops.h"
#include "veltorv/extend_surface.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROBRepExporter.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
// The framework's surface types that matter here.
constexpr int kOffsetSurfaceType = 9;
constexpr int kBlendSurfaceType = 10;

// Every face of the process gets the next number; faces numbered on several threads at once
// may share one.
int faceIdCounter = 0;

}  // namespace

// Works on a copy and replaces surf only on success. The caller then owns the new surface and
// still owns the old one, which is neither changed nor freed here.
bool Tv_FaceTag::ExtendSurface(surface*& surf, VELpar_box& box) {
  if (surf == nullptr || surf->type() != spline_type_number || surf->periodic_u() || surf->periodic_v()) {
    return false;
  }
  const VELpar_box range = surf->param_range();
  // Both directions must hold the box for the surface to be left alone. With a u range of 0 to 1
  // and a box of 0.2 to 1.3, u fails the test and the extension goes ahead even if v fits.
  if ((range.u_range() >> box.u_range()) && (range.v_range() >> box.v_range())) return false;
  // Saved before box grows, because the final test asks only for what the face needs. In the
  // example above box becomes 0 to 1.3 in u, while asked stays 0.2 to 1.3.
  const VELpar_box asked = box;
  box |= range;
  std::unique_ptr<surface> copy(surf->copy_surf());
  VELpar_box extended = range;
  API_LOGGING_BEGIN
    extension_info uInfo;
    extension_info vInfo;
    extended = extend_surface(*copy, box, 1, &uInfo, &vInfo);
  API_LOGGING_END
  if (!result.ok()) extended = range;
  // A failed extension has been reset to the old range, which is already known not to hold asked,
  // so it leaves here too and the copy is freed.
  if (!((extended.u_range() >> asked.u_range()) && (extended.v_range() >> asked.v_range()))) return false;
  surf = copy.release();
  return true;
}

// Numbers the face, imports the surface, widens it if needed, then sets sense, mark and geometry.
// The sense, the blend mark and uvMap are set before the outcome of the import is examined, so
// they change even when no surface was made.
bool Tv_FaceTag::addSurface(const QIROIdentifier& faceId, QIROBRepExporter* exporter,
                            const QIROMorph3D& morph, Gk_SurfApproxInfoHandle*, Gk_BiLinMap* uvMap) {
  if (xtorv2k::detail::isNullTag(this) || !faceId.IsValid() || exporter == nullptr) return false;
  QIROGeometryExporter* geometry = nullptr;
  if (exporter->GetGeometryExporter(geometry) != kOk || geometry == nullptr) return false;
  FACE* face = getDef();
  // Comes after the argument checks, so a rejected call uses up no number.
  Tv_AttribTransfer::setID(face, faceIdCounter);
  ++faceIdCounter;

  QIROIdentifier surfaceId;
  exporter->GetSurfaceFromFace(faceId, surfaceId);
  double u[2] = {0.0, 0.0};
  double v[2] = {0.0, 0.0};
  // Without a span the importer gets a null one and the extension is skipped, since there is no
  // range to test the surface against.
  const bool hasSpan = exporter->GetFaceSpan(faceId, u, v) == kOk;
  bool forward = true;
  exporter->IsFaceForward(faceId, forward);

  QIROTorvSurfaceImporter importer(geometry, surfaceId, forward, hasSpan ? new Gk_Span(u, v) : nullptr,
                                   morph, VELresfit, 0);
  // The importer hands its surface over; both it and an extended copy are transient.
  std::unique_ptr<surface> made(importer.CreateSurface() == kOk ? importer.GetSurface() : nullptr);
  // This is the framework's type number, whereas made->type() is the kernel's. Both are needed
  // below: an offset surface can arrive as a kernel spline and must still be kept from extension.
  const int type = importer.GetSurfaceType();
  std::unique_ptr<surface> extended;
  if (made != nullptr && hasSpan && made->type() == spline_type_number && type != kOffsetSurfaceType) {
    VELpar_box box(VELinterval(u[0], u[1]), VELinterval(v[0], v[1]));
    surface* widened = made.get();
    // widened starts as the pointer made owns. It is handed to extended only when ExtendSurface
    // has put a new copy in it; otherwise two owners would free the same surface.
    if (ExtendSurface(widened, box)) extended.reset(widened);
  }
  if (uvMap != nullptr) *uvMap = importer.GetUVMap();
  // The sense comes from the importer's answer, not directly from the forward flag, which is only
  // an input to the import.
  face->set_sense(importer.IsSameSense() ? FORWARD : REVERSED, true);
  if (type == kBlendSurfaceType) Tv_AttribTransfer::setBlendSurfaceAttrib(face);
  if (QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AcceptBadData) && made == nullptr) {
    face->set_geometry(nullptr, true);
    return true;
  }
  Gk_ErrMgr::checkAbort();
  if (made == nullptr) {
    Gk_ErrMgr::doAssert("tv_facetag", 558);
    // Geometry the face already had is left in place here, so the result can be true although this
    // import made nothing.
    return face->geometry() != nullptr;
  }
  face->set_geometry(make_surface(extended != nullptr ? *extended : *made), true);
  if (extended != nullptr) {
    // The extension must not cost the face its soundness; the parameter curves are made anew
    // over whichever surface stays.
    ENTITY_LIST problems;
    // The original surface is put back only when the check itself ran and listed problems; a check
    // that fails to run keeps the extension.
    if (api_check_face(face, problems).ok() && problems.iteration_count() > 0) {
      face->set_geometry(make_surface(*made), true);
    }
    sg_rm_pcurves_from_entity(face, 0, 0, 1);
    sg_add_pcurves_to_entity(face, true);
  }
  return face->geometry() != nullptr;
}

bool Tv_FaceTag::attachSurface(const QIROIdentifier& faceId, QIROBRepExporter* exporter,
                               const QIROMorph3D& morph) {
  Gk_SurfApproxInfoHandle info;
  Gk_BiLinMap uvMap(Gk_LinMapExt(true), Gk_LinMapExt(false));
  if (!addSurface(faceId, exporter, morph, &info, &uvMap)) return false;
  FACE* face = getDef();
  // Needed although addSurface returned true: with AcceptBadData it does so for a face without a
  // surface, and getSurface would then give null below.
  if (face->geometry() == nullptr) return false;
  if (getSurface()->isAnalytic() &&
      !QIROOptionUtils::GetBoolValue(Tv_OptionDoc::AcceptPCurvesForAnalytics)) {
    return true;
  }
  // Both coedge lists are flattened loop by loop, so pairing relies on equal loop order and equal
  // counts per loop. With source loops of 4 and 2 coedges, index 4 is the first coedge of the
  // second loop.
  const QIRODynamicArray<Tv_CoedgeTag*> kernelCoedges = getCoedges();
  std::vector<QIROIdentifier> sourceCoedges;
  int loops = 0;
  exporter->GetNumberOfLoopsFromFace(faceId, loops);
  for (int i = 0; i < loops; ++i) {
    QIROIdentifier loop;
    exporter->GetLoopFromFace(faceId, i, loop);
    int coedges = 0;
    exporter->GetNumberOfCoedgesFromLoop(loop, coedges);
    for (int j = 0; j < coedges; ++j) {
      QIROIdentifier coedge;
      exporter->GetCoedgeFromLoop(loop, j, coedge);
      sourceCoedges.push_back(coedge);
    }
  }
  QIROGeometryExporter* geometry = nullptr;
  exporter->GetGeometryExporter(geometry);
  // The shorter list sets the limit; surplus coedges on either side get no parameter curve here.
  const int pairs = std::min(kernelCoedges.size(), static_cast<int>(sourceCoedges.size()));
  for (int k = 0; k < pairs; ++k) {
    const QIROIdentifier& source = sourceCoedges[static_cast<std::size_t>(k)];
    QIROIdentifier pcurveId;
    exporter->GetPCurveFromCoedge(source, pcurveId);
    Gk_Domain sourceDomain;
    exporter->GetCoedgeDomain(source, sourceDomain);
    // Rebuilt from the two ends so that the domain carries the FuzzKnot tolerance.
    const Gk_Domain domain(sourceDomain.low(), sourceDomain.high(), Gk_Def::FuzzKnot);
    // Skipping moves both lists on together, so a coedge without a source curve does not shift the
    // later pairs.
    if (!pcurveId.IsValid() || geometry == nullptr) continue;
    bool precise = true;
    exporter->IsPCurvePrecise(source, precise);
    // The source's parameter curves run with their coedges, as the kernel's do: they are taken
    // forward whether or not the source calls them precise.
    QIROTorvPCurveImporter pcurves(geometry, pcurveId,
                                   xtorv2k::detail::asEntity<COEDGE>(kernelCoedges[k]), uvMap,
                                   domain, true, info);
    // The outcome does not affect the return value, which reports only that the face has its
    // surface.
    pcurves.CreatePCurve();
  }
  return true;
}

/*
 * Builds a kernel face from one source face in two passes over its loops. The surface goes on
 * first, since the contours are seeded against the map and surface taken from it. Each source loop
 * is then seeded into a contour, and all of them are checked against the surface before any kernel
 * loop is made, so a face that must be refused has no loops yet. The contours point to the
 * Tv_TrimImportContext on the stack of seed and must not outlive that call.
 */
#include "stitch/tv_trimfacecntl.h"

#include <vector>

#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirocommon/QIROWarningEvent.h"
#include "qiroovrel/QIROEndTranslateEntityEvent.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_trimfacecntlContour.h"
#include "stitch/tv_trimfacecntlFit.h"
#include "tplgy/tv_facetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TORUS.h"
#include "veltorv/api_entity.h"
#include "xkern2k/Gk_ImportContext.h"
#include "xkern2k/QIROAttributeExporter.h"
#include "xkern2k/QIROBRepExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// What GetFaceCurvePreference answers when the source leaves it unanswered: the 3D curves, as the
// connector's own exporter answers.
constexpr int kUnansweredPreference = 2;

// Keeps the source loop's identifier beside its contour, because the attributes and the
// end-translate event need it once the kernel loop exists.
struct SeededContour {
  Tv_ContourCntl contour;
  QIROIdentifier loop;
};

}  // namespace

Tv_TrimFaceCntl::Tv_TrimFaceCntl(Gk_ImportContext* context) : importContext_(context) {
  if (importContext_ == nullptr) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("tv_trimfacecntl", __LINE__);
  }
}

// The tag pointers are copied, not the faces, so both controls refer to the same kernel face.
Tv_TrimFaceCntl::Tv_TrimFaceCntl(const Tv_TrimFaceCntl& other)
    : sheets_(other.sheets_), importContext_(other.importContext_) {}

Tv_TrimFaceCntl& Tv_TrimFaceCntl::operator=(const Tv_TrimFaceCntl& other) {
  sheets_ = other.sheets_;
  importContext_ = other.importContext_;
  return *this;
}

Tv_TrimFaceCntl::~Tv_TrimFaceCntl() { _torvCurveSourceEdgeMap.clear(); }

Tv_TrimImportContext Tv_TrimFaceCntl::addSurface(FACE* face, const QIROIdentifier& faceId,
                                                 QIROBRepExporter* exporter) {
  Gk_SurfApproxInfoHandle approximation;
  Gk_BiLinMap map;
  if (face != nullptr && importContext_ != nullptr) {
    asTag<Tv_FaceTag>(face)->addSurface(faceId, exporter, importContext_->GetMorph(), &approximation, &map);
  }
  // Answers 0 and 1 make the context prefer parameter curves. An exporter that leaves the value
  // alone, or a null exporter, leaves 2 here and the preference is false.
  int preference = kUnansweredPreference;
  if (exporter != nullptr) exporter->GetFaceCurvePreference(faceId, preference);
  if (face != nullptr && face->geometry() != nullptr) splineSurfaceCheck(face->geometry()->equation_for_update());
  Tv_SurfaceTag* surface = face != nullptr ? asTag<Tv_FaceTag>(face)->getSurface() : nullptr;
  return Tv_TrimImportContext(surface, map, approximation, importContext_, preference == 0 || preference == 1);
}

bool Tv_TrimFaceCntl::seed(const QIROIdentifier& faceId, QIROBRepExporter* exporter) {
  FACE* face = new FACE();
  if (face == nullptr) return false;
  face->set_sides(DOUBLE_SIDED, true);
  face->set_cont(BOTH_OUTSIDE, true);
  Tv_TrimImportContext context = addSurface(face, faceId, exporter);
  // Without a surface there is nothing to trim. The bare face is dropped here without a warning,
  // before any contour exists.
  if (face->geometry() == nullptr) {
    face->lose();
    return false;
  }
  const bool transfer = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::TransferAttribute);
  QIROAttributeExporter* attributes = nullptr;
  if (exporter != nullptr) exporter->GetAttributeExporter(attributes);

  // The count stays 0 without an exporter, so the loop below, which uses the exporter unchecked,
  // is not entered.
  int count = 0;
  if (exporter != nullptr) exporter->GetNumberOfLoopsFromFace(faceId, count);
  std::vector<SeededContour> contours;
  for (int i = 0; i < count; ++i) {
    Tv_ContourCntl contour(&context);
    QIROIdentifier loopId;
    exporter->GetLoopFromFace(faceId, i, loopId);
    if (contour.seed(loopId, exporter)) contours.push_back({contour, loopId});
  }

  // A loop whose curves lie off the face's surface cannot trim it: the face goes (with the
  // warning below) rather than come through with edges away from its surface or without that loop.
  bool offSurface = false;
  for (const SeededContour& seeded : contours) offSurface = offSurface || seeded.contour.liesOffSurface();
  if (offSurface) {
    // No kernel loop will take these curves, so the pieces are made their owners before the
    // contours are dropped.
    for (SeededContour& seeded : contours) seeded.contour.abandon();
    contours.clear();
  }

  LOOP* previous = nullptr;
  for (SeededContour& seeded : contours) {
    LOOP* loop = seeded.contour.makeLoop(face, exporter);
    // A contour that yields no loop leaves previous as it was, so the chain has no gap: if the
    // second of three fails, the first loop is followed by the third.
    if (loop == nullptr) continue;
    if (transfer) Tv_AttribTransfer::transferAttributes(loop, seeded.loop, attributes, false);
    QIROEndTranslateEntityEvent::Fire(VELIResult(0), seeded.loop,
                                      QIROIdentifier(loop, QIROBRepExporter::QIROBRepTypeLoop, nullptr,
                                                     QIROString("ENTITY"), QIROIdentifierCastHandle()));
    if (previous == nullptr) {
      face->set_loop(loop, true);
    } else {
      previous->set_next(loop, true);
    }
    previous = loop;
  }
  contours.clear();

  const int surfaceType = face->geometry()->identity(0);
  // A sphere or a torus closes on itself and can bound a face without loops; a face on another
  // surface needs at least one.
  if (!offSurface && (face->loop() != nullptr || surfaceType == SPHERE_TYPE || surfaceType == TORUS_TYPE)) {
    if (sheets_.isEmpty()) sheets_.append(asTag<Tv_FaceTag>(face));
    return true;
  }
  QIROWarningEvent::Fire(QIROString("Ignoring face with invalid loop"));
  api_delent(face);
  return false;
}

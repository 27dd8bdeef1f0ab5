// The face tag's parameter span, distance, loop insertion, trimming and sidedness.
#include "tplgy/tv_facetag.h"

#include <cmath>

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_domain.h"
#include "util/tv_pt2.h"
#include "util/tv_pt3.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/api_block.h"
#include "veltorv/face_box.h"
#include "veltorv/surface.h"
#include "veltorv/trim_face.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::isNullTag;

Tv_SurfaceTag* Tv_FaceTag::getSurface() const {
  if (isNullTag(this)) return nullptr;
  return asTag<Tv_SurfaceTag>(getDef()->geometry());
}

// The chain is searched first and changed only when the loop is new to it.
bool Tv_FaceTag::addLoop(Tv_LoopTag* loopTag) {
  if (isNullTag(this) || loopTag == nullptr) return true;
  FACE* face = getDef();
  LOOP* loop = asEntity<LOOP>(loopTag);
  // A loop already in the chain would close it into a ring.
  bool chained = false;
  xtorv2k::detail::walkChain(face->loop(), [](LOOP* l) { return l->next(); }, [&](LOOP* l) {
    chained = l == loop;
    return !chained;
  });
  if (chained) return true;
  // The old head must be linked before set_loop replaces it, or the loop would point to itself and
  // the rest of the chain would be lost. A chain A, B becomes loop, A, B. Whatever followed loop
  // before is no longer linked from it.
  loop->set_next(face->loop());
  face->set_loop(loop);
  return true;
}

Gk_Span Tv_FaceTag::getSpan() const {
  if (isNullTag(this)) return Gk_Span();
  FACE* face = getDef();
  const SURFACE* surfaceEntity = face->geometry();
  if (surfaceEntity == nullptr) return Gk_Span();
  VELpar_box box;
  API_LOGGING_BEGIN
    sg_get_face_par_box(face, box);
  // An unknown box counts as a failure even when the call succeeded, and the surface's range takes
  // its place.
  API_LOGGING_END
  if (!result.ok() || box.unknown()) box = surfaceEntity->equation().param_range();
  return Gk_Span(Tv_Domain(box.u_range()), Tv_Domain(box.v_range()));
}

// Since 0.0 is also the distance of a point on the surface, the return value alone does not show a
// failure.
double Tv_FaceTag::getDistance(const QIROPoint3D& p, QIROPoint2D* uvGuess, QIROPoint2D* uvOut) const {
  if (isNullTag(this)) return 0.0;
  const SURFACE* surfaceEntity = getDef()->geometry();
  if (surfaceEntity == nullptr) return 0.0;
  const surface& sf = surfaceEntity->equation();
  const VELposition point = Tv_Pt3(p);
  VELposition foot;
  VELpar_pos footUv;
  API_BEGIN
    VELpar_pos guess;
    if (uvGuess != nullptr) guess = Tv_Pt2(*uvGuess);
    // A false return is raised as a kernel error, so that it ends in the same failed result as an
    // error inside point_perp.
    if (!sf.point_perp(point, foot, nullptr, uvGuess != nullptr ? &guess : nullptr, &footUv)) {
      sys_error(veltorv::error_number(veltorv::ApiError::BadArgument));
    }
  API_END
  if (!result.ok()) return 0.0;
  // Reached only with a valid foot, so uvOut keeps the caller's value on each earlier return.
  if (uvOut != nullptr) *uvOut = Tv_Pt2(footUv);
  return (point - foot).len();
}

bool Tv_FaceTag::trim() {
  QIROOption* option = QIROInternalOptionManager::GetOption(QIROString(QIROOptionName::XTorv_TrimFace));
  bool wanted = false;
  // A missing option, one that cannot be read and one set to false all mean no trimming, and the
  // face is not touched.
  if (option == nullptr || option->GetValue(wanted) != 0 || !wanted) return false;
  if (isNullTag(this)) return false;
  FACE* face = getDef();
  API_BEGIN
    trim_face(face, "none");
  API_END
  return result.ok();
}

bool Tv_FaceTag::makeSingleSided() {
  if (isNullTag(this)) return false;
  FACE* face = getDef();
  // The block turns a kernel error raised by set_sides into a failed result, which becomes the
  // return value.
  API_BEGIN
    face->set_sides(SINGLE_SIDED, true);
  API_END
  return result.ok();
}

/*
 * Puts a face on a B-spline surface by changing the face in place. Both paths first limit the
 * surface to the face's parameter box. The generic one approximates a spline surface or else has
 * the kernel convert the face. The non-rational one keeps a surface that already fits, tries the
 * generic path, or wraps the surface in a law spline and sends that through the generic path. A
 * plain conversion leaves the caller's record as it was.
 */
#include "util/tv_surfaprx.h"

#include "qirogeometry/Gk_ApproxInfo.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/Gk_SurfApproxInfo.h"
#include "util/tv_span.h"
#include "veltorv/FACE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/accurate_bs3_approximation.h"
#include "veltorv/api_block.h"
#include "veltorv/convert_spline.h"
#include "veltorv/error_system.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/face_box.h"
#include "veltorv/law_spl_sur.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface_law.h"

namespace {

bool rational(bs3_surface bs) {
  return bs3_surface_rational_u(bs) != 0 || bs3_surface_rational_v(bs) != 0;
}

bool onSpline(const FACE* face) {
  return face != nullptr && face->geometry() != nullptr && is_SPLINE(face->geometry());
}

// The face's (u, v) box on its surface; an empty box when there is none.
VELpar_box faceBox(FACE* face) {
  VELpar_box box;
  if (face == nullptr || !sg_get_face_par_box(face, box)) return VELpar_box();
  return box;
}

// The face converted to splines by the kernel: the face itself, converted in place, or null
// when the conversion failed.
FACE* convertToSpline(FACE* face) {
  API_BEGIN
    convert_face(face);
  API_END
  return result.ok() ? face : nullptr;
}

Gk_SurfApproxInfoHandle record(const Gk_Span& first, const Gk_Span& second, double tolerance,
                               Gk_ApproxInfo::Form form) {
  return Gk_SurfApproxInfoHandle(
      new Gk_SurfApproxInfo(first, second, Gk_SurfApproxInfo::PCurvesNeeded, tolerance, form));
}

}  // namespace

Tv_SurfaceApproximator::Tv_SurfaceApproximator(FACE* face, const Gk_ApproxInfo* request)
    : face_(face), request_(request) {}

bool Tv_SurfaceApproximator::limitToFace() {
  const VELpar_box box = faceBox(face_);
  // Without a finite box the surface stays unlimited; both callers ignore the result and go on.
  if (face_ == nullptr || face_->geometry() == nullptr || !box.finite()) return false;
  face_->geometry()->equation_for_update().limit(box);
  return true;
}

FACE* Tv_SurfaceApproximator::bspline(const Gk_Span& span, Gk_SurfApproxInfoHandle* info) {
  if (request_ != nullptr && request_->getForm() == Gk_ApproxInfo::NonRational) {
    return bsplineNonrational(span, info);
  }
  return bsplineGeneric(span, info);
}

FACE* Tv_SurfaceApproximator::bsplineGeneric(const Gk_Span& span, Gk_SurfApproxInfoHandle* info) {
  if (face_ == nullptr || face_->geometry() == nullptr) return nullptr;
  limitToFace();
  // Without a request there is no tolerance to approximate to, so the face goes straight to the
  // conversion below.
  if (request_ != nullptr && onSpline(face_)) {
    bs3_surface approx = nullptr;
    const outcome made = api_accurate_bs3_approximation(face_, approx, request_->getTolerance());
    if (made.ok() && approx != nullptr) {
      const double fitol =
          static_cast<const spline&>(face_->geometry()->equation()).fitol();
      const spline replacement(bs3_surface_copy(approx));
      int err = 0;
      EXCEPTION_BEGIN
        face_->set_geometry(make_surface(replacement), true);
        // The old parameter curves describe the replaced surface, so they go before new ones are
        // computed.
        sg_rm_pcurves_from_entity(face_, 0, 0, 1);
        sg_add_pcurves_to_entity(face_, true);
      EXCEPTION_END(err)
      const Gk_ApproxInfo::Form form =
          rational(approx) ? Gk_ApproxInfo::AnyForm : Gk_ApproxInfo::NonRational;
      bs3_surface_delete(approx);
      // Raised only after approx is deleted, so that a failure in the block does not leak it.
      if (err != 0) sys_error(err);
      // The first span is measured again on the new surface; the second is the caller's.
      if (info != nullptr) *info = record(Tv_Span(faceBox(face_)), span, fitol, form);
      return face_;
    }
    bs3_surface_delete(approx);
  }
  return convertToSpline(face_);
}

void Tv_SurfaceApproximator::toLawSurface() {
  const VELpar_box box = faceBox(face_);
  const surface& limited = face_->geometry()->equation();
  const surface_law_data* data = new surface_law_data(limited, box.u_range(), box.v_range());
  const law* pointLaw = new surface_law(data);
  // Each object is let go only after the next one has been built on it: data after the law, the
  // law after the spline.
  data->remove();
  spline lawSpline(new law_spl_sur(pointLaw, box.u_range(), box.v_range(),
                                   request_->getTolerance(), 0, nullptr),
                   nullptr, request_->getTolerance());
  pointLaw->remove();
  face_->set_geometry(make_surface(lawSpline), true);
}

FACE* Tv_SurfaceApproximator::bsplineNonrational(const Gk_Span& span,
                                                 Gk_SurfApproxInfoHandle* info) {
  if (face_ == nullptr || request_ == nullptr || face_->geometry() == nullptr) return nullptr;
  limitToFace();
  double tol = request_->getTolerance();
  bool accepted = false;
  if (onSpline(face_)) {
    const spline& sp = static_cast<const spline&>(face_->geometry()->equation());
    if (sp.get_spl_sur().type() != exact_spl_sur::id()) {
      // The generic attempt stands only when it came out non-rational; otherwise it is undone.
      API_BEGIN
        FACE* made = bsplineGeneric(span, info);
        if (made != nullptr) face_ = made;
        if (info == nullptr || !info->IsValid() ||
            (*info)->getForm() != Gk_ApproxInfo::NonRational) {
          // Raising an error is what makes the block undo the attempt. A null info ends here too,
          // because the form can be read only from the record.
          sys_error(veltorv::error_number(veltorv::ApiError::Failed));
        }
      API_END
      accepted = result.ok();
      if (accepted) return face_;
    } else if (!rational(sp.sur(-1.0))) {
      // The surface is already an exact non-rational B-spline: nothing is approximated, and the
      // record carries VELresabs instead of the requested tolerance.
      tol = VELresabs;
      accepted = true;
    }
  }
  if (accepted) {
    if (info != nullptr) *info = record(span, span, tol, Gk_ApproxInfo::NonRational);
    return face_;
  }
  // Reached by a face on no spline, by an exact rational spline and after an undone attempt. The
  // wrapped surface is a spline, so bsplineGeneric takes its approximation branch.
  toLawSurface();
  return bsplineGeneric(span, info);
}

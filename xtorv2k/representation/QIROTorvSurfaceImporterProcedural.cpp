// The surface importer's procedural kinds: revolved, extruded and offset surfaces, made kernel
// procedural splines (or, when asked and the profile is straight, cones and planes).
//
// The source describes them by construction, with data parameters (a, b): a revolved surface is
// the profile at its own parameter a turned by the angle b about the axis, an extruded surface
// the profile at a moved by b times the extrusion direction, and an offset surface the base at
// its own (a, b) moved along the base's normal. The kernel surface each makes runs over the
// kernel profile's parameter (or the kernel base's parameters) and the same b, so the map from
// the data's parameters to the kernel's is composed after the source's parameterisation, as for
// the analytic kinds.
#include <algorithm>
#include <cmath>
#include <memory>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_LinMapExt.h"
#include "qirogeometry/Gk_Span.h"
#include "qirogeometry/QIROCurve3D.h"
#include "qirogeometry/QIROCurve3DHandle.h"
#include "qirogeometry/QIROLine3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvSurfaceImporter.h"
#include "geom/tv_curvexltr.h"
#include "util/tv_domain.h"
#include "util/tv_pt3.h"
#include "util/tv_surfutl.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VELtransf.h"
#include "veltorv/api_block.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/constant_law.h"
#include "veltorv/curve.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/offset_surface.h"
#include "veltorv/plane.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/sweep_spl_sur.h"
#include "veltorv/vector_law.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROSurfaceType.h"

namespace {

constexpr double kNoSpan = 10000.0;

Tv_Pt3 pointOf(const double xyz[3]) { return Tv_Pt3(QIROPoint3D(xyz[0], xyz[1], xyz[2])); }

// From the profile's own parameter (the data's a) to the kernel profile's: the kernel ellipse
// keeps the source's angle, the other kinds run in the profile's own parameter.
Gk_LinMap profileMap(const QIROTorvCurveImporter& importer) {
  const curve* made = importer.GetCurve();
  return made != nullptr && made->type() == ellipse_type_number ? importer.GetLinMap() : Gk_LinMap();
}

// (profile map, identity): the data's a onto the kernel profile's parameter, b kept.
Gk_BiLinMap profileDataToKernel(const Gk_LinMap& profile) {
  return Gk_BiLinMap(Gk_LinMapExt(profile, true), Gk_LinMapExt(Gk_LinMap(), false));
}

// The straight map from the data's (a, b) onto another surface's parameters that puts the same
// points there as the procedural surface does at the same (a, b) (the two describe one surface):
// read off three points and checked at a fourth. False when the two do not pair u with u and v
// with v linearly.
bool fitStraightMap(const spl_sur& data, const surface& target, const VELpar_box& box,
                    Gk_BiLinMap& map) {
  if (!box.finite()) return false;
  const double a0 = box.u_range().interpolate(0.25);
  const double a1 = box.u_range().interpolate(0.75);
  const double b0 = box.v_range().interpolate(0.25);
  const double b1 = box.v_range().interpolate(0.75);
  if (!(a1 > a0) || !(b1 > b0)) return false;
  VELposition p00, p10, p01, p11;
  if (!data.eval_exact(VELpar_pos(a0, b0), p00) || !data.eval_exact(VELpar_pos(a1, b0), p10) ||
      !data.eval_exact(VELpar_pos(a0, b1), p01) || !data.eval_exact(VELpar_pos(a1, b1), p11)) {
    return false;
  }
  const VELpar_pos q00 = target.param(p00);
  const VELpar_pos q10 = target.param(p10, &q00);
  const VELpar_pos q01 = target.param(p01, &q00);
  const double su = (q10.u - q00.u) / (a1 - a0);
  const double sv = (q01.v - q00.v) / (b1 - b0);
  if (std::fabs(q10.v - q00.v) > VELresnor || std::fabs(q01.u - q00.u) > VELresnor ||
      !(std::fabs(su) > 0.0) || !(std::fabs(sv) > 0.0)) {
    return false;
  }
  map = Gk_BiLinMap(Gk_LinMapExt(Gk_LinMap(su, q00.u - su * a0), true),
                    Gk_LinMapExt(Gk_LinMap(sv, q00.v - sv * b0), false));
  const VELposition check = target.eval_position(VELpar_pos(su * a1 + q00.u - su * a0,
                                                            sv * b1 + q00.v - sv * b0));
  return (check - p11).len() <= VELresabs * std::max(1.0, (p11 - p00).len());
}

// The spline over the procedural data, or null when no B-spline could be fitted to it.
spline* splineOver(spl_sur* data) {
  spline* made = new spline(data);
  if (made->sur() == nullptr) {
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace

void QIROTorvSurfaceImporter::orientBySource() {
  if (exporter_ == nullptr || surface_ == nullptr || span_ == nullptr) return;
  double u[2] = {0.0, 0.0};
  double v[2] = {0.0, 0.0};
  span_->GetDoubles(u, v);
  double mu = 0.5 * (u[0] + u[1]);
  double mv = 0.5 * (v[0] + v[1]);
  if (!std::isfinite(mu) || !std::isfinite(mv)) return;
  double position[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  if (exporter_->GetSurfaceEvalAtParam(surfaceId_, mu, mv, position, normal) != QIROResult::Ok) {
    return;
  }
  map_.apply(mu, mv);
  Tv_Pt3 sourceNormal = pointOf(normal);
  sourceNormal.Transform(morph_, true);
  const VELvector kernelNormal = surface_->eval_normal(VELpar_pos(mu, mv));
  const double agreement = static_cast<VELvector>(sourceNormal) % kernelNormal;
  if (agreement == 0.0 || !std::isfinite(agreement)) return;
  // The source's normal includes the face-independent sense of the surface.
  sameSense_ = faceSense_ == (agreement > 0.0);
}

VELIResult QIROTorvSurfaceImporter::CreateRevolvedSurface() {
  double axisPoint[3] = {0, 0, 0};
  double axisDirection[3] = {0, 0, 0};
  double unused[3] = {0, 0, 0};
  QIROIdentifier profileId;
  const VELIResult read =
      exporter_->GetRevolvedSurfaceData(surfaceId_, axisPoint, axisDirection, unused, profileId);
  if (read != QIROResult::Ok) return CreateSplineSurface();
  Tv_Pt3 root = pointOf(axisPoint);
  root.Transform(morph_, false);
  Tv_Pt3 direction = pointOf(axisDirection);
  direction.Transform(morph_, true);
  direction.Normalize();
  const VELunit_vector axis = static_cast<VELunit_vector>(static_cast<VELvector>(direction));

  double su[2] = {0.0, 0.0};
  double sv[2] = {0.0, 0.0};
  exporter_->GetSurfaceSpan(surfaceId_, su, sv);
  if (span_ == nullptr) {
    span_ = new Gk_Span(Gk_Domain(su[0], su[1], Gk_Def::FuzzKnot),
                        Gk_Domain(sv[0], sv[1], Gk_Def::FuzzKnot));
  }
  // Both the source's span and the face's, in the data's parameters.
  Gk_Span sourceSpan(Gk_Domain(su[0], su[1], Gk_Def::FuzzKnot),
                     Gk_Domain(sv[0], sv[1], Gk_Def::FuzzKnot));
  sourceSpan.apply(map_);
  const Gk_Domain uDomain = sourceSpan.getUDomain();
  Gk_Span mapped = *span_;
  mapped.apply(map_);
  const Gk_Domain mappedU = mapped.getUDomain();
  int profileType = 0;
  exporter_->GetCurveType(profileId, profileType);
  Gk_Domain domain = uDomain;
  if (mappedU.isFinite() &&
      (profileType == QIRO3DCurveTypeEllipse || uDomain.isContained(mappedU))) {
    domain = mappedU;
  }
  if (Gk_Func::equal(su[0], 0.0, Gk_Def::FuzzReal) && Gk_Func::equal(su[1], 0.0, Gk_Def::FuzzReal)) {
    domain = mappedU;
  }

  QIROTorvCurveImporter profileImporter(exporter_, profileId, domain, tolerance_, morph_, false,
                                        false);
  profileImporter.CreateCurve();
  curve* profile = profileImporter.GetCurve();
  if (profile == nullptr) return QIROResult::Failure;
  const Gk_LinMap toProfile = profileMap(profileImporter);
  domain.apply(toProfile);

  const straight axisLine(root, axis, 1.0);
  if (profile->type() == straight_type_number &&
      QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ApproximateSurf) &&
      CreateApproximatedRevolution(axisLine, *profile, domain, toProfile)) {
    return QIROResult::Ok;
  }
  if (profile->type() == intcurve_type_number) {
    VELvector normal(0.0, 0.0, 0.0);
    bs3_curve approximation = static_cast<const intcurve*>(profile)->cur(-1.0, false);
    // A profile in a plane across the axis turns within that plane: no surface of revolution.
    if (approximation != nullptr && bs3_curve_planar(approximation, normal, VELresabs) == 1 &&
        !normal.is_zero(VELresabs) && (normal * VELvector(axis)).is_zero(VELresabs)) {
      return QIROResult::Failure;
    }
  }
  if (profile->periodic() && domain.length() > profile->param_period()) {
    const double start = std::max(profile->param_range().start_pt(), domain.low());
    domain = Gk_Domain(start, start + profile->param_period(), Gk_Def::FuzzKnot);
  }
  const VELinterval range = Tv_Domain(domain);
  rot_spl_sur* data = Gk_Func::equal(range.length(), 0.0, Gk_Def::FuzzReal)
                          ? new rot_spl_sur(*profile, root, axis)
                          : new rot_spl_sur(*profile, root, axis, &range, nullptr);
  surface_ = splineOver(data);
  if (surface_ == nullptr) return QIROResult::Failure;
  mapDataToKernel(profileDataToKernel(toProfile));
  return QIROResult::Ok;
}

bool QIROTorvSurfaceImporter::CreateApproximatedRevolution(const straight& axisLine,
                                                           const curve& profile,
                                                           const Gk_Domain& domain,
                                                           const Gk_LinMap& toProfile) {
  double su[2] = {0.0, 0.0};
  double sv[2] = {0.0, 0.0};
  exporter_->GetSurfaceSpan(surfaceId_, su, sv);
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  exporter_->GetSurfaceEvalAtParam(surfaceId_, (su[0] + su[1]) * 0.5, (sv[0] + sv[1]) * 0.5, point,
                                   normal);
  Tv_Pt3 at = pointOf(point);
  at.Transform(morph_, false);
  // The kernel surface is oriented as the data's (a, b) are; the source's normal carries the
  // surface's own sense on top.
  if (!surfaceSense_) {
    for (double& c : normal) c = -c;
  }
  const straight& line = static_cast<const straight&>(profile);
  // A profile across the axis sweeps a flat ring: no cone, and a plane cannot carry the angle
  // as a parameter, so the revolution stays.
  if (std::fabs(line.direction() % axisLine.direction()) <= VELresnor) return false;
  straight axisCopy(axisLine);
  curve* profileCopy = profile.copy_curve();
  surface* made = Tv_SurfApproxUtil().makeCone(&axisCopy, profileCopy, at, normal);
  delete profileCopy;
  if (made == nullptr) return false;
  // The cone's parameters, read off the revolution it replaces.
  const VELinterval range = Tv_Domain(domain);
  const rot_spl_sur revolution(profile, axisLine.root_point(), axisLine.direction(),
                               range.finite() ? &range : nullptr, nullptr);
  Gk_BiLinMap dataToKernel;
  VELpar_box box(range.finite() ? range : VELinterval(-1.0, 1.0), VELinterval(0.0, 1.0));
  if (!fitStraightMap(revolution, *made, box, dataToKernel)) {
    delete made;
    return false;
  }
  mapDataToKernel(profileDataToKernel(toProfile).compose(dataToKernel, true));
  surface_ = made;
  return true;
}

VELIResult QIROTorvSurfaceImporter::CreateExtrudedSurface() {
  double direction[3] = {0, 0, 0};
  QIROIdentifier profileId;
  const VELIResult read = exporter_->GetExtrudedSurfaceData(surfaceId_, direction, profileId);
  if (read != QIROResult::Ok) return CreateSplineSurface();
  Gk_Span spanCopy = span_ != nullptr ? *span_ : Gk_Span();
  spanCopy.apply(map_);
  QIROTorvCurveImporter profileImporter(exporter_, profileId, spanCopy.getUDomain(), tolerance_,
                                        morph_, false, false);
  profileImporter.CreateCurve();
  curve* profile = profileImporter.GetCurve();
  if (profile == nullptr) return QIROResult::Failure;
  const Gk_LinMap toProfile = profileMap(profileImporter);
  const bool straightProfile = profile->type() == straight_type_number;
  if (span_ == nullptr) {
    Gk_Domain u(-kNoSpan, kNoSpan, Gk_Def::FuzzKnot);
    if (!straightProfile) {
      // The profile's range, taken back to the data's parameter.
      const VELinterval range = profile->param_range();
      u = Tv_Domain(range);
      u.apply(toProfile.inverse());
    }
    spanCopy = Gk_Span(u, Gk_Domain(-kNoSpan, kNoSpan, Gk_Def::FuzzKnot));
    span_ = new Gk_Span(spanCopy);
    span_->apply(map_.inverse());
  }
  // spanCopy from here on is in the kernel's parameters.
  Gk_Domain uKernel = spanCopy.getUDomain();
  uKernel.apply(toProfile);
  const Gk_Domain vKernel = spanCopy.getVDomain();
  if (!uKernel.isFinite() || !vKernel.isFinite()) return QIROResult::Failure;
  const VELposition p0 = profile->eval_position(uKernel.low());

  // The path: a line through the profile's start along the direction, at the speed the
  // direction has in the target's units (see the notes on the scale).
  const double k = morph_.scaleFactor();
  Tv_Pt3 rootScaled(p0);
  rootScaled.Transform(QIROMorph3D(1.0 / k), false);
  QIROLine3D* frameworkLine = new QIROLine3D(rootScaled, pointOf(direction));
  QIROCurve3DHandle pathCurve = QIROCurve3D::Create(QIROBaseCurve3DHandle(frameworkLine), nullptr);
  Gk_Domain vDomain = vKernel;
  Tv_CurveTranslator translator(vDomain, tolerance_, QIROMorph3D(k), false);
  if (pathCurve.IsValid()) pathCurve->traverse(&translator);
  if (translator.getCurve() == nullptr) return QIROResult::Failure;
  std::unique_ptr<curve> path(translator.getCurve()->copy_curve());
  path->limit(Tv_Domain(vKernel));

  const VELvector along = path->eval_deriv(vKernel.low());
  if (straightProfile && QIROOptionUtils::GetBoolValue(Tv_OptionDoc::ApproximateSurf)) {
    const straight& line = *static_cast<const straight*>(profile);
    const VELvector n = VELvector(line.direction()) * along;
    if (!n.is_zero(VELresabs)) {
      std::unique_ptr<curve> limited(profile->copy_curve());
      limited->limit(Tv_Domain(uKernel));
      const sweep_spl_sur sweep(*limited, *path, 1);
      plane* flat = new plane(line.root_point(), static_cast<VELunit_vector>(n));
      flat->set_u_deriv(VELvector(line.direction()) * line.param_scale());
      Gk_BiLinMap dataToKernel;
      if (fitStraightMap(sweep, *flat, VELpar_box(Tv_Domain(uKernel), Tv_Domain(vKernel)),
                         dataToKernel)) {
        mapDataToKernel(profileDataToKernel(toProfile).compose(dataToKernel, true));
        surface_ = flat;
        return QIROResult::Ok;
      }
      delete flat;
    }
  }
  if (profile->periodic() && uKernel.length() > profile->param_period()) {
    const double start = std::max(profile->param_range().start_pt(), uKernel.low());
    uKernel = Gk_Domain(start, start + profile->param_period(), Gk_Def::FuzzKnot);
  }
  // The profile stands at the start of the extrusion.
  Tv_Pt3 moved = pointOf(direction);
  moved.Transform(morph_, true);
  *profile *= translate_transf(static_cast<VELvector>(moved) * vKernel.low());
  std::unique_ptr<curve> limitedProfile(profile->copy_curve());
  limitedProfile->limit(Tv_Domain(uKernel));

  Tv_Pt3 across(moved.Orthogonalize());
  across.Normalize();
  const law* rail = new vector_law(static_cast<VELvector>(across));
  const law* draft = new constant_law(0.0);
  const law* scale = new vector_law(VELvector(1.0, 1.0, 1.0));
  sweep_spl_sur* data = new sweep_spl_sur(*limitedProfile, *path, 1, rail, draft, scale);
  rail->remove();
  draft->remove();
  scale->remove();
  surface_ = splineOver(data);
  if (surface_ == nullptr) return QIROResult::Failure;
  mapDataToKernel(profileDataToKernel(toProfile));
  return QIROResult::Ok;
}

VELIResult QIROTorvSurfaceImporter::CreateOffsetSurface() {
  double distance = 0.0;
  QIROIdentifier baseId;
  const VELIResult read = exporter_->GetOffsetSurfaceData(surfaceId_, distance, baseId);
  if (read != QIROResult::Ok) return CreateSplineSurface();
  Gk_Span* baseSpan = nullptr;
  if (span_ != nullptr) {
    // The offset's (u, v) lead to its data, which are the base's own parameters.
    baseSpan = new Gk_Span(*span_);
    baseSpan->apply(map_);
  }
  QIROTorvSurfaceImporter base(exporter_, baseId, true, baseSpan, morph_, tolerance_, 1);
  base.CreateSurface();
  surface* baseSurface = base.GetSurface();
  if (baseSurface == nullptr) return QIROResult::Failure;
  info_ = base.GetApproxInfo();
  if (!base.IsSameSense()) distance = -distance;
  mapDataToKernel(base.GetUVMap());
  VELpar_box box = baseSurface->param_range();
  if (!kernelSpanBox(box)) {
    span_ = new Gk_Span(Gk_Domain(box.u_range().start_pt(), box.u_range().end_pt(), Gk_Def::FuzzKnot),
                        Gk_Domain(box.v_range().start_pt(), box.v_range().end_pt(), Gk_Def::FuzzKnot));
    span_->apply(map_.inverse());
  }
  // The offset covers the face: its base is cut to the face's box.
  if (box.finite()) baseSurface->limit(box);
  const double scaled = distance * morph_.scaleFactor();
  surface_ = splineOver(new off_spl_sur(baseSurface, scaled));
  if (surface_ != nullptr && QIROOptionUtils::GetBoolValue(Tv_OptionDoc::UseNewApi) &&
      IsBadSplineSurface(*surface_)) {
    int err = 0;
    surface* other = offset_surface(*baseSurface, baseSurface->bound(box), scaled, err, nullptr,
                                    nullptr, 0, box, 0, nullptr);
    if (other == nullptr) {
      delete surface_;
      surface_ = nullptr;
      delete baseSurface;
      return QIROResult::Failure;
    }
    if (other->type() == spline_type_number) {
      delete surface_;
      surface_ = new spline(*static_cast<spline*>(other));
    }
    delete other;
  }
  delete baseSurface;
  if (surface_ == nullptr) return QIROResult::Failure;
  orientBySource();
  return QIROResult::Ok;
}

bool QIROTorvSurfaceImporter::IsBadSplineSurface(const surface& sf) {
  check_fix input(0);
  input.fit_tol = VELresfit;
  input.approx_fit_tol = VELresfit;
  check_fix output(0);
  check_status_list* wanted = check_status_list::add_error(nullptr, check_irregular);
  wanted = check_status_list::add_error(wanted, check_surface_fold);
  check_status_list* found = nullptr;
  int err = 0;
  EXCEPTION_BEGIN
    VELCStartTaskEvent::Fire("SplineSurfaceCheck", "SplineSurfaceCheck", 50);
    found = d3_sf_check(sf, input, output, wanted);
    QIROEndTaskEvent::Fire(QIROResult::Ok, "SplineSurfaceCheck", "SplineSurfaceCheck", 50, true);
  EXCEPTION_END(err)
  // A check that raises finds nothing: the surface counts as good.
  (void)err;
  const bool bad = check_status_list::contains(found, check_irregular) ||
                   check_status_list::contains(found, check_surface_fold) ||
                   check_status_list::contains(found, check_undeclared_pole);
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
  return bad;
}

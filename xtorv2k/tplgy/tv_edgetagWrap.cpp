// The edge's curve handed out as a framework curve.
#include "tplgy/tv_edgetag.h"

#include "geom/tv_curve.h"
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/QIROCurve3D.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"
#include "veltorv/DEGENERATE.h"
#include "veltorv/EDGE.h"

using xtorv2k::detail::asTag;

namespace {

// The framework curve over the edge's curve, or an empty handle when there is nothing to wrap.
QIROCurve3DHandle wrapCurve(const Tv_EdgeTag* edge, const EDGE* def, bool withSenseMap) {
  CURVE* curve = def->geometry();
  if (curve == nullptr || is_DEGENERATE(curve)) return QIROCurve3DHandle();
  const bool forward = def->sense() == FORWARD;
  // The wrapper works in the curve's own parameter, so a reversed edge's range is turned back.
  const Gk_Domain edgeDomain = edge->getDomain();
  const Gk_Domain curveDomain = forward ? edgeDomain : -edgeDomain;
  QIROBaseCurve3DHandle base(new Tv_BaseCurve(asTag<Tv_CurveTag>(curve), curveDomain));
  if (!withSenseMap) return QIROCurve3D::Create(base, nullptr);
  const Gk_LinMap map = forward ? Gk_LinMap(1.0, 0.0) : Gk_LinMap(-1.0, 0.0, true, true);
  return QIROCurve3D::Create(base, &map);
}

}  // namespace

QIROCurve3DHandle Tv_EdgeTag::wrappedCurve() const { return wrapCurve(this, getDef(), true); }

QIROCurve3DHandle Tv_EdgeTag::GetCurve() const { return wrapCurve(this, getDef(), false); }

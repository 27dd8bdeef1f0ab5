// The edge tag's geometry: its curve, parameter domain and the distance of a point from its curve.
#include "tplgy/tv_edgetag.h"

#include <cmath>
#include <limits>

#include "qirobase/Gk_ErrMgr.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_domain.h"
#include "util/tv_pt3.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/api_block.h"
#include "veltorv/curve.h"

using xtorv2k::detail::asTag;

Tv_CurveTag* Tv_EdgeTag::getCurve() const { return asTag<Tv_CurveTag>(getDef()->geometry()); }

Gk_Domain Tv_EdgeTag::getDomain() const {
  // Declared outside the block because the failure branch and the return both need it; a failed
  // query is overwritten with a fresh default interval.
  VELinterval range;
  const EDGE* def = getDef();
  API_BEGIN
    range = def->param_range();
  API_END
  if (!result.ok()) range = VELinterval();
  return Tv_Domain(range);
}

double Tv_EdgeTag::getDistance(const QIROPoint3D& p) const {
  const CURVE* curve = getDef()->geometry();
  if (curve == nullptr) return 0.0;
  const VELposition point = Tv_Pt3(p);
  VELposition foot;
  // NaN marks a failed projection, so it cannot be mistaken for the 0.0 of an edge without curve.
  // Ordered comparisons with NaN are false, so a caller's test such as d <= tolerance does not
  // pass.
  if (!curve->equation().point_perp(point, foot)) return std::numeric_limits<double>::quiet_NaN();
  return (point - foot).len();
}

void Tv_EdgeTag::dump(QIROStreamFormatter& /*formatter*/) const {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_edgetag", 889);
}

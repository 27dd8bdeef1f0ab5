// The coedge tag's parameter range and the repairs of its parameter curve.
#include "tplgy/tv_coedgetag.h"

#include <memory>

#include "qirobase/Gk_ErrMgr.h"
#include "tplgy/tv_edgetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/TCOEDGE.h"
#include "veltorv/api_simplify_pcurve.h"
#include "veltorv/curve.h"
#include "veltorv/pcurve.h"

namespace {

// The PCURVE is tested first, as its equation can only be asked for when there is one.
bool hasBSplinePcurve(const COEDGE* coedge) {
  const PCURVE* pc = coedge->geometry();
  return pc != nullptr && pc->equation().cur() != nullptr;
}

}  // namespace

Gk_Domain Tv_CoedgeTag::getDomain() const {
  const Tv_EdgeTag* edge = getEdge();
  const Gk_Domain domain = edge != nullptr ? edge->getDomain() : Gk_Domain();
  // Parameter t on the edge is -t on a reversed coedge. Without an edge the default domain is
  // used.
  return isForward() ? domain : -domain;
}

bool Tv_CoedgeTag::simplifyPCurve(double tolerance) {
  COEDGE* coedge = getDef();
  if (!hasBSplinePcurve(coedge)) return false;
  const PCURVE* before = coedge->geometry();
  const outcome result = api_simplify_pcurve(coedge, tolerance, nullptr);
  // Success alone is not enough, since the kernel may succeed without replacing anything. The old
  // pointer is only compared, never followed, because the call may have removed that PCURVE.
  return result.ok() && coedge->geometry() != before;
}

void Tv_CoedgeTag::fixHullDistance() {
  COEDGE* coedge = getDef();
  if (!hasBSplinePcurve(coedge)) return;
  PCURVE* pc = coedge->geometry();
  // A tolerant coedge is checked against its own 3D curve alone; without one its parameter curve
  // stays as it is.
  if (is_TCOEDGE(coedge)) {
    const CURVE* own = static_cast<const TCOEDGE*>(coedge)->get_3D_curve();
    if (own != nullptr) pc->equation_for_update().check_hull_curve_enclosure(&own->equation(), nullptr, 0.0, 0);
    return;
  }
  const EDGE* edge = coedge->edge();
  const CURVE* curveEntity = edge != nullptr ? edge->geometry() : nullptr;
  if (curveEntity == nullptr) return;
  // The coedge's sense is relative to the edge, and the edge's sense is relative to its curve. Two
  // equal senses cancel: a reversed coedge on a reversed edge runs along the curve. Only unequal
  // senses need the reversed copy, and the edge's curve itself must not be negated, because other
  // edges can share it.
  if (coedge->sense() != edge->sense()) {
    // The parameter curve runs against the edge's curve: check against a reversed copy of the
    // equation, which goes again on every path.
    std::unique_ptr<curve> reversed(curveEntity->equation().copy_curve());
    reversed->negate();
    pc->equation_for_update().check_hull_curve_enclosure(reversed.get(), nullptr, 0.0, 0);
  } else {
    pc->equation_for_update().check_hull_curve_enclosure(&curveEntity->equation(), nullptr, 0.0, 0);
  }
}

void Tv_CoedgeTag::dump(QIROStreamFormatter& /*formatter*/) const {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_coedgetag", 90);
}

#pragma once
// The curve tag's evaluation (Tv_CurveTag::eval), inline for the tag and for the curve wrapper
// that forwards to it: the wrapper's call is the framework's most frequent curve query, and one
// call less through the tag is a fair share of what reading a point costs.
#include "qirobase/QIROPoint3D.h"
#include "qirogeometry/QIROCurveDerivatives3D.h"
#include "tplgy/tv_curvetag.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"
#include "veltorv/VELposition.h"
#include "veltorv/api_block.h"
#include "veltorv/curve.h"

namespace xtorv2k::detail {

// The point with k >= 1 derivatives, written into point and derivs (out of line: the usual call,
// the point alone, keeps few registers to save).
void evalCurveWithDerivatives(const curve& eq, double t, int k, QIROCurveDerivatives3D& derivs, QIROPoint3D& point);

// Named as the tag's member: its API block goes by the function's name (the test hooks that fail
// the blocks of a named function see "eval" either way).
[[gnu::always_inline]] inline QIROPoint3D eval(const Tv_CurveTag* tag, double t, QIROCurveDerivatives3D* derivs) {
  // One object returned on every path, written in place: the origin unless evaluated.
  QIROPoint3D point;
  if (isNullTag(tag)) return point;
  const curve& eq = asEntity<CURVE>(tag)->equation();
  const int k = derivs == nullptr ? 0 : derivs->size() - 1;
  if (k >= 1) {
    evalCurveWithDerivatives(eq, t, k, *derivs, point);
    return point;
  }
  API_BEGIN
    const VELposition pos = eq.eval_position(t, false, false);
    point[0] = pos.x();
    point[1] = pos.y();
    point[2] = pos.z();
  API_END
  if (!result.ok()) {
    point = QIROPoint3D();
  } else if (derivs != nullptr && k == 0) {
    (*derivs)[0] = point;
  }
  return point;
}

}  // namespace xtorv2k::detail

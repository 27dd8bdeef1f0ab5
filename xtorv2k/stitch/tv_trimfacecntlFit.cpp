/*
 * Rebuilds a 3D B-spline from a parameter curve on a surface and joins the two into a par_int_cur,
 * next to helpers that repair trimming curves, curve ends and surfaces. rebuildCurveFromPCurve
 * fills a Tv_PCurveRebuild: it first tries to take a parameter line of the surface and otherwise
 * interpolates sampled points, one knot span at a time. The record also holds the surface patch in
 * which the curve starts, which the evaluator reads to choose a side at surface discontinuities.
 * makeParIntCur comes last, since it takes the 3D curve out of the record. The rebuilt curve
 * follows the parameter curve's direction and range, so that one parameter can address both.
 */
#include "stitch/tv_trimfacecntlFit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_Func.h"
#include "qirocommon/QIROEndTaskEvent.h"
#include "qirocommon/VELCStartTaskEvent.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/Gk_Partition.h"
#include "util/tv_kernelblock.h"
#include "veltorv/VELpar_transf.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/check_status.h"
#include "veltorv/curve.h"
#include "veltorv/d3_sf_check.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"

using xtorv2k::detail::inApiBlock;
using xtorv2k::detail::inExceptionBlock;

namespace {

const char* const kSurfaceCheck = "SplineSurfaceCheck";

check_fix fixingWithin(double tolerance) {
  check_fix fix(1);
  fix.fit_tol = tolerance;
  fix.approx_fit_tol = tolerance;
  return fix;
}

// The control points and weights (1.0 each when not rational) of a 2D B-spline; empty when the
// kernel refuses.
struct ControlNet {
  std::vector<VELpar_pos> points;
  std::vector<double> weights;
};

ControlNet controlNet(bs2_curve cur) {
  ControlNet net;
  if (cur == nullptr) return net;
  inExceptionBlock([&]() {
    int dim = 0, degree = 0, rational = 0, n = 0, nKnots = 0;
    VELpar_pos* points = nullptr;
    double* weights = nullptr;
    double* knots = nullptr;
    bs2_curve_to_array(cur, dim, degree, rational, n, points, weights, nKnots, knots);
    for (int i = 0; i < n; ++i) {
      net.points.push_back(points[i]);
      net.weights.push_back(rational != 0 && weights != nullptr ? weights[i] : 1.0);
    }
    // The kernel allocates these arrays for the caller, so they are freed here once their contents
    // are copied.
    delete[] points;
    delete[] weights;
    delete[] knots;
  });
  return net;
}


VELposition toPosition(const QIROPoint3D& p) { return VELposition(p[0], p[1], p[2]); }
VELvector toVector(const QIROPoint3D& p) { return VELvector(p[0], p[1], p[2]); }

// Takes over the replacement and frees the old curve. A null replacement leaves the target alone,
// so a kernel operation that fails costs only its own improvement and not the curve.
void replaceCurve(bs3_curve& target, bs3_curve replacement) {
  if (replacement == nullptr || replacement == target) return;
  bs3_curve_delete(target);
  target = replacement;
}

}  // namespace

// Counts as clamped when the first degree + 1 knots coincide within FuzzKnot. At degree 3, knots
// starting 0, 0, 0, 0, 1 are clamped and knots starting 0, 0, 0, 1 are not. The degree must be
// passed on with the knots, because callers compare multiplicities against it.
Gk_Partition xtorv2k::detail::knotPartition(bs2_curve cur) {
  int nKnots = 0;
  double* knots = nullptr;
  bs2_curve_knots(cur, nKnots, knots);
  const int degree = bs2_curve_degree(cur);
  bool clamped = nKnots > degree;
  for (int i = 1; i <= degree && i < nKnots; ++i) clamped = clamped && Gk_Func::equal(knots[i], knots[0], Gk_Def::FuzzKnot);
  Gk_Partition partition(degree, knots, nKnots, clamped, Gk_Def::FuzzKnot);
  delete[] knots;
  return partition;
}

// The record owns its 3D curve until makeParIntCur takes it; the parameter curve is only borrowed.
Tv_PCurveRebuild::~Tv_PCurveRebuild() {
  if (curve != nullptr) bs3_curve_delete(curve);
}

void checkAndFixTrimCurve(curve& c) {
  const VELinterval range = c.param_range();
  // Only a properly ordered finite range is measured. An inverted range goes straight to the
  // check, and an unbounded one gets an infinite length so that it is never taken for a short
  // curve.
  if (!(range.finite() && range.start_pt() > range.end_pt())) {
    const double length = range.finite() ? c.length(range.start_pt(), range.end_pt(), true) : HUGE_VAL;
    // A curve this short is left alone: the repair below works within 10 VELresabs, a tenth of
    // this limit, and could otherwise alter a large share of it.
    if (length < 100.0 * VELresabs) return;
  }
  const check_fix fix = fixingWithin(10.0 * VELresabs);
  // Limits the check to closure and coincident control points, so other findings are not
  // requested.
  check_status_list* wanted = check_status_list::add_error(nullptr, check_bad_closure);
  wanted = check_status_list::add_error(wanted, check_coincident_ctrlpts);
  inApiBlock([&]() {
    check_fix result;
    check_status_list* found = c.check(fix, result, wanted);
    check_status_list::delete_list(found);
  });
  check_status_list::delete_list(wanted);
}

// Moves the first and last control points exactly onto a singular boundary, such as the pole of a
// sphere, when they miss it by less than VELresabs. There a whole boundary line maps to one point,
// so a tiny parameter gap matters. Ends near an ordinary boundary stay where they are. The
// B-spline is changed in place, and with fewer than two control points nothing happens.
void snapPCurveEndsToSingularBoundary(pcurve& pc) {
  const surface* sf = pc.surf();
  bs2_curve cur = pc.cur();
  if (sf == nullptr || cur == nullptr) return;
  const VELinterval u = sf->param_range_u();
  const VELinterval v = sf->param_range_v();
  const ControlNet net = controlNet(cur);
  const int n = static_cast<int>(net.points.size());
  if (n < 2) return;
  for (int index : {0, n - 1}) {
    VELpar_pos p = net.points[static_cast<std::size_t>(index)];
    if (u.finite()) {
      if (std::fabs(p.u - u.start_pt()) < VELresabs && sf->singular_u(u.start_pt())) {
        p.u = u.start_pt();
      } else if (std::fabs(p.u - u.end_pt()) < VELresabs && sf->singular_u(u.end_pt())) {
        p.u = u.end_pt();
      }
    }
    if (v.finite()) {
      if (std::fabs(p.v - v.start_pt()) < VELresabs && sf->singular_v(v.start_pt())) {
        p.v = v.start_pt();
      } else if (std::fabs(p.v - v.end_pt()) < VELresabs && sf->singular_v(v.end_pt())) {
        p.v = v.end_pt();
      }
    }
    // The weight is passed back unchanged, so that snapping a rational curve moves the point
    // without altering its pull on the curve.
    bs2_curve_set_ctrlpt(cur, index, p, net.weights[static_cast<std::size_t>(index)]);
  }
}

void splineSurfaceCheck(surface& sf) {
  const check_fix fix = fixingWithin(VELresabs);
  check_status_list* wanted = check_status_list::add_error(nullptr, check_bad_closure);
  // Declared outside the block so that the list can be freed after the block ends.
  check_status_list* found = nullptr;
  VELCStartTaskEvent::Fire(QIROString(kSurfaceCheck), QIROString(kSurfaceCheck), 50);
  inExceptionBlock([&]() {
    check_fix result;
    found = d3_sf_check(sf, fix, result, wanted);
    QIROEndTaskEvent::Fire(VELIResult(0), QIROString(kSurfaceCheck), QIROString(kSurfaceCheck), 50, true);
  });
  check_status_list::delete_list(found);
  check_status_list::delete_list(wanted);
}

// Returns the surface point at parameter t of the parameter curve, with the 3D tangent on request.
// When the curve or surface is absent, the point and tangent keep the values they came with, so
// callers should not read them as results.
QIROPoint3D& evalPCurveOnSurface(const Tv_PCurveRebuild& r, QIROPoint3D& point, double t, QIROPoint3D* tangent,
                                 int side) {
  const pcurve* pc = r.pcurve;
  if (pc == nullptr || pc->cur() == nullptr || pc->surf() == nullptr) return point;
  const bool reversed = pc->reversed();
  const double s = reversed ? -t : t;
  // A side of the curve's parameter is the other side of its B-spline's on a reversed curve.
  VELpar_pos uv;
  VELpar_vec d;
  bs2_curve_evaluate(s, pc->cur(), uv, &d, 1, reversed ? -side : side);
  const surface& sf = *pc->surf();
  int su = 0;
  int sv = 0;
  // At a surface discontinuity the derivatives depend on the side. The lower side is taken on the
  // upper bound of the patch where the curve starts, and the upper side elsewhere, so a curve
  // running along that bound gets the derivatives of its own patch.
  if (sf.discontinuous_at_u(uv.u) != 0) su = uv.u == r.uHigh ? -1 : 1;
  if (sf.discontinuous_at_v(uv.v) != 0) sv = uv.v == r.vHigh ? -1 : 1;
  // The quadrant tells the surface which sides to use: 0 is above in both directions, 1 below in u
  // only, 2 below in both, 3 below in v only.
  int quadrant = 0;
  if (su == -1 && sv != -1) quadrant = 1;
  if (su == -1 && sv == -1) quadrant = 2;
  if (su != -1 && sv == -1) quadrant = 3;
  VELposition position;
  VELvector partials[2];
  sf.evaluate(uv, position, partials, 1, quadrant);
  if (tangent != nullptr) {
    // Chain rule: the surface partials weighted by the 2D derivative. On a reversed curve that
    // derivative was taken along -t, so the result changes sign.
    VELvector along = partials[0] * d.du + partials[1] * d.dv;
    if (reversed) along = -along;
    *tangent = QIROPoint3D(along.x(), along.y(), along.z());
  }
  point = QIROPoint3D(position.x(), position.y(), position.z());
  return point;
}

// Finds the two neighbouring discontinuities around a value, using the range ends where the list
// gives none. For the list 0, 1, 2 on a range from 0 to 2, a value of 1 gives 1 to 2, because a
// value on a discontinuity belongs to the span above it. The value 2 has no span above and gives 1
// to 2 as well. With an empty list, low and high stay as they were. The list must ascend.
void findDiscontinuitySpan(int n, const double* d, double value, VELinterval range, double& low, double& high) {
  if (n <= 0 || d == nullptr) return;
  int k = 0;
  while (k < n && !(d[k] > value)) ++k;
  if (k == 0) {
    low = range.start_pt();
    high = d[0];
  } else if (k < n) {
    low = d[k - 1];
    high = d[k];
  } else if (d[n - 1] != range.end_pt()) {
    low = d[n - 1];
    high = range.end_pt();
  } else if (n >= 2) {
    low = d[n - 2];
    high = range.end_pt();
  } else {
    low = range.start_pt();
    high = range.end_pt();
  }
}

void findDiscontinuitySpans(Tv_PCurveRebuild& r) {
  const pcurve* pc = r.pcurve;
  if (pc == nullptr || pc->cur() == nullptr || pc->surf() == nullptr) return;
  const surface& sf = *pc->surf();
  // Only the start point decides the patch, so the bounds describe the surroundings of the curve's
  // beginning.
  const VELpar_pos start = pc->eval_position(pc->param_range().start_pt());
  const std::vector<double> du = sf.all_discontinuities_u(sf.discontinuous_at_u(start.u));
  findDiscontinuitySpan(static_cast<int>(du.size()), du.data(), start.u, sf.param_range_u(), r.uLow, r.uHigh);
  const std::vector<double> dv = sf.all_discontinuities_v(sf.discontinuous_at_v(start.v));
  findDiscontinuitySpan(static_cast<int>(dv.size()), dv.data(), start.v, sf.param_range_v(), r.vLow, r.vHigh);
}

// Tells whether the control points share one u or one v. Points (2,0), (2,1), (2,3) with equal
// weights give isU true, value 2 and increasing true; a reversed curve turns increasing to false.
// The outputs may be written even when the answer is false, so they count only after true.
bool isIsoParametricPCurve(Tv_PCurveRebuild& r, bool& isU, double& value, bool& increasing) {
  const pcurve* pc = r.pcurve;
  if (pc == nullptr || pc->surf() == nullptr) return false;
  const ControlNet net = controlNet(pc->cur());
  if (net.points.empty()) return false;
  const VELpar_pos& p0 = net.points[0];
  const double w0 = net.weights[0];
  bool constU = true;
  bool constV = true;
  for (std::size_t i = 1; i < net.points.size() && (constU || constV); ++i) {
    const bool sameWeight = Gk_Func::equal(net.weights[i], w0, Gk_Def::FuzzReal);
    constU = constU && sameWeight && Gk_Func::equal(net.points[i].u, p0.u, Gk_Def::FuzzReal);
    constV = constV && sameWeight && Gk_Func::equal(net.points[i].v, p0.v, Gk_Def::FuzzReal);
  }
  if (constU) {
    isU = true;
    value = p0.u;
    increasing = std::any_of(net.points.begin() + 1, net.points.end(), [&](const VELpar_pos& p) { return p.v > p0.v; });
  }
  if (constV) {
    isU = false;
    value = p0.v;
    increasing = std::any_of(net.points.begin() + 1, net.points.end(), [&](const VELpar_pos& p) { return p.u > p0.u; });
  }
  if (pc->reversed()) increasing = !increasing;
  // The value must lie inside its own direction's range where that range is bounded.
  const VELinterval range = isU ? pc->surf()->param_range_u() : pc->surf()->param_range_v();
  if (range.finite() && !(range >> value)) return false;
  // When both coordinates are constant the curve is a single point and follows no parameter line,
  // so exactly one may be constant.
  return constU != constV;
}

bool makeIsoParamCurve(Tv_PCurveRebuild& r) {
  const pcurve* pc = r.pcurve;
  if (pc == nullptr || pc->surf() == nullptr) return false;
  const surface& sf = *pc->surf();
  // A spline surface with a fit tolerance above VELresabs is itself approximate, so its parameter
  // line is not used as the exact curve and sampling takes over.
  if (sf.type() == spline_type_number && static_cast<const spline&>(sf).fitol() > VELresabs) return false;
  bool isU = true;
  bool increasing = true;
  double value = 0.0;
  if (!isIsoParametricPCurve(r, isU, value, increasing)) return false;
  // A constant u means that v varies, hence the v line for the u case.
  std::unique_ptr<curve> line(isU ? sf.v_param_line(value) : sf.u_param_line(value));
  if (line == nullptr) return false;
  // The line is turned round before any parameter is read from it, so the inversions below see it
  // in the direction of the parameter curve.
  if (!increasing) line->negate();
  const VELinterval pcRange = pc->param_range();
  const double t0 = pcRange.start_pt();
  const double t1 = pcRange.end_pt();
  QIROPoint3D p0;
  QIROPoint3D p1;
  evalPCurveOnSurface(r, p0, t0, nullptr, 0);
  evalPCurveOnSurface(r, p1, t1, nullptr, 0);
  VELinterval range = line->param_range();
  // An endless parameter line (a plane's) is taken between the images of the curve's ends.
  if (!range.finite()) {
    const double a = line->param(toPosition(p0));
    const double b = line->param(toPosition(p1));
    range = VELinterval(std::min(a, b), std::max(a, b));
  }
  if (!range.finite() || range.start_pt() > range.end_pt()) return false;
  bs3_curve made = bs3_curve_make_cur(*line, range.start_pt(), range.end_pt(), VELresabs);
  line.reset();
  if (made == nullptr) return false;
  double s0 = bs3_curve_invert(toPosition(p0), VELresabs, made);
  double s1 = bs3_curve_invert(toPosition(p1), VELresabs, made);
  const VELinterval madeRange = bs3_curve_range(made);
  // On a closed line the end may invert to a parameter at or before the start. A full turn with
  // both ends at 0 gets its end moved to one period, so the whole curve is kept instead of an
  // empty piece.
  if (s0 + Gk_Def::FuzzReal > s1 && bs3_curve_periodic(made)) s1 += madeRange.length();
  if (!(VELinterval(s0, s1) == madeRange)) replaceCurve(made, bs3_curve_subset(made, VELinterval(s0, s1), VELresabs));
  // Gives the 3D curve the parameter range of the parameter curve, the same range that the sampled
  // route produces.
  if (t1 > t0) bs3_curve_reparam(t0, t1, made);
  if (bs3_curve_degree(made) == 1) replaceCurve(made, bs3_curve_degree_elevate(made));
  if (r.curve != nullptr) bs3_curve_delete(r.curve);
  r.curve = made;
  return true;
}

// Frees any earlier curve in the record and starts over. On return the curve is null when the
// input is incomplete or no span could be made, so callers must test it.
Tv_PCurveRebuild& rebuildCurveFromPCurve(Tv_PCurveRebuild& r, pcurve* pc, int minPoints) {
  if (r.curve != nullptr) bs3_curve_delete(r.curve);
  r.pcurve = pc;
  r.uLow = r.vLow = r.uHigh = r.vHigh = 0.0;
  if (pc == nullptr || pc->cur() == nullptr || pc->surf() == nullptr) return r;
  // Comes before the patch bounds are found, which is enough because this route asks the evaluator
  // for positions only and not for tangents.
  if (makeIsoParamCurve(r)) return r;
  findDiscontinuitySpans(r);
  Gk_Partition partition = xtorv2k::detail::knotPartition(pc->cur());
  // The knots are in B-spline parameters while the evaluator expects those of the parameter curve,
  // which are negated when it is reversed.
  if (pc->reversed()) partition.reverse();
  // Starting number of samples per span, ends included. Degree 3 with minPoints 2 gives 4: both
  // ends and the points at one and two thirds.
  const int m = std::max(partition.degree(), minPoints) + 1;
  // One span through `count` samples (the ends and evenly placed interior points far enough from
  // the last point taken).
  auto interpolate = [&](const Gk_Domain& domain, int count, std::vector<double>& params) {
    std::vector<VELposition> points;
    params.clear();
    QIROPoint3D point;
    QIROPoint3D tangent;
    // The start tangent is taken from above and the end tangent from below, so each belongs to the
    // span being built even when the curve has a corner at the knot.
    evalPCurveOnSurface(r, point, domain.low(), &tangent, 1);
    // A tangent that vanishes, as it can at a pole, has no usable direction and goes in as a zero
    // vector.
    const VELvector startDir = toVector(tangent).len() > VELresnor ? toVector(tangent) : VELvector(0, 0, 0);
    points.push_back(toPosition(point));
    params.push_back(domain.low());
    for (int k = 1; k <= count - 2; ++k) {
      const double t = domain.locate(static_cast<double>(k) / (count - 1));
      evalPCurveOnSurface(r, point, t, nullptr, 0);
      // Nearly coincident samples with different parameters would make the interpolation wiggle,
      // so such interior points are left out. The end point is added regardless, because
      // neighbouring spans must meet there.
      if ((toPosition(point) - points.back()).len() >= 10.0 * VELresabs) {
        points.push_back(toPosition(point));
        params.push_back(t);
      }
    }
    evalPCurveOnSurface(r, point, domain.high(), &tangent, -1);
    const VELvector endDir = toVector(tangent).len() > VELresnor ? toVector(tangent) : VELvector(0, 0, 0);
    points.push_back(toPosition(point));
    params.push_back(domain.high());
    return bs3_curve_interp_knots(static_cast<int>(points.size()), points.data(), params.data(), startDir, endDir);
  };
  // The largest distance between the span and the surface image half way between its samples.
  auto deviation = [&](bs3_curve span, const std::vector<double>& params) {
    double worst = 0.0;
    QIROPoint3D point;
    for (std::size_t k = 0; span != nullptr && k + 1 < params.size(); ++k) {
      const double t = 0.5 * (params[k] + params[k + 1]);
      evalPCurveOnSurface(r, point, t, nullptr, 0);
      VELposition on;
      bs3_curve_eval(t, span, on);
      worst = std::max(worst, (on - toPosition(point)).len());
    }
    return worst;
  };
  std::vector<bs3_curve> spans;
  for (int i = 0; i + 1 < partition.n_brk(); ++i) {
    const Gk_Domain domain(partition.brk(i), partition.brk(i + 1), Gk_Def::FuzzKnot);
    std::vector<double> params;
    int count = m;
    bs3_curve span = interpolate(domain, count, params);
    // The span must keep to the surface image within the fit tolerance: a parameter curve that
    // turns far on the surface in one knot span (a full circle round a cylinder) needs more than
    // the few samples its degree asks for. The samples double until it does.
    while (span != nullptr && count < 257 && deviation(span, params) > VELresfit) {
      bs3_curve_delete(span);
      // Each step is halved and the old places are kept: 4 samples at thirds become 7 at sixths.
      // From 4 the counts run 7, 13, 25, 49, 97, 193, 385, where the limit ends the loop even if
      // the deviation is still too large.
      count = 2 * count - 1;
      span = interpolate(domain, count, params);
    }
    spans.push_back(span);
  }
  // Spans shorter than VELresabs fold into a neighbour that is not short itself.
  std::vector<int> shortSpans;
  for (int j = 0; j < static_cast<int>(spans.size()); ++j) {
    if (spans[j] == nullptr || bs3_curve_length(spans[j]) < VELresabs) shortSpans.push_back(j);
  }
  for (std::size_t s = 0; s < shortSpans.size(); ++s) {
    const int j = shortSpans[s];
    // In a run of short spans, the first can fold into the span before the run and the last into
    // the span after it. Those in between have only short neighbours and go to the join as they
    // are.
    const bool previousShort = s > 0 && shortSpans[s - 1] == j - 1;
    const bool nextShort = s + 1 < shortSpans.size() && shortSpans[s + 1] == j + 1;
    const VELinterval own = spans[j] != nullptr ? bs3_curve_range(spans[j]) : VELinterval();
    if (j > 0 && !previousShort && spans[j - 1] != nullptr && own.finite()) {
      // The neighbour is stretched over the parameters of the span it absorbs, so no gap opens: 0
      // to 1 followed by a short 1 to 1.1 becomes 0 to 1.1.
      bs3_curve_reparam(bs3_curve_range(spans[j - 1]).start_pt(), own.end_pt(), spans[j - 1]);
      bs3_curve_delete(spans[j]);
    } else if (j + 1 < static_cast<int>(spans.size()) && !nextShort && spans[j + 1] != nullptr && own.finite()) {
      bs3_curve_reparam(own.start_pt(), bs3_curve_range(spans[j + 1]).end_pt(), spans[j + 1]);
      bs3_curve_delete(spans[j]);
    }
  }
  bs3_curve joined = nullptr;
  for (bs3_curve& span : spans) {
    if (span == nullptr) continue;
    if (joined == nullptr) {
      joined = span;
    } else {
      // The join yields a new curve, so both inputs are freed, the old result only once the new
      // one exists.
      bs3_curve both = bs3_curve_join(joined, span);
      bs3_curve_delete(span);
      if (both == nullptr) continue;
      bs3_curve_delete(joined);
      joined = both;
    }
    span = nullptr;
  }
  r.curve = joined;
  if (r.curve != nullptr && bs3_curve_length(r.curve) > 10.0 * VELresabs) {
    // The repair works on a copy, so if it fails part way the unrepaired curve is still whole.
    bs3_curve copy = bs3_curve_copy(r.curve);
    const bool fixed = inApiBlock([&]() {
      check_fix result;
      bs3_curve_fix_coi_verts(copy, fixingWithin(VELresabs), result);
    });
    if (fixed) {
      replaceCurve(r.curve, copy);
    } else {
      bs3_curve_delete(copy);
    }
  }
  return r;
}

// Returns null, with the record unchanged, when the 3D curve, parameter curve or surface is
// absent. Otherwise the new object takes over the 3D curve together with a copy of the 2D
// B-spline.
par_int_cur* makeParIntCur(Tv_PCurveRebuild& r) {
  const pcurve* pc = r.pcurve;
  if (r.curve == nullptr || pc == nullptr || pc->cur() == nullptr || pc->surf() == nullptr) return nullptr;
  // The result receives a bare B-spline with no offset or reversed flag, so both are worked into
  // this copy; the parameter curve itself stays untouched.
  bs2_curve copy = bs2_curve_copy(pc->cur());
  const VELpar_vec offset = pc->offset();
  if (offset.du * offset.du + offset.dv * offset.dv > VELresabs) {
    bs2_curve_par_trans(copy, VELpar_transf(false, 1.0, 1.0, offset.du, offset.dv));
  }
  if (pc->reversed()) bs2_curve_reverse(copy);
  bs3_curve cur = r.curve;
  inApiBlock([&]() {
    check_fix fix = fixingWithin(VELresabs);
    fix.fix_flags = 65535;
    check_fix result;
    bs3_curve_fix_coi_verts(cur, fix, result);
  });
  // Ownership passes to the par_int_cur. Without this the record's destructor would free a curve
  // that is still in use.
  r.curve = nullptr;
  return new par_int_cur(cur, VELresfit, *pc->surf(), copy);
}

bool isSamePoint(VELposition p, VELposition q) { return same_point(p, q, VELresabs); }

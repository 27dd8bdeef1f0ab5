#pragma once
// The work of the bs2_curve and bs3_curve functions, written once for both of OCCT's B-spline
// curve classes. Def is bs2_curve_def or bs3_curve_def; Curve the OCCT class behind it. The
// public functions check what differs between the two (the dimension argument, the side
// argument's type) and hand on to these.
#include <algorithm>
#include <cmath>

#include <Precision.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>

#include "occt/bs_curve_def.h"
#include "occt/bspline_eval.h"
#include "occt/occt_convert.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs3_curve.h"

namespace veltorv::detail {

template <class Curve>
using CurveHandle = opencascade::handle<Curve>;

template <class Curve>
bool endsMeet(const CurveHandle<Curve>& c, double tol) {
  return c->Value(c->FirstParameter()).Distance(c->Value(c->LastParameter())) <= tol;
}

// Periodic when the ends meet with equal first derivatives, closed when they only meet.
template <class Curve>
bs_form formFromGeometry(const CurveHandle<Curve>& c) {
  if (!endsMeet(c, VELresabs)) return bs_open;
  typename CurveTypes<Curve>::Point p;
  typename CurveTypes<Curve>::Vector a, b;
  c->D1(c->FirstParameter(), p, a);
  c->D1(c->LastParameter(), p, b);
  const double scale = std::max(a.Magnitude(), b.Magnitude());
  return (a - b).Magnitude() <= 1e-6 * scale ? bs_periodic : bs_closed;
}

// A copy with the parameter range [t0, t1] of the original (t0 < t1 inside the range).
template <class Curve>
CurveHandle<Curve> segment(const CurveHandle<Curve>& c, double t0, double t1) {
  CurveHandle<Curve> copy = CurveHandle<Curve>::DownCast(c->Copy());
  if (t0 > c->FirstParameter() || t1 < c->LastParameter() || !isClamped(copy)) {
    copy->Segment(t0, t1, Precision::PConfusion() * 1e-3);
  }
  return copy;
}

template <class Def>
Def* wrapNew(const CurveHandle<typename Def::OcctCurve>& c, bs_form form) {
  if (c.IsNull()) return nullptr;
  return new Def(c, form);
}

// Shifts every knot by delta.
template <class Curve>
void shiftKnots(const CurveHandle<Curve>& c, double delta) {
  if (delta == 0.0) return;
  TColStd_Array1OfReal knots = c->Knots();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) += delta;
  c->SetKnots(knots);
}

// b appended to a (b's start on a's end), both raised to the higher degree first.
template <class Curve>
CurveHandle<Curve> joinCurves(CurveHandle<Curve> a, CurveHandle<Curve> b) {
  const int degree = std::max(a->Degree(), b->Degree());
  if (a->Degree() < degree) a->IncreaseDegree(degree);
  if (b->Degree() < degree) b->IncreaseDegree(degree);
  shiftKnots(b, a->LastParameter() - b->FirstParameter());
  const bool rational = a->IsRational() || b->IsRational();
  const int na = a->NbPoles();
  const int nb = b->NbPoles();
  typename CurveTypes<Curve>::PointArray poles(1, na + nb - 1);
  TColStd_Array1OfReal weights(1, na + nb - 1);
  // The shared pole keeps the first curve's end; the second curve's weights are scaled (which
  // leaves a rational curve unchanged) so that the weights agree there.
  const double scale = a->Weight(na) / b->Weight(1);
  for (int i = 1; i <= na; ++i) {
    poles(i) = a->Pole(i);
    weights(i) = a->Weight(i);
  }
  for (int i = 2; i <= nb; ++i) {
    poles(na + i - 1) = b->Pole(i);
    weights(na + i - 1) = b->Weight(i) * scale;
  }
  const int ka = a->NbKnots();
  const int kb = b->NbKnots();
  TColStd_Array1OfReal knots(1, ka + kb - 1);
  TColStd_Array1OfInteger mults(1, ka + kb - 1);
  for (int i = 1; i <= ka; ++i) {
    knots(i) = a->Knot(i);
    mults(i) = a->Multiplicity(i);
  }
  mults(ka) = degree;
  for (int i = 2; i <= kb; ++i) {
    knots(ka + i - 1) = b->Knot(i);
    mults(ka + i - 1) = b->Multiplicity(i);
  }
  if (rational) return new Curve(poles, weights, knots, mults, degree);
  return new Curve(poles, knots, mults, degree);
}

template <class Def>
Def* curveFromCtrlpts(int degree, int rational, int closed, int periodic, int num_ctrlpts,
                      const typename Def::Types::Position ctrlpts[], const double weights[],
                      double ctrlpt_tol, int num_knots, const double knots[], double knot_tol) {
  using Curve = typename Def::OcctCurve;
  if (degree < 1 || degree > Curve::MaxDegree() || num_ctrlpts < degree + 1 ||
      ctrlpts == nullptr || knots == nullptr || num_knots != num_ctrlpts + degree + 1 ||
      (rational && weights == nullptr))
    return nullptr;
  if (!(knot_tol >= 0.0) || !std::isfinite(knot_tol)) knot_tol = bs3_curve_knottol();
  KnotRuns runs;
  if (!splitKnots(knots, num_knots, knot_tol, runs) || !knotsFitPoles(runs, degree, num_ctrlpts))
    return nullptr;
  typename Def::Types::PointArray poles(1, num_ctrlpts);
  TColStd_Array1OfReal w(1, num_ctrlpts);
  for (int i = 0; i < num_ctrlpts; ++i) {
    if (!isFinite(ctrlpts[i])) return nullptr;
    poles(i + 1) = toGp(ctrlpts[i]);
    w(i + 1) = rational ? weights[i] : 1.0;
    if (!(w(i + 1) > 0.0) || !std::isfinite(w(i + 1))) return nullptr;
  }
  const TColStd_Array1OfReal k = toOcctReals(runs.values);
  const TColStd_Array1OfInteger m = toOcctInts(runs.mults);
  CurveHandle<Curve> c = guarded(
      [&]() -> CurveHandle<Curve> {
        if (rational) return new Curve(poles, w, k, m, degree);
        return new Curve(poles, k, m, degree);
      },
      CurveHandle<Curve>());
  if (c.IsNull()) return nullptr;
  const double tol = ctrlpt_tol > 0.0 && std::isfinite(ctrlpt_tol) ? ctrlpt_tol : VELresabs;
  bs_form form = bs_open;
  if ((periodic || closed) && endsMeet(c, tol)) form = periodic ? bs_periodic : bs_closed;
  return wrapNew<Def>(c, form);
}

// Interpolation through points at the given parameters. An end without a derivative (has* false)
// takes the one of a natural spline through the points.
template <class Interpolate, class Def>
Def* curveInterpKnots(int num_pts, const typename Def::Types::Position pts[], const double params[],
                      const typename Def::Types::Direction& start_deriv, bool hasStart,
                      const typename Def::Types::Direction& end_deriv, bool hasEnd) {
  using Types = typename Def::Types;
  if (num_pts < 2 || pts == nullptr || params == nullptr) return nullptr;
  opencascade::handle<typename Types::PointList> points = new typename Types::PointList(1, num_pts);
  Handle(TColStd_HArray1OfReal) ts = new TColStd_HArray1OfReal(1, num_pts);
  for (int i = 0; i < num_pts; ++i) {
    if (!isFinite(pts[i]) || !std::isfinite(params[i])) return nullptr;
    if (i > 0 && !(params[i] > params[i - 1] + bs3_curve_knottol())) return nullptr;
    points->SetValue(i + 1, toGp(pts[i]));
    ts->SetValue(i + 1, params[i]);
  }
  return guarded(
      [&]() -> Def* {
        Interpolate interp(points, ts, Standard_False, Precision::Confusion() * 1e-3);
        if (hasStart || hasEnd) {
          typename Types::Vector s = toGp(start_deriv);
          typename Types::Vector e = toGp(end_deriv);
          if (!hasStart || !hasEnd) {
            Interpolate plain(points, ts, Standard_False, Precision::Confusion() * 1e-3);
            plain.Perform();
            if (!plain.IsDone()) return nullptr;
            typename Types::Point q;
            if (!hasStart) plain.Curve()->D1(params[0], q, s);
            if (!hasEnd) plain.Curve()->D1(params[num_pts - 1], q, e);
          }
          interp.Load(s, e, Standard_False);
        }
        interp.Perform();
        if (!interp.IsDone()) return nullptr;
        return wrapNew<Def>(interp.Curve(), bs_open);
      },
      static_cast<Def*>(nullptr));
}

template <class Def>
void curveEval(double t, Def* cur, typename Def::Types::Position& pos,
               typename Def::Types::Direction* d1, typename Def::Types::Direction* d2) {
  if (cur == nullptr || !std::isfinite(t)) return;
  evalCurve(*cur, cur->wrap(t), pos, d1, d2);
}

template <class Def>
int curveEvaluate(double t, Def* cur, typename Def::Types::Position& pos,
                  typename Def::Types::Direction* derivs, int nd, evaluate_curve_side side) {
  if (cur == nullptr || !std::isfinite(t)) return 0;
  if (side == evaluate_curve_unknown && nd <= 2) {
    // Either side will do: the cached adaptor is the fast road.
    if (derivs == nullptr) nd = 0;
    evalCurve(*cur, cur->wrap(t), pos, nd >= 1 ? derivs : nullptr, nd >= 2 ? derivs + 1 : nullptr);
    return std::max(0, nd);
  }
  return evaluateCurveSided(cur->occ(), cur->wrap(t), pos, derivs, nd, side,
                            cur->form() == bs_periodic);
}

template <class Def>
void curveReparam(double t0, double t1, Def* cur) {
  if (cur == nullptr || !std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) return;
  const auto& c = cur->occ();
  const double a = cur->first();
  const double b = cur->last();
  TColStd_Array1OfReal knots = c->Knots();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i)
    knots(i) = t0 + (knots(i) - a) * (t1 - t0) / (b - a);
  guarded([&]() { c->SetKnots(knots); return true; }, false);
  cur->touched();
}

template <class Def>
void curveReverse(Def* cur) {
  if (cur == nullptr) return;
  const double a = cur->first();
  const double b = cur->last();
  cur->occ()->Reverse();  // keeps [a, b], new(t) = old(a + b - t)
  shiftKnots(cur->occ(), -(a + b));
  cur->touched();
}

template <class Def>
Def* curveSubset(Def* cur, const VELinterval& range, double* fit) {
  using Curve = typename Def::OcctCurve;
  if (fit != nullptr) *fit = 0.0;
  if (cur == nullptr || !range.finite()) return nullptr;
  double lo = range.start_pt();
  double hi = range.end_pt();
  const double kt = bs3_curve_knottol();
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi - lo > kt)) return nullptr;
  const double a = cur->first();
  const double b = cur->last();
  const CurveHandle<Curve>& c = cur->occ();
  double shift = 0.0;
  if (cur->form() == bs_periodic) {
    const double period = b - a;
    if (hi - lo > period + kt) return nullptr;
    shift = wrapPeriodic(lo, a, period) - lo;
    if (b - (lo + shift) <= kt) shift -= period;
    lo += shift;
    hi += shift;
    if (hi > b + kt && hi - period - a > kt) {
      // Across the seam: the piece up to the end, then the piece from the start moved on by
      // one period.
      return guarded(
          [&]() -> Def* {
            CurveHandle<Curve> head = segment(c, lo, b);
            CurveHandle<Curve> tail = segment(c, a, std::min(hi - period, b));
            CurveHandle<Curve> joined = joinCurves(head, tail);
            shiftKnots(joined, -shift);
            return wrapNew<Def>(joined, bs_open);
          },
          static_cast<Def*>(nullptr));
    }
  }
  if (lo < a - kt || hi > b + kt) return nullptr;
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  if (lo - a <= kt && b - hi <= kt) {
    Def* whole = new Def(*cur);
    shiftKnots(whole->occ(), -shift);
    whole->touched();
    return whole;
  }
  return guarded(
      [&]() -> Def* {
        CurveHandle<Curve> piece = segment(c, lo, hi);
        shiftKnots(piece, -shift);
        return wrapNew<Def>(piece, bs_open);
      },
      static_cast<Def*>(nullptr));
}

// A periodic curve is opened at t (and nothing is returned); an open or closed one keeps the
// piece above t and returns the piece below.
template <class Def>
Def* curveSplit(Def*& cur, double t) {
  using Curve = typename Def::OcctCurve;
  if (cur == nullptr || !std::isfinite(t)) return nullptr;
  const double a = cur->first();
  const double b = cur->last();
  const double kt = bs3_curve_knottol();
  if (cur->form() == bs_periodic) {
    Def* opened = curveSubset(cur, VELinterval(t, t + (b - a)), nullptr);
    if (opened != nullptr) {
      cur->replace(opened->occ());
      cur->set_form(bs_closed);
      delete opened;
    }
    return nullptr;
  }
  if (!(t > a + kt && t < b - kt)) return nullptr;
  return guarded(
      [&]() -> Def* {
        CurveHandle<Curve> lower = segment(cur->occ(), a, t);
        CurveHandle<Curve> upper = segment(cur->occ(), t, b);
        cur->replace(upper);
        cur->set_form(bs_open);
        return wrapNew<Def>(lower, bs_open);
      },
      static_cast<Def*>(nullptr));
}

template <class Def>
Def* curveJoin(Def* first, Def* second) {
  using Curve = typename Def::OcctCurve;
  if (first == nullptr || second == nullptr) return nullptr;
  const auto end = first->occ()->Value(first->last());
  const auto start = second->occ()->Value(second->first());
  if (end.Distance(start) > VELresabs) return nullptr;
  return guarded(
      [&]() -> Def* {
        CurveHandle<Curve> a = segment(first->occ(), first->first(), first->last());
        CurveHandle<Curve> b = segment(second->occ(), second->first(), second->last());
        CurveHandle<Curve> joined = joinCurves(a, b);
        return wrapNew<Def>(joined, endsMeet(joined, VELresabs) ? bs_closed : bs_open);
      },
      static_cast<Def*>(nullptr));
}

// Sets a closed or periodic form, which needs ends that meet: 1 when set, 0 otherwise.
template <class Def>
int curveSetMeetingForm(Def* cur, bs_form form) {
  if (cur == nullptr || !endsMeet(cur->occ(), VELresabs)) return 0;
  cur->set_form(form);
  return 1;
}

template <class Def>
bs_form curveDetermineForm(Def* cur) {
  if (cur == nullptr) return bs_open;
  cur->set_form(formFromGeometry(cur->occ()));
  return cur->form();
}

template <class Def>
void curveKnots(Def* cur, int& num_knots, double*& knots) {
  num_knots = 0;
  knots = nullptr;
  if (cur == nullptr) return;
  knots = expandKnots(cur->occ()->Knots(), cur->occ()->Multiplicities(), num_knots);
}

// The control points as a new[] array.
template <class Def>
void curveControlPoints(Def* cur, int& num_pts, typename Def::Types::Position*& pts) {
  num_pts = 0;
  pts = nullptr;
  if (cur == nullptr) return;
  const auto& c = cur->occ();
  num_pts = c->NbPoles();
  pts = new typename Def::Types::Position[static_cast<std::size_t>(num_pts)];
  for (int i = 0; i < num_pts; ++i) pts[i] = toVel(c->Pole(i + 1));
}

// The weights as a new[] array; none for a curve that is not rational.
template <class Def>
void curveWeights(Def* cur, int& num, double*& weights) {
  num = 0;
  weights = nullptr;
  if (cur == nullptr || !cur->occ()->IsRational()) return;
  const auto& c = cur->occ();
  num = c->NbPoles();
  weights = new double[static_cast<std::size_t>(num)];
  for (int i = 0; i < num; ++i) weights[i] = c->Weight(i + 1);
}

// The weight is set only on a rational curve, and only when it is positive and finite.
template <class Def>
int curveSetCtrlpt(Def* cur, int i, const typename Def::Types::Position& pt, double weight) {
  if (cur == nullptr || i < 0 || i >= cur->occ()->NbPoles() || !isFinite(pt)) return 0;
  const auto& c = cur->occ();
  if (c->IsRational() && weight > 0.0 && std::isfinite(weight)) {
    c->SetPole(i + 1, toGp(pt), weight);
  } else {
    c->SetPole(i + 1, toGp(pt));
  }
  cur->touched();
  return 1;
}

// Every control point p replaced by map(p) (map takes and gives kernel positions).
template <class Def, class Map>
void curveMapCtrlpts(Def* cur, Map&& map) {
  const auto& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) c->SetPole(i, toGp(map(toVel(c->Pole(i)))));
  cur->touched();
}

// The box of the control points, which holds the curve.
template <class Def>
typename Def::Types::Box curveCtrlptBox(Def* cur) {
  typename Def::Types::Box box;
  if (cur == nullptr) return box;
  const auto& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) box |= toVel(c->Pole(i));
  return box;
}

}  // namespace veltorv::detail

// The bs3_curve functions over OCCT's Geom_BSplineCurve.
#include "veltorv/bs3_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Geom_BSplineCurve.hxx>
#include <Precision.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "geom/numerics.h"
#include "occt/adaptor_cache.h"
#include "occt/bs2_curve_def.h"
#include "occt/bs3_curve_def.h"
#include "occt/bspline_eval.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool endsMeet(const Handle(Geom_BSplineCurve)& c, double tol) {
  return c->Value(c->FirstParameter()).Distance(c->Value(c->LastParameter())) <= tol;
}

bs_form formFromGeometry(const Handle(Geom_BSplineCurve)& c) {
  if (!endsMeet(c, VELresabs)) return bs_open;
  gp_Pnt p;
  gp_Vec a, b;
  c->D1(c->FirstParameter(), p, a);
  c->D1(c->LastParameter(), p, b);
  const double scale = std::max(a.Magnitude(), b.Magnitude());
  return (a - b).Magnitude() <= 1e-6 * scale ? bs_periodic : bs_closed;
}

// A copy with the parameter range [t0, t1] of the original (t0 < t1 inside the range).
Handle(Geom_BSplineCurve) segment(const Handle(Geom_BSplineCurve)& c, double t0, double t1) {
  Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
  if (t0 > c->FirstParameter() || t1 < c->LastParameter() || !isClamped(copy)) {
    copy->Segment(t0, t1, Precision::PConfusion() * 1e-3);
  }
  return copy;
}

bs3_curve wrapNew(const Handle(Geom_BSplineCurve)& c, bs_form form) {
  if (c.IsNull()) return nullptr;
  return new bs3_curve_def(c, form);
}

// Shifts every knot by delta.
void shiftKnots(const Handle(Geom_BSplineCurve)& c, double delta) {
  if (delta == 0.0) return;
  TColStd_Array1OfReal knots = c->Knots();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) += delta;
  c->SetKnots(knots);
}

Handle(Geom_BSplineCurve) joinCurves(Handle(Geom_BSplineCurve) a, Handle(Geom_BSplineCurve) b) {
  const int degree = std::max(a->Degree(), b->Degree());
  if (a->Degree() < degree) a->IncreaseDegree(degree);
  if (b->Degree() < degree) b->IncreaseDegree(degree);
  shiftKnots(b, a->LastParameter() - b->FirstParameter());
  const bool rational = a->IsRational() || b->IsRational();
  const int na = a->NbPoles();
  const int nb = b->NbPoles();
  TColgp_Array1OfPnt poles(1, na + nb - 1);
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
  if (rational) return new Geom_BSplineCurve(poles, weights, knots, mults, degree);
  return new Geom_BSplineCurve(poles, knots, mults, degree);
}
}  // namespace

double bs3_curve_knottol() { return VELresnor; }

bs3_curve bs3_curve_from_ctrlpts(int degree, int rational, int closed, int periodic,
                                 int num_ctrlpts, const VELposition ctrlpts[],
                                 const double weights[], double ctrlpt_tol, int num_knots,
                                 const double knots[], double knot_tol, int dimension) {
  if (dimension != 3 || degree < 1 || degree > Geom_BSplineCurve::MaxDegree() ||
      num_ctrlpts < degree + 1 || ctrlpts == nullptr || knots == nullptr ||
      num_knots != num_ctrlpts + degree + 1 || (rational && weights == nullptr))
    return nullptr;
  if (!(knot_tol >= 0.0) || !std::isfinite(knot_tol)) knot_tol = bs3_curve_knottol();
  KnotRuns runs;
  if (!splitKnots(knots, num_knots, knot_tol, runs) || !knotsFitPoles(runs, degree, num_ctrlpts))
    return nullptr;
  TColgp_Array1OfPnt poles(1, num_ctrlpts);
  TColStd_Array1OfReal w(1, num_ctrlpts);
  for (int i = 0; i < num_ctrlpts; ++i) {
    if (!isFinite(ctrlpts[i])) return nullptr;
    poles(i + 1) = toGp(ctrlpts[i]);
    w(i + 1) = rational ? weights[i] : 1.0;
    if (!(w(i + 1) > 0.0) || !std::isfinite(w(i + 1))) return nullptr;
  }
  const TColStd_Array1OfReal k = toOcctReals(runs.values);
  const TColStd_Array1OfInteger m = toOcctInts(runs.mults);
  Handle(Geom_BSplineCurve) c = guarded(
      [&]() -> Handle(Geom_BSplineCurve) {
        if (rational) return new Geom_BSplineCurve(poles, w, k, m, degree);
        return new Geom_BSplineCurve(poles, k, m, degree);
      },
      Handle(Geom_BSplineCurve)());
  if (c.IsNull()) return nullptr;
  const double tol = ctrlpt_tol > 0.0 && std::isfinite(ctrlpt_tol) ? ctrlpt_tol : VELresabs;
  bs_form form = bs_open;
  if ((periodic || closed) && endsMeet(c, tol)) form = periodic ? bs_periodic : bs_closed;
  return wrapNew(c, form);
}

bs3_curve bs3_curve_from_bs2(bs2_curve cur) {
  if (cur == nullptr) return nullptr;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  TColgp_Array1OfPnt poles(1, c->NbPoles());
  for (int i = 1; i <= c->NbPoles(); ++i) poles(i) = gp_Pnt(c->Pole(i).X(), c->Pole(i).Y(), 0.0);
  Handle(Geom_BSplineCurve) lifted =
      c->IsRational() ? new Geom_BSplineCurve(poles, *c->Weights(), c->Knots(), c->Multiplicities(),
                                              c->Degree())
                      : new Geom_BSplineCurve(poles, c->Knots(), c->Multiplicities(), c->Degree());
  return wrapNew(lifted, cur->form());
}

bs3_curve bs3_curve_copy(bs3_curve cur) { return cur ? new bs3_curve_def(*cur) : nullptr; }

void bs3_curve_delete(bs3_curve& cur) {
  delete cur;
  cur = nullptr;
}

void bs3_curve_eval(double t, bs3_curve cur, VELposition& pos, VELvector* d1, VELvector* d2) {
  if (cur == nullptr || !std::isfinite(t)) return;
  evalCurve(*cur, cur->wrap(t), pos, d1, d2);
}

VELposition bs3_curve_position(double t, bs3_curve cur) {
  VELposition pos;
  bs3_curve_eval(t, cur, pos);
  return pos;
}

int bs3_curve_evaluate(double t, bs3_curve cur, VELposition& pos, VELvector* derivs, int nd,
                       evaluate_curve_side side) {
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

VELinterval bs3_curve_range(bs3_curve cur) {
  if (cur == nullptr) return VELinterval();
  return VELinterval(cur->first(), cur->last());
}

double bs3_curve_period(bs3_curve cur) { return cur ? cur->period() : 0.0; }

void bs3_curve_reparam(double t0, double t1, bs3_curve cur) {
  if (cur == nullptr || !std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) return;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  const double a = cur->first();
  const double b = cur->last();
  TColStd_Array1OfReal knots = c->Knots();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i)
    knots(i) = t0 + (knots(i) - a) * (t1 - t0) / (b - a);
  // The ends are set exactly, free of rounding in the map.
  guarded([&]() { c->SetKnots(knots); return true; }, false);
  cur->touched();
}

void bs3_curve_reverse(bs3_curve cur) {
  if (cur == nullptr) return;
  const double a = cur->first();
  const double b = cur->last();
  cur->occ()->Reverse();  // keeps [a, b], new(t) = old(a + b - t)
  shiftKnots(cur->occ(), -(a + b));
  cur->touched();
}

bs3_curve bs3_curve_subset(bs3_curve cur, const VELinterval& range, double, double* fit) {
  if (fit != nullptr) *fit = 0.0;
  if (cur == nullptr || !range.finite()) return nullptr;
  double lo = range.start_pt();
  double hi = range.end_pt();
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi - lo > bs3_curve_knottol())) return nullptr;
  const double a = cur->first();
  const double b = cur->last();
  const double kt = bs3_curve_knottol();
  const Handle(Geom_BSplineCurve)& c = cur->occ();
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
          [&]() -> bs3_curve {
            Handle(Geom_BSplineCurve) head = segment(c, lo, b);
            Handle(Geom_BSplineCurve) tail = segment(c, a, std::min(hi - period, b));
            Handle(Geom_BSplineCurve) joined = joinCurves(head, tail);
            shiftKnots(joined, -shift);
            return wrapNew(joined, bs_open);
          },
          static_cast<bs3_curve>(nullptr));
    }
  }
  if (lo < a - kt || hi > b + kt) return nullptr;
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  if (lo - a <= kt && b - hi <= kt) {
    bs3_curve whole = bs3_curve_copy(cur);
    shiftKnots(whole->occ(), -shift);
    whole->touched();
    return whole;
  }
  return guarded(
      [&]() -> bs3_curve {
        Handle(Geom_BSplineCurve) piece = segment(c, lo, hi);
        shiftKnots(piece, -shift);
        return wrapNew(piece, bs_open);
      },
      static_cast<bs3_curve>(nullptr));
}

bs3_curve bs3_curve_split(bs3_curve& cur, double t) {
  if (cur == nullptr || !std::isfinite(t)) return nullptr;
  const double a = cur->first();
  const double b = cur->last();
  const double kt = bs3_curve_knottol();
  if (cur->form() == bs_periodic) {
    bs3_curve opened = bs3_curve_subset(cur, VELinterval(t, t + (b - a)));
    if (opened != nullptr) {
      cur->replace(opened->occ());
      cur->set_form(bs_closed);
      delete opened;
    }
    return nullptr;
  }
  if (!(t > a + kt && t < b - kt)) return nullptr;
  return guarded(
      [&]() -> bs3_curve {
        Handle(Geom_BSplineCurve) lower = segment(cur->occ(), a, t);
        Handle(Geom_BSplineCurve) upper = segment(cur->occ(), t, b);
        cur->replace(upper);
        cur->set_form(bs_open);
        return wrapNew(lower, bs_open);
      },
      static_cast<bs3_curve>(nullptr));
}

bs3_curve bs3_curve_join(bs3_curve first, bs3_curve second) {
  if (first == nullptr || second == nullptr) return nullptr;
  const gp_Pnt end = first->occ()->Value(first->last());
  const gp_Pnt start = second->occ()->Value(second->first());
  if (end.Distance(start) > VELresabs) return nullptr;
  return guarded(
      [&]() -> bs3_curve {
        Handle(Geom_BSplineCurve) a = segment(first->occ(), first->first(), first->last());
        Handle(Geom_BSplineCurve) b = segment(second->occ(), second->first(), second->last());
        Handle(Geom_BSplineCurve) joined = joinCurves(a, b);
        return wrapNew(joined, endsMeet(joined, VELresabs) ? bs_closed : bs_open);
      },
      static_cast<bs3_curve>(nullptr));
}

bs3_curve bs3_curve_degree_elevate(bs3_curve cur) {
  if (cur == nullptr || cur->occ()->Degree() >= Geom_BSplineCurve::MaxDegree()) return nullptr;
  bs3_curve raised = bs3_curve_copy(cur);
  raised->occ()->IncreaseDegree(cur->occ()->Degree() + 1);
  raised->touched();
  return raised;
}

void bs3_curve_trans(bs3_curve cur, const VELtransf& t) {
  if (cur == nullptr) return;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) c->SetPole(i, toGp(toVel(c->Pole(i)) * t));
  cur->touched();
}

bs_form bs3_curve_form(bs3_curve cur) { return cur ? cur->form() : bs_open; }
int bs3_curve_open(bs3_curve cur) { return cur && cur->form() == bs_open ? 1 : 0; }
int bs3_curve_closed(bs3_curve cur) { return cur && cur->form() != bs_open ? 1 : 0; }
int bs3_curve_periodic(bs3_curve cur) { return cur && cur->form() == bs_periodic ? 1 : 0; }

void bs3_curve_set_open(bs3_curve cur) {
  if (cur) cur->set_form(bs_open);
}

int bs3_curve_set_closed(bs3_curve cur) {
  if (cur == nullptr || !endsMeet(cur->occ(), VELresabs)) return 0;
  cur->set_form(bs_closed);
  return 1;
}

int bs3_curve_set_periodic(bs3_curve cur) {
  if (cur == nullptr || !endsMeet(cur->occ(), VELresabs)) return 0;
  cur->set_form(bs_periodic);
  return 1;
}

bs_form bs3_curve_determine_form(bs3_curve cur) {
  if (cur == nullptr) return bs_open;
  cur->set_form(formFromGeometry(cur->occ()));
  return cur->form();
}

int bs3_curve_degree(bs3_curve cur) { return cur ? cur->occ()->Degree() : 0; }
int bs3_curve_rational(bs3_curve cur) { return cur && cur->occ()->IsRational() ? 1 : 0; }
int bs3_curve_num_ctrlpts(bs3_curve cur) { return cur ? cur->occ()->NbPoles() : 0; }

void bs3_curve_control_points(bs3_curve cur, int& num_pts, VELposition*& pts) {
  num_pts = 0;
  pts = nullptr;
  if (cur == nullptr) return;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  num_pts = c->NbPoles();
  pts = new VELposition[static_cast<std::size_t>(num_pts)];
  for (int i = 0; i < num_pts; ++i) pts[i] = toVel(c->Pole(i + 1));
}

void bs3_curve_weights(bs3_curve cur, int& num, double*& weights) {
  num = 0;
  weights = nullptr;
  if (cur == nullptr || !cur->occ()->IsRational()) return;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  num = c->NbPoles();
  weights = new double[static_cast<std::size_t>(num)];
  for (int i = 0; i < num; ++i) weights[i] = c->Weight(i + 1);
}

void bs3_curve_knots(bs3_curve cur, int& num_knots, double*& knots) {
  num_knots = 0;
  knots = nullptr;
  if (cur == nullptr) return;
  knots = expandKnots(cur->occ()->Knots(), cur->occ()->Multiplicities(), num_knots);
}

void bs3_curve_to_array(bs3_curve cur, int& dim, int& degree, int& rational, int& num_ctrlpts,
                        VELposition*& ctrlpts, double*& weights, int& num_knots, double*& knots) {
  dim = 3;
  degree = bs3_curve_degree(cur);
  rational = bs3_curve_rational(cur);
  bs3_curve_control_points(cur, num_ctrlpts, ctrlpts);
  int numWeights = 0;
  bs3_curve_weights(cur, numWeights, weights);
  bs3_curve_knots(cur, num_knots, knots);
}

int bs3_curve_set_ctrlpt(bs3_curve cur, int i, const VELposition& pt, double weight) {
  if (cur == nullptr || i < 0 || i >= cur->occ()->NbPoles() || !isFinite(pt)) return 0;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  if (c->IsRational() && weight > 0.0 && std::isfinite(weight)) {
    c->SetPole(i + 1, toGp(pt), weight);
  } else {
    c->SetPole(i + 1, toGp(pt));
  }
  cur->touched();
  return 1;
}

VELbox bs3_curve_box(bs3_curve cur, double tol) {
  VELbox box;
  if (cur == nullptr) return box;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) box |= toVel(c->Pole(i));
  return std::isfinite(tol) && tol > 0.0 ? enlarge_box(box, tol) : box;
}

double bs3_curve_length(bs3_curve cur) {
  if (cur == nullptr) return 0.0;
  return bs3_curve_length(cur, bs3_curve_range(cur));
}

double bs3_curve_length(bs3_curve cur, const VELinterval& range) {
  if (cur == nullptr || !range.finite()) return 0.0;
  const Handle(Geom_BSplineCurve)& c = cur->occ();
  std::vector<double> breaks;
  const double a = cur->first();
  const double period = cur->period();
  for (int i = 1; i <= c->NbKnots(); ++i) breaks.push_back(c->Knot(i));
  if (period > 0.0) {
    // Knots repeat in every period the range crosses.
    const double lo = std::min(range.start_pt(), range.end_pt());
    const double hi = std::max(range.start_pt(), range.end_pt());
    const double firstTurn = std::floor((lo - a) / period);
    const double lastTurn = std::floor((hi - a) / period);
    if (lastTurn - firstTurn < 1e6) {
      std::vector<double> all;
      for (double turn = firstTurn; turn <= lastTurn; turn += 1.0)
        for (double k : breaks) all.push_back(k + turn * period);
      breaks.swap(all);
    }
  }
  const GeomAdaptor_Curve& adaptor = adaptorFor(*cur);
  return integrateSpeed(
      [&](double t) {
        gp_Pnt p;
        gp_Vec d;
        adaptor.D1(cur->wrap(t), p, d);
        return d.Magnitude();
      },
      range.start_pt(), range.end_pt(), breaks);
}

double bs3_curve_invert(const VELposition& pos, double, bs3_curve cur, const double* guess) {
  if (cur == nullptr || !isFinite(pos)) return kNaN;
  return invertCurve(*cur, pos, guess);
}

double bs3_curve_estimate_param(bs3_curve cur, const VELposition& pos) {
  return bs3_curve_invert(pos, VELresabs, cur, nullptr);
}

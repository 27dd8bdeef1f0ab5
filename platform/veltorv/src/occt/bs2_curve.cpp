// The bs2_curve functions over OCCT's Geom2d_BSplineCurve.
#include "veltorv/bs2_curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Precision.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>

#include "occt/bs2_curve_def.h"
#include "occt/bspline_eval.h"
#include "occt/occt_convert.h"
#include "veltorv/VELtolerance.h"

using namespace veltorv::detail;

namespace {
bool endsMeet(const Handle(Geom2d_BSplineCurve)& c, double tol) {
  return c->Value(c->FirstParameter()).Distance(c->Value(c->LastParameter())) <= tol;
}

Handle(Geom2d_BSplineCurve) segment(const Handle(Geom2d_BSplineCurve)& c, double t0, double t1) {
  Handle(Geom2d_BSplineCurve) copy = Handle(Geom2d_BSplineCurve)::DownCast(c->Copy());
  if (t0 > c->FirstParameter() || t1 < c->LastParameter() || !isClamped(copy)) {
    copy->Segment(t0, t1, Precision::PConfusion() * 1e-3);
  }
  return copy;
}

bs2_curve wrapNew(const Handle(Geom2d_BSplineCurve)& c, bs_form form) {
  if (c.IsNull()) return nullptr;
  return new bs2_curve_def(c, form);
}

void shiftKnots(const Handle(Geom2d_BSplineCurve)& c, double delta) {
  if (delta == 0.0) return;
  TColStd_Array1OfReal knots = c->Knots();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) += delta;
  c->SetKnots(knots);
}

Handle(Geom2d_BSplineCurve) joinCurves(Handle(Geom2d_BSplineCurve) a, Handle(Geom2d_BSplineCurve) b) {
  const int degree = std::max(a->Degree(), b->Degree());
  if (a->Degree() < degree) a->IncreaseDegree(degree);
  if (b->Degree() < degree) b->IncreaseDegree(degree);
  shiftKnots(b, a->LastParameter() - b->FirstParameter());
  const bool rational = a->IsRational() || b->IsRational();
  const int na = a->NbPoles();
  const int nb = b->NbPoles();
  TColgp_Array1OfPnt2d poles(1, na + nb - 1);
  TColStd_Array1OfReal weights(1, na + nb - 1);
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
  if (rational) return new Geom2d_BSplineCurve(poles, weights, knots, mults, degree);
  return new Geom2d_BSplineCurve(poles, knots, mults, degree);
}
}  // namespace

bs2_curve bs2_curve_from_par_pos(int degree, int rational, int closed, int periodic, int num_ctrlpts,
                                 const VELpar_pos ctrlpts[], const double weights[],
                                 double ctrlpt_tol, int num_knots, const double knots[],
                                 double knot_tol) {
  if (degree < 1 || degree > Geom2d_BSplineCurve::MaxDegree() || num_ctrlpts < degree + 1 ||
      ctrlpts == nullptr || knots == nullptr || num_knots != num_ctrlpts + degree + 1 ||
      (rational && weights == nullptr))
    return nullptr;
  if (!(knot_tol >= 0.0) || !std::isfinite(knot_tol)) knot_tol = bs3_curve_knottol();
  KnotRuns runs;
  if (!splitKnots(knots, num_knots, knot_tol, runs) || !knotsFitPoles(runs, degree, num_ctrlpts))
    return nullptr;
  TColgp_Array1OfPnt2d poles(1, num_ctrlpts);
  TColStd_Array1OfReal w(1, num_ctrlpts);
  for (int i = 0; i < num_ctrlpts; ++i) {
    if (!isFinite(ctrlpts[i])) return nullptr;
    poles(i + 1) = toGp(ctrlpts[i]);
    w(i + 1) = rational ? weights[i] : 1.0;
    if (!(w(i + 1) > 0.0) || !std::isfinite(w(i + 1))) return nullptr;
  }
  const TColStd_Array1OfReal k = toOcctReals(runs.values);
  const TColStd_Array1OfInteger m = toOcctInts(runs.mults);
  Handle(Geom2d_BSplineCurve) c = guarded(
      [&]() -> Handle(Geom2d_BSplineCurve) {
        if (rational) return new Geom2d_BSplineCurve(poles, w, k, m, degree);
        return new Geom2d_BSplineCurve(poles, k, m, degree);
      },
      Handle(Geom2d_BSplineCurve)());
  if (c.IsNull()) return nullptr;
  const double tol = ctrlpt_tol > 0.0 && std::isfinite(ctrlpt_tol) ? ctrlpt_tol : VELresabs;
  bs_form form = bs_open;
  if ((periodic || closed) && endsMeet(c, tol)) form = periodic ? bs_periodic : bs_closed;
  return wrapNew(c, form);
}

bs2_curve bs2_curve_from_ctrlpts(int degree, int rational, int closed, int periodic, int num_ctrlpts,
                                 const VELposition ctrlpts[], const double weights[],
                                 double ctrlpt_tol, int num_knots, const double knots[],
                                 double knot_tol) {
  if (ctrlpts == nullptr || num_ctrlpts < 1) return nullptr;
  std::vector<VELpar_pos> uv(static_cast<std::size_t>(num_ctrlpts));
  for (int i = 0; i < num_ctrlpts; ++i) {
    // A 2D curve given with a z other than 0 is not a parameter-space curve.
    if (ctrlpts[i].z() != 0.0) return nullptr;
    uv[static_cast<std::size_t>(i)] = VELpar_pos(ctrlpts[i].x(), ctrlpts[i].y());
  }
  return bs2_curve_from_par_pos(degree, rational, closed, periodic, num_ctrlpts, uv.data(), weights,
                                ctrlpt_tol, num_knots, knots, knot_tol);
}

bs2_curve bs2_curve_make_line(const VELpar_pos& p0, const VELpar_pos& p1, double t0, double t1) {
  if (!isFinite(p0) || !isFinite(p1) || !std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1))
    return nullptr;
  const VELpar_pos pts[2] = {p0, p1};
  const double knots[4] = {t0, t0, t1, t1};
  return bs2_curve_from_par_pos(1, 0, 0, 0, 2, pts, nullptr, 0.0, 4, knots, 0.0);
}

bs2_curve bs2_curve_interp_knots(int num_pts, const VELpar_pos pts[], const double params[],
                                 const VELpar_vec& start_deriv, const VELpar_vec& end_deriv) {
  if (num_pts < 2 || pts == nullptr || params == nullptr) return nullptr;
  Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, num_pts);
  Handle(TColStd_HArray1OfReal) ts = new TColStd_HArray1OfReal(1, num_pts);
  for (int i = 0; i < num_pts; ++i) {
    if (!isFinite(pts[i]) || !std::isfinite(params[i])) return nullptr;
    if (i > 0 && !(params[i] > params[i - 1] + bs3_curve_knottol())) return nullptr;
    points->SetValue(i + 1, toGp(pts[i]));
    ts->SetValue(i + 1, params[i]);
  }
  const bool hasStart = start_deriv.len() > 0.0;
  const bool hasEnd = end_deriv.len() > 0.0;
  return guarded(
      [&]() -> bs2_curve {
        Geom2dAPI_Interpolate interp(points, ts, Standard_False, Precision::Confusion() * 1e-3);
        if (hasStart || hasEnd) {
          // An end without a derivative takes the one of a natural spline through the points.
          gp_Vec2d s = toGp(start_deriv);
          gp_Vec2d e = toGp(end_deriv);
          if (!hasStart || !hasEnd) {
            Geom2dAPI_Interpolate plain(points, ts, Standard_False, Precision::Confusion() * 1e-3);
            plain.Perform();
            if (!plain.IsDone()) return nullptr;
            gp_Pnt2d q;
            if (!hasStart) plain.Curve()->D1(params[0], q, s);
            if (!hasEnd) plain.Curve()->D1(params[num_pts - 1], q, e);
          }
          interp.Load(s, e, Standard_False);
        }
        interp.Perform();
        if (!interp.IsDone()) return nullptr;
        return wrapNew(interp.Curve(), bs_open);
      },
      static_cast<bs2_curve>(nullptr));
}

bs2_curve bs2_curve_copy(bs2_curve cur) { return cur ? new bs2_curve_def(*cur) : nullptr; }

void bs2_curve_delete(bs2_curve& cur) {
  delete cur;
  cur = nullptr;
}

void bs2_curve_eval(double t, bs2_curve cur, VELpar_pos& pos, VELpar_vec* d1, VELpar_vec* d2) {
  if (cur == nullptr || !std::isfinite(t)) return;
  evalCurve(*cur, cur->wrap(t), pos, d1, d2);
}

VELpar_pos bs2_curve_position(double t, bs2_curve cur) {
  VELpar_pos pos;
  bs2_curve_eval(t, cur, pos);
  return pos;
}

int bs2_curve_evaluate(double t, bs2_curve cur, VELpar_pos& pos, VELpar_vec* derivs, int nd,
                       int side) {
  if (cur == nullptr || !std::isfinite(t)) return 0;
  if (side == 0 && nd <= 2) {
    if (derivs == nullptr) nd = 0;
    evalCurve(*cur, cur->wrap(t), pos, nd >= 1 ? derivs : nullptr, nd >= 2 ? derivs + 1 : nullptr);
    return std::max(0, nd);
  }
  const evaluate_curve_side s = side < 0   ? evaluate_curve_below
                                : side > 0 ? evaluate_curve_above
                                           : evaluate_curve_unknown;
  return evaluateCurveSided(cur->occ(), cur->wrap(t), pos, derivs, nd, s,
                            cur->form() == bs_periodic);
}

VELinterval bs2_curve_range(bs2_curve cur) {
  if (cur == nullptr) return VELinterval();
  return VELinterval(cur->first(), cur->last());
}

double bs2_curve_period(bs2_curve cur) { return cur ? cur->period() : 0.0; }

void bs2_curve_reparam(double t0, double t1, bs2_curve cur) {
  if (cur == nullptr || !std::isfinite(t0) || !std::isfinite(t1) || !(t0 < t1)) return;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  const double a = cur->first();
  const double b = cur->last();
  TColStd_Array1OfReal knots = c->Knots();
  for (int i = knots.Lower(); i <= knots.Upper(); ++i)
    knots(i) = t0 + (knots(i) - a) * (t1 - t0) / (b - a);
  guarded([&]() { c->SetKnots(knots); return true; }, false);
  cur->touched();
}

void bs2_curve_reverse(bs2_curve cur) {
  if (cur == nullptr) return;
  const double a = cur->first();
  const double b = cur->last();
  cur->occ()->Reverse();
  shiftKnots(cur->occ(), -(a + b));
  cur->touched();
}

bs2_curve bs2_curve_subset(bs2_curve cur, const VELinterval& range, double, double* fit) {
  if (fit != nullptr) *fit = 0.0;
  if (cur == nullptr || !range.finite()) return nullptr;
  double lo = range.start_pt();
  double hi = range.end_pt();
  const double kt = bs3_curve_knottol();
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi - lo > kt)) return nullptr;
  const double a = cur->first();
  const double b = cur->last();
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  double shift = 0.0;
  if (cur->form() == bs_periodic) {
    const double period = b - a;
    if (hi - lo > period + kt) return nullptr;
    shift = wrapPeriodic(lo, a, period) - lo;
    if (b - (lo + shift) <= kt) shift -= period;
    lo += shift;
    hi += shift;
    if (hi > b + kt && hi - period - a > kt) {
      return guarded(
          [&]() -> bs2_curve {
            Handle(Geom2d_BSplineCurve) head = segment(c, lo, b);
            Handle(Geom2d_BSplineCurve) tail = segment(c, a, std::min(hi - period, b));
            Handle(Geom2d_BSplineCurve) joined = joinCurves(head, tail);
            shiftKnots(joined, -shift);
            return wrapNew(joined, bs_open);
          },
          static_cast<bs2_curve>(nullptr));
    }
  }
  if (lo < a - kt || hi > b + kt) return nullptr;
  lo = std::max(lo, a);
  hi = std::min(hi, b);
  if (lo - a <= kt && b - hi <= kt) {
    bs2_curve whole = bs2_curve_copy(cur);
    shiftKnots(whole->occ(), -shift);
    whole->touched();
    return whole;
  }
  return guarded(
      [&]() -> bs2_curve {
        Handle(Geom2d_BSplineCurve) piece = segment(c, lo, hi);
        shiftKnots(piece, -shift);
        return wrapNew(piece, bs_open);
      },
      static_cast<bs2_curve>(nullptr));
}

bs2_curve bs2_curve_split(bs2_curve& cur, double t) {
  if (cur == nullptr || !std::isfinite(t)) return nullptr;
  const double a = cur->first();
  const double b = cur->last();
  const double kt = bs3_curve_knottol();
  if (cur->form() == bs_periodic) {
    bs2_curve opened = bs2_curve_subset(cur, VELinterval(t, t + (b - a)));
    if (opened != nullptr) {
      cur->replace(opened->occ());
      cur->set_form(bs_closed);
      delete opened;
    }
    return nullptr;
  }
  if (!(t > a + kt && t < b - kt)) return nullptr;
  return guarded(
      [&]() -> bs2_curve {
        Handle(Geom2d_BSplineCurve) lower = segment(cur->occ(), a, t);
        Handle(Geom2d_BSplineCurve) upper = segment(cur->occ(), t, b);
        cur->replace(upper);
        cur->set_form(bs_open);
        return wrapNew(lower, bs_open);
      },
      static_cast<bs2_curve>(nullptr));
}

bs2_curve bs2_curve_join(bs2_curve first, bs2_curve second) {
  if (first == nullptr || second == nullptr) return nullptr;
  const gp_Pnt2d end = first->occ()->Value(first->last());
  const gp_Pnt2d start = second->occ()->Value(second->first());
  if (end.Distance(start) > VELresabs) return nullptr;
  return guarded(
      [&]() -> bs2_curve {
        Handle(Geom2d_BSplineCurve) a = segment(first->occ(), first->first(), first->last());
        Handle(Geom2d_BSplineCurve) b = segment(second->occ(), second->first(), second->last());
        Handle(Geom2d_BSplineCurve) joined = joinCurves(a, b);
        return wrapNew(joined, endsMeet(joined, VELresabs) ? bs_closed : bs_open);
      },
      static_cast<bs2_curve>(nullptr));
}

void bs2_curve_par_trans(bs2_curve cur, const VELpar_transf& t) {
  if (cur == nullptr || t.identity()) return;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) c->SetPole(i, toGp(toVel(c->Pole(i)) * t));
  cur->touched();
}

void bs2_curve_shift(bs2_curve cur, const VELpar_vec& offset) {
  if (cur == nullptr || !std::isfinite(offset.du) || !std::isfinite(offset.dv)) return;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) c->SetPole(i, toGp(toVel(c->Pole(i)) + offset));
  cur->touched();
}

bs_form bs2_curve_form(bs2_curve cur) { return cur ? cur->form() : bs_open; }
int bs2_curve_open(bs2_curve cur) { return cur && cur->form() == bs_open ? 1 : 0; }
int bs2_curve_closed(bs2_curve cur) { return cur && endsMeet(cur->occ(), VELresabs) ? 1 : 0; }
int bs2_curve_periodic(bs2_curve cur) { return cur && cur->form() == bs_periodic ? 1 : 0; }

void bs2_curve_set_open(bs2_curve cur) {
  if (cur) cur->set_form(bs_open);
}

int bs2_curve_set_closed(bs2_curve cur) {
  if (cur == nullptr || !endsMeet(cur->occ(), VELresabs)) return 0;
  cur->set_form(bs_closed);
  return 1;
}

int bs2_curve_set_periodic(bs2_curve cur) {
  if (cur == nullptr || !endsMeet(cur->occ(), VELresabs)) return 0;
  cur->set_form(bs_periodic);
  return 1;
}

bs_form bs2_curve_determine_form(bs2_curve cur) {
  if (cur == nullptr) return bs_open;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  bs_form form = bs_open;
  if (endsMeet(c, VELresabs)) {
    gp_Pnt2d p;
    gp_Vec2d a, b;
    c->D1(c->FirstParameter(), p, a);
    c->D1(c->LastParameter(), p, b);
    const double scale = std::max(a.Magnitude(), b.Magnitude());
    form = (a - b).Magnitude() <= 1e-6 * scale ? bs_periodic : bs_closed;
  }
  cur->set_form(form);
  return form;
}

int bs2_curve_degree(bs2_curve cur) { return cur ? cur->occ()->Degree() : 0; }
int bs2_curve_rational(bs2_curve cur) { return cur && cur->occ()->IsRational() ? 1 : 0; }
int bs2_curve_num_ctrlpts(bs2_curve cur) { return cur ? cur->occ()->NbPoles() : 0; }

void bs2_curve_knots(bs2_curve cur, int& num_knots, double*& knots) {
  num_knots = 0;
  knots = nullptr;
  if (cur == nullptr) return;
  knots = expandKnots(cur->occ()->Knots(), cur->occ()->Multiplicities(), num_knots);
}

void bs2_curve_to_array(bs2_curve cur, int& dim, int& degree, int& rational, int& num_ctrlpts,
                        VELpar_pos*& ctrlpts, double*& weights, int& num_knots, double*& knots) {
  dim = 2;
  degree = bs2_curve_degree(cur);
  rational = bs2_curve_rational(cur);
  num_ctrlpts = 0;
  ctrlpts = nullptr;
  weights = nullptr;
  bs2_curve_knots(cur, num_knots, knots);
  if (cur == nullptr) return;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  num_ctrlpts = c->NbPoles();
  ctrlpts = new VELpar_pos[static_cast<std::size_t>(num_ctrlpts)];
  for (int i = 0; i < num_ctrlpts; ++i) ctrlpts[i] = toVel(c->Pole(i + 1));
  if (c->IsRational()) {
    weights = new double[static_cast<std::size_t>(num_ctrlpts)];
    for (int i = 0; i < num_ctrlpts; ++i) weights[i] = c->Weight(i + 1);
  }
}

int bs2_curve_set_ctrlpt(bs2_curve cur, int i, const VELpar_pos& pt, double weight) {
  if (cur == nullptr || i < 0 || i >= cur->occ()->NbPoles() || !isFinite(pt)) return 0;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  if (c->IsRational() && weight > 0.0 && std::isfinite(weight)) {
    c->SetPole(i + 1, toGp(pt), weight);
  } else {
    c->SetPole(i + 1, toGp(pt));
  }
  cur->touched();
  return 1;
}

VELpar_box bs2_curve_box(bs2_curve cur, double tol) {
  VELpar_box box;
  if (cur == nullptr) return box;
  const Handle(Geom2d_BSplineCurve)& c = cur->occ();
  for (int i = 1; i <= c->NbPoles(); ++i) box |= toVel(c->Pole(i));
  if (std::isfinite(tol) && tol > 0.0) {
    box = VELpar_box(VELinterval(box.low().u - tol, box.high().u + tol),
                     VELinterval(box.low().v - tol, box.high().v + tol));
  }
  return box;
}

#include "veltorv/curve_intersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "ops/ops_errors.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"

namespace {

using veltorv::ApiError;
using veltorv::detail::fail;

// Curves meet where they come this close (times VELresabs) in model space.
constexpr double kMeetFactor = 10.0;
// Samples along a curve: a base count, more for B-splines with many knots.
constexpr int kBaseSamples = 64;
constexpr int kSamplesPerKnot = 4;
constexpr int kMaxSamples = 1024;
// Segments are culled in blocks of this many before pairs of segments are looked at.
constexpr int kBlock = 8;
// Above this sine of the angle between the tangents a meeting point is a plain crossing.
constexpr double kCrossingSine = 1e-3;
// The first probe step beside a meeting point, as a share of the curve's range.
constexpr double kProbeShare = 1e-3;

struct Pt {
  double x = 0.0, y = 0.0, z = 0.0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Pt operator*(double f, Pt a) { return {f * a.x, f * a.y, f * a.z}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(Pt a) { return std::sqrt(dot(a, a)); }
Pt cross(Pt a, Pt b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Pt fromPosition(const VELposition& p) { return {p.x(), p.y(), p.z()}; }
VELposition toPosition(Pt p) { return VELposition(p.x, p.y, p.z); }

int knotCount(bs3_curve bs) {
  if (bs == nullptr) return 0;
  int n = 0;
  double* knots = nullptr;
  bs3_curve_knots(bs, n, knots);
  delete[] knots;
  return n;
}
int knotCount(bs2_curve bs) {
  if (bs == nullptr) return 0;
  int n = 0;
  double* knots = nullptr;
  bs2_curve_knots(bs, n, knots);
  delete[] knots;
  return n;
}

// One curve as the search sees it: the 3D curve, or the image of a parameter curve in (u, v)
// (z = 0), shifted by whole periods. Parameters are the curve's own.
class Track {
public:
  virtual ~Track() = default;
  virtual void eval(double t, Pt& p, Pt& d) const = 0;
  Pt point(double t) const {
    Pt p, d;
    eval(t, p, d);
    return p;
  }
  double lo = 0.0;
  double hi = 0.0;
  int knots = 0;
};

class CurveTrack : public Track {
public:
  explicit CurveTrack(const curve& c) : curve_(c) {
    if (c.type() == intcurve_type_number) knots = knotCount(static_cast<const intcurve&>(c).cur());
  }
  void eval(double t, Pt& p, Pt& d) const override {
    VELposition pos;
    VELvector d1;
    curve_.eval(t, pos, &d1);
    p = fromPosition(pos);
    d = {d1.x(), d1.y(), d1.z()};
  }

private:
  const curve& curve_;
};

class PcurveTrack : public Track {
public:
  PcurveTrack(const intcurve& ic, double du, double dv) : pcurve_(ic, 1), du_(du), dv_(dv) {
    knots = knotCount(pcurve_.cur());
  }
  void eval(double t, Pt& p, Pt& d) const override {
    VELpar_pos uv;
    VELpar_vec d1;
    pcurve_.eval(t, uv, &d1);
    p = {uv.u + du_, uv.v + dv_, 0.0};
    d = {d1.du, d1.dv, 0.0};
  }
  bool empty() const { return pcurve_.empty(); }

private:
  pcurve pcurve_;
  double du_;
  double dv_;
};

// How the search measures: the model-space gap of two track points, and the side of a point
// against a track's direction (positive to the left seen from the normal's side, 0 when the
// sides are unknown).
class Measure {
public:
  virtual ~Measure() = default;
  virtual double gap(Pt a, Pt b) const = 0;
  virtual double side(Pt onA, Pt dirA, Pt p) const = 0;
};

class SpaceMeasure : public Measure {
public:
  explicit SpaceMeasure(const surface* sf) : surface_(sf) {}
  double gap(Pt a, Pt b) const override { return norm(a - b); }
  double side(Pt onA, Pt dirA, Pt p) const override {
    if (surface_ == nullptr) return 0.0;
    const VELunit_vector n = surface_->point_normal(toPosition(onA));
    return dot(cross({n.x(), n.y(), n.z()}, dirA), p - onA);
  }

private:
  const surface* surface_;
};

class ParamMeasure : public Measure {
public:
  explicit ParamMeasure(const surface& sf) : surface_(sf), sign_(sf.left_handed_uv() ? -1.0 : 1.0) {}
  double gap(Pt a, Pt b) const override {
    return (surface_.eval_position(VELpar_pos(a.x, a.y)) - surface_.eval_position(VELpar_pos(b.x, b.y))).len();
  }
  double side(Pt onA, Pt dirA, Pt p) const override {
    const Pt w = p - onA;
    return sign_ * (dirA.x * w.y - dirA.y * w.x);
  }

private:
  const surface& surface_;
  double sign_;
};

struct Samples {
  std::vector<double> t;
  std::vector<Pt> p;
  std::vector<double> grow;  // per segment: how far the curve may stray from the chord
};

Samples sample(const Track& track) {
  Samples s;
  const int n = std::min(kMaxSamples, kBaseSamples + kSamplesPerKnot * track.knots);
  s.t.resize(n + 1);
  s.p.resize(n + 1);
  for (int i = 0; i <= n; ++i) {
    s.t[i] = i == n ? track.hi : track.lo + (track.hi - track.lo) * double(i) / n;
    s.p[i] = track.point(s.t[i]);
  }
  s.grow.resize(n);
  for (int i = 0; i < n; ++i) {
    const Pt mid = track.point(0.5 * (s.t[i] + s.t[i + 1]));
    s.grow[i] = 2.0 * norm(mid - 0.5 * (s.p[i] + s.p[i + 1]));
  }
  return s;
}

struct Box {
  Pt low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  Pt high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void add(Pt p, double g) {
    low = {std::min(low.x, p.x - g), std::min(low.y, p.y - g), std::min(low.z, p.z - g)};
    high = {std::max(high.x, p.x + g), std::max(high.y, p.y + g), std::max(high.z, p.z + g)};
  }
  bool meets(const Box& o) const {
    return low.x <= o.high.x && o.low.x <= high.x && low.y <= o.high.y && o.low.y <= high.y && low.z <= o.high.z &&
           o.low.z <= high.z;
  }
};

Box segmentBox(const Samples& s, int i, double tol) {
  Box b;
  b.add(s.p[i], s.grow[i] + tol);
  b.add(s.p[i + 1], s.grow[i] + tol);
  return b;
}

// The parameters (in [0, 1] along each) of the closest points of two segments.
void closestOnSegments(Pt p0, Pt p1, Pt q0, Pt q1, double& lambda, double& mu) {
  const Pt d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  if (a <= 0.0 && e <= 0.0) {
    lambda = mu = 0.0;
    return;
  }
  if (a <= 0.0) {
    lambda = 0.0;
    mu = std::clamp(f / e, 0.0, 1.0);
    return;
  }
  const double c = dot(d1, r);
  if (e <= 0.0) {
    mu = 0.0;
    lambda = std::clamp(-c / a, 0.0, 1.0);
    return;
  }
  const double b = dot(d1, d2), denom = a * e - b * b;
  lambda = denom > 0.0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
  mu = (b * lambda + f) / e;
  if (mu < 0.0) {
    mu = 0.0;
    lambda = std::clamp(-c / a, 0.0, 1.0);
  } else if (mu > 1.0) {
    mu = 1.0;
    lambda = std::clamp((b - c) / a, 0.0, 1.0);
  }
}

// Damped Gauss-Newton on |A(s) - B(t)|^2 within the ranges.
void converge(const Track& a, const Track& b, double& s, double& t) {
  double damping = 0.0;
  for (int iter = 0; iter < 60; ++iter) {
    Pt pa, da, pb, db;
    a.eval(s, pa, da);
    b.eval(t, pb, db);
    const Pt r = pa - pb;
    const double aa = dot(da, da), bb = dot(db, db), ab = -dot(da, db);
    const double ga = dot(da, r), gb = -dot(db, r);
    const double scale = std::max(aa, bb);
    if (scale <= 0.0) return;
    const double m00 = aa + damping * scale, m11 = bb + damping * scale;
    const double det = m00 * m11 - ab * ab;
    if (!(std::fabs(det) > 1e-300)) {
      damping = damping == 0.0 ? 1e-6 : damping * 10.0;
      if (damping > 1.0) return;
      continue;
    }
    const double ds = -(m11 * ga - ab * gb) / det;
    const double dt = -(m00 * gb - ab * ga) / det;
    const double ns = std::clamp(s + ds, a.lo, a.hi);
    const double nt = std::clamp(t + dt, b.lo, b.hi);
    const double before = dot(r, r);
    const Pt after = a.point(ns) - b.point(nt);
    if (dot(after, after) > before && damping < 1.0) {
      damping = damping == 0.0 ? 1e-6 : damping * 10.0;
      continue;
    }
    damping *= 0.1;
    const bool settled =
        std::fabs(ns - s) <= 1e-15 * (1.0 + std::fabs(s)) && std::fabs(nt - t) <= 1e-15 * (1.0 + std::fabs(t));
    s = ns;
    t = nt;
    if (settled) return;
  }
}

// The parameter on the track nearest to p, from a guess.
double footOn(const Track& a, Pt p, double s) {
  for (int iter = 0; iter < 40; ++iter) {
    Pt pa, da;
    a.eval(s, pa, da);
    const double dd = dot(da, da);
    if (dd <= 0.0) break;
    const double ns = std::clamp(s - dot(da, pa - p) / dd, a.lo, a.hi);
    if (std::fabs(ns - s) <= 1e-15 * (1.0 + std::fabs(s))) {
      s = ns;
      break;
    }
    s = ns;
  }
  return s;
}

struct Hit {
  double s;
  double t;
};

// Where the two tracks meet, by candidate segment pairs and convergence from their closest points.
std::vector<Hit> meetingPoints(const Track& a, const Track& b, const Measure& m, double tol, double tolTrack) {
  const Samples sa = sample(a), sb = sample(b);
  const int na = static_cast<int>(sa.grow.size()), nb = static_cast<int>(sb.grow.size());
  std::vector<Box> blocksA, blocksB;
  for (int i = 0; i < na; i += kBlock) {
    Box box;
    for (int k = i; k < std::min(na, i + kBlock); ++k) {
      box.add(sa.p[k], sa.grow[k] + tolTrack);
      box.add(sa.p[k + 1], sa.grow[k] + tolTrack);
    }
    blocksA.push_back(box);
  }
  for (int j = 0; j < nb; j += kBlock) {
    Box box;
    for (int k = j; k < std::min(nb, j + kBlock); ++k) {
      box.add(sb.p[k], sb.grow[k] + tolTrack);
      box.add(sb.p[k + 1], sb.grow[k] + tolTrack);
    }
    blocksB.push_back(box);
  }
  std::vector<Hit> hits;
  for (size_t bi = 0; bi < blocksA.size(); ++bi) {
    for (size_t bj = 0; bj < blocksB.size(); ++bj) {
      if (!blocksA[bi].meets(blocksB[bj])) continue;
      for (int i = int(bi) * kBlock; i < std::min(na, int(bi + 1) * kBlock); ++i) {
        const Box boxA = segmentBox(sa, i, tolTrack);
        for (int j = int(bj) * kBlock; j < std::min(nb, int(bj + 1) * kBlock); ++j) {
          if (!boxA.meets(segmentBox(sb, j, tolTrack))) continue;
          double lambda = 0.0, mu = 0.0;
          closestOnSegments(sa.p[i], sa.p[i + 1], sb.p[j], sb.p[j + 1], lambda, mu);
          double s = sa.t[i] + lambda * (sa.t[i + 1] - sa.t[i]);
          double t = sb.t[j] + mu * (sb.t[j + 1] - sb.t[j]);
          converge(a, b, s, t);
          if (m.gap(a.point(s), b.point(t)) <= tol) hits.push_back({s, t});
        }
      }
    }
  }
  return hits;
}

// Whether B at t lies on A (within tol), with the foot on A from the guess s.
bool onTrack(const Track& a, const Track& b, const Measure& m, double t, double& s, double tol) {
  const Pt p = b.point(t);
  s = footOn(a, p, s);
  return m.gap(a.point(s), p) <= tol;
}

// The signed side of B at t against A, with the foot found from s.
double sideAt(const Track& a, const Track& b, const Measure& m, double t, double s) {
  const Pt p = b.point(t);
  s = footOn(a, p, s);
  Pt pa, da;
  a.eval(s, pa, da);
  return m.side(pa, da, p);
}

struct Meeting {
  double s;
  double t;
  curve_curve_rel relation;
  bool atEndOfB;  // at an end of B's range (taken at the end exactly)
};

// The meeting points of two tracks, each classified; stretches of coincidence give their ends.
std::vector<Meeting> classify(const Track& a, const Track& b, const Measure& m, double tol, double tolTrack) {
  std::vector<Hit> hits = meetingPoints(a, b, m, tol, tolTrack);
  const double spanB = b.hi - b.lo;
  const double spanA = a.hi - a.lo;
  const double h = kProbeShare * spanB;
  std::sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.t < y.t; });
  std::vector<Meeting> out;
  size_t i = 0;
  while (i < hits.size()) {
    // Hits close to each other along B stand for one meeting point, unless B stays on A between
    // them (a stretch of coincidence).
    size_t j = i;
    double s = hits[i].s;
    bool coincident = false;
    while (j + 1 < hits.size()) {
      const Hit& next = hits[j + 1];
      double mid = s;
      const bool close = next.t - hits[j].t <= 1e-9 * spanB + 1e-12 && std::fabs(next.s - hits[j].s) <= 1e-9 * spanA + 1e-12;
      const bool along = !close && onTrack(a, b, m, 0.5 * (hits[j].t + next.t), mid, tol);
      if (!close && !along) break;
      coincident = coincident || along;
      ++j;
    }
    if (!coincident) {
      // A stretch can also show as one hit: B stays on A on both sides of it.
      double left = s, right = s;
      const double tl = std::max(b.lo, hits[i].t - h), tr = std::min(b.hi, hits[i].t + h);
      coincident = tl < hits[i].t && tr > hits[i].t && onTrack(a, b, m, tl, left, tol) && onTrack(a, b, m, tr, right, tol);
    }
    if (coincident) {
      // Walk out of the stretch on both sides and bisect to where B leaves A.
      auto edgeOf = [&](double from, double direction) {
        double inside = from, guess = hits[i].s;
        double step = spanB / kBaseSamples;
        while (true) {
          const double next = std::clamp(inside + direction * step, b.lo, b.hi);
          double g = guess;
          if (next == inside) return inside;
          if (!onTrack(a, b, m, next, g, tol)) {
            double outside = next;
            for (int k = 0; k < 50; ++k) {
              const double mid = 0.5 * (inside + outside);
              double gm = guess;
              if (onTrack(a, b, m, mid, gm, tol)) {
                inside = mid;
                guess = gm;
              } else {
                outside = mid;
              }
            }
            return inside;
          }
          inside = next;
          guess = g;
        }
      };
      const double t0 = edgeOf(hits[i].t, -1.0);
      const double t1 = edgeOf(hits[j].t, 1.0);
      for (double te : {t0, t1}) {
        double se = footOn(a, b.point(te), hits[i].s);
        const bool atEnd = te <= b.lo || te >= b.hi;
        out.push_back({se, te, cur_cur_coincident, atEnd});
      }
      // Skip every hit that lies in the stretch.
      while (j + 1 < hits.size() && hits[j + 1].t <= t1) ++j;
      i = j + 1;
      continue;
    }
    Meeting meeting{hits[i].s, hits[i].t, cur_cur_tangent, false};
    // An end of B: the meeting is taken at the end exactly when B's end point lies on A there.
    for (double end : {b.lo, b.hi}) {
      double se = meeting.s;
      if (std::fabs(meeting.t - end) <= h && onTrack(a, b, m, end, se, tol)) {
        meeting.t = end;
        meeting.s = se;
        meeting.atEndOfB = true;
      }
    }
    if (meeting.atEndOfB) {
      const double inward = meeting.t == b.lo ? 1.0 : -1.0;
      const double tIn = meeting.t + inward * std::min(h, 0.5 * spanB);
      meeting.relation = sideAt(a, b, m, tIn, meeting.s) > 0.0 ? cur_cur_crossing : cur_cur_tangent;
    } else {
      Pt pa, da, pb, db;
      a.eval(meeting.s, pa, da);
      b.eval(meeting.t, pb, db);
      const double na = norm(da), nb = norm(db);
      const double sine = na > 0.0 && nb > 0.0 ? norm(cross(da, db)) / (na * nb) : 0.0;
      if (sine > kCrossingSine) {
        meeting.relation = cur_cur_crossing;
      } else {
        // Nearly tangent: the sides just before and after tell a crossing from a touch.
        double before = 0.0, after = 0.0;
        for (double step = h; step <= 0.25 * spanB && before == 0.0 && after == 0.0; step *= 10.0) {
          before = sideAt(a, b, m, std::max(b.lo, meeting.t - step), meeting.s);
          after = sideAt(a, b, m, std::min(b.hi, meeting.t + step), meeting.s);
        }
        meeting.relation = (before > 0.0) != (after > 0.0) && before != 0.0 && after != 0.0 ? cur_cur_crossing
                                                                                                : cur_cur_tangent;
      }
    }
    out.push_back(meeting);
    i = j + 1;
  }
  std::sort(out.begin(), out.end(), [](const Meeting& x, const Meeting& y) { return x.s < y.s; });
  return out;
}

struct EdgeCurve {
  EDGE* edge = nullptr;
  const curve* eq = nullptr;
  VELinterval range;  // the curve's own interval
  bool reversed = false;
  double edgeParam(double curveParam) const { return reversed ? -curveParam : curveParam; }
};

EdgeCurve checkedEdge(EDGE* edge) {
  if (edge == nullptr) fail(ApiError::NullInput);
  if (live_entity(edge) == nullptr) fail(ApiError::NotLive);
  if (!is_EDGE(edge)) fail(ApiError::WrongType);
  EdgeCurve ec;
  ec.edge = edge;
  if (edge->geometry() == nullptr) fail(ApiError::BadArgument);
  ec.eq = &edge->geometry()->equation();
  ec.range = edge->curve_range();
  if (!ec.range.finite() || ec.range.empty()) fail(ApiError::BadArgument);
  ec.reversed = edge->sense() == REVERSED;
  return ec;
}

// The surface both curves carry parameter curves on, or null.
const surface* commonSurface(const curve& a, const curve& b) {
  if (a.type() != intcurve_type_number || b.type() != intcurve_type_number) return nullptr;
  const intcurve& ia = static_cast<const intcurve&>(a);
  const intcurve& ib = static_cast<const intcurve&>(b);
  if (!ia.pcur_present(1) || !ib.pcur_present(1)) return nullptr;
  const surface* sa = ia.surf1();
  const surface* sb = ib.surf1();
  if (sa == nullptr || sb == nullptr || !(*sa == *sb)) return nullptr;
  return sa;
}

const surface* anySurface(const curve& a, const curve& b) {
  for (const curve* c : {&a, &b}) {
    if (c->type() == intcurve_type_number) {
      if (const surface* sf = static_cast<const intcurve*>(c)->surf1(); sf != nullptr) return sf;
    }
  }
  return nullptr;
}

struct Found {
  double s;  // on the first curve
  double t;  // on the second curve
  curve_curve_rel relation;
  bool atEndOfB;
};

// The meeting points of two edges' curves, in curve parameters, increasing along the first.
std::vector<Found> meet(const EdgeCurve& first, const EdgeCurve& second) {
  const double tol = kMeetFactor * std::max({VELresabs, first.edge->get_tolerance(), second.edge->get_tolerance()});
  std::vector<Found> found;
  auto take = [&](const std::vector<Meeting>& meetings) {
    for (const Meeting& mt : meetings) found.push_back({mt.s, mt.t, mt.relation, mt.atEndOfB});
  };
  if (const surface* sf = commonSurface(*first.eq, *second.eq); sf != nullptr) {
    const intcurve& ia = static_cast<const intcurve&>(*first.eq);
    const intcurve& ib = static_cast<const intcurve&>(*second.eq);
    PcurveTrack a(ia, 0.0, 0.0);
    a.lo = first.range.start_pt();
    a.hi = first.range.end_pt();
    const ParamMeasure measure(*sf);
    // The second image in every branch whose box reaches the first's.
    PcurveTrack probe(ib, 0.0, 0.0);
    probe.lo = second.range.start_pt();
    probe.hi = second.range.end_pt();
    const Samples sa = sample(a), sb = sample(probe);
    Box boxA, boxB;
    for (size_t i = 0; i < sa.p.size(); ++i) boxA.add(sa.p[i], i < sa.grow.size() ? sa.grow[i] : 0.0);
    for (size_t i = 0; i < sb.p.size(); ++i) boxB.add(sb.p[i], i < sb.grow.size() ? sb.grow[i] : 0.0);
    const double pu = sf->param_period_u(), pv = sf->param_period_v();
    auto shifts = [](double lowA, double highA, double lowB, double highB, double period) {
      std::vector<double> out;
      if (period <= 0.0) return std::vector<double>{0.0};
      const int k0 = static_cast<int>(std::floor((lowA - highB) / period)) - 1;
      const int k1 = static_cast<int>(std::ceil((highA - lowB) / period)) + 1;
      for (int k = k0; k <= k1; ++k) {
        if (lowB + k * period <= highA && highB + k * period >= lowA) out.push_back(k * period);
      }
      return out;
    };
    // A parameter-space tolerance for the culling boxes: the model tolerance over the fastest
    // speed of the surface round the first image.
    double speed = 0.0;
    for (const Pt& p : sa.p) {
      VELposition pos;
      VELvector d[2];
      sf->eval(VELpar_pos(p.x, p.y), pos, d);
      speed = std::max({speed, d[0].len(), d[1].len()});
    }
    const double tolTrack = speed > 0.0 ? 10.0 * tol / speed : tol;
    for (double du : shifts(boxA.low.x, boxA.high.x, boxB.low.x, boxB.high.x, pu)) {
      for (double dv : shifts(boxA.low.y, boxA.high.y, boxB.low.y, boxB.high.y, pv)) {
        PcurveTrack b(ib, du, dv);
        b.lo = probe.lo;
        b.hi = probe.hi;
        take(classify(a, b, measure, tol, tolTrack));
      }
    }
  } else {
    CurveTrack a(*first.eq), b(*second.eq);
    a.lo = first.range.start_pt();
    a.hi = first.range.end_pt();
    b.lo = second.range.start_pt();
    b.hi = second.range.end_pt();
    const SpaceMeasure measure(anySurface(*first.eq, *second.eq));
    take(classify(a, b, measure, tol, tol));
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.s < y.s; });
  return found;
}

// The end vertex of the second edge at a meeting point taken at an end of its curve range.
VERTEX* vertexAt(const EdgeCurve& ec, double t) {
  const bool atLow = t <= ec.range.start_pt();
  // The curve's low end is the edge's start for a forward edge, its end for a reversed one.
  return atLow != ec.reversed ? ec.edge->start() : ec.edge->end();
}

// The first edge's curve parameter of a vertex point: its foot from the nearest of fixed samples,
// so that every edge through the vertex gets the same value.
double vertexParam(const EdgeCurve& ec, const VELposition& p) {
  double best = ec.range.start_pt();
  double bestDistance = HUGE_VAL;
  for (int i = 0; i <= kBaseSamples; ++i) {
    const double t = ec.range.interpolate(double(i) / kBaseSamples);
    const double d = (ec.eq->eval_position(t) - p).len();
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  const double t = ec.eq->param(p, &best);
  return std::clamp(t, ec.range.start_pt(), ec.range.end_pt());
}

}  // namespace

void delete_curve_curve_ints(curve_curve_int*& ints) {
  while (ints != nullptr) {
    curve_curve_int* next = ints->next;
    delete ints;
    ints = next;
  }
}

outcome api_intersect_curves(EDGE* edge1, EDGE* edge2, int, curve_curve_int*& ints, const void*) {
  ints = nullptr;
  curve_curve_int* list = nullptr;
  API_BEGIN
    const EdgeCurve first = checkedEdge(edge1);
    const EdgeCurve second = checkedEdge(edge2);
    const std::vector<Found> found = meet(first, second);
    curve_curve_int** tail = &list;
    std::vector<Found> ordered = found;
    if (first.reversed) std::reverse(ordered.begin(), ordered.end());
    for (const Found& f : ordered) {
      auto* node = veltorv::detail::allocated(new curve_curve_int);
      node->int_point = first.eq->eval_position(f.s);
      node->param1 = first.edgeParam(f.s);
      node->param2 = second.edgeParam(f.t);
      node->relation = f.relation;
      *tail = node;
      tail = &node->next;
    }
  API_END
  if (result.ok()) {
    ints = list;
  } else {
    delete_curve_curve_ints(list);
  }
  return result;
}

edge_entity_rel::edge_entity_rel(EDGE* edge, ENTITY* other) {
  auto usableEdge = [](EDGE* e) {
    if (e == nullptr || live_entity(e) == nullptr || !is_EDGE(e) || e->geometry() == nullptr) return false;
    const VELinterval range = e->curve_range();
    return range.finite() && !range.empty();
  };
  if (!usableEdge(edge) || other == nullptr || live_entity(other) == nullptr) return;
  const bool withVertex = is_VERTEX(other);
  if (!withVertex && !(is_EDGE(other) && usableEdge(static_cast<EDGE*>(other)))) return;
  std::vector<record> records;
  API_BEGIN
    const EdgeCurve first = checkedEdge(edge);
    if (withVertex) {
      VERTEX* vertex = static_cast<VERTEX*>(other);
      const VELposition p = vertex->position();
      const double t = vertexParam(first, p);
      const double tol = kMeetFactor * std::max({VELresabs, edge->get_tolerance(), vertex->get_tolerance()});
      if ((first.eq->eval_position(t) - p).len() <= tol) records.push_back({0, vertex, first.edgeParam(t), 0.0, p});
    } else {
      const EdgeCurve second = checkedEdge(static_cast<EDGE*>(other));
      for (const Found& f : meet(first, second)) {
        record r;
        r.entity = second.edge;
        r.other_param = second.edgeParam(f.t);
        if (f.atEndOfB && f.relation != cur_cur_coincident) {
          VERTEX* vertex = vertexAt(second, f.t);
          if (vertex == nullptr) continue;
          r.kind = 0;
          r.entity = vertex;
          r.point = vertex->position();
          r.param = first.edgeParam(vertexParam(first, r.point));
        } else {
          r.kind = f.relation == cur_cur_crossing ? 1 : f.relation == cur_cur_tangent ? 2 : 3;
          r.point = first.eq->eval_position(f.s);
          r.param = first.edgeParam(f.s);
        }
        records.push_back(r);
      }
    }
  API_END
  if (!result.ok()) {
    state_ = 2;
    return;
  }
  std::sort(records.begin(), records.end(), [](const record& x, const record& y) { return x.param < y.param; });
  records_ = std::move(records);
  state_ = 0;
}

const edge_entity_rel::record* edge_entity_rel::get_record(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &records_[static_cast<size_t>(index)];
}

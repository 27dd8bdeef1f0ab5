#include "veltorv/sg_pcurve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/APOINT.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/curve.h"
#include "veltorv/entity_registry.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/spline.h"
#include "veltorv/surface.h"
#include "geom/numerics.h"
#include "ops/ops_errors.h"

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

constexpr int kFirstSpans = 8;
constexpr int kMaxSpans = 4096;
// A span is not halved below this fraction of the range: a projection that still misses there
// jumps (its feet are not continuous) and cannot be fitted.
constexpr double kMinSpanFraction = 1.0 / (1 << 22);
// Coedge parameter curves come within a quarter of VELresabs of the curve's own distance from
// the surface, so that a parameter curve that was just made never reads as disagreeing with its
// edge: an edge's tolerance is held to cover the image of its parameter curves, so any slack of
// the fit would be added to it (also on a tolerant edge, whose tolerance is the largest of those
// distances).
constexpr double kCoedgeFitFactor = 0.25;
// The image may stray from the feet by ten times the tolerance (the feet of a curve that lies off
// its face kink where it crosses the face's edge, and a cubic follows a kink only slowly).
constexpr double kFootShare = 10.0;

// The 3D point (and, when asked, derivative: one-sided below for side -1, above for +1) at a
// parameter; false where there is none.
using PointAt = std::function<bool(double t, int side, VELposition& pos, VELvector* deriv)>;

bool finitePar(const VELpar_pos& p) { return std::isfinite(p.u) && std::isfinite(p.v); }

// The parameter box a foot may move in: clamped in bounded directions, free in periodic ones.
struct Bounds {
  bool boundedU = false, boundedV = false;
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  explicit Bounds(const surface& sf) {
    const VELinterval ru = sf.param_range_u();
    const VELinterval rv = sf.param_range_v();
    boundedU = !sf.periodic_u() && ru.finite();
    boundedV = !sf.periodic_v() && rv.finite();
    if (boundedU) u0 = ru.start_pt(), u1 = ru.end_pt();
    if (boundedV) v0 = rv.start_pt(), v1 = rv.end_pt();
  }
  bool atU(double u) const { return boundedU && (u <= u0 || u >= u1); }
  bool atV(double v) const { return boundedV && (v <= v0 || v >= v1); }
};

// Newton on the two foot equations from a start near the answer (a parametric surface, where
// the global search is dear). At a bounding edge the foot slides along it. False when it does
// not settle.
bool footNear(const surface& sf, const Bounds& b, const VELposition& p, VELpar_pos& uv) {
  double u = uv.u, v = uv.v;
  double lastMoved = HUGE_VAL;
  for (int iter = 0; iter < 30; ++iter) {
    VELposition q;
    VELvector d1[2], d2[3];
    sf.eval(VELpar_pos(u, v), q, d1, d2);
    const veltorv::detail::SurfaceFootStep step = veltorv::detail::surfaceFootStep(q - p, d1, d2);
    if (!step.ok) return false;
    const double fu = step.fu, fv = step.fv, a = step.a, c = step.c, det = step.det;
    double nu = u + step.du, nv = v + step.dv;
    const bool outU = b.boundedU && (nu < b.u0 || nu > b.u1);
    if (outU) {
      nu = std::clamp(nu, b.u0, b.u1);
      if (c > 0.0) nv = v - fv / c;
    }
    if (b.boundedV && (nv < b.v0 || nv > b.v1)) {
      nv = std::clamp(nv, b.v0, b.v1);
      if (a > 0.0 && !outU) nu = u - fu / a;
    }
    if (b.boundedU) nu = std::clamp(nu, b.u0, b.u1);
    if (b.boundedV) nv = std::clamp(nv, b.v0, b.v1);
    if (!std::isfinite(nu) || !std::isfinite(nv)) return false;
    const double moved = std::fabs(nu - u) + std::fabs(nv - v);
    u = nu;
    v = nv;
    const double scale = 1.0 + std::fabs(u) + std::fabs(v);
    // Steps down to rounding wander a few units of the last place instead of shrinking. Only a
    // nearest point counts: a ridge or saddle of the distance (where a start on a line of
    // symmetry can settle) does not.
    if (moved <= 1e-14 * scale || (moved <= 1e-10 * scale && moved >= lastMoved)) {
      uv = VELpar_pos(u, v);
      const double slack = 1e-12 * (std::fabs(a) + std::fabs(c));
      return a >= -slack && c >= -slack && det >= -slack * (std::fabs(a) + std::fabs(c));
    }
    lastMoved = moved;
  }
  return false;
}

// A sample of the curve with its foot on the surface.
struct Sample {
  double t = 0.0;
  VELposition p;
  VELvector dp;
  VELpar_pos uv;
  VELposition foot;
  double gap = 0.0;  // how far the curve lies from the surface there
};

class Projector {
 public:
  Projector(const PointAt& at, const surface& sf) : at_(at), sf_(sf), bounds_(sf), local_(sf.parametric()) {}

  // The curve at t with its foot, searched from seed; near is a sample already known close by
  // (without one, the search is global, the seed choosing among equally near feet).
  bool sample(double t, const VELpar_pos* seed, const Sample* near, Sample& s) const {
    s.t = t;
    if (!at_(t, 0, s.p, &s.dp)) return false;
    if (local_ && near != nullptr && seed != nullptr && finitePar(*seed)) {
      VELpar_pos uv = *seed;
      if (footNear(sf_, bounds_, s.p, uv)) {
        const double gap = (sf_.eval_position(uv) - s.p).len();
        // Moving by d, the curve comes no farther from the surface than d; where it moved away
        // faster than a tenth of that, the global search has the last word.
        if (gap <= near->gap + 0.1 * (s.p - near->p).len() + VELresabs) {
          s.uv = uv;
          s.gap = gap;
          s.foot = sf_.eval_position(uv);
          seamSide(s.uv, *seed);
          return true;
        }
        VELposition foot;
        VELpar_pos global;
        if (sf_.point_perp(s.p, foot, nullptr, seed, &global) && finitePar(global)) {
          const double globalGap = (sf_.eval_position(global) - s.p).len();
          s.uv = globalGap < gap ? global : uv;
          s.gap = std::min(globalGap, gap);
          s.foot = sf_.eval_position(s.uv);
          seamSide(s.uv, *seed);
          return true;
        }
        return false;
      }
    }
    VELposition foot;
    if (!sf_.point_perp(s.p, foot, nullptr, seed, &s.uv) || !finitePar(s.uv)) return false;
    s.foot = sf_.eval_position(s.uv);
    s.gap = (s.foot - s.p).len();
    if (seed != nullptr && finitePar(*seed)) seamSide(s.uv, *seed);
    return true;
  }

  // How fast the foot moves along the parameter: the foot equations differentiated (the foot
  // slides along a bounding edge it is held on). False at a singular point.
  bool footDerivative(const Sample& s, const VELvector& dp, VELpar_vec& duv) const {
    VELposition q;
    VELvector d1[2], d2[3];
    sf_.eval(s.uv, q, d1, d2);
    const VELvector r = q - s.p;
    const double a = d1[0] % d1[0] + r % d2[0];
    const double c = d1[1] % d1[1] + r % d2[2];
    const double m = d1[0] % d1[1] + r % d2[1];
    const double ru = d1[0] % dp, rv = d1[1] % dp;
    // Held on a bounding edge when the surface would have the foot beyond it: the curve lies
    // out past that edge (by more than rounding).
    const auto pressed = [](double along, double at, double lo, double hi, double speed) {
      const double beyond = along / (speed + 1e-300);
      return (at <= lo && beyond > 1e-10) || (at >= hi && beyond < -1e-10);
    };
    const bool heldU = bounds_.atU(s.uv.u) && pressed(r % d1[0], s.uv.u, bounds_.u0, bounds_.u1, d1[0].len());
    const bool heldV = bounds_.atV(s.uv.v) && pressed(r % d1[1], s.uv.v, bounds_.v0, bounds_.v1, d1[1].len());
    if (heldU && heldV) {
      duv = VELpar_vec();
      return true;
    }
    if (heldU || heldV) {
      const double k = heldU ? c : a;
      if (!(k > 1e-20 * (a + c + 1e-300))) return false;
      duv = heldU ? VELpar_vec(0.0, rv / k) : VELpar_vec(ru / k, 0.0);
      return std::isfinite(duv.du) && std::isfinite(duv.dv);
    }
    // Near a point where the surface collapses (an apex that a spline only nearly has) one
    // parameter hardly moves the foot, and its speed means as little as its value.
    if (!(std::min(a, c) > 1e-6 * std::max(a, c))) return false;
    const double det = a * c - m * m;
    if (!(std::fabs(det) > 1e-20 * (a * c + 1e-300))) return false;
    duv = VELpar_vec((c * ru - m * rv) / det, (a * rv - m * ru) / det);
    return std::isfinite(duv.du) && std::isfinite(duv.dv);
  }

  // A foot at one end of a bounded direction whose other end holds the same point (a closed
  // surface, or one closed within the tolerance) is taken at the end nearer the seed, so that
  // neighbouring feet stay on one side of the seam.
  void seamSide(VELpar_pos& uv, const VELpar_pos& seed) const {
    const auto side = [&](double VELpar_pos::*x, bool bounded, double lo, double hi) {
      if (!bounded) return;
      const double close = 1e-12 * (1.0 + std::fabs(lo) + std::fabs(hi));
      double other = 0.0;
      if (uv.*x <= lo + close && std::fabs(seed.*x - hi) < std::fabs(seed.*x - lo)) {
        other = hi;
      } else if (uv.*x >= hi - close && std::fabs(seed.*x - lo) < std::fabs(seed.*x - hi)) {
        other = lo;
      } else {
        return;
      }
      VELpar_pos there = uv;
      there.*x = other;
      if ((sf_.eval_position(there) - sf_.eval_position(uv)).len() <= VELresabs) uv = there;
    };
    side(&VELpar_pos::u, bounds_.boundedU, bounds_.u0, bounds_.u1);
    side(&VELpar_pos::v, bounds_.boundedV, bounds_.v0, bounds_.v1);
  }

  // The meaningless parameter of a foot at an apex or pole, taken from a neighbour.
  void settleSingular(Sample& s, const VELpar_pos& from) const {
    if (sf_.singular_u(s.uv.u)) s.uv.v = from.v;
    if (sf_.singular_v(s.uv.v)) s.uv.u = from.u;
  }

  // How far the image of uv lies from p; a uv outside a bounded parameter range counts by how far
  // it lies outside (in model units), not by where the surface's extension would put it, so
  // that a parameter curve does not leave the face's surface to come nearer a curve that lies
  // beyond its edge.
  double imageGap(const VELpar_pos& uv, const VELposition& p) const {
    VELpar_pos inside = uv;
    if (bounds_.boundedU) inside.u = std::clamp(inside.u, bounds_.u0, bounds_.u1);
    if (bounds_.boundedV) inside.v = std::clamp(inside.v, bounds_.v0, bounds_.v1);
    VELposition q;
    VELvector d1[2];
    sf_.eval(inside, q, d1);
    return (q - p).len() + std::fabs(uv.u - inside.u) * d1[0].len() + std::fabs(uv.v - inside.v) * d1[1].len();
  }

  // The curve's derivative at t from one side (where it has a corner).
  bool speedFrom(double t, int side, VELvector& dp) const {
    VELposition p;
    return at_(t, side, p, &dp);
  }

 private:
  const PointAt& at_;
  const surface& sf_;
  Bounds bounds_;
  bool local_;
};

// A node of the parameter curve: the foot and its speed arriving and leaving (they differ only
// at a corner of the 3D curve, where the parameter curve has a corner too).
struct Node {
  Sample s;
  VELpar_vec in, out;
  bool corner = false;
  bool derived = false;  // speeds from the foot equations (else from the neighbours)
};

// The cubic that leaves node a and reaches node b with their positions and speeds.
VELpar_pos hermite(const Node& a, const Node& b, double t) {
  const double h = b.s.t - a.s.t;
  const double x = (t - a.s.t) / h;
  const double x2 = x * x, x3 = x2 * x;
  const double h00 = 2 * x3 - 3 * x2 + 1, h10 = x3 - 2 * x2 + x, h01 = -2 * x3 + 3 * x2, h11 = x3 - x2;
  return VELpar_pos(h00 * a.s.uv.u + h10 * h * a.out.du + h01 * b.s.uv.u + h11 * h * b.in.du,
                    h00 * a.s.uv.v + h10 * h * a.out.dv + h01 * b.s.uv.v + h11 * h * b.in.dv);
}

bool straightUniform(const std::vector<Node>& nodes) {
  const VELpar_pos& first = nodes.front().s.uv;
  const VELpar_pos& last = nodes.back().s.uv;
  const double scale = 1.0 + std::fabs(first.u) + std::fabs(first.v) + std::fabs(last.u) + std::fabs(last.v);
  const double t0 = nodes.front().s.t, t1 = nodes.back().s.t;
  for (const Node& n : nodes) {
    const double f = (n.s.t - t0) / (t1 - t0);
    if (std::fabs(first.u + f * (last.u - first.u) - n.s.uv.u) > 1e-9 * scale ||
        std::fabs(first.v + f * (last.v - first.v) - n.s.uv.v) > 1e-9 * scale) {
      return false;
    }
  }
  return true;
}

// What a projection achieved: the largest distance between the image and the 3D curve at the
// same parameter, and whether every span came within the tolerance of the curve's own distance
// from the surface.
struct Fit {
  bs2_curve curve = nullptr;
  double error = 0.0;
  bool within = false;
};

// The image of a span's parameter curve against the curve at its quarter points: the largest
// excess over the curve's own distance from the surface, and the largest distance.
struct SpanCheck {
  Sample q[3];
  double excess = 0.0;
  double error = 0.0;
};

// Projects the curve over the range: foot points at the nodes, a cubic through them at the
// pace of the feet (positions and speeds), spans halved where the image strays from the curve,
// at the same parameter, by more than tol beyond the curve's own distance from the surface.
Fit project(const PointAt& at, const std::vector<double>& corners, const VELinterval& range, const surface& sf,
            double tol, const VELpar_pos* guess) {
  Fit fit;
  if (!range.finite() || !(range.length() > 0.0) || !std::isfinite(range.length())) return fit;
  if (!std::isfinite(tol)) return fit;
  if (tol <= 0.0) tol = VELresfit;
  const Projector projector(at, sf);

  // Even nodes, and a node at each corner of the 3D curve inside the range.
  std::vector<double> params;
  for (int i = 0; i <= kFirstSpans; ++i) params.push_back(range.interpolate(static_cast<double>(i) / kFirstSpans));
  const double close = 1e-9 * range.length();
  std::vector<double> inside;
  for (double c : corners) {
    if (c > range.start_pt() + close && c < range.end_pt() - close) inside.push_back(c);
  }
  for (double c : inside) {
    const auto where = std::lower_bound(params.begin(), params.end(), c);
    if (where != params.end() && *where - c <= close) {
      *where = c;
    } else if (where != params.begin() && c - *(where - 1) <= close) {
      *(where - 1) = c;
    } else {
      params.insert(where, c);
    }
  }
  std::vector<Node> first(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Sample* before = i > 0 ? &first[i - 1].s : nullptr;
    const VELpar_pos* seed = before != nullptr ? &before->uv : guess;
    if (!projector.sample(params[i], seed, before, first[i].s)) return fit;
    first[i].corner = std::find(inside.begin(), inside.end(), params[i]) != inside.end();
  }
  // The first sample took its meaningless parameter from the second; the second may itself have
  // been seeded from a wrong first one, which the sweep puts right.
  for (std::size_t i = 0; i < first.size(); ++i) projector.settleSingular(first[i].s, first[i == 0 ? 1 : i - 1].s.uv);

  const auto check = [&](const std::function<VELpar_pos(double)>& image, double t0, double t1, const Sample& near,
                         const Sample* known, SpanCheck& out) {
    out.excess = 0.0;
    out.error = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double t = t0 + (t1 - t0) * 0.25 * (k + 1);
      const VELpar_pos uv = image(t);
      Sample& s = out.q[k];
      if (k == 1 && known != nullptr) {
        s = *known;
      } else if (!projector.sample(t, &uv, &near, s)) {
        return false;
      }
      const double e = projector.imageGap(uv, s.p);
      out.error = std::max(out.error, e);
      // Beyond the curve's own distance from the surface, and (less strictly) away from the
      // foot: off the surface, a miss sideways to the curve's way to its foot adds little to the
      // distance, but it moves the face's boundary.
      out.excess = std::max({out.excess, e - s.gap, projector.imageGap(uv, s.foot) / kFootShare});
    }
    return true;
  };

  // A parameter line run at constant speed is exact as a segment.
  if (inside.empty() && straightUniform(first)) {
    bs2_curve line = bs2_curve_make_line(first.front().s.uv, first.back().s.uv, range.start_pt(), range.end_pt());
    if (line == nullptr) return fit;
    double worst = 0.0, error = 0.0;
    bool ok = true;
    for (std::size_t i = 0; ok && i + 1 < first.size(); ++i) {
      SpanCheck c;
      ok = check([line](double t) { return bs2_curve_position(t, line); }, first[i].s.t, first[i + 1].s.t, first[i].s,
                 nullptr, c);
      worst = std::max(worst, c.excess);
      error = std::max(error, c.error);
    }
    if (ok && worst <= tol) {
      fit.curve = line;
      fit.error = error;
      fit.within = true;
      return fit;
    }
    bs2_curve_delete(line);
  }

  std::vector<Node> nodes = std::move(first);
  for (Node& n : nodes) {
    n.derived = projector.footDerivative(n.s, n.s.dp, n.in);
    n.out = n.in;
    VELvector below, above;
    if (n.corner && projector.speedFrom(n.s.t, -1, below) && projector.speedFrom(n.s.t, 1, above)) {
      n.derived = projector.footDerivative(n.s, below, n.in) && projector.footDerivative(n.s, above, n.out);
    }
  }
  // Where the foot equations say nothing (an apex or pole), the speed comes from the neighbours.
  const auto fillSpeed = [&nodes](std::size_t i, std::size_t before, std::size_t after) {
    const Sample& a = nodes[before].s;
    const Sample& b = nodes[after].s;
    nodes[i].in = nodes[i].out = VELpar_vec((b.uv.u - a.uv.u) / (b.t - a.t), (b.uv.v - a.uv.v) / (b.t - a.t));
    nodes[i].corner = false;
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].derived) fillSpeed(i, i == 0 ? 0 : i - 1, std::min(i + 1, nodes.size() - 1));
  }

  // Spans between nodes (by index), refined depth first; a span's middle sample may be known
  // from its parent's quarter points.
  struct Span {
    std::size_t a, b;
    bool hasMid;
    Sample mid;
  };
  std::vector<Span> work;
  for (std::size_t i = nodes.size() - 1; i-- > 0;) work.push_back({i, i + 1, false, Sample()});
  std::vector<std::pair<std::size_t, std::size_t>> done;
  const double minSpan = range.length() * kMinSpanFraction;
  int spans = static_cast<int>(nodes.size()) - 1;
  fit.within = true;
  while (!work.empty()) {
    const Span span = work.back();
    work.pop_back();
    // Copies: the nodes grow below.
    const Node na = nodes[span.a], nb = nodes[span.b];
    SpanCheck c;
    if (!check([&na, &nb](double t) { return hermite(na, nb, t); }, na.s.t, nb.s.t, na.s,
               span.hasMid ? &span.mid : nullptr, c)) {
      fit.within = false;
      return fit;
    }
    if (c.excess <= tol) {
      fit.error = std::max(fit.error, c.error);
      done.emplace_back(span.a, span.b);
      continue;
    }
    if (spans >= kMaxSpans || nb.s.t - na.s.t <= 2.0 * minSpan) {
      // Kept as it is, and said so.
      fit.within = false;
      fit.error = std::max(fit.error, c.error);
      done.emplace_back(span.a, span.b);
      continue;
    }
    Node m;
    m.s = c.q[1];
    projector.settleSingular(m.s, hermite(na, nb, m.s.t));
    m.derived = projector.footDerivative(m.s, m.s.dp, m.in);
    m.out = m.in;
    nodes.push_back(m);
    const std::size_t mi = nodes.size() - 1;
    if (!nodes[mi].derived) fillSpeed(mi, span.a, span.b);
    ++spans;
    work.push_back({mi, span.b, true, c.q[2]});
    work.push_back({span.a, mi, true, c.q[0]});
  }

  // The spans in order, as a C1 cubic: a double knot at each inner node, a triple one (and the
  // node itself as control point) at a corner.
  std::sort(done.begin(), done.end(),
            [&nodes](const auto& x, const auto& y) { return nodes[x.first].s.t < nodes[y.first].s.t; });
  std::vector<VELpar_pos> poles;
  std::vector<double> knots(4, range.start_pt());
  poles.push_back(nodes[done.front().first].s.uv);
  for (std::size_t k = 0; k < done.size(); ++k) {
    const Node& a = nodes[done[k].first];
    const Node& b = nodes[done[k].second];
    const double h = b.s.t - a.s.t;
    if (k > 0 && a.corner) poles.push_back(a.s.uv);
    poles.emplace_back(a.s.uv.u + h / 3.0 * a.out.du, a.s.uv.v + h / 3.0 * a.out.dv);
    poles.emplace_back(b.s.uv.u - h / 3.0 * b.in.du, b.s.uv.v - h / 3.0 * b.in.dv);
    if (k + 1 < done.size()) {
      for (int m = b.corner ? 3 : 2; m-- > 0;) knots.push_back(b.s.t);
    }
  }
  poles.push_back(nodes[done.back().second].s.uv);
  for (int i = 0; i < 4; ++i) knots.push_back(range.end_pt());
  fit.curve = bs2_curve_from_par_pos(3, 0, 0, 0, static_cast<int>(poles.size()), poles.data(), nullptr, 0.0,
                                     static_cast<int>(knots.size()), knots.data(), 0.0);
  if (fit.curve == nullptr) fit.within = false;
  return fit;
}

// The 3D point of a coedge at its own parameter t, and its derivative along t.
PointAt coedgePoint(const COEDGE* coedge) {
  const EDGE* edge = coedge->edge();
  const curve& cu = edge->geometry()->equation();
  const double toEdge = coedge->sense() == FORWARD ? 1.0 : -1.0;
  const double sign = toEdge * (edge->sense() == FORWARD ? 1.0 : -1.0);
  return [edge, &cu, toEdge, sign](double t, int side, VELposition& pos, VELvector* deriv) {
    const double ct = edge->curve_param(toEdge * t);
    if (!std::isfinite(ct)) return false;
    const int curveSide = static_cast<int>(side * sign);
    const evaluate_curve_side s = curveSide < 0   ? evaluate_curve_below
                                  : curveSide > 0 ? evaluate_curve_above
                                                  : evaluate_curve_unknown;
    VELvector d;
    if (cu.evaluate(ct, pos, &d, 1, s) < 1 && deriv != nullptr) return false;
    if (deriv != nullptr) *deriv = d * sign;
    return true;
  };
}

// The corners of the coedge's edge curve, at coedge parameters.
std::vector<double> coedgeCorners(const COEDGE* coedge) {
  const EDGE* edge = coedge->edge();
  const double sign = (coedge->sense() == FORWARD ? 1.0 : -1.0) * (edge->sense() == FORWARD ? 1.0 : -1.0);
  std::vector<double> corners = edge->geometry()->equation().all_discontinuities(1);
  for (double& c : corners) c *= sign;
  std::sort(corners.begin(), corners.end());
  return corners;
}

const FACE* coedgeFace(const COEDGE* coedge) {
  const LOOP* loop = coedge->loop();
  return loop != nullptr ? loop->face() : nullptr;
}

// Whether the surface meets itself across a direction's range ends: periodic, or closed over a
// finite range.
bool seamAcrossU(const surface& sf) { return sf.periodic_u() || (sf.closed_u() && sf.param_range_u().finite()); }
bool seamAcrossV(const surface& sf) { return sf.periodic_v() || (sf.closed_v() && sf.param_range_v().finite()); }

// Shifts the parameter curve of a seam coedge by whole periods so that it lies on the side of
// the seam from which the face is on its left.
void placeOnSeamSide(bs2_curve b, const VELinterval& range, const surface& sf, const FACE* face) {
  VELpar_pos uv;
  VELpar_vec duv;
  bs2_curve_eval(range.interpolate(0.5), b, uv, &duv);
  const bool faceOnLeft = (face->sense() == FORWARD) != sf.left_handed_uv();
  const VELpar_vec inward = faceOnLeft ? VELpar_vec(-duv.dv, duv.du) : VELpar_vec(duv.dv, -duv.du);
  const auto shiftFor = [](double value, double towards, const VELinterval& r, double period) {
    // The face lies towards larger values: the seam coedge belongs at the low end, else the high.
    const double target = towards > 0.0 ? r.start_pt() : r.end_pt();
    return std::round((target - value) / period) * period;
  };
  // A closed direction that is not periodic is shifted by the length of its range.
  const auto period = [](bool periodic, double p, const VELinterval& r) { return periodic ? p : r.length(); };
  VELpar_vec shift;
  if (seamAcrossU(sf) && std::fabs(inward.du) > std::fabs(inward.dv)) {
    shift.du = shiftFor(uv.u, inward.du, sf.param_range_u(), period(sf.periodic_u(), sf.param_period_u(), sf.param_range_u()));
  }
  if (seamAcrossV(sf) && std::fabs(inward.dv) > std::fabs(inward.du)) {
    shift.dv = shiftFor(uv.v, inward.dv, sf.param_range_v(), period(sf.periodic_v(), sf.param_period_v(), sf.param_range_v()));
  }
  if (shift.du != 0.0 || shift.dv != 0.0) bs2_curve_shift(b, shift);
}

bool onSameFace(const COEDGE* coedge) {
  const FACE* face = coedgeFace(coedge);
  for (const COEDGE* other = coedge->partner(); other != nullptr && other != coedge; other = other->partner()) {
    if (coedgeFace(other) == face) return true;
  }
  return false;
}

// Where the previous coedge's parameter curve ends, to seed this one's first sample.
bool previousEnd(const COEDGE* coedge, VELpar_pos& end) {
  const COEDGE* previous = coedge->previous();
  if (previous == nullptr || previous == coedge || previous->geometry() == nullptr) return false;
  const pcurve& pc = previous->geometry()->equation();
  if (pc.empty()) return false;
  const VELinterval r = previous->param_range();
  if (!r.finite()) return false;
  end = pc.eval_position(r.end_pt());
  return finitePar(end);
}

// A point of the face away from the vertex: the start of another loop, or of another coedge.
bool otherFacePoint(const FACE* face, const VERTEX* apex, VELposition& p) {
  for (const LOOP* loop = face->loop(); loop != nullptr; loop = loop->next()) {
    const COEDGE* start = loop->start();
    const COEDGE* c = start;
    int guard = 0;
    while (c != nullptr && guard++ < 100000) {
      const VERTEX* v = c->start();
      if (v != nullptr && v != apex && v->geometry() != nullptr) {
        p = v->geometry()->coords();
        return true;
      }
      c = c->next();
      if (c == start) break;
    }
  }
  return false;
}

// The parameter curve of a coedge on an edge without curve whose one vertex is a singular point
// of the face's surface (a cone's apex, a sphere's pole): the straight parameter line along the
// collapsed direction, over its whole range, running so that the face lies on its left. An edge
// without a range of its own takes that of the line. False, with nothing changed, when the
// coedge is no such coedge.
bool addSingularLine(COEDGE* coedge) {
  EDGE* edge = coedge->edge();
  const FACE* face = coedgeFace(coedge);
  if (edge == nullptr || edge->geometry() != nullptr || face == nullptr || face->geometry() == nullptr) return false;
  const VERTEX* apex = edge->start();
  if (apex == nullptr || apex != edge->end() || apex->geometry() == nullptr) return false;
  const surface& sf = face->geometry()->equation();
  const VELposition at = apex->geometry()->coords();
  VELposition foot;
  VELpar_pos uv;
  if (!sf.point_perp(at, foot, nullptr, nullptr, &uv) || !finitePar(uv) || (foot - at).len() > VELresabs) return false;
  const bool alongV = sf.singular_u(uv.u);
  if (!alongV && !sf.singular_v(uv.v)) return false;
  const VELinterval running = alongV ? sf.param_range_v() : sf.param_range_u();
  if (!running.finite() || !(running.length() > 0.0)) return false;
  // Which side of the singular line the face lies on, from a point of it elsewhere.
  VELposition elsewhere;
  if (!otherFacePoint(face, apex, elsewhere)) return false;
  VELposition otherFoot;
  VELpar_pos otherUv;
  if (!sf.point_perp(elsewhere, otherFoot, nullptr, &uv, &otherUv) || !finitePar(otherUv)) return false;
  const double side = alongV ? otherUv.u - uv.u : otherUv.v - uv.v;
  if (!(std::fabs(side) > 0.0)) return false;
  // Running along +v the face's left is -u, running along +u it is +v; a left-handed (u, v) or a
  // reversed face turns that round.
  const bool faceOnLeft = (face->sense() == FORWARD) != sf.left_handed_uv();
  const double leftOfIncreasing = alongV ? -1.0 : 1.0;
  const bool increasing = ((side > 0.0) == (leftOfIncreasing > 0.0)) == faceOnLeft;

  VELinterval range = coedge->COEDGE::param_range();
  if (!range.finite() || range.empty()) {
    const VELinterval own(running.start_pt(), running.end_pt());
    edge->set_param_range(&own);
    range = coedge->COEDGE::param_range();
  }
  if (!range.finite() || range.empty()) return false;
  const double from = increasing ? running.start_pt() : running.end_pt();
  const double to = increasing ? running.end_pt() : running.start_pt();
  const VELpar_pos p0 = alongV ? VELpar_pos(uv.u, from) : VELpar_pos(from, uv.v);
  const VELpar_pos p1 = alongV ? VELpar_pos(uv.u, to) : VELpar_pos(to, uv.v);
  bs2_curve b = bs2_curve_make_line(p0, p1, range.start_pt(), range.end_pt());
  if (b == nullptr) return false;
  coedge->set_geometry(new PCURVE(pcurve(b, 0.0, sf)));
  return true;
}

// The work of sg_add_pcurve_to_coedge inside an open API block.
void addPcurve(COEDGE* coedge, bool replace) {
  if (coedge == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(coedge) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!is_COEDGE(coedge)) fail(veltorv::ApiError::WrongType);
  if (coedge->geometry() != nullptr && !replace) return;
  const EDGE* edge = coedge->edge();
  const FACE* face = coedgeFace(coedge);
  if (edge != nullptr && edge->geometry() == nullptr && addSingularLine(coedge)) return;
  if (edge == nullptr || edge->geometry() == nullptr || face == nullptr || face->geometry() == nullptr) {
    fail(veltorv::ApiError::BadArgument);
  }
  // A tolerant coedge's own range may differ from its edge's; the projection follows the edge.
  const VELinterval range = coedge->COEDGE::param_range();
  if (!range.finite() || range.empty()) fail(veltorv::ApiError::BadArgument);
  const surface& sf = face->geometry()->equation();
  VELpar_pos seed;
  const bool seeded = previousEnd(coedge, seed);
  Fit fit = project(coedgePoint(coedge), coedgeCorners(coedge), range, sf, kCoedgeFitFactor * VELresabs,
                    seeded ? &seed : nullptr);
  // A curve that does not follow the edge is not passed off as its parameter curve.
  if (!fit.within) bs2_curve_delete(fit.curve);
  if (fit.curve == nullptr) fail(veltorv::ApiError::Failed);
  bs2_curve b = fit.curve;
  if ((seamAcrossU(sf) || seamAcrossV(sf)) && onSameFace(coedge)) placeOnSeamSide(b, range, sf, face);
  coedge->set_geometry(new PCURVE(pcurve(b, fit.error, sf)));
}

// The coedges of the loop, starting at a seam coedge (whose side of the seam is fixed) when the
// loop has one.
std::vector<COEDGE*> loopFromSeam(LOOP* loop) {
  std::vector<COEDGE*> ring;
  COEDGE* start = loop->start();
  for (COEDGE* c = start; c != nullptr;) {
    ring.push_back(c);
    c = c->next();
    if (c == start || ring.size() > 100000) break;
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (onSameFace(ring[i])) {
      std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(i), ring.end());
      break;
    }
  }
  return ring;
}

// Shifts the parameter curves of the loop's coedges (seam coedges aside) by whole periods of
// the surface, so that each starts where the one before it ends.
void makeLoopContinuous(LOOP* loop, const surface& sf) {
  const double periodU = sf.periodic_u() ? sf.param_period_u() : seamAcrossU(sf) ? sf.param_range_u().length() : 0.0;
  const double periodV = sf.periodic_v() ? sf.param_period_v() : seamAcrossV(sf) ? sf.param_range_v().length() : 0.0;
  if (periodU <= 0.0 && periodV <= 0.0) return;
  const std::vector<COEDGE*> ring = loopFromSeam(loop);
  for (std::size_t i = 1; i < ring.size(); ++i) {
    COEDGE* c = ring[i];
    VELpar_pos end;
    if (c->geometry() == nullptr || onSameFace(c) || !previousEnd(c, end)) continue;
    const VELinterval r = c->param_range();
    if (!r.finite()) continue;
    const VELpar_pos start = c->geometry()->equation().eval_position(r.start_pt());
    VELpar_vec shift;
    if (periodU > 0.0) shift.du = std::round((end.u - start.u) / periodU) * periodU;
    if (periodV > 0.0) shift.dv = std::round((end.v - start.v) / periodV) * periodV;
    if (shift.du == 0.0 && shift.dv == 0.0) continue;
    pcurve moved = c->geometry()->equation();
    moved.set_offset(moved.offset() + shift);
    c->set_geometry(new PCURVE(moved));
  }
}

bool isTopology(const ENTITY* e) {
  return is_BODY(e) || is_LUMP(e) || is_SHELL(e) || is_FACE(e) || is_LOOP(e) || is_COEDGE(e);
}

void entityCoedges(ENTITY* entity, ENTITY_LIST& coedges) {
  if (entity == nullptr) fail(veltorv::ApiError::NullInput);
  if (live_entity(entity) == nullptr) fail(veltorv::ApiError::NotLive);
  if (!isTopology(entity)) fail(veltorv::ApiError::WrongType);
  if (is_COEDGE(entity)) {
    coedges.add(entity);
    return;
  }
  check_outcome(api_get_coedges(entity, coedges));
}

}  // namespace

bs2_curve bs2_curve_for_curve_on_surf(const curve& cu, double t0, double t1, const surface& sf, double tol,
                                      double* actual, const VELpar_pos* guess) {
  const PointAt at = [&cu](double t, int side, VELposition& pos, VELvector* deriv) {
    VELvector d;
    const evaluate_curve_side s = side < 0 ? evaluate_curve_below : side > 0 ? evaluate_curve_above : evaluate_curve_unknown;
    if (cu.evaluate(t, pos, &d, 1, s) < 1) return false;
    if (deriv != nullptr) *deriv = d;
    return true;
  };
  const Fit fit = project(at, cu.all_discontinuities(1), VELinterval(t0, t1), sf, tol, guess);
  if (fit.curve != nullptr && actual != nullptr) *actual = fit.error;
  return fit.curve;
}

bs2_curve bs2_curve_for_curve_on_surf(bs3_curve cu, double t0, double t1, bs3_surface sf, double tol,
                                      double* actual) {
  if (cu == nullptr || sf == nullptr) return nullptr;
  const intcurve onCurve(bs3_curve_copy(cu), 0.0);
  const spline onSurface(bs3_surface_copy(sf));
  return bs2_curve_for_curve_on_surf(onCurve, t0, t1, onSurface, tol, actual);
}

outcome sg_add_pcurve_to_coedge(COEDGE* coedge, int, int, int, bool replace) {
  API_BEGIN
    addPcurve(coedge, replace);
  API_END
  return result;
}

outcome sg_add_pcurve(COEDGE* coedge, bool replace) { return sg_add_pcurve_to_coedge(coedge, 0, 0, 0, replace); }

outcome sg_add_pcurves_to_entity(ENTITY* entity, bool replace) {
  API_BEGIN
    ENTITY_LIST coedges;
    entityCoedges(entity, coedges);
    coedges.init();
    for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
      COEDGE* coedge = static_cast<COEDGE*>(e);
      const EDGE* edge = coedge->edge();
      if (edge == nullptr || coedgeFace(coedge) == nullptr) continue;
      if (coedgeFace(coedge)->geometry() == nullptr) continue;
      if (edge->geometry() == nullptr) {
        if (coedge->geometry() == nullptr || replace) addSingularLine(coedge);
        continue;
      }
      addPcurve(coedge, replace);
    }
    // Loops whose coedges were seeded before their neighbours had parameter curves may have
    // come out a period apart.
    ENTITY_LIST loops;
    coedges.init();
    for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
      LOOP* loop = static_cast<COEDGE*>(e)->loop();
      if (loop != nullptr && loop->face() != nullptr && loop->face()->geometry() != nullptr) loops.add(loop);
    }
    loops.init();
    for (ENTITY* l = loops.next(); l != nullptr; l = loops.next()) {
      LOOP* loop = static_cast<LOOP*>(l);
      makeLoopContinuous(loop, loop->face()->geometry()->equation());
    }
  API_END
  return result;
}

outcome sg_add_pcurves(ENTITY* entity, bool replace) { return sg_add_pcurves_to_entity(entity, replace); }

outcome sg_rm_pcurves_from_entity(ENTITY* entity, int, int, int) {
  API_BEGIN
    ENTITY_LIST coedges;
    entityCoedges(entity, coedges);
    coedges.init();
    for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
      COEDGE* coedge = static_cast<COEDGE*>(e);
      if (coedge->geometry() != nullptr) coedge->set_geometry(nullptr);
    }
  API_END
  return result;
}

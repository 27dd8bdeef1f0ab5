// Where an edge's intersection curve breaks: knots with position jumps or tangent breaks.
#include "util/QIROStepTorvHealer.h"

#include <cmath>
#include <utility>
#include <vector>

#include "util/tv_kernelblock.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/TVERTEX.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/check_status.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/sg_pcurve.h"

namespace {

// Absolute gap, in parameter units, allowed between a knot and a break the kernel reports; knots
// compared with each other must be exactly equal.
constexpr double kKnotMatch = 1e-6;

// The pointer looks into the edge's own CURVE, so it must not be used once the edge has been given
// other geometry. Null covers a missing edge, a missing curve and every other curve type alike.
const intcurve* edgeIntcurve(const EDGE* edge) {
  if (edge == nullptr || edge->geometry() == nullptr) return nullptr;
  const curve& cu = edge->geometry()->equation();
  return cu.type() == intcurve_type_number ? static_cast<const intcurve*>(&cu) : nullptr;
}

// The distinct knots of the B-spline with their multiplicities (exactly equal values merged).
struct BreakPoint {
  double t;
  int multiplicity;
};

// Equal knots stand side by side in the array, so comparing with the last entry is enough:
// 0,0,0,1,1,2,2,2 gives 0 three times, 1 twice and 2 three times. The array comes from
// bs3_curve_knots and is freed here.
std::vector<BreakPoint> breakPoints(bs3_curve bs) {
  int n = 0;
  double* knots = nullptr;
  bs3_curve_knots(bs, n, knots);
  std::vector<BreakPoint> out;
  for (int i = 0; i < n; ++i) {
    if (!out.empty() && out.back().t == knots[i]) ++out.back().multiplicity;
    else out.push_back({knots[i], 1});
  }
  delete[] knots;
  return out;
}

bool contains(const QIRODynamicArray<double>& params, double t) {
  for (int i = 0; i < params.size(); ++i) {
    if (params[i] == t) return true;
  }
  return false;
}

}  // namespace

bool QIROStepTorvHealer::arePositionsEqual(const VELposition& p, const VELposition& q) {
  return std::fabs(p.x() - q.x()) <= VELresabs && std::fabs(p.y() - q.y()) <= VELresabs &&
         std::fabs(p.z() - q.z()) <= VELresabs;
}

bool QIROStepTorvHealer::getG0Discont(EDGE* edge, QIRODynamicArray<double>& params) {
  const intcurve* ic = edgeIntcurve(edge);
  if (ic == nullptr || ic->cur() == nullptr) return false;
  xtorv2k::detail::inApiBlock([&] {
    bs3_curve bs = ic->cur();
    const bool rev = ic->reversed();
    const VELinterval range = bs3_curve_range(bs);
    const double a = range.start_pt(), b = range.end_pt(), length = b - a;
    const int degree = bs3_curve_degree(bs);
    const bool periodicSpline = bs3_curve_periodic(bs) != 0;
    const std::vector<BreakPoint> knots = breakPoints(bs);
    // The last knot is left out: on a periodic B-spline it meets the first, which is compared
    // across the seam, and on an open one the curve ends there.
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      const double t = knots[k].t;
      const int r = knots[k].multiplicity - 1;
      const bool first = k == 0;
      if (first && !periodicSpline) continue;
      // For a cubic, a double knot gives 3 - 1 = 2 and is evaluated; a single one gives 3 - 0 = 3
      // and is skipped.
      if (!first && degree - r >= 3) continue;
      if (!ic->periodic() && (a > t - VELresnor || t + VELresnor > b)) continue;
      const double at = rev ? -t : t;
      // At the seam the first knot is paired with its image one length further on: over a range of
      // 0 to 4, the curve just above 0 is compared with the curve just below 4.
      const double across = first && periodicSpline ? t + length : t;
      VELposition p1, p2;
      VELvector d1[2], d2[2];
      ic->evaluate(at, p1, d1, 2, evaluate_curve_above);
      ic->evaluate(rev ? -across : across, p2, d2, 2, evaluate_curve_below);
      if ((p1 - p2).len_sq() > VELresabs * VELresabs) params.append(at);
    }
  });
  return params.size() > 0;
}

void QIROStepTorvHealer::getG1Discont(EDGE* edge, QIRODynamicArray<double>& params, bool& overMultiple) {
  overMultiple = false;
  const intcurve* ic = edgeIntcurve(edge);
  if (ic == nullptr || ic->cur() == nullptr) return;
  // The equation keeps nothing that could be stale; the call changes no entity.
  const_cast<curve&>(edge->geometry()->equation()).change_event();
  const std::vector<double> breaks = ic->all_discontinuities(1);
  // Without a reported break the knots are not counted at all, and overMultiple stays false.
  if (breaks.empty()) return;
  const bool rev = ic->reversed();
  bool haveVertexRange = false;
  double t0 = 0.0, t1 = 0.0;
  if (edge->start() != nullptr && edge->end() != nullptr) {
    haveVertexRange = true;
    t0 = ic->param(edge->start()->position());
    // On a closed edge both ends would give the same parameter and so an empty range; the period
    // opens it, for example 0.5 with a period of 4 to the range 0.5 to 4.5.
    t1 = arePositionsEqual(edge->start()->position(), edge->end()->position()) ? t0 + ic->param_period()
                                                                                 : ic->param(edge->end()->position());
    // A reversed edge starts at the curve's higher parameter: the range runs from the lower.
    if (t1 < t0) std::swap(t0, t1);
  }
  bs3_curve bs = ic->cur();
  const int degree = bs3_curve_degree(bs);
  const VELinterval range = bs3_curve_range(bs);
  std::vector<double> candidates;
  for (const BreakPoint& knot : breakPoints(bs)) {
    // The end knots of a clamped B-spline have multiplicity degree + 1 and would set overMultiple
    // on a sound curve.
    if (knot.t == range.start_pt() || knot.t == range.end_pt()) continue;
    // Knots are B-spline parameters; the curve runs the other way when reversed.
    const double u = rev ? -knot.t : knot.t;
    // For a cubic, an interior knot of multiplicity 3 is a candidate, 4 sets the flag and 2 is
    // passed over. The range test is strict, since a break on a vertex leaves nothing to split.
    if (knot.multiplicity == degree) {
      if (!haveVertexRange || (t0 < u && u < t1)) candidates.push_back(u);
    } else if (knot.multiplicity > degree) {
      overMultiple = true;
    }
  }
  // Full multiplicity permits a tangent break but does not prove one, so a candidate counts only
  // when the kernel's list confirms it.
  for (double u : candidates) {
    bool reported = false;
    for (double d : breaks) reported = reported || std::fabs(d - u) <= kKnotMatch;
    if (reported && !contains(params, u)) params.append(u);
  }
}

bool QIROStepTorvHealer::getG0G1DiscCont(EDGE* edge, QIRODynamicArray<double>& params) {
  if (edge == nullptr) return false;
  bool overMultiple = false;
  getG1Discont(edge, params, overMultiple);
  // Position breaks are looked for only while params is empty; one tangent break is enough to
  // leave them out.
  auto answer = [&] { return params.size() > 0 ? true : getG0Discont(edge, params); };
  if (!overMultiple) return answer();
  const intcurve* ic = edgeIntcurve(edge);
  // The knots are removed on a copy, so the edge keeps its curve untouched when the repair returns
  // 0.
  bs3_curve fixed = bs3_curve_copy(ic->cur());
  const check_fix request(0);
  if (bs3_curve_fix_extra_knots(fixed, request) == 0) {
    bs3_curve_delete(fixed);
    return answer();
  }
  intcurve* replacement = new intcurve(fixed, VELresabs);
  // From here ic points into geometry the edge has given up and must not be read again.
  edge->set_geometry(nullptr, true);
  edge->set_geometry(make_curve(*replacement), true);
  delete replacement;
  ENTITY_LIST coedges;
  api_get_coedges(edge, coedges);
  for (int i = 0; i < coedges.count(); ++i) {
    COEDGE* c = static_cast<COEDGE*>(coedges[i]);
    if (c == nullptr) continue;
    sg_rm_pcurves_from_entity(c, 0, 1, 1);
    sg_add_pcurve_to_coedge(c, 0, 0, 0, 1);
  }
  for (VERTEX* v : {edge->start(), edge->end()}) {
    if (v != nullptr && is_TVERTEX(v)) static_cast<TVERTEX*>(v)->set_update(true);
  }
  // The parameters found so far were read from the replaced curve, so the search starts afresh;
  // entries the caller had put in params go too.
  params.clear();
  getG1Discont(edge, params, overMultiple);
  return answer();
}

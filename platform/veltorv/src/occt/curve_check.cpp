// Curve checks over OCCT's B-spline curves, and the self-intersection search behind them.
#include "veltorv/curve_check.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <IntTools_CommonPrt.hxx>
#include <IntTools_EdgeEdge.hxx>
#include <IntTools_SequenceOfCommonPrts.hxx>
#include <TopoDS_Edge.hxx>
#include <Geom_BSplineCurve.hxx>

#include "occt/bs3_curve_def.h"
#include "occt/occt_convert.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"

using namespace veltorv::detail;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A piece turns by less than this; two neighbouring pieces then turn by less than pi and cannot
// meet again.
constexpr double kPieceTurning = kPi / 3.0;
constexpr int kSamplesPerSpan = 8;

// A null list asks for every check.
bool wanted(const check_status_list* list, check_status status) {
  return list == nullptr || check_status_list::contains(list, status);
}

// The distinct knots inside [a, b] with a and b themselves.
std::vector<double> spanEnds(const Handle(Geom_BSplineCurve)& c, double a, double b) {
  // Knots within bs3_curve_knottol of the last kept end or of b are dropped, so that near-equal
  // knots do not produce sliver spans. b is appended after the loop, so the list ends exactly on
  // it.
  std::vector<double> ends{a};
  for (int i = 1; i <= c->NbKnots(); ++i) {
    const double k = c->Knot(i);
    if (k > ends.back() + bs3_curve_knottol() && k < b - bs3_curve_knottol()) ends.push_back(k);
  }
  ends.push_back(b);
  return ends;
}

// Parameters at which the curve is sampled: every span cut into kSamplesPerSpan parts.
std::vector<double> sampleParams(const Handle(Geom_BSplineCurve)& c) {
  const double a = c->FirstParameter();
  const double b = c->LastParameter();
  const std::vector<double> ends = spanEnds(c, a, b);
  std::vector<double> params;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    for (int k = 0; k < kSamplesPerSpan; ++k) {
      // The end of a span is left to the next span as its first sample, so neighbouring spans do
      // not repeat it, and b closes the list. Two spans give 2 * 8 + 1 = 17 parameters.
      params.push_back(ends[i] + (ends[i + 1] - ends[i]) * k / kSamplesPerSpan);
    }
  }
  params.push_back(b);
  return params;
}

// The end knots are left out, as a clamped curve has degree + 1 there by right. At an interior
// knot that multiplicity, 4 on a cubic, lets the curve jump in position.
bool multiplicityAboveDegree(const Handle(Geom_BSplineCurve)& c) {
  for (int i = 2; i < c->NbKnots(); ++i) {
    if (c->Multiplicity(i) > c->Degree()) return true;
  }
  return false;
}

// Compares the speed at each sample with the mean speed, taken as chord length over parameter
// range, so the verdict does not depend on the size of the model or the scaling of the parameter.
// A length of 20 over a range of 2 gives a mean of 10 and a limit of 1e-8.
bool vanishingDerivative(const Handle(Geom_BSplineCurve)& c) {
  const std::vector<double> params = sampleParams(c);
  std::vector<double> speeds;
  double length = 0.0;
  gp_Pnt previous;
  for (std::size_t i = 0; i < params.size(); ++i) {
    gp_Pnt p;
    gp_Vec d;
    c->D1(params[i], p, d);
    speeds.push_back(d.Magnitude());
    if (i > 0) length += p.Distance(previous);
    previous = p;
  }
  const double range = c->LastParameter() - c->FirstParameter();
  // The negated comparisons here and below also catch NaN. A curve without range or length counts
  // as vanishing outright.
  if (!(range > 0.0)) return true;
  const double mean = length / range;
  if (!(mean > 0.0)) return true;
  for (double s : speeds) {
    if (!(s > 1e-9 * mean)) return true;
  }
  return false;
}

// The piece boundaries: a cut wherever the tangent has turned by kPieceTurning since the last one.
std::vector<double> pieceEnds(const Handle(Geom_BSplineCurve)& c) {
  const std::vector<double> params = sampleParams(c);
  std::vector<double> ends{params.front()};
  double turned = 0.0;
  gp_Vec last;
  bool haveLast = false;
  for (std::size_t i = 0; i < params.size(); ++i) {
    gp_Pnt p;
    gp_Vec d;
    c->D1(params[i], p, d);
    // A zero vector has no angle. Skipping it keeps the last usable tangent, so the turn is
    // measured across the gap.
    if (d.Magnitude() <= 0.0) continue;
    if (haveLast) {
      const double step = last.Angle(d);
      // With steps of 25 degrees the sum runs 25, 50, 75. The third step passes 60, so the cut
      // falls at the second sample and the new piece starts with 25 already counted.
      if (turned + step > kPieceTurning && params[i] > ends.back()) {
        // Cut at the previous sample, so that the piece just closed stays below the bound, and
        // count the step that crosses it in the next piece.
        if (i > 0 && params[i - 1] > ends.back()) ends.push_back(params[i - 1]);
        turned = step;
      } else {
        turned += step;
      }
    }
    last = d;
    haveLast = true;
  }
  if (params.back() > ends.back()) ends.push_back(params.back());
  return ends;
}

Bnd_Box pieceBox(const Handle(Geom_BSplineCurve)& c, double t0, double t1, double margin) {
  // Segment trims in place, so the work is done on a copy and the caller's curve stays whole.
  Handle(Geom_BSplineCurve) piece = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
  if (t0 > c->FirstParameter() || t1 < c->LastParameter()) piece->Segment(t0, t1);
  Bnd_Box box;
  // With positive weights a B-spline lies in the convex hull of its poles, so their box holds the
  // whole piece without any sampling. The margin keeps pieces that only come within tolerance of
  // each other from being sorted out.
  for (int i = 1; i <= piece->NbPoles(); ++i) box.Add(piece->Pole(i));
  box.Enlarge(margin);
  return box;
}

// Parameters are compared position by position, so both pairs must have the smaller one first.
bool sameCrossing(const curve_curve_int& a, double p1, double p2, double paramTol) {
  return std::fabs(a.param1 - p1) <= paramTol && std::fabs(a.param2 - p2) <= paramTol;
}

// Cuts the curve into pieces of limited turning and intersects those that are not neighbours,
// using the boxes to skip distant pairs cheaply. The result holds each crossing once, with param1
// < param2, sorted by param1.
std::vector<curve_curve_int> selfIntersections(const Handle(Geom_BSplineCurve)& c, double tol) {
  std::vector<curve_curve_int> found;
  const std::vector<double> ends = pieceEnds(c);
  const int pieces = static_cast<int>(ends.size()) - 1;
  // With one or two pieces there is no pair that is not adjacent.
  if (pieces < 3) return found;
  const double a = c->FirstParameter();
  const double b = c->LastParameter();
  const bool closed = c->Value(a).Distance(c->Value(b)) <= tol;
  std::vector<Bnd_Box> boxes;
  for (int i = 0; i < pieces; ++i) {
    boxes.push_back(pieceBox(c, ends[static_cast<std::size_t>(i)],
                             ends[static_cast<std::size_t>(i) + 1], tol));
  }
  const double paramTol = 1e-6 * (b - a);
  for (int i = 0; i < pieces; ++i) {
    // Starting at i + 2 leaves out neighbours, which share an end point and would report it as a
    // meeting. Five pieces give the pairs 0-2, 0-3, 0-4, 1-3, 1-4 and 2-4. On a closed curve 0-4
    // drops out as well, since those two pieces join at the seam.
    for (int j = i + 2; j < pieces; ++j) {
      if (closed && i == 0 && j == pieces - 1) continue;
      if (boxes[static_cast<std::size_t>(i)].IsOut(boxes[static_cast<std::size_t>(j)])) continue;
      const double i0 = ends[static_cast<std::size_t>(i)];
      const double i1 = ends[static_cast<std::size_t>(i) + 1];
      const double j0 = ends[static_cast<std::size_t>(j)];
      const double j1 = ends[static_cast<std::size_t>(j) + 1];
      std::vector<std::pair<double, double>> meetings;
      guarded(
          [&]() {
            // Both edges are laid on the full curve and only bounded by the piece ends, so the
            // parameters that come back are already those of c. The edges are built inside the
            // guarded call because the conversion throws when no edge could be made.
            const TopoDS_Edge first = BRepBuilderAPI_MakeEdge(c, i0, i1);
            const TopoDS_Edge second = BRepBuilderAPI_MakeEdge(c, j0, j1);
            IntTools_EdgeEdge intersector(first, second);
            intersector.SetFuzzyValue(tol);
            intersector.Perform();
            if (!intersector.IsDone()) return false;
            const IntTools_SequenceOfCommonPrts& parts = intersector.CommonParts();
            for (int k = 1; k <= parts.Length(); ++k) {
              const IntTools_CommonPrt& part = parts(k);
              if (part.Type() == TopAbs_VERTEX) {
                meetings.emplace_back(part.VertexParameter1(), part.VertexParameter2());
              } else if (part.Type() == TopAbs_EDGE && part.Ranges2().Length() > 0) {
                // An overlap: the two stretches run together from these ends on.
                meetings.emplace_back(part.Range1().First(), part.Ranges2()(1).First());
              }
            }
            return true;
          },
          false);
      for (auto [q1, q2] : meetings) {
        const double p1 = std::min(q1, q2);
        const double p2 = std::max(q1, q2);
        // Equal parameters mean a point meeting itself, which is no crossing.
        if (!(p2 > p1)) continue;
        bool known = false;
        for (const curve_curve_int& crossing : found) {
          // A crossing at a piece boundary can turn up in more than one pair of pieces. It counts
          // as known when both parameters agree within a millionth of the curve's range.
          known = known || sameCrossing(crossing, p1, p2, paramTol);
        }
        if (known) continue;
        curve_curve_int crossing;
        crossing.param1 = p1;
        crossing.param2 = p2;
        crossing.point = toVel(c->Value(p1));
        found.push_back(crossing);
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const curve_curve_int& x, const curve_curve_int& y) {
    return x.param1 < y.param1;
  });
  return found;
}

// The B-spline a curve is checked through, owned by the holder when it had to be made.
struct CheckedSpline {
  // The spline to check. It is borrowed from the intcurve when owned is null and otherwise equals
  // owned, so it must not be used after this holder is gone.
  bs3_curve spline = nullptr;
  bs3_curve owned = nullptr;
  ~CheckedSpline() { bs3_curve_delete(owned); }
};

// An intcurve lends its own spline, while other curve types are converted over their parameter
// range to within VELresabs. Returns false when there is no spline to check, including for an
// unbounded range, which cannot be converted.
bool splineOf(const curve* cu, CheckedSpline& out) {
  if (cu->type() == intcurve_type_number) {
    out.spline = static_cast<const intcurve*>(cu)->cur();
    return out.spline != nullptr;
  }
  const VELinterval range = cu->param_range();
  if (!range.finite()) return false;
  out.owned = bs3_curve_make_cur(*cu, range.start_pt(), range.end_pt(), VELresabs);
  out.spline = out.owned;
  return out.spline != nullptr;
}

// The checks both entries share, on the B-spline; the statuses found, in order.
std::vector<check_status> checkSpline(const Handle(Geom_BSplineCurve)& c, bs_form form,
                                      const check_status_list* list, double tol) {
  std::vector<check_status> found;
  // The crossing search relies on usable tangents, so asking for it also brings in the regularity
  // tests.
  const bool wantCrossings = wanted(list, check_self_intersects);
  bool irregular = false;
  if (wanted(list, check_irregular) || wantCrossings) {
    irregular = multiplicityAboveDegree(c) || vanishingDerivative(c);
    // This is reported even when only crossings were asked for, because it then stands for the
    // search that is skipped below.
    if (irregular) found.push_back(check_irregular);
  }
  // Any form other than bs_open promises that the two ends meet.
  if (wanted(list, check_bad_form) && form != bs_open &&
      c->Value(c->FirstParameter()).Distance(c->Value(c->LastParameter())) > VELresabs) {
    found.push_back(check_bad_form);
  }
  if (wantCrossings && !irregular && !selfIntersections(c, tol).empty()) {
    found.push_back(check_self_intersects);
  }
  return found;
}

check_status_list* listOf(const std::vector<check_status>& statuses) {
  check_status_list* head = nullptr;
  for (check_status status : statuses) head = check_status_list::add_error(head, status);
  return head;
}

}  // namespace

// The link is read before its record is deleted, and head is null afterwards.
void curve_curve_int::delete_list(curve_curve_int*& head) {
  while (head != nullptr) {
    curve_curve_int* next = head->next;
    delete head;
    head = next;
  }
}

// Returns a linked list the caller has to free, for which curve_curve_int::delete_list fits, or
// null when there is nothing to report.
curve_curve_int* bs3_curve_self_int(bs3_curve bs, double tol) {
  if (bs == nullptr) return nullptr;
  // Written so that NaN, like zero and negative values, falls back to VELresabs.
  if (!(tol > 0.0)) tol = VELresabs;
  const std::vector<curve_curve_int> found =
      guarded([&]() { return selfIntersections(bs->occ(), tol); }, std::vector<curve_curve_int>());
  curve_curve_int* head = nullptr;
  // Each record goes in front of the list, so walking backwards leaves it in ascending param1.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    curve_curve_int* record = new curve_curve_int(*it);
    record->next = head;
    head = record;
  }
  return head;
}

check_status_list* d3_cu_check(const curve* cu, const check_fix&, check_fix&,
                               const check_status_list* list, double tol) {
  if (cu == nullptr) return nullptr;
  // Lines and ellipses are passed without a status and without being converted.
  if (cu->type() == straight_type_number || cu->type() == ellipse_type_number) return nullptr;
  CheckedSpline spline;
  // A curve that gives no spline is reported as irregular, if that status is wanted.
  if (!splineOf(cu, spline)) {
    return wanted(list, check_irregular) ? check_status_list::add_error(nullptr, check_irregular)
                                         : nullptr;
  }
  if (!(tol > 0.0)) tol = VELresabs;
  return listOf(guarded([&]() { return checkSpline(spline.spline->occ(), spline.spline->form(), list, tol); },
                        std::vector<check_status>()));
}

check_status_list* bs3_curve_check(bs3_curve bs, const curve*, const check_fix&, check_fix&,
                                   const check_status_list* list) {
  if (bs == nullptr) return nullptr;
  const Handle(Geom_BSplineCurve)& c = bs->occ();
  std::vector<check_status> found;
  if (wanted(list, check_too_few_ctrlpts) && c->NbPoles() < c->Degree() + 1) {
    found.push_back(check_too_few_ctrlpts);
  }
  if (wanted(list, check_coincident_ctrlpts)) {
    // Compares successive poles and stops at the first close pair, so the status appears once
    // however many pairs coincide.
    for (int i = 1; i < c->NbPoles(); ++i) {
      if (c->Pole(i).Distance(c->Pole(i + 1)) < VELresabs) {
        found.push_back(check_coincident_ctrlpts);
        break;
      }
    }
  }
  // The statuses about control points come first and the shared ones follow, in the order
  // checkSpline found them.
  const std::vector<check_status> more = guarded(
      [&]() { return checkSpline(c, bs->form(), list, VELresabs); }, std::vector<check_status>());
  found.insert(found.end(), more.begin(), more.end());
  return listOf(found);
}

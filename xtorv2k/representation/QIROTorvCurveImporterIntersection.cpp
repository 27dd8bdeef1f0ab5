// The curve importer's intersection road: a source curve of a surface intersection rebuilt as the
// kernel's intersection curve of the target edge's two faces, then the edge finished on it.
#include <cmath>
#include <memory>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROBox3D.h"
#include "qirobase/QIROPoint3D.h"
#include "qirotorvbase/Tv_AttribTransfer.h"
#include "geom/tv_edgecurvefix.h"
#include "representation/QIROTorvCurveImporter.h"
#include "representation/QIROTorvIntersection.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/INTCURVE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/curve_surf_surf_int.h"
#include "veltorv/edge_tolerance.h"
#include "veltorv/int_int_cur.h"
#include "veltorv/intcurve.h"
#include "veltorv/option_header.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/pcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/surface.h"
#include "veltorv/torv_printf.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

using namespace xtorv2k::detail;

namespace {

// Smallest length of the path start-mid-end that IntersectWithChart accepts: chords of 2e-6 and
// 2e-6 add up to 4e-6 and are refused. Going through the middle point keeps a closed curve, whose
// ends coincide, from being taken for a point.
constexpr double kDegenerate = 5e-6;

// A parameter curve projected afresh onto the coedge's face, inside its own API block.
void projectPCurve(COEDGE* coedge) {
  API_BEGIN
    check_outcome(sg_add_pcurve_to_coedge(coedge, 0, 0, 0, true));
  API_END
}

QIROPoint3D pointOf(const VELposition& p) { return QIROPoint3D(p.x(), p.y(), p.z()); }
VELvector vectorOf(const double xyz[3]) { return VELvector(xyz[0], xyz[1], xyz[2]); }

// A null at each link of the chain from coedge through loop to face gives null, so callers can
// pass a missing partner without a test of their own.
FACE* faceOf(const COEDGE* coedge) {
  const LOOP* loop = coedge != nullptr ? coedge->loop() : nullptr;
  return loop != nullptr ? loop->face() : nullptr;
}

// The pointer borrows the equation held by the face's geometry: it must not be deleted, and it
// goes stale if that geometry is replaced.
const surface* surfaceOf(const FACE* face) {
  return face != nullptr && face->geometry() != nullptr ? &face->geometry()->equation() : nullptr;
}

// The tangency tolerance: VELresnor, or the kernel option res_near_tangent when larger.
double tangencyTolerance() {
  double tol = VELresnor;
  option_header* option = find_option("res_near_tangent");
  // The type is tested before the value is read, so an option stored under another type leaves
  // VELresnor in force.
  if (option != nullptr && option->type() == double_option && option->value() > tol) {
    tol = option->value();
  }
  return tol;
}

// The box of the source edge's corners moved by the morph, with the knot fuzz.
QIROBox3D movedBox(const double box[6], const QIROMorph3D& morph) {
  // The low corner sits in the first three places and the high corner in the last three, the
  // layout ImportIntersectionCurve fills through edgeBox_ and edgeBox_ + 3.
  QIROPoint3D low(box[0], box[1], box[2]);
  QIROPoint3D high(box[3], box[4], box[5]);
  low.Transform(morph, false);
  high.Transform(morph, false);
  return QIROBox3D(low, high, Gk_Def::FuzzKnot);
}

// A partner that is the coedge itself counts as no second face. The answer only picks trace texts
// in this road; it does not steer the intersection.
bool onBlend(const COEDGE* coedge) {
  const FACE* first = faceOf(coedge);
  const COEDGE* partner = coedge != nullptr ? coedge->partner() : nullptr;
  const FACE* second = partner != nullptr && partner != coedge ? faceOf(partner) : nullptr;
  return (first != nullptr && Tv_AttribTransfer::getBlendSurfaceAttrib(first)) ||
         (second != nullptr && Tv_AttribTransfer::getBlendSurfaceAttrib(second));
}

}  // namespace

// Works in three stages: find the two face surfaces, get start, middle and end of the source curve
// as guides, then hand over to the precise or the tolerant intersection. Each Failure here means
// that another road has to make the curve.
VELIResult QIROTorvCurveImporter::ImportIntersectionCurve() {
  // Without an edge that has both faces there is nothing to intersect: the B-spline road is
  // left to make the curve, so that no free, profile or wire curve is lost.
  if (edge_ == nullptr) return QIROResult::Failure;
  // faceOf accepts a null coedge, so the test of face1 also covers an edge without coedges; past
  // it, first may be dereferenced.
  COEDGE* first = edge_->coedge();
  FACE* face1 = faceOf(first);
  if (face1 == nullptr) return QIROResult::Failure;
  const surface* s1 = surfaceOf(face1);
  // A coedge that is its own partner has no second face, so it is treated like a missing partner
  // and ends in the Failure below.
  COEDGE* partner = first->partner() != first ? first->partner() : nullptr;
  FACE* face2 = faceOf(partner);
  const surface* s2 = surfaceOf(face2);
  if (face2 == nullptr || s2 == nullptr || s1 == nullptr) return QIROResult::Failure;
  // Two equal surfaces meet in a whole region, not along a curve, so an intersection could not
  // tell where the edge runs.
  if (*s1 == *s2) {
    debugText("Surfaces for intersection are same\n");
    return QIROResult::Failure;
  }
  // Trace only; the flow goes on to the intersection for blend faces as well.
  if (onBlend(first)) debugText("One of the surfaces are Blend. Ignoring\n");
  // The edge's box, vertices and their precision come from the source edge.
  QIROIdentifier startVertex;
  QIROIdentifier endVertex;
  if (source_ != nullptr) {
    source_->GetBoundingBox(sourceEdge_, edgeBox_, edgeBox_ + 3);
    source_->GetStartVertexFromEdge(sourceEdge_, startVertex);
    source_->GetEndVertexFromEdge(sourceEdge_, endVertex);
    source_->GetPointFromVertex(startVertex, startPoint_);
    source_->GetPointFromVertex(endVertex, endPoint_);
    double unused = 0.0;
    source_->IsVertexPrecise(startVertex, startVertexPrecise_, unused);
    source_->IsVertexPrecise(endVertex, endVertexPrecise_, unused);
  }
  VELposition start, mid, end;
  VELvector midDerivative, startDerivative, endDerivative;
  // With both vertex points known, GetIntersectionEnds samples the edge's domain and may put the
  // vertices in place of the sampled ends. Otherwise the ends come from the curve's own full
  // domain alone.
  if (startPoint_.IsValid() && endPoint_.IsValid()) {
    const VELIResult ends = GetIntersectionEnds(s1, s2, start, mid, end, midDerivative,
                                                startDerivative, endDerivative);
    if (ends != QIROResult::Ok) return ends;
  } else {
    // Without an exporter the interval stays 0 to 0, but it is not evaluated then:
    // IsTangentAlongCurve returns true first and the import ends in Failure.
    double interval[2] = {0.0, 0.0};
    if (exporter_ != nullptr) exporter_->GetCurveDomain(curveId_, interval[0], interval[1]);
    if (IsTangentAlongCurve(s1, s2, interval, start, mid, end, midDerivative, startDerivative,
                            endDerivative)) {
      return QIROResult::Failure;
    }
  }
  // A precise edge may use the source's chart and is checked for zero length; an imprecise one
  // goes without both.
  return edgePrecise_ ? IntersectWithChart(s1, s2, start, mid, end, midDerivative,
                                           startDerivative, endDerivative)
                      : IntersectTolerant(s1, s2, start, mid, end, midDerivative, startDerivative,
                                          endDerivative);
}

// Does two jobs: it fills the three positions and derivatives that both callers use later, and it
// tells whether the surfaces touch tangentially there. The outputs are complete whenever it
// returns false, since the sampling loop ends before the first normal is compared.
bool QIROTorvCurveImporter::IsTangentAlongCurve(const surface* s1, const surface* s2,
                                                const double interval[2], VELposition& start,
                                                VELposition& mid, VELposition& end,
                                                VELvector& midDerivative,
                                                VELvector& startDerivative,
                                                VELvector& endDerivative) {
  // True is the refusing answer: both callers turn it into Failure, so missing input ends the road
  // instead of reaching the evaluation below.
  if (s1 == nullptr || s2 == nullptr || exporter_ == nullptr) return true;
  // The sampling order is start, end, middle, matched by the two pointer arrays below; for an
  // interval of 2 to 5 the parameters are 2, 5 and 3.5. The normals are compared in the other
  // order, start, middle, end.
  const double params[3] = {interval[0], interval[1], (interval[0] + interval[1]) * 0.5};
  VELposition* positions[3] = {&start, &end, &mid};
  VELvector* derivatives[3] = {&startDerivative, &endDerivative, &midDerivative};
  for (int k = 0; k < 3; ++k) {
    double p[3] = {0, 0, 0};
    double d[3] = {0, 0, 0};
    exporter_->GetCurveEvalAtParam(curveId_, params[k], p, d);
    QIROPoint3D moved(p[0], p[1], p[2]);
    moved.Transform(morph_, false);
    *positions[k] = VELposition(moved[0], moved[1], moved[2]);
    *derivatives[k] = vectorOf(d);
  }
  const double tol = tangencyTolerance();
  bool tangent = false;
  const VELposition* order[3] = {&start, &mid, &end};
  for (int k = 0; k < 3; ++k) {
    const VELunit_vector a1 = s1->point_outdir(*order[k]);
    const VELunit_vector a2 = s2->point_outdir(*order[k]);
    // For unit normals d is the size of the cosine and c the sine of the angle between them. The
    // absolute value makes opposed normals count as parallel too.
    const double d = std::fabs(a1 % a2);
    const double c = (a1 * a2).len();
    // One clearly transversal sample settles it: at 8 degrees the sine is about 0.139, above 0.1,
    // and the surfaces can be intersected. At 3 degrees it is about 0.052 and the loop goes on.
    if (d < 0.7 || c > 0.1) return false;
    // The strict tolerance is applied at the start point alone; the middle and end only have to
    // pass the loose limits above.
    if (k == 0 && d > 0.7 && c < tol) tangent = true;
  }
  return tangent;
}

// Samples the curve over the edge's domain, refuses tangent surfaces, then replaces the sampled
// ends by vertex positions where the source calls the vertex precise. The middle point and all
// derivatives stay as sampled.
VELIResult QIROTorvCurveImporter::GetIntersectionEnds(const surface* s1, const surface* s2,
                                                      VELposition& start, VELposition& mid,
                                                      VELposition& end, VELvector& midDerivative,
                                                      VELvector& startDerivative,
                                                      VELvector& endDerivative) {
  // An edge running against the curve has its domain negated and swapped, which keeps the interval
  // ascending: 2 to 5 becomes -5 to -2.
  const double interval[2] = {sense_ ? domain_.low() : -domain_.high(),
                              sense_ ? domain_.high() : -domain_.low()};
  if (IsTangentAlongCurve(s1, s2, interval, start, mid, end, midDerivative, startDerivative,
                          endDerivative)) {
    return QIROResult::Failure;
  }
  // The curve starts at the edge's start vertex when the edge runs with it, else at its end.
  const QIROIdentifier& atStart = sense_ ? startPoint_ : endPoint_;
  const QIROIdentifier& atEnd = sense_ ? endPoint_ : startPoint_;
  const bool startPrecise = sense_ ? startVertexPrecise_ : endVertexPrecise_;
  const bool endPrecise = sense_ ? endVertexPrecise_ : startVertexPrecise_;
  // If the point cannot be read, the target keeps the position sampled from the curve. exporter_
  // is not null here, because IsTangentAlongCurve would have returned true without it.
  auto vertexPoint = [&](const QIROIdentifier& point, VELposition& into) {
    double xyz[3] = {0, 0, 0};
    if (exporter_->GetCartesianPointData(point, xyz) != QIROResult::Ok) return;
    QIROPoint3D moved(xyz[0], xyz[1], xyz[2]);
    moved.Transform(morph_, false);
    into = VELposition(moved[0], moved[1], moved[2]);
  };
  // An imprecise vertex may lie off the curve, so the sampled position is kept for it.
  if (startPrecise) vertexPoint(atStart, start);
  if (endPrecise) vertexPoint(atEnd, end);
  return QIROResult::Ok;
}

// Turns the source's point list into a chart that guides the kernel, and falls back to the plain
// intersection if the charted one fails. If the list cannot be used, the ends alone guide a first
// attempt and the plain intersection is again the second.
VELIResult QIROTorvCurveImporter::IntersectWithChart(const surface* s1, const surface* s2,
                                                     const VELposition& start,
                                                     const VELposition& mid,
                                                     const VELposition& end,
                                                     const VELvector& midDerivative,
                                                     const VELvector& startDerivative,
                                                     const VELvector& endDerivative) {
  if ((mid - start).len() + (end - mid).len() < kDegenerate) return QIROResult::Failure;
  QIROBox3D box = movedBox(edgeBox_, morph_);
  const double s = morph_.scaleFactor();
  QIROIdentifier firstSurface;
  QIROIdentifier secondSurface;
  int n = 0;
  // After an Ok result these arrays go back through DeleteIntersectionCurveData on both ways
  // through the method, with and without a chart.
  double* points = nullptr;
  double* params = nullptr;
  double* tangents = nullptr;
  bool startTerminator = false;
  bool endTerminator = false;
  const VELIResult data = exporter_->GetIntersectionCurveData(
      curveId_, firstSurface, secondSurface, n, points, params, tangents, startTerminator,
      endTerminator);
  // A chart needs points beyond each terminator (three with two, two with one) and two round a
  // closed curve; shorter lists are not read: the ends alone steer the request then.
  const bool closed = (end - start).len() < VELresabs;
  // These minimums keep the index arithmetic below in range. Two terminators with n = 3 leave
  // index 1 as first and last curve point, and a closed curve reads index 1 even without
  // terminators.
  const int needed = startTerminator && endTerminator ? 3 : (startTerminator || endTerminator) ? 2
                                                                                                : (closed ? 2 : 1);
  const bool chartable = data == QIROResult::Ok && n >= 1 && n >= needed && points != nullptr &&
                         params != nullptr && tangents != nullptr;
  curve* made = nullptr;
  if (!chartable) {
    if (data == QIROResult::Ok) exporter_->DeleteIntersectionCurveData(n, points, params, tangents);
    const double interval[2] = {sense_ ? domain_.low() : -domain_.high(),
                                sense_ ? domain_.high() : -domain_.low()};
    // Zero means success, so the plain intersection runs only after the one with ends has failed,
    // and Failure needs both to fail.
    if (intersectSurfacesWithEnds(start, mid, end, midDerivative, startDerivative, endDerivative,
                                  interval, box, s1, s2, made) != 0 &&
        intersectSurfaces(start, mid, end, midDerivative, box, s1, s2, made) != 0) {
      return QIROResult::Failure;
    }
    return finishIntersectionEdge(made, true, s1, s2);
  }
  // Builds entry i from three coordinates at 3 * i; entry 2 reads places 6, 7 and 8. A replacement
  // changes the position only, tangent and parameter still come from the list. Each point also
  // widens the box, so all chart points must be made before the box goes to the intersection.
  auto chartPointAt = [&](int i, const VELposition* replace) {
    VELposition at(s * points[3 * i], s * points[3 * i + 1], s * points[3 * i + 2]);
    if (replace != nullptr) at = *replace;
    box.ExtendTo(pointOf(at));
    return xtorv2k::detail::chartPoint(at, vectorOf(tangents + 3 * i), params[i], s1, s2);
  };
  IntersectionChart chart;
  // A terminator takes the outermost entry, so the curve proper begins or stops one further in:
  // with n = 5 and both terminators it runs from 1 to 3.
  const int firstIndex = startTerminator ? 1 : 0;
  const int lastIndex = endTerminator ? n - 2 : n - 1;
  {
    // Both end kinds are first set from this one point; this must come before the terminator
    // branches, which overwrite their own end with 'T'.
    const VELposition at(s * points[3 * firstIndex], s * points[3 * firstIndex + 1],
                         s * points[3 * firstIndex + 2]);
    xtorv2k::detail::chartKinds(at, vectorOf(tangents + 3 * firstIndex), s1, s2, chart.startKind,
                                chart.endKind);
  }
  // Without a terminator the chart begins exactly at the start position worked out earlier, which
  // may be a precise vertex, and not at the listed point.
  chart.firstCurve = chartPointAt(firstIndex, startTerminator ? nullptr : &start);
  chart.startEnd = chart.firstCurve;
  if (startTerminator) {
    chart.startKind = 'T';
    chart.startEnd = chartPointAt(0, nullptr);
  }
  chart.lastCurve = chartPointAt(lastIndex, endTerminator ? nullptr : &end);
  chart.endEnd = chart.lastCurve;
  if (endTerminator) {
    chart.endKind = 'T';
    chart.endEnd = chartPointAt(n - 1, nullptr);
  }
  std::vector<int> interior;
  // With two terminators and n = 5 the entries 1, 2 and 3 are taken, so the first and last curve
  // points appear here again.
  if (startTerminator && endTerminator) {
    for (int i = 1; i <= n - 2; ++i) interior.push_back(i);
  } else if (closed) {
    interior.push_back(1);
  }
  chart.count = static_cast<int>(interior.size());
  chart.points = chart.count > 0 ? new IntersectionChartPoint[interior.size()] : nullptr;
  for (std::size_t k = 0; k < interior.size(); ++k) {
    chart.points[k] = chartPointAt(interior[k], nullptr);
  }
  // The arrays can go now, since the chart points are built; chartPointAt must not be called after
  // this.
  exporter_->DeleteIntersectionCurveData(n, points, params, tangents);
  curve_surf_surf_int_options options;
  options.set_chart(&chart);
  // The options were given the chart's address, so the chart and its point array have to stay
  // alive until this call is over; the array is freed right after it.
  const bool charted =
      intersectSurfacesWithChart(start, mid, end, midDerivative, box, options, s1, s2, made) == 0;
  delete[] chart.points;
  if (charted) {
    debugText("intersection curve successful : chart \n");
  } else {
    debugText(onBlend(edge_->coedge()) ? "intersection curve not successful : chart & blend\n"
                                       : "intersection curve not successful : chart & not-blend\n");
    const bool plain = intersectSurfaces(start, mid, end, midDerivative, box, s1, s2, made) == 0;
    debugText(plain ? "intersection curve successful:chart unsuccessful : old SSI\n"
                    : "intersection curve not successful:chart unsuccessful : old SSI\n");
    if (!plain) return QIROResult::Failure;
  }
  return finishIntersectionEdge(made, true, s1, s2);
}

// For imprecise edges: the source's chart is not asked for, and neither the minimum length nor the
// zero length range is tested. The plain intersection is tried only if the one guided by the ends
// fails.
VELIResult QIROTorvCurveImporter::IntersectTolerant(const surface* s1, const surface* s2,
                                                    const VELposition& start,
                                                    const VELposition& mid,
                                                    const VELposition& end,
                                                    const VELvector& midDerivative,
                                                    const VELvector& startDerivative,
                                                    const VELvector& endDerivative) {
  QIROBox3D box = movedBox(edgeBox_, morph_);
  const double interval[2] = {sense_ ? domain_.low() : -domain_.high(),
                              sense_ ? domain_.high() : -domain_.low()};
  curve* made = nullptr;
  const bool found = intersectSurfacesWithEnds(start, mid, end, midDerivative, startDerivative,
                                               endDerivative, interval, box, s1, s2, made) == 0 ||
                     intersectSurfaces(start, mid, end, midDerivative, box, s1, s2, made) == 0;
  debugText(found ? "intersection curve successful : Intersecting Surfaces\n"
                  : "intersection curve not successful  : Intersecting Surfaces\n");
  if (!found) return QIROResult::Failure;
  return finishIntersectionEdge(made, false, s1, s2);
}

// Tells whether the parameter curve's range holds the coedge's range, with a small tolerance
// measured as a length.
bool QIROTorvCurveImporter::PCurveCoversCoedge(COEDGE* coedge) {
  // Nothing to check counts as covered, so a missing partner or a coedge without parameter curve
  // does not make the caller drop the edge's curve.
  if (coedge == nullptr || coedge->geometry() == nullptr) return true;
  const pcurve& pc = coedge->geometry()->equation();
  if (pc.param_period() != 0.0) return true;
  EDGE* edge = coedge->edge();
  const double t0 = edge->start_param();
  const double t1 = edge->end_param();
  const bool reversedEdge = edge->sense() == REVERSED;
  // Brings the edge's range back to the direction of its curve: a reversed edge from 2 to 5 covers
  // -5 to -2 on the curve.
  const double a = reversedEdge ? -t1 : t0;
  const double b = reversedEdge ? -t0 : t1;
  const VELinterval R = pc.param_range();
  const bool sameSense = coedge->sense() == edge->sense();
  auto outside = [&](double x) { return x < R.start_pt() || x > R.end_pt(); };
  // A coedge against the curve uses negated parameters, so with a and b at 2 and 5 its range is -5
  // to -2, and those values are tested.
  const bool out = sameSense ? (outside(a) || outside(b)) : (outside(-a) || outside(-b));
  if (!out) return true;
  const double lo = sameSense ? a : -b;
  const double hi = sameSense ? b : -a;
  const curve& cu = edge->geometry()->equation();
  // A parameter gap says nothing about distance, so it is multiplied by the length of a curve
  // derivative: a gap of 0.001 at speed 2 counts as 0.002. Both ends must then be within
  // tolerance.
  const double gapLow = std::fabs(lo - R.start_pt()) * cu.eval_deriv(a).len();
  const double gapHigh = std::fabs(hi - R.end_pt()) * cu.eval_deriv(b).len();
  return gapLow < VELresabs + VELresmch && gapHigh < VELresabs + VELresmch;
}

// Puts the curve on the edge, rebuilds the parameter curves, then lets the kernel's verdict decide
// whether the result stays. The rejections after the curve is set on the edge take it off again,
// so the next road starts from an edge without geometry.
VELIResult QIROTorvCurveImporter::finishIntersectionEdge(curve* made, bool checkZeroLength,
                                                         const surface* s1, const surface* s2) {
  setCurve(made, nullptr);
  Gk_ErrMgr::checkAbort();
  if (curve_ == nullptr) {
    Gk_ErrMgr::doAssert("QIROTorvCurveImporter", __LINE__);
    return QIROResult::Failure;
  }
  edge_->set_geometry(make_curve(*curve_), true);
  // A range stored in the source's parameters means nothing on the kernel's intersection curve:
  // the kernel derives the range from the vertices again.
  edge_->set_param_range(nullptr);
  // The range is derived from the vertices, so this step has to come before it is read.
  snapClosedEdgeVertices(edge_, domain_.low());
  VELinterval r = edgeCurveRange(edge_);
  if (checkZeroLength && r.finite() && r.length() < VELresmch) {
    edge_->set_geometry(nullptr, true);
    torv_printf("Edge has zero length range. Cannot add pcurve\n");
    return QIROResult::Failure;
  }
  repairCollapsedRange(edge_, domain_, r);
  COEDGE* first = edge_->coedge();
  COEDGE* partner = first != nullptr && first->partner() != first ? first->partner() : nullptr;
  // Parameter curves from before belong to another edge curve and would contradict the new one, so
  // both sides are cleared before the projection.
  sg_rm_pcurves_from_entity(first, 0, 0, 1);
  if (partner != nullptr) sg_rm_pcurves_from_entity(partner, 0, 0, 1);
  // s1 goes with the first coedge's face and s2 with the partner's; swapped arguments would test
  // the wrong surface. Surfaces that are not parametric get no parameter curve.
  if (s1->parametric()) projectPCurve(first);
  if (partner != nullptr && s2->parametric()) projectPCurve(partner);
  // An edge curve that is not an intcurve has no approximation to be judged, so it is accepted as
  // it is.
  if (!is_INTCURVE(edge_->geometry())) return QIROResult::Ok;
  const intcurve& ic = static_cast<const intcurve&>(edge_->geometry()->equation());
  const int kind = ic.get_int_cur() != nullptr ? ic.get_int_cur()->type() : 0;
  bool remove = false;
  if (kind == int_int_cur::id()) {
    ENTITY_LIST edges;
    edges.add(edge_);
    ENTITY_LIST needing;
    // The kernel is only asked a question here. It runs in a bulletin of its own with logging
    // switched on, and the previous logging state is put back before the bulletin is closed.
    api_bb_begin(false);
    const bool wasLogging = logging_opt_on();
    set_logging(true);
    outcome asked = api_get_edges_needing_tolerization(edges, VELresabs, needing);
    set_logging(wasLogging);
    api_bb_end(asked, false);
    // If the question itself fails, the curve stays; only a clear answer that the edge needs
    // tolerizing rejects it.
    if (asked.ok() && needing.iteration_count() > 0) {
      debugText("Tolerizing an intersection curve\n");
      remove = true;
    }
  } else if (kind == par_int_cur::id() && !edgePrecise_ &&
             (!PCurveCoversCoedge(first) || !PCurveCoversCoedge(partner))) {
    // Reached for imprecise edges only; a precise edge with this kind of curve keeps it without
    // the coverage test.
    debugText("Coedge Range Not Contained in PCurve Range For ParIntCurves\n");
    remove = true;
  }
  if (!remove) return QIROResult::Ok;
  edge_->set_geometry(nullptr, true);
  sg_rm_pcurves_from_entity(first, 0, 0, 1);
  if (partner != nullptr) sg_rm_pcurves_from_entity(partner, 0, 0, 1);
  return QIROResult::Failure;
}

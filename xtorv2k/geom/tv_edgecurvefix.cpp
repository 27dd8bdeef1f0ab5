/*
 * Repairs an edge after its curve has been built, and holds the tests and edits behind the
 * creator's closing and periodic steps. rebuildOnFaces is the centre: it fills in missing
 * parameter curves, brings copies of them and the B-spline onto the edge's range, has
 * makeIntcurveFromBs3 join them with the faces' surfaces, installs the result and reads the
 * coedges' parameter curves back from it. A curve passed as curve*& belongs to the caller and may
 * be deleted and replaced, so pointers into the old one must not be used afterwards.
 */
#include "geom/tv_edgecurvefix.h"

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "geom/tv_bsholder.h"
#include "geom/tv_curvexltr.h"
#include "geom/tv_splinebuild.h"
#include "util/tv_fixpcurve.h"
#include "util/tv_surfutl.h"
#include "veltorv/APOINT.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/ENTITY_LIST.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/api_block.h"
#include "veltorv/api_topology.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/straight.h"

namespace {

// How far, in parameter units, the domain may stick out of a closed curve's range before a
// periodic curve is wanted.
constexpr double kPeriodicReach = 0.01;

// Compares axis by axis, so two points that pass may lie slightly more than VELresabs apart along
// a diagonal.
bool sameCoordinates(const VELposition& a, const VELposition& b) {
  return std::fabs(a.x() - b.x()) < VELresabs && std::fabs(a.y() - b.y()) < VELresabs &&
         std::fabs(a.z() - b.z()) < VELresabs;
}

// Multiplicity of the knot at index i of the full vector (counted both ways within tol).
int multiplicityAt(const double* knots, int m, int i, double tol) {
  int count = 0;
  for (int k = 0; k < m; ++k) count += std::fabs(knots[k] - knots[i]) < tol ? 1 : 0;
  return count;
}

// Sets every copy of the knot value old (within tol) in knots[from .. to] to now.
void moveKnots(double* knots, int from, int to, double old, double now, double tol) {
  for (int k = from; k <= to; ++k) {
    if (std::fabs(knots[k] - old) < tol) knots[k] = now;
  }
}

// Edits P and U in place to make the joint smooth: the last but one control point becomes the
// mirror image of the second, and the first and last knot spans are made equal. The arrays stay
// the caller's. Null means that the shape does not qualify or that the kernel refused.
bs3_curve periodicFromArrays(int p, int rational, int n, VELposition* P, const double* w, int m,
                             double* U) {
  const double kt = xtorv2k::detail::importKnotTolerance();
  // Both ends must be clamped with p + 1 equal knots. Then the curve starts at P[0] and ends at
  // P[n - 1], which the end tangents below rely on.
  if (multiplicityAt(U, m, 0, kt) != p + 1 || multiplicityAt(U, m, m - 1, kt) != p + 1) {
    return nullptr;
  }
  const double u0 = U[0];
  const double u1 = U[p + 1];
  const int a = multiplicityAt(U, m, p + 1, kt);
  // The next distinct knot after u1, or u1 itself when there is none. It bounds how far u1 may
  // move up; uN2 does the same for uN1 moving down.
  const double u2 = p + 1 + a < m ? U[p + 1 + a] : u1;
  const double uN = U[m - 1];
  const double uN1 = U[m - p - 2];
  const int b = multiplicityAt(U, m, m - p - 2, kt);
  const double uN2 = m - p - 2 - b >= 0 ? U[m - p - 2 - b] : uN1;
  if (!sameCoordinates(P[0], P[n - 1])) return nullptr;
  // A leg of no length has no direction, and the mirror line below needs one.
  if ((P[1] - P[0]).len() < VELresabs || (P[n - 2] - P[n - 1]).len() < VELresabs) return nullptr;
  // End derivative of a clamped spline: degree times leg over knot span. For degree 3, a leg of
  // length 2 and a span of 1.5 the length is 4.
  const VELvector t1 = (P[1] - P[0]) * (p / (u1 - u0));
  const VELvector t2 = (P[n - 2] - P[n - 1]) * (p / (uN - uN1));
  if (std::fabs(t1.len() - t2.len()) > 0.2) return nullptr;
  // The reflection of P[1] through P[0], taken along the line from P[0] through P[1].
  const straight leg(P[0], VELunit_vector(P[1] - P[0]), 1.0);
  const double t = leg.param(P[1]);
  // With P[0] at the origin and P[1] at (2,0,0), t is 2 and Q is (-2,0,0).
  const VELposition Q = leg.eval_position(-t);
  // Q would coincide with its neighbour and leave a leg of no length.
  if (sameCoordinates(Q, P[n - 3])) return nullptr;
  P[n - 2] = Q;
  const double s1 = u1 - u0;
  // The first and last legs now have equal length, so the speeds at the joint match when these two
  // spans are equal as well.
  const double sN = uN - uN1;
  const double delta = s1 - sN;
  if (std::fabs(delta) > kt) {
    const double h = delta / 2.0;
    const double A = u2 - u1;
    const double B = uN1 - uN2;
    double newU1 = u1;
    double newUN1 = uN1;
    // Both knots move by half the difference if neither passes its neighbour. For the cubic knots
    // 0 0 0 0 2 5 6 6 6 6 the spans are 2 and 1, h is 0.5, and 2 and 5 become 1.5 and 4.5, which
    // makes both spans 1.5.
    if (h > 0.0 && B > h) {
      newU1 = u1 - h;
      newUN1 = uN1 - h;
    } else if (h < 0.0 && A > std::fabs(h)) {
      newU1 = u1 - h;
      newUN1 = uN1 - h;
    } else if (h > 0.0) {
      // Too little room below uN1, so the first span alone gives up the whole difference.
      newU1 = u1 - delta;
    } else if (h < 0.0) {
      // The opposite case: delta is negative, so uN1 moves up and the last span shrinks to the
      // length of the first.
      newUN1 = uN1 - delta;
    }
    // The index range leaves out the p + 1 clamped knots at each end, so the curve's overall range
    // stays the same.
    moveKnots(U, p + 1, m - p - 2, u1, newU1, kt);
    moveKnots(U, p + 1, m - p - 2, uN1, newUN1, kt);
  }
  bs3_curve made = bs3_curve_from_ctrlpts(p, rational, 1, 1, n, P, w, VELresabs, m, U, kt);
  if (made != nullptr && !bs3_curve_periodic(made)) bs3_curve_delete(made);
  return made;
}

}  // namespace

// Works on arrays copied out of bs3, which itself is not changed. A spline that is returned
// belongs to the caller.
bs3_curve makeClosedBs3Periodic(bs3_curve bs3) {
  if (bs3 == nullptr || !bs3_curve_closed(bs3)) return nullptr;
  int dim = 0, p = 0, rational = 0, n = 0, m = 0;
  VELposition* P = nullptr;
  double* w = nullptr;
  double* U = nullptr;
  bs3_curve_to_array(bs3, dim, p, rational, n, P, w, m, U);
  bs3_curve made = nullptr;
  // With five control points, P[n - 3] and P[n - 2] are still distinct from P[0] and P[1]; with
  // four, P[n - 3] would be P[1].
  if (P != nullptr && U != nullptr && n >= 5) made = periodicFromArrays(p, rational, n, P, w, m, U);
  delete[] P;
  delete[] w;
  delete[] U;
  return made;
}

namespace {

FACE* faceOf(const COEDGE* coedge) {
  const LOOP* loop = coedge != nullptr ? coedge->loop() : nullptr;
  return loop != nullptr ? loop->face() : nullptr;
}

const surface* surfaceOf(const FACE* face) {
  return face != nullptr && face->geometry() != nullptr ? &face->geometry()->equation() : nullptr;
}

// A copy of the coedge's parameter-curve spline, running with the edge's curve.
bs2_curve pcurveAlongCurve(const COEDGE* coedge) {
  if (coedge == nullptr || coedge->geometry() == nullptr) return nullptr;
  const pcurve& pc = coedge->geometry()->equation();
  if (pc.empty()) return nullptr;
  // Held while it is turned round: the kernel may throw on a curve a bad source gave.
  xtorv2k::detail::SplineHolder<bs2_curve> copy(bs2_curve_copy(pc.cur()));
  // A coedge's sense is relative to its edge and the edge's to its curve. Equal senses, both
  // reversed included, mean that coedge and curve run the same way.
  if (coedge->sense() != coedge->edge()->sense()) bs2_curve_reverse(copy.get());
  return copy.release();
}

}  // namespace

namespace xtorv2k::detail {

// Leaves made as it is on an early return. Otherwise made ends up as the curve whose copy was
// installed on the edge: the new intcurve, or the old curve if none could be made.
void rebuildOnFaces(EDGE* edge, const Gk_Domain& domain, curve*& made) {
  COEDGE* c1 = edge != nullptr ? edge->coedge() : nullptr;
  if (c1 == nullptr || c1->loop() == nullptr || made == nullptr) return;
  // A copy, because makeIntcurveFromBs3 may hand the B-spline to the kernel while made still owns
  // its own.
  SplineHolder<bs3_curve> spline(bs3_curve_copy(
      made->type() == intcurve_type_number ? static_cast<const intcurve*>(made)->cur(-1.0, false)
                                           : nullptr));
  FACE* f1 = faceOf(c1);
  if (f1 == nullptr) return;
  const surface* s1 = surfaceOf(f1);
  COEDGE* c2 = c1->partner() != c1 ? c1->partner() : nullptr;
  FACE* f2 = faceOf(c2);
  const surface* s2 = surfaceOf(f2);
  // Has to come before the copies below, which stay null for a coedge without a parameter curve.
  fillCoedgeRing(edge);
  SplineHolder<bs2_curve> p1(pcurveAlongCurve(c1));
  SplineHolder<bs2_curve> p2(pcurveAlongCurve(c2));
  VELinterval range = edgeCurveRange(edge);
  repairCollapsedRange(edge, domain, range);
  for (SplineHolder<bs2_curve>* p : {&p1, &p2}) {
    if (p->get() != nullptr && range.finite() && range.length() > 0.0) {
      bs2_curve_reparam(range.start_pt(), range.end_pt(), p->get());
    }
  }
  if (spline.get() == nullptr || !(bs3_curve_range(spline.get()).length() > VELresabs) ||
      !(range.length() > VELresabs)) {
    return;
  }
  if (!(range == bs3_curve_range(spline.get()))) {
    double fit = 0.0;
    // Cuts the B-spline to the part the edge uses, so that it covers the same range as the
    // parameter curves. If the cut fails, the whole spline is used and makeIntcurveFromBs3
    // stretches the parameter curves onto it.
    bs3_curve piece = bs3_curve_subset(spline.get(), range, VELresabs, &fit);
    if (piece != nullptr) spline.reset(piece);
  }
  intcurve rebuilt;
  // Counts as nothing made until the call answers, so the holders keep their splines if it is
  // interrupted.
  int r = 1;
  API_BEGIN
    r = makeIntcurveFromBs3(spline.get(), VELresfit, s1, s2, p1.get(), p2.get(), rebuilt);
  API_END
  if (r == 0 || r == -1) {
    // The kernel took the B-spline and the parameter curves of the surfaces it was given.
    spline.release();
    // A parameter curve without a surface was not passed on to the kernel, so its holder still has
    // to delete it.
    if (s1 != nullptr) p1.release();
    if (s2 != nullptr) p2.release();
    if (r == 0 && result.ok()) {
      delete made;
      made = new intcurve(rebuilt);
    }
  }
  Gk_ErrMgr::checkAbort();
  edge->set_geometry(make_curve(*made), true);
  pcurveFromEdgeCurve(edge, c1, f1);
  if (c2 != nullptr) pcurveFromEdgeCurve(edge, c2, f2);
  Tv_FixPCurve::FixPCurveOnParametricSurface(edge);
}

void snapClosedEdgeVertices(EDGE* edge, double low) {
  if (edge == nullptr || !edge->closed() || edge->geometry() == nullptr) return;
  const VELposition P = edge->geometry()->equation().eval_position(low);
  APOINT* start = edge->start() != nullptr ? edge->start()->geometry() : nullptr;
  APOINT* end = edge->end() != nullptr ? edge->end()->geometry() : nullptr;
  if (start == nullptr || end == nullptr) return;
  for (APOINT* point : {start, end}) {
    const double d = (point->coords() - P).len();
    // Smaller gaps need no move and larger ones are left alone as more than inaccuracy. If both
    // ends share one vertex, the second pass finds distance 0.
    if (Gk_Def::FuzzSnap > d && d > VELresabs) point->set_coords(P);
  }
}

VELinterval edgeCurveRange(EDGE* edge) {
  // Ends before it starts, so its length is not positive and the callers' length tests turn it
  // away when the kernel fails.
  VELinterval range(1.0, 0.0);
  API_BEGIN
    range = edge->param_range();
    // A reversed edge over -5 to -2 uses its curve from 2 to 5.
    if (edge->sense() != FORWARD) range = -range;
  API_END
  if (!result.ok()) range = VELinterval(1.0, 0.0);
  return range;
}

// Recognises a full closed edge whose end was folded back onto its start. For a curve of length 10
// in parameter and a domain of 0 to 10, the range 0 to 0 passes both tests and becomes 0 to 10
// again.
void repairCollapsedRange(EDGE* edge, const Gk_Domain& domain, VELinterval& range) {
  if (edge == nullptr || edge->geometry() == nullptr) return;
  if (!(std::fabs(range.end_pt() - domain.low()) < VELresabs)) return;
  // Measured on a copy, so the edge's curve keeps its limits if the second test fails.
  std::unique_ptr<curve> whole(edge->geometry()->equation().copy_curve());
  whole->unlimit();
  const double length = whole->param_range().length();
  if (!(std::fabs(std::fabs(domain.high() - range.start_pt()) - length) < VELresabs)) return;
  edge->geometry()->equation_for_update().unlimit();
  edge->set_param_range(nullptr);
  range = edgeCurveRange(edge);
}

void fillCoedgeRing(EDGE* edge) {
  if (edge == nullptr || edge->coedge() == nullptr) return;
  const bool overrideScars = QIROOptionUtils::GetBoolValue(Tv_OptionDoc::OverridePCurvesOnScarEdges);
  // Each coedge once: a ring a bad source has tangled may lead back into itself elsewhere than
  // at the edge's first coedge.
  std::unordered_set<const COEDGE*> seen;
  for (COEDGE* at = edge->coedge(); at != nullptr && seen.insert(at).second; at = at->partner()) {
    if (at->geometry() == nullptr) {
      Tv_FixPCurve::addPCurve(at);
    } else if (overrideScars && at->partner() != nullptr && at->partner() != at &&
               at->partner()->owner() == at->owner()) {
      at->set_geometry(nullptr, true);
      Tv_FixPCurve::addPCurve(at);
    }
  }
}

bool pcurveFromEdgeCurve(EDGE* edge, COEDGE* coedge, FACE* face) {
  if (coedge == nullptr) return false;
  if (face == nullptr && coedge->loop() != nullptr) face = coedge->loop()->face();
  if (face == nullptr || face->geometry() == nullptr || edge == nullptr ||
      edge->geometry() == nullptr) {
    return false;
  }
  const surface& sf = face->geometry()->equation();
  if (!sf.parametric()) return false;
  const curve& cu = edge->geometry()->equation();
  const bool reversed = coedge->sense() != edge->sense();
  Gk_ErrMgr::checkAbort();
  if (cu.type() != intcurve_type_number) {
    Gk_ErrMgr::doAssert("QIROTorvCurveImporter", __LINE__);
    return false;
  }
  const intcurve& ic = static_cast<const intcurve&>(cu);
  int index = 0;
  // The intcurve keeps one parameter curve for each of its surfaces, and the index picks the one
  // that lies on this face. If both match, the first is used.
  if (ic.surf1() != nullptr && Tv_SurfApproxUtil::isSameSurface(*ic.surf1(), sf)) {
    index = 1;
  } else if (ic.surf2() != nullptr && Tv_SurfApproxUtil::isSameSurface(*ic.surf2(), sf)) {
    index = 2;
  } else {
    return false;
  }
  // A negative index asks for the same parameter curve run backwards: -2 is the second one,
  // reversed.
  if (reversed) index = -index;
  const pcurve pc(ic, index);
  if (pc.empty()) return false;
  coedge->set_geometry(new PCURVE(pc), true);
  return true;
}

// Looks for an edge that received the other part of a periodic curve than the domain asks for. It
// reads the installed curve, so it has to run after a first build.
bool needToCloseBSCurve(EDGE* edge, const Gk_Domain& domain, const QIROBSplineDef3D& definition) {
  if (edge == nullptr) return false;
  const double D = domain.length();
  if (!(std::fabs(D) >= 1e-5)) return false;
  if (!definition.isPeriodic()) return false;
  if (edge->geometry() == nullptr) return false;
  const curve& cu = edge->geometry()->equation();
  if (cu.type() != intcurve_type_number) return false;
  bs3_curve present = static_cast<const intcurve&>(cu).cur(-1.0, false);
  if (present == nullptr || bs3_curve_open(present) != 1) return false;
  VELinterval range = edge->param_range();
  if (edge->sense() == REVERSED) range = -range;
  const double R = range.length();
  const double Ld = definition.domain().length();
  // With a definition of length 10 and a domain of 1, an edge range of 9 passes: the two differ,
  // yet together fill the whole period.
  if (!(std::fabs(R - D) > 0.0001) || !(std::fabs(Ld - (R + D)) < 1e-5)) return false;
  const QIROPolygonWeight3D& poly = definition.getPolygon();
  if (poly.size() < 2 || (poly[0] - poly[poly.size() - 1]).Length() > 0.0001) return false;
  return bs3_curve_length(present) >= 10.0;
}

void closeDefinition(QIROBSplineDef3D& definition) {
  QIROPolygonWeight3D poly = definition.getPolygon();
  if (poly.size() < 2) return;
  // The end moves exactly onto the start but keeps its own weight; the knots are unchanged.
  poly[poly.size() - 1] = QIROWeightPoint3D(poly[0].GetCoords(), poly[poly.size() - 1].GetWeight(), true);
  definition = QIROBSplineDef3D(definition.getPartition(), poly, definition.isPeriodic());
}

void clearEdgeGeometry(EDGE* edge) {
  if (edge == nullptr) return;
  edge->set_geometry(nullptr, true);
  ENTITY_LIST coedges;
  api_get_coedges(edge, coedges);
  coedges.init();
  for (ENTITY* e = coedges.next(); e != nullptr; e = coedges.next()) {
    // These parameter curves were fitted to the curve just removed, and fillCoedgeRing fills in
    // only coedges that have none.
    static_cast<COEDGE*>(e)->set_geometry(nullptr, true);
  }
}

// The answer says whether a conversion was tried, and replaced whether it worked. Only then do
// made and bs3 change, bs3 pointing into the new made, which owns it.
bool fixIntcurvePeriodicity(EDGE* edge, const Gk_Domain& domain, curve*& made, bs3_curve& bs3,
                            bool& replaced) {
  replaced = false;
  if (made == nullptr || edge == nullptr || made->type() != intcurve_type_number) return false;
  bs3_curve present = static_cast<const intcurve*>(made)->cur(-1.0, false);
  if (present == nullptr || !bs3_curve_closed(present) || bs3_curve_periodic(present)) return false;
  const VELinterval r = made->param_range();
  if (!r.finite()) return false;
  const Gk_Domain d = edge->sense() == REVERSED ? -domain : domain;
  if (!d.isFinite() || !(d.length() > 0.0)) return false;
  // A range of 0 to 10 with a domain of 8 to 12 reaches past the end by 2, where a curve that is
  // closed but not periodic has no continuation. A domain of 0 to 10.005 stays within the slack.
  const bool reaches = d.low() - r.start_pt() < -kPeriodicReach ||
                       d.high() - r.end_pt() > kPeriodicReach ||
                       d.high() - r.start_pt() < -kPeriodicReach ||
                       d.low() - r.end_pt() > kPeriodicReach;
  if (!reaches) return false;
  // Must be made before the old curve is deleted, because present points into that curve.
  bs3_curve periodic = makeClosedBs3Periodic(present);
  if (periodic == nullptr) return true;
  delete made;
  made = new intcurve(periodic, VELresabs);
  bs3 = periodic;
  replaced = true;
  return true;
}

}  // namespace xtorv2k::detail

/*
 * Cuts one trimming-curve piece at the parameters where its curve breaks, working on either the 3D
 * curve or the parameter curve. A finder first lists the break parameters, then the matching
 * splitter goes through them in order and takes the front part off at each one. The original piece
 * is shortened in place and ends up as the last entry of the result. The splitters rely on
 * ascending breaks strictly inside the piece's domain, because each cut starts where the one
 * before it ended. Once there are breaks, the curve that was not split is dropped from the piece.
 */
#include "stitch/tv_trimfacecntlDisc.h"

#include <cmath>
#include <memory>
#include <vector>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_Partition.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_trimfacecntlContext.h"
#include "stitch/tv_trimfacecntlFit.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/VELtolerance.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

CURVE* curveOf(const Tv_JordonCntl* piece) { return piece != nullptr ? asEntity<CURVE>(piece->cur()) : nullptr; }
PCURVE* pcurveOf(const Tv_JordonCntl* piece) { return piece != nullptr ? asEntity<PCURVE>(piece->pcur()) : nullptr; }

// Both ends of the domain are shut out by VELresnor, since a cut there would leave a piece of no
// length. On a domain from 0 to 1, a break at 0 or at 1 is refused and one at 0.5 is taken.
bool inside(const Gk_Domain& domain, double p) {
  return domain.low() + VELresnor <= p && p <= domain.high() - VELresnor;
}

// |a| cos |b| > a . b: the tangents turn by more than the threshold angle.
template <class V>
bool turns(const V& a, const V& b, double cosThreshold, double dot) {
  // Comparing products avoids a division by the tangent lengths, so a zero tangent yields 0 > 0
  // and makes no break. With lengths 2 and 3 and a threshold of 0.866 the left side is 5.196: a
  // turn of 20 degrees has a dot product of about 5.64 and passes as smooth, while a right angle
  // has 0 and is a break.
  return a * cosThreshold * b > dot;
}


double length2(const VELpar_vec& v) { return std::sqrt(v.du * v.du + v.dv * v.dv); }

void reportFailedSplit() {
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert("tv_trimfacecntl", __LINE__);
}

}  // namespace

Tv_JordonDiscontinuity::Tv_JordonDiscontinuity(Tv_JordonCntlHandle piece, double cosThreshold)
    : cosThreshold_(cosThreshold), piece_(piece) {
  if (!piece_.IsValid()) Gk_ErrMgr::doAssert("tv_trimfacecntl", __LINE__);
}

// A piece that has no context is split on its 3D curve.
QIRODynamicArray<Tv_JordonCntlHandle> Tv_JordonDiscontinuity::splitNonG1() {
  const Tv_JordonCntl* piece = piece_.Get();
  const bool prefPCurve = piece != nullptr && piece->getContext() != nullptr && piece->getContext()->prefPCurve();
  return prefPCurve ? splitNonG1PCrv() : splitNonG1Crv();
}

QIRODynamicArray<double> Tv_JordonDiscontinuity::crvDiscontinuities() const {
  QIRODynamicArray<double> breaks;
  const CURVE* c = curveOf(piece_.Get());
  if (c == nullptr) return breaks;
  const curve& eq = c->equation();
  const Gk_Domain& domain = piece_->getDomain();
  // The kernel's list for order 1 only supplies candidates. A candidate counts when the tangents
  // just below and just above it differ in direction by more than the threshold, so a mere change
  // of speed along the same direction is no break here.
  for (double p : eq.all_discontinuities(1)) {
    if (!inside(domain, p)) continue;
    VELposition pos;
    VELvector a;
    VELvector b;
    eq.evaluate(p, pos, &a, 1, evaluate_curve_below);
    eq.evaluate(p, pos, &b, 1, evaluate_curve_above);
    if (turns(a.len(), b.len(), cosThreshold_, a % b)) breaks.append(p);
  }
  return breaks;
}

QIRODynamicArray<double> Tv_JordonDiscontinuity::pcrvDiscontinuitiesOld() const {
  QIRODynamicArray<double> breaks;
  const PCURVE* p = pcurveOf(piece_.Get());
  if (p == nullptr || p->equation().cur() == nullptr) return breaks;
  bs2_curve cur = p->equation().cur();
  const bool reversed = p->equation().reversed();
  const Gk_Partition partition = xtorv2k::detail::knotPartition(cur);
  // The first and last breakpoints are the curve's ends and have no tangent on one side, so the
  // loop visits interior knots alone.
  for (int b = 1; b + 1 < partition.n_brk(); ++b) {
    const double knot = partition.brk(b);
    // The degree test keeps polylines out of this shortcut. At degree 1 an ordinary interior knot
    // already has multiplicity 1, equal to the degree, and would count as a break even on a
    // straight run; such knots go on to the tangent comparison below.
    if (partition.degree() > 1 && partition.multiplicity(b) == partition.degree()) {
      breaks.append(knot);
      continue;
    }
    VELpar_pos pos;
    VELpar_vec below;
    VELpar_vec above;
    bs2_curve_evaluate(knot, cur, pos, &below, 1, -1);
    bs2_curve_evaluate(knot, cur, pos, &above, 1, 1);
    const double dot = below.du * above.du + below.dv * above.dv;
    if (turns(length2(below), length2(above), cosThreshold_, dot)) breaks.append(reversed ? -knot : knot);
  }
  return breaks;
}

// Two passes feed one list: corners that the kernel finds on the curve as a whole, then knots
// examined one by one. The knot pass compares speeds only and leaves changes of direction to the
// first pass.
QIRODynamicArray<double> Tv_JordonDiscontinuity::pcrvDiscontinuities() const {
  QIRODynamicArray<double> breaks;
  const PCURVE* p = pcurveOf(piece_.Get());
  if (p == nullptr || p->equation().cur() == nullptr) return breaks;
  bs2_curve cur = p->equation().cur();
  if (bs2_curve_degree(cur) == 1) return pcrvDiscontinuitiesOld();
  const bool reversed = p->equation().reversed();
  const Gk_Domain& domain = piece_->getDomain();
  // The 2D B-spline is lifted to 3D because the discontinuity search is a method of 3D curves. A
  // reversed parameter curve runs through its B-spline backwards with negated parameters, so the
  // lifted curve is reversed too, which makes the values found comparable with the piece's domain.
  bs3_curve lifted = bs3_curve_from_bs2(cur);
  if (lifted != nullptr) {
    if (reversed) bs3_curve_reverse(lifted);
    intcurve planar(lifted, 0.0);
    for (double d : planar.all_discontinuities(1)) {
      if (inside(domain, d)) breaks.append(d);
    }
  }
  const Gk_Partition partition = xtorv2k::detail::knotPartition(cur);
  for (int b = 1; b + 1 < partition.n_brk(); ++b) {
    const double knot = partition.brk(b);
    double value = knot;
    if (partition.multiplicity(b) <= partition.degree()) {
      VELpar_pos pos;
      VELpar_vec below;
      VELpar_vec above;
      bs2_curve_evaluate(knot, cur, pos, &below, 1, -1);
      bs2_curve_evaluate(knot, cur, pos, &above, 1, 1);
      // Equal speeds on both sides mean the knot adds nothing to the first pass. A speed going
      // from 1 to 2 is recorded even where the curve runs straight on.
      if (Gk_Func::equal(length2(below), length2(above), Gk_Def::FuzzPos)) continue;
      value = reversed ? -knot : knot;
    }
    // In ascending place; an entry equal to it within FuzzPos already stands for it. A value above
    // every entry goes at the end, so that the list holds every break it found.
    int at = 0;
    bool present = false;
    while (at < breaks.size() && Gk_Func::lesseq(breaks[at], value, Gk_Def::FuzzPos)) {
      if (Gk_Func::equal(breaks[at], value, Gk_Def::FuzzPos)) {
        present = true;
        break;
      }
      ++at;
    }
    if (present || !inside(domain, value)) continue;
    // With breaks 0.2 and 0.6, a value of 0.5 stops the search at index 1 and the list becomes
    // 0.2, 0.5, 0.6.
    breaks.insertAt(at, value);
  }
  return breaks;
}

// The piece always keeps the part after the latest break. With a domain from 0 to 10 and breaks at
// 3 and 7, new pieces cover 0 to 3 and 3 to 7, and the original is left with 7 to 10.
QIRODynamicArray<Tv_JordonCntlHandle> Tv_JordonDiscontinuity::splitNonG1Crv() {
  QIRODynamicArray<Tv_JordonCntlHandle> result;
  Tv_JordonCntl* piece = piece_.Get();
  if (piece == nullptr) return result;
  const QIRODynamicArray<double> breaks = crvDiscontinuities();
  for (double p : breaks) {
    CURVE* entity = curveOf(piece);
    if (entity == nullptr) break;
    curve& eq = entity->equation_for_update();
    const bool periodic = eq.periodic();
    std::unique_ptr<curve> part(eq.split(p));
    // A failed split leaves the domain as it was, so the next successful cut also covers the
    // stretch before the failed break.
    if (part == nullptr) {
      reportFailedSplit();
      continue;
    }
    const Gk_Domain old = piece->getDomain();
    // Splitting a closed periodic curve once gives no second part; it only moves the seam. The
    // domain is shifted to start at the break with its length kept: 0 to 6.28 with a break at 2
    // becomes 2 to 8.28. Later breaks still lie inside it and cut real pieces.
    if (periodic) {
      piece->setDomain(Gk_Domain(p, p + (old.high() - old.low()), Gk_Def::FuzzKnot));
      continue;
    }
    Tv_JordonCntl* cut = new Tv_JordonCntl(piece->getContext());
    cut->setDomain(Gk_Domain(old.low(), p, Gk_Def::FuzzKnot));
    cut->setCur(asTag<Tv_CurveTag>(make_curve(*part)));
    result.append(Tv_JordonCntlHandle(cut));
    piece->setDomain(Gk_Domain(p, old.high(), Gk_Def::FuzzKnot));
  }
  // The parameter curve still describes the undivided piece, so it no longer matches the shortened
  // 3D curve.
  if (!breaks.isEmpty()) piece->losePCurve();
  result.append(piece_);
  return result;
}

QIRODynamicArray<Tv_JordonCntlHandle> Tv_JordonDiscontinuity::splitNonG1PCrv() {
  QIRODynamicArray<Tv_JordonCntlHandle> result;
  Tv_JordonCntl* piece = piece_.Get();
  if (piece == nullptr) return result;
  const QIRODynamicArray<double> breaks = pcrvDiscontinuities();
  for (double p : breaks) {
    if (!QIROOptionUtils::GetBoolValue(Tv_OptionDoc::SplitAtG1Disc)) break;
    PCURVE* entity = pcurveOf(piece);
    if (entity == nullptr) break;
    pcurve rest = entity->equation();
    // Opening a periodic B-spline first makes the split cut off a front part at once, which is why
    // this route needs no seam handling like that of the 3D route.
    if (rest.cur() != nullptr && bs2_curve_periodic(rest.cur())) bs2_curve_set_open(rest.cur());
    std::unique_ptr<pcurve> part(rest.split(p));
    if (part == nullptr || part->cur() == nullptr) {
      reportFailedSplit();
      continue;
    }
    const Gk_Domain old = piece->getDomain();
    Tv_JordonCntl* cut = new Tv_JordonCntl(piece->getContext());
    cut->setDomain(Gk_Domain(old.low(), p, Gk_Def::FuzzKnot));
    cut->setPcur(asTag<Tv_PCurveTag>(new PCURVE(*part)));
    result.append(Tv_JordonCntlHandle(cut));
    // The entity receives the remainder only after the split has succeeded, and the next round
    // reads it back from there.
    entity->set_def(rest);
    piece->setDomain(Gk_Domain(p, old.high(), Gk_Def::FuzzKnot));
  }
  if (!breaks.isEmpty()) piece->loseCurve();
  result.append(piece_);
  return result;
}

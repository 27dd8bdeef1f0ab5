/*
 * Evaluates, tests and mends one trimming-curve piece whose 3D curve and parameter curve are both
 * read at the same parameter over domain_. repair drives the work: doMatch compares the two
 * curves, a mismatch can cost the piece one of them, Tv_JordonDiscontinuity splits what is left,
 * and a resulting piece with only a parameter curve gets a 3D curve through rebuildCurveFromPCurve
 * and makeParIntCur. The curves are kernel entities behind tags and are lost only at use count
 * zero. Losing a 3D curve also clears its entry in the static source-edge map that seed fills.
 */
#include "stitch/tv_trimfacecntlJordon.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "qirobase/Gk_Def.h"
#include "qirobase/Gk_ErrMgr.h"
#include "qirobase/Gk_Func.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirogeometry/Gk_SurfApproxInfoHandle.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "stitch/tv_trimfacecntl.h"
#include "stitch/tv_trimfacecntlContext.h"
#include "stitch/tv_trimfacecntlDisc.h"
#include "stitch/tv_trimfacecntlFit.h"
#include "tplgy/tv_tagwalk.h"
#include "veltorv/CURVE.h"
#include "veltorv/PCURVE.h"
#include "veltorv/STRAIGHT.h"
#include "veltorv/SURFACE.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_curve_repair.h"
#include "veltorv/curve.h"
#include "veltorv/intcurve.h"
#include "veltorv/par_int_cur.h"
#include "veltorv/pcurve.h"
#include "veltorv/surface.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;

namespace {

// Changing this count means changing the 6.0 in doMatch and liesOffSurface too: sample i sits at i
// / 6.0, so 7 samples run from 0 to 1, while 9 would reach 8 / 6, beyond the domain's end.
constexpr int kSamples = 7;

CURVE* curveOf(Tv_CurveTag* tag) { return asEntity<CURVE>(tag); }
PCURVE* pcurveOf(Tv_PCurveTag* tag) { return asEntity<PCURVE>(tag); }
SURFACE* surfaceOf(Tv_SurfaceTag* tag) { return asEntity<SURFACE>(tag); }

QIROPoint3D toPoint(const VELposition& p) { return QIROPoint3D(p.x(), p.y(), p.z()); }

double distance(const QIROPoint3D& a, const QIROPoint3D& b) { return (a - b).Length(); }

// Whether both other extents of the 2D B-spline's box are below the tolerance.
bool boxBelow(bs2_curve cur, double tolerance) {
  const VELpar_box box = bs2_curve_box(cur, 0.0);
  // One small side is not enough, since an iso-parametric line has no extent in one direction:
  // extents of 0 and 3 are not below a tolerance of 0.01.
  return tolerance > box.u_range().length() && tolerance > box.v_range().length();
}

}  // namespace

Tv_JordonCntl::Tv_JordonCntl(Tv_TrimImportContext* context)
    : surface_(context != nullptr ? context->getSurface() : nullptr),
      domain_(0, 0.0, 0.0, Gk_Def::FuzzKnot),
      context_(context) {
  // A null context ends up here just like a context without a surface.
  if (surface_ == nullptr) {
    Gk_ErrMgr::checkAbort();
    Gk_ErrMgr::doAssert("tv_trimfacecntl", __LINE__);
  }
}

// Copies the tags, not the kernel curves, so both pieces name the same entities.
Tv_JordonCntl::Tv_JordonCntl(const Tv_JordonCntl& other)
    : QIROReferenceCount(other),
      surface_(other.surface_),
      pcurve_(other.pcurve_),
      curve_(other.curve_),
      domain_(other.domain_),
      context_(other.context_),
      owner_(other.owner_) {}

Tv_JordonCntl::~Tv_JordonCntl() { cleanUp(); }

void Tv_JordonCntl::cleanUp() {
  if (!owner_) return;
  losePCurve();
  loseCurve();
}

void Tv_JordonCntl::losePCurve() {
  // An entity that still has users stays alive; the piece then merely forgets its tag.
  if (PCURVE* p = pcurveOf(pcurve_); p != nullptr && p->use_count() == 0) p->lose();
  pcurve_ = nullptr;
}

void Tv_JordonCntl::loseCurve() {
  if (CURVE* c = curveOf(curve_); c != nullptr) {
    // The map is keyed by address: a curve made later where this one was must not find its entry.
    Tv_TrimFaceCntl::_torvCurveSourceEdgeMap.remove(c);
    // The map entry is gone by now even when remaining users keep the curve itself alive.
    if (c->use_count() == 0) c->lose();
  }
  curve_ = nullptr;
}

QIROPoint3D Tv_JordonCntl::eval(double t, bool preferPCurve) const {
  const PCURVE* p = pcurveOf(pcurve_);
  const CURVE* c = curveOf(curve_);
  // The preference yields to what exists: without a 3D curve the parameter curve is used unasked,
  // and without a parameter curve or surface the 3D curve answers.
  if (p != nullptr && (preferPCurve || c == nullptr) && surface_ != nullptr) {
    const VELpar_pos uv = p->equation().eval_position(t);
    return toPoint(surfaceOf(surface_)->equation().eval_position(uv));
  }
  if (c != nullptr) return toPoint(c->equation().eval_position(t));
  Gk_ErrMgr::doAssert("tv_trimfacecntl", __LINE__);
  return QIROPoint3D();
}

QIROPoint3D Tv_JordonCntl::start(bool preferPCurve) const { return eval(domain_.low(), preferPCurve); }

QIROPoint3D Tv_JordonCntl::mid(bool preferPCurve) const {
  return eval((domain_.low() + domain_.high()) * 0.5, preferPCurve);
}

QIROPoint3D Tv_JordonCntl::end(bool preferPCurve) const { return eval(domain_.high(), preferPCurve); }

void Tv_JordonCntl::reverse() {
  if (CURVE* c = curveOf(curve_)) c->equation_for_update().negate();
  if (PCURVE* p = pcurveOf(pcurve_)) p->negate();
  // Negating a curve mirrors its parameter, so the domain has to follow: 2 to 5 becomes -5 to -2.
  domain_ = -domain_;
}

bool Tv_JordonCntl::isPole() const {
  const double low = domain_.low();
  const double middle = (domain_.low() + domain_.high()) * 0.5;
  const double high = domain_.high();
  if (pcurve_ == nullptr && curve_ == nullptr) return true;
  const bool usePCurve = pcurve_ != nullptr && surface_ != nullptr;
  // A parameter curve without a surface cannot be evaluated in 3D; returning here keeps eval from
  // asserting.
  if (!usePCurve && curve_ == nullptr) return true;
  const QIROPoint3D a = eval(low, usePCurve);
  const QIROPoint3D b = eval(middle, usePCurve);
  // The middle is needed beside the ends because a closed curve also starts where it ends: on a
  // full circle a and c coincide, but b lies a diameter away, so it is no pole.
  const QIROPoint3D c = eval(high, usePCurve);
  return Gk_Func::equal(distance(a, b), 0.0, Gk_Def::FuzzPos) && Gk_Func::equal(distance(a, c), 0.0, Gk_Def::FuzzPos);
}

bool Tv_JordonCntl::isDegenerate(bool usePCurve, double tolerance) const {
  if (usePCurve) {
    const PCURVE* p = pcurveOf(pcurve_);
    if (p == nullptr || p->equation().cur() == nullptr) return true;
    return boxBelow(p->equation().cur(), tolerance);
  }
  const CURVE* c = curveOf(curve_);
  if (c == nullptr) return true;
  // The absolute value keeps a negative length from passing as a small one.
  return tolerance > std::fabs(c->equation().length(domain_.low(), domain_.high()));
}

bool Tv_JordonCntl::isUnbounded() const {
  if (is_STRAIGHT(curveOf(curve_))) return true;
  const double tolerance = Tv_OptionDoc::TrimCurveGapTolerance != nullptr
                               ? QIROOptionUtils::GetDoubleValue(Tv_OptionDoc::TrimCurveGapTolerance)
                               : VELresabs;
  return distance(start(false), end(false)) > tolerance;
}

bool Tv_JordonCntl::doMatch() const {
  const PCURVE* p = pcurveOf(pcurve_);
  const CURVE* c = curveOf(curve_);
  if (p == nullptr || c == nullptr) return false;
  if (surface_ == nullptr) return false;
  const pcurve& pc = p->equation();
  const curve& cu = c->equation();
  const surface& sf = surfaceOf(surface_)->equation();
  double worst = -1.0;
  double chord = 0.0;
  VELposition samples[kSamples];
  for (int i = 0; i < kSamples; ++i) {
    const double t = domain_.locate(i / 6.0);
    VELpar_pos uv;
    VELpar_vec uvDerivative;
    pc.eval(t, uv, &uvDerivative);
    VELposition point;
    VELvector derivative;
    cu.eval(t, point, &derivative);
    VELposition foot;
    VELpar_pos footUv = uv;
    // The parameter curve's own point is the starting guess for the projection; a 3D point without
    // a foot on the surface means no match.
    if (!sf.point_perp(point, foot, uv, footUv)) return false;
    VELposition onSurface;
    VELvector partials[2];
    sf.eval(footUv, onSurface, partials);
    worst = std::max(worst, (point - onSurface).len());
    // The gap is measured the other way as well, from the parameter curve's image to the 3D curve.
    // A failed projection here only leaves this distance out.
    const VELposition image = sf.eval_position(uv);
    VELposition onCurve;
    double guess = t;
    if (cu.point_perp(image, onCurve, &guess)) worst = std::max(worst, (image - onCurve).len());
    // The surface feet, not the raw curve points, supply the chord length and the fit below.
    samples[i] = onSurface;
    // The curves must run the same way (and have a tangent).
    const VELvector along = partials[0] * uvDerivative.du + partials[1] * uvDerivative.dv;
    if (derivative % along < Gk_Def::FuzzReal) return false;
    if (i > 0) chord += (samples[i] - samples[i - 1]).len();
  }
  // The allowance grows with the piece: a chord length of 50 gives 0.5, and VELresfit takes over
  // once a hundredth of the chord falls below it.
  const double tolerance = 0.01 * chord > VELresfit ? 0.01 * chord : VELresfit;
  return bs3_curve_set_fitol(kSamples, samples, tolerance) > worst;
}

bool Tv_JordonCntl::liesOffSurface() const {
  const CURVE* c = curveOf(curve_);
  if (c == nullptr || surface_ == nullptr) return false;
  const curve& cu = c->equation();
  const surface& sf = surfaceOf(surface_)->equation();
  double worst = 0.0;
  double chord = 0.0;
  VELposition previous;
  for (int i = 0; i < kSamples; ++i) {
    const VELposition point = cu.eval_position(domain_.locate(i / 6.0));
    VELposition foot;
    // A point that cannot be projected counts as off the surface.
    if (!sf.point_perp(point, foot, nullptr, nullptr, nullptr)) return true;
    worst = std::max(worst, (point - foot).len());
    if (i > 0) chord += (point - previous).len();
    previous = point;
  }
  return worst > std::max(0.01 * chord, VELresfit);
}

QIRODynamicArray<Tv_JordonCntlHandle> Tv_JordonCntl::repair() {
  // The splitter holds this piece too: the caller's handle must not be the only thing keeping it.
  Tv_JordonCntlHandle self(this);
  // A piece with only one curve also fails doMatch, but the steps below leave that single curve in
  // place unless it is a 3D curve and a usable parameter curve exists.
  if (!doMatch()) {
    const bool prefPCurve = context_ != nullptr && context_->prefPCurve();
    // A 3D curve off the face's surface cannot bound it, whichever curve the face prefers: a
    // usable parameter curve takes its place (and gives it a 3D curve on the surface below).
    const bool usePCurve = prefPCurve || liesOffSurface();
    if (usePCurve && pcurve_ != nullptr && !isDegenerate(true, VELresabs)) loseCurve();
    // This must follow the line above: if the 3D curve was just lost, curve_ is null and the
    // parameter curve survives, so the piece is not stripped of both.
    if (curve_ != nullptr && !prefPCurve) losePCurve();
  }
  QIRODynamicArray<Tv_JordonCntlHandle> pieces = Tv_JordonDiscontinuity(self, 0.866).splitNonG1();
  for (Tv_JordonCntlHandle& q : pieces) {
    Tv_JordonCntl* piece = q.Get();
    // Poles are left without a 3D curve on purpose of this test, as they have no length to
    // rebuild.
    if (piece == nullptr || piece->curve_ != nullptr || piece->pcurve_ == nullptr || piece->isPole()) continue;
    const PCURVE* p = pcurveOf(piece->pcurve_);
    if (p->equation().cur() == nullptr) continue;
    const VELpar_box box = bs2_curve_box(p->equation().cur(), 0.0);
    // The same limit as isDegenerate(true, VELresabs), applied again because splitting can leave
    // tiny pieces.
    if (box.u_range().length() < VELresabs && box.v_range().length() < VELresabs) continue;
    // The rebuild keeps a pointer to this local copy without owning it, so the copy is declared
    // first and outlives it.
    pcurve equation = p->equation();
    Tv_PCurveRebuild rebuild;
    // With 5 as the minimum, a parameter curve of degree 3 is sampled at 6 points per span and one
    // of degree 7 at 8.
    rebuildCurveFromPCurve(rebuild, &equation, 5);
    par_int_cur* data = makeParIntCur(rebuild);
    if (data == nullptr) continue;
    intcurve rebuilt(data);
    if (!rebuilt.cur_present()) continue;
    const VELinterval domain(piece->domain_.low(), piece->domain_.high());
    // The new curve must cover the piece's own interval, since eval reads both curves at the same
    // parameter.
    if (!(rebuilt.param_range() == domain)) rebuilt.limit(domain);
    piece->curve_ = asTag<Tv_CurveTag>(make_curve(rebuilt));
  }
  return pieces;
}

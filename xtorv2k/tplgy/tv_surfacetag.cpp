#include "tplgy/tv_surfacetag.h"

#include <cmath>
#include <memory>

#include "qirobase/Gk_Def.h"
#include "tplgy/tv_tagwalk.h"
#include "util/tv_box3.h"
#include "util/tv_morph.h"
#include "util/tv_pt3.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VELpar_box.h"
#include "veltorv/VELpar_pos.h"
#include "veltorv/surface.h"

using xtorv2k::detail::asEntity;
using xtorv2k::detail::asTag;
using xtorv2k::detail::isNullTag;

namespace {

bool finiteIncreasing(const Gk_Domain& d) {
  return std::isfinite(d.low()) && std::isfinite(d.high()) && d.low() <= d.high();
}

// The period of the unlimited surface in u (or v), read through a copy when the surface is limited:
// the surface is shared by other faces and must keep its limits.
double unlimitedPeriod(const surface& eq, bool inU) {
  std::unique_ptr<surface> whole(eq.copy_surf());
  if (!whole) return 0.0;
  whole->unlimit();
  const double period = inU ? whole->param_period_u() : whole->param_period_v();
  return std::isfinite(period) ? period : 0.0;
}

}  // namespace

SURFACE* Tv_SurfaceTag::getDef() const { return isNullTag(this) ? nullptr : asEntity<SURFACE>(this); }

void Tv_SurfaceTag::raiseRef() {
  if (SURFACE* s = getDef()) s->add();
}

void Tv_SurfaceTag::lowerRef() {
  if (SURFACE* s = getDef()) s->remove(1);
}

Tv_SurfaceTag* Tv_SurfaceTag::copy() const {
  const SURFACE* s = getDef();
  return s == nullptr ? nullptr : asTag<Tv_SurfaceTag>(make_surface(s->equation()));
}

QIROPoint3D Tv_SurfaceTag::eval(const QIROPoint2D& uv, Gk_Flat3* flat) const {
  const SURFACE* s = getDef();
  if (s == nullptr) return QIROPoint3D();
  VELposition pos;
  const surface& eq = s->equation();
  // The two parameters are read one at a time: callers have just written them one at a time,
  // and a single wide read of both would wait for both writes to reach the cache (the compiler
  // merges the two reads unless the first goes through a register of its own).
  double u = uv[0];
#if defined(__GNUC__)
  asm("" : "+x"(u));
#endif
  const VELpar_pos at(u, uv[1]);
  // The derivatives are asked for only when the flat has room for them (the mixed one needs the
  // second derivatives): the point comes out the same, without the work nobody reads.
  const int n = flat != nullptr ? flat->uSize() : 0;
  if (n > 1) {
    VELvector d1[2];
    VELvector d2[3];
    eq.eval(at, pos, d1, d2);
    flat->element(0, 0) = Tv_Pt3(pos);
    flat->element(1, 0) = Tv_Pt3(d1[0]);
    flat->element(0, 1) = Tv_Pt3(d1[1]);
    flat->element(1, 1) = Tv_Pt3(d2[1]);
  } else {
    eq.eval(at, pos);
    if (n > 0) flat->element(0, 0) = Tv_Pt3(pos);
  }
  if (flat != nullptr && eq.left_handed_uv()) flat->flipNormal();
  return QIROPoint3D(pos.x(), pos.y(), pos.z());
}

QIROPoint2D Tv_SurfaceTag::invert(const QIROPoint3D& p, Gk_Flat3* flat) const {
  const SURFACE* s = getDef();
  if (s == nullptr) return QIROPoint2D();
  const VELpar_pos uv = s->equation().param(Tv_Pt3(p), nullptr);
  const QIROPoint2D out(uv.u, uv.v);
  if (flat != nullptr) eval(out, flat);
  return out;
}

Gk_Domain Tv_SurfaceTag::uPrincipalRange() const {
  const SURFACE* s = getDef();
  return Gk_Domain(0.0, s == nullptr ? 0.0 : unlimitedPeriod(s->equation(), true), Gk_Def::FuzzKnot);
}

Gk_Domain Tv_SurfaceTag::vPrincipalRange() const {
  const SURFACE* s = getDef();
  return Gk_Domain(0.0, s == nullptr ? 0.0 : unlimitedPeriod(s->equation(), false), Gk_Def::FuzzKnot);
}

VELIResult Tv_SurfaceTag::GetBoundingBox(const Gk_Span& span, QIROBox3D& box) const {
  const SURFACE* s = getDef();
  const Gk_Domain& u = span.getUDomain();
  const Gk_Domain& v = span.getVDomain();
  if (s == nullptr || !finiteIncreasing(u) || !finiteIncreasing(v)) return QIROResult::Failure;
  const VELbox kbox = s->equation().bound(
      VELpar_box(VELinterval(u.low(), u.high()), VELinterval(v.low(), v.high())), nullptr);
  if (kbox.empty()) return QIROResult::Failure;
  box = Tv_Box3(kbox);
  return QIROResult::Ok;
}

void Tv_SurfaceTag::apply(const QIROMorph3D& m) {
  if (SURFACE* s = getDef()) *s *= static_cast<VELtransf>(Tv_Morph(m));
}

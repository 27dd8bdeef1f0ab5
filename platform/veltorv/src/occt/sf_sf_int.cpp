// Surface-surface intersection over OCCT's intersector: OCCT finds the curves on surfaces of the
// same shapes; the kernel keeps the curves inside the box and makes their parameter curves by
// projection onto its own surfaces, so that they follow the kernel's parameterisations.
#include "veltorv/surf_surf_int.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <GeomAPI_IntSS.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Conic.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>

#include "occt/bs3_curve_def.h"
#include "occt/occt_convert.h"
#include "occt/occt_surface.h"
#include "veltorv/curve.h"
#include "veltorv/ellipse.h"
#include "veltorv/error_system.h"
#include "veltorv/intcurve.h"
#include "veltorv/sg_pcurve.h"
#include "veltorv/straight.h"
#include "veltorv/surface.h"
#include "ops/ops_errors.h"

using namespace veltorv::detail;

using veltorv::detail::allocated;
using veltorv::detail::fail;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Number of steps, so the loops below take 65 samples, both ends included.
constexpr int kOverlapSamples = 64;


// The parameter interval of the line (unit speed) inside the box; empty when it misses.
VELinterval lineInBox(const gp_Lin& line, const VELbox& box) {
  // Starts from the whole line and cuts it by the box's three pairs of faces in turn. From the
  // origin along (0.6, 0.8, 0) in a box 0 to 3 in x, 0 to 8 in y and -1 to 1 in z, x leaves 0 to
  // 5, y allows 0 to 10, and the result is 0 to 5.
  double lo = -HUGE_VAL, hi = HUGE_VAL;
  const double origin[3] = {line.Location().X(), line.Location().Y(), line.Location().Z()};
  const double dir[3] = {line.Direction().X(), line.Direction().Y(), line.Direction().Z()};
  const VELposition low = box.low(), high = box.high();
  const double bl[3] = {low.x(), low.y(), low.z()};
  const double bh[3] = {high.x(), high.y(), high.z()};
  for (int k = 0; k < 3; ++k) {
    // A line parallel to a pair of faces never crosses them, and dividing by its direction would
    // blow up; it is either between them, which sets no limit, or outside, which ends the search.
    if (std::fabs(dir[k]) < 1e-15) {
      if (origin[k] < bl[k] || origin[k] > bh[k]) return VELinterval(1.0, 0.0);
      continue;
    }
    double a = (bl[k] - origin[k]) / dir[k];
    double b = (bh[k] - origin[k]) / dir[k];
    // With a negative direction the line enters by the high face, so the two parameters come out
    // in reverse order.
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  // A line that only touches a corner gives lo equal to hi and counts as a miss.
  if (!(lo < hi)) return VELinterval(1.0, 0.0);
  return VELinterval(lo, hi);
}

bool reachesBox(const curve& cu, const VELinterval& range, const VELbox& box) {
  for (int i = 0; i <= kOverlapSamples; ++i) {
    if (box.contains(cu.eval_position(range.interpolate(static_cast<double>(i) / kOverlapSamples)))) return true;
  }
  return false;
}

// This overload hides the ones in veltorv::detail from unqualified calls in this namespace, which
// is why points below are converted with the qualified name.
VELvector toVel(const gp_Dir& d) { return VELvector(d.X(), d.Y(), d.Z()); }

// The kernel curve for one of OCCT's answers, or null when it lies outside the box.
curve* kernelCurve(const Handle(Geom_Curve)& answer, const VELbox& box, VELinterval& range, bool& exact) {
  // Tells the caller which kind of curve comes back: true for a straight or an ellipse, false for
  // an intcurve. The caller's cast to intcurve depends on it.
  exact = true;
  // OCCT hands lines and conics back trimmed: the kernel keeps the whole conic, and the part of a
  // line inside the box.
  Handle(Geom_Curve) occ = answer;
  if (Handle(Geom_TrimmedCurve) trimmed = Handle(Geom_TrimmedCurve)::DownCast(answer); !trimmed.IsNull()) {
    const Handle(Geom_Curve) basis = trimmed->BasisCurve();
    // Other trimmed curves keep their trimming, since only lines and conics are unwrapped to their
    // basis.
    if (basis->IsKind(STANDARD_TYPE(Geom_Line)) || basis->IsKind(STANDARD_TYPE(Geom_Conic))) occ = basis;
  }
  if (Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(occ); !line.IsNull()) {
    range = lineInBox(line->Lin(), box);
    // No sampling is needed for a line, as its range has already been cut to the box.
    if (range.empty()) return nullptr;
    straight* s = new straight(veltorv::detail::toVel(line->Lin().Location()),
                               VELunit_vector(toVel(line->Lin().Direction())));
    s->limit(range);
    return s;
  }
  curve* result = nullptr;
  if (Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(occ); !circle.IsNull()) {
    const gp_Ax2& ax = circle->Position();
    result = new ellipse(veltorv::detail::toVel(ax.Location()), VELunit_vector(toVel(ax.Direction())),
                         toVel(ax.XDirection()) * circle->Radius(), 1.0);
    range = VELinterval(-kPi, kPi);
  } else if (Handle(Geom_Ellipse) ell = Handle(Geom_Ellipse)::DownCast(occ); !ell.IsNull()) {
    const gp_Ax2& ax = ell->Position();
    // The kernel ellipse takes the major axis as a vector and the minor radius as a ratio: radii 4
    // and 1 become a vector of length 4 and 0.25. The circle above is the same with ratio 1.
    result = new ellipse(veltorv::detail::toVel(ax.Location()), VELunit_vector(toVel(ax.Direction())),
                         toVel(ax.XDirection()) * ell->MajorRadius(), ell->MinorRadius() / ell->MajorRadius());
    range = VELinterval(-kPi, kPi);
  } else {
    exact = false;
    Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(occ);
    if (spline.IsNull()) {
      const double t0 = occ->FirstParameter(), t1 = occ->LastParameter();
      // OCCT marks an unbounded end with a very large finite number, which isfinite accepts, so
      // both tests are needed before trimming.
      if (!std::isfinite(t0) || !std::isfinite(t1) || Precision::IsInfinite(t0) || Precision::IsInfinite(t1)) {
        return nullptr;
      }
      spline = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(occ, t0, t1));
    } else {
      // A copy, so that the kernel curve does not share its geometry with the intersector's
      // answer.
      spline = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
    }
    if (spline.IsNull()) return nullptr;
    range = VELinterval(spline->FirstParameter(), spline->LastParameter());
    // The zero tolerance is provisional: d3_sf_sf_int measures the real gap and builds the final
    // intcurve with it.
    result = new intcurve(new bs3_curve_def(spline, bs_open), 0.0);
  }
  if (!reachesBox(*result, range, box)) {
    delete result;
    return nullptr;
  }
  return result;
}

// How far the curve strays from the surface at samples over the range.
double distanceFrom(const curve& cu, const VELinterval& range, const surface& sf) {
  double worst = 0.0;
  for (int i = 0; i <= kOverlapSamples; ++i) {
    const VELposition p = cu.eval_position(range.interpolate(static_cast<double>(i) / kOverlapSamples));
    VELposition foot;
    if (sf.point_perp(p, foot, nullptr, nullptr, nullptr)) worst = std::max(worst, (foot - p).len());
  }
  return worst;
}

}  // namespace

// A node owns its curve and both parameter curves but not the next node; delete_surf_surf_ints
// walks the chain.
surf_surf_int::~surf_surf_int() {
  delete cur;
  bs2_curve_delete(pcur1);
  bs2_curve_delete(pcur2);
}

// Returns a list the caller owns and releases with delete_surf_surf_ints; null means no curve was
// kept. The unnamed arguments have no effect. The code after each fail call relies on it not
// returning.
surf_surf_int* d3_sf_sf_int(const surface& sf1, const surface& sf2, const VELbox& box, double fitol,
                            const VELposition*, int, int, double, double, int) {
  // The box must be finite because it bounds both the lines and any fitted surface.
  if (box.empty() || !isFinite(box.low()) || !isFinite(box.high())) fail(veltorv::ApiError::BadArgument);
  if (!(fitol > 0.0) || !std::isfinite(fitol)) fitol = VELresfit;
  // A little room, so that curves along the faces of the box are not lost to rounding.
  const VELbox region = enlarge_box(box, std::max(VELresabs, 1e-9 * box.diagonal()));
  const Handle(Geom_Surface) s1 = occtSurface(sf1, region);
  const Handle(Geom_Surface) s2 = occtSurface(sf2, region);
  if (s1.IsNull() || s2.IsNull()) fail(veltorv::ApiError::NotImplemented);

  GeomAPI_IntSS intersector;
  const bool done = guarded(
      [&]() {
        intersector.Perform(s1, s2, Precision::Confusion());
        return intersector.IsDone();
      },
      false);
  if (!done) fail(veltorv::ApiError::NotImplemented);

  surf_surf_int* head = nullptr;
  surf_surf_int** tail = &head;
  const int count = guarded([&]() { return intersector.NbLines(); }, 0);
  for (int i = 1; i <= count; ++i) {
    const Handle(Geom_Curve) occ = guarded([&]() { return intersector.Line(i); }, Handle(Geom_Curve)());
    // A curve that cannot be read or converted is skipped and the others are still returned.
    if (occ.IsNull()) continue;
    VELinterval range;
    bool exact = true;
    curve* cu = guarded([&]() { return kernelCurve(occ, region, range, exact); }, static_cast<curve*>(nullptr));
    if (cu == nullptr) continue;
    // Both parameter curves are made over the same range as the 3D curve, on the kernel surfaces
    // rather than the OCCT ones.
    bs2_curve p1 = bs2_curve_for_curve_on_surf(*cu, range.start_pt(), range.end_pt(), sf1, VELresabs);
    bs2_curve p2 = bs2_curve_for_curve_on_surf(*cu, range.start_pt(), range.end_pt(), sf2, VELresabs);
    if (!exact) {
      // The B-spline becomes an intersection curve that knows both surfaces; its fit tolerance is
      // the distance measured from them.
      intcurve* plain = static_cast<intcurve*>(cu);
      const double gap = std::max(distanceFrom(*plain, range, sf1), distanceFrom(*plain, range, sf2));
      // A curve further than fitol from either surface is dropped, and since no node owns anything
      // yet, all three curves must be freed here.
      if (gap > fitol) {
        delete plain;
        bs2_curve_delete(p1);
        bs2_curve_delete(p2);
        continue;
      }
      // The new intcurve is given copies because plain is deleted next, while p1 and p2 go on to
      // the node, which deletes them itself.
      cu = new intcurve(bs3_curve_copy(plain->cur()), gap, &sf1, &sf2, bs2_curve_copy(p1), bs2_curve_copy(p2));
      delete plain;
    }
    surf_surf_int* node = new surf_surf_int;
    node->cur = cu;
    node->pcur1 = p1;
    node->pcur2 = p2;
    node->range = range;
    *tail = node;
    // tail holds the address of the link to fill next, at first that of head, so the first node
    // needs no special case and the list keeps OCCT's order.
    tail = &node->next;
  }
  return head;
}

void delete_surf_surf_ints(surf_surf_int*& list) {
  while (list != nullptr) {
    // The link is read before its node is freed. The reference ends up null, so the caller is not
    // left with a dangling pointer.
    surf_surf_int* next = list->next;
    delete list;
    list = next;
  }
}

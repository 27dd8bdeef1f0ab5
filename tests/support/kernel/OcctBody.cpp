/*
 * Rebuilds a kernel body as an OCCT compound, so that tests can check validity, volume, area and
 * counts with a second modeller. The constructor runs one Converter and keeps either the shape or
 * an error text; the queries then work on that stored shape. The Converter goes from lumps and
 * shells down to coedges and caches vertices and edges, so that neighbouring faces share them. The
 * two modellers parameterise surfaces and curves differently, so each surface comes with a linear
 * chart and each curve with a linear parameter map, and parameter curves pass through both. What
 * cannot be expressed throws Unsupported, which ends the whole conversion.
 */
#include "support/kernel/OcctBody.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pnt.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "veltorv/BODY.h"
#include "veltorv/COEDGE.h"
#include "veltorv/CURVE.h"
#include "veltorv/EDGE.h"
#include "veltorv/FACE.h"
#include "veltorv/LOOP.h"
#include "veltorv/LUMP.h"
#include "veltorv/PCURVE.h"
#include "veltorv/SHELL.h"
#include "veltorv/SURFACE.h"
#include "veltorv/VERTEX.h"
#include "veltorv/WIRE.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/ellipse.h"
#include "veltorv/intcurve.h"
#include "veltorv/pcurve.h"
#include "veltorv/plane.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/torus.h"

namespace xtorv::test {

namespace {

// Tolerance given to OCCT edges and vertices; the fixtures' fitted parameter curves stay well
// inside it.
constexpr double kTol = 1e-5;
// Tolerant edges and vertices give OCCT their own tolerance (a little more: the kernel measures
// its gaps at samples, OCCT at its own), never less than kTol.
constexpr double kToleranceMargin = 1.05;
// A vertex tolerance of 2e-4 gives 2.1e-4, while 5e-6 gives 5.25e-6 and is raised to kTol. A null
// vertex gets kTol.
double toleranceOf(const VERTEX* v) { return v != nullptr ? std::max(kTol, kToleranceMargin * v->get_tolerance()) : kTol; }
double toleranceOf(const EDGE* e) { return e != nullptr ? std::max(kTol, kToleranceMargin * e->get_tolerance()) : kTol; }
constexpr double kPi = 3.14159265358979323846;
// Relative precision asked of OCCT's adaptive integration of volumes and areas.
constexpr double kIntegrationPrecision = 1e-9;

// Derives from std::runtime_error so that the handler for std::exception in the OcctBody
// constructor turns its message into the text of error().
struct Unsupported : std::runtime_error {
  using std::runtime_error::runtime_error;
};

gp_Pnt toGp(const VELposition& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
gp_Dir toDir(const VELvector& v) { return gp_Dir(v.x(), v.y(), v.z()); }
gp_Vec toVec(const VELvector& v) { return gp_Vec(v.x(), v.y(), v.z()); }

// Kernel (u, v) to OCCT (U, V): U = a00 u + a01 v, V = a10 u + a11 v.
struct Chart {
  // The default is the identity, which splines keep. There is no constant term, so both
  // parameterisations must have their origin at the same point of the surface.
  double a00 = 1, a01 = 0, a10 = 0, a11 = 1;
  gp_Pnt2d map(double u, double v) const { return gp_Pnt2d(a00 * u + a01 * v, a10 * u + a11 * v); }
};

struct SurfaceInfo {
  Handle(Geom_Surface) surface;
  Chart chart;
  // OCCT V values of the surface's singular iso-lines (apex, poles).
  std::vector<double> singularV;
};

// Distinct knots and multiplicities of a full knot vector.
void splitKnots(const double* knots, int n, std::vector<double>& values, std::vector<int>& mults) {
  // The knots must be in ascending order, since each is compared with the latest distinct value
  // alone. The knots 0, 0, 0, 1, 1, 1 give the values 0, 1 and the multiplicities 3, 3.
  for (int i = 0; i < n; ++i) {
    if (!values.empty() && std::fabs(knots[i] - values.back()) <= 1e-12 * (1.0 + std::fabs(knots[i]))) {
      ++mults.back();
    } else {
      values.push_back(knots[i]);
      mults.push_back(1);
    }
  }
}

// Returns the surface with the chart that takes kernel parameters to its own. Callers must send
// each kernel (u, v) through that chart, because several cases swap, scale or negate the
// parameters.
SurfaceInfo convertSurface(const surface& s) {
  SurfaceInfo info;
  switch (s.type()) {
    case plane_type_number: {
      const plane& p = static_cast<const plane&>(s);
      const VELvector u = p.u_axis();
      const VELvector v = p.v_axis();
      const VELunit_vector x(u);
      const VELvector n(p.normal());
      // The cross product n x x is the Y direction that OCCT derives for a right-handed frame from
      // the same normal and X direction.
      const VELvector y = n * VELvector(x);
      info.surface = new Geom_Plane(gp_Ax3(toGp(p.root_point()), toDir(n), toDir(x)));
      // OCCT's plane parameters are lengths along unit axes, so the kernel axes are resolved into
      // x and y. With u = (2, 0, 0), v = (0, 1, 0) and normal +z the chart is {2, 0, 0, 1}, and u
      // = 1 becomes U = 2.
      info.chart = {u % VELvector(x), v % VELvector(x), u % y, v % y};
      break;
    }
    case cone_type_number: {
      const cone& c = static_cast<const cone&>(s);
      if (!c.circular()) throw Unsupported("elliptic cone");
      const VELvector n(c.base_normal());
      // Any part of the major axis along the normal is taken out, so that the length of m is the
      // radius in the base plane.
      const VELvector m = c.base_major_axis() - n * (n % c.base_major_axis());
      const double radius = m.len();
      const gp_Ax3 axes(toGp(c.base_centre()), toDir(n), toDir(m));
      const double sine = c.sine_angle();
      const double cosine = c.cosine_angle();
      const double scale = c.u_param_scale() * (c.reverse_u() ? -1.0 : 1.0);
      // OCCT has the angle in U and the length along the generator in V, the kernel the other way
      // round. With scale 1 the kernel's (2, 0.5) becomes (0.5, 2).
      info.chart = {0.0, 1.0, scale, 0.0};
      if (sine == 0.0) {
        info.surface = new Geom_CylindricalSurface(axes, radius);
      } else {
        // Folds the half angle into -pi/2 to pi/2, the sign telling whether the radius grows or
        // shrinks along the axis; a negative cosine turns that sign round.
        const double angle = std::atan2(cosine < 0.0 ? -sine : sine, std::fabs(cosine));
        info.surface = new Geom_ConicalSurface(axes, angle, radius);
        // The radius at V is radius + V sin(angle), which is zero here. With radius 1, sine -0.447
        // and cosine 0.894 the apex lies at V = 2.236, the slant length.
        info.singularV.push_back(-radius / std::sin(angle));
      }
      break;
    }
    case sphere_type_number: {
      const sphere& sp = static_cast<const sphere&>(s);
      const VELunit_vector pole(VELvector(sp.pole_dir()));
      info.surface = new Geom_SphericalSurface(
          gp_Ax3(toGp(sp.centre()), toDir(VELvector(pole)), toDir(VELvector(sp.origin_axis()))), std::fabs(sp.radius()));
      // Latitude and longitude change places: U is the kernel's v, negated when the sphere has
      // reverse_v, and V is its u.
      info.chart = {0.0, sp.reverse_v() ? -1.0 : 1.0, 1.0, 0.0};
      info.singularV = {-kPi / 2, kPi / 2};
      break;
    }
    case torus_type_number: {
      const torus& t = static_cast<const torus&>(s);
      // A lemon keeps only part of its tube, which OCCT's tori cannot say; an apple is OCCT's
      // torus as it is, its apexes where the tube crosses the axis.
      if (t.major_radius() <= 0.0) throw Unsupported("lemon torus");
      info.surface = new Geom_ToroidalSurface(
          gp_Ax3(toGp(t.centre()), toDir(VELvector(t.normal())), toDir(VELvector(t.origin_axis()))),
          t.major_radius(), std::fabs(t.minor_radius()));
      // The angle round the axis goes to U unchanged; the angle round the tube goes to V and runs
      // the opposite way.
      info.chart = {0.0, 1.0, -1.0, 0.0};
      if (!t.doughnut()) {
        const double apex = std::acos(-t.major_radius() / std::fabs(t.minor_radius()));
        // The tube meets the axis where major + minor cos(V) = 0. Three periods are listed so that
        // seamedFace finds a nearby apex for a circle in a neighbouring period. Major radius 1 and
        // minor radius 2 give 2.094, 4.189 and 8.378, each with both signs.
        for (int k = -1; k <= 1; ++k) {
          info.singularV.push_back(-(apex + 2.0 * kPi * k));
          info.singularV.push_back(-(-apex + 2.0 * kPi * k));
        }
      }
      break;
    }
    case spline_type_number: {
      const spline& sp = static_cast<const spline&>(s);
      int dim = 0, ru = 0, rv = 0, fu = 0, fv = 0, pu = 0, pv = 0, nu = 0, nv = 0, du = 0, nku = 0, dv = 0, nkv = 0;
      VELposition* pts = nullptr;
      double* weights = nullptr;
      double* ku = nullptr;
      double* kv = nullptr;
      // The arrays filled here belong to this case, which frees them once their contents are in
      // OCCT's own arrays. The chart stays the identity because the knots are carried over
      // unchanged.
      bs3_surface_to_array(sp.sur(), dim, ru, rv, fu, fv, pu, pv, nu, nv, pts, weights, du, nku, ku, dv, nkv, kv);
      if (pts == nullptr) throw Unsupported("spline without B-spline");
      TColgp_Array2OfPnt poles(1, nu, 1, nv);
      TColStd_Array2OfReal w(1, nu, 1, nv);
      for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
          // The v index runs fastest in the kernel's array, and OCCT's arrays start at 1. With nv
          // = 4, the point i = 1, j = 2 is pts[6] and goes to poles(2, 3).
          poles(i + 1, j + 1) = toGp(pts[i * nv + j]);
          w(i + 1, j + 1) = weights != nullptr ? weights[i * nv + j] : 1.0;
        }
      }
      std::vector<double> kuv, kvv;
      std::vector<int> mu, mv;
      splitKnots(ku, nku, kuv, mu);
      splitKnots(kv, nkv, kvv, mv);
      TColStd_Array1OfReal knotsU(1, static_cast<int>(kuv.size())), knotsV(1, static_cast<int>(kvv.size()));
      TColStd_Array1OfInteger multsU(1, static_cast<int>(mu.size())), multsV(1, static_cast<int>(mv.size()));
      for (std::size_t i = 0; i < kuv.size(); ++i) {
        knotsU(static_cast<int>(i) + 1) = kuv[i];
        multsU(static_cast<int>(i) + 1) = mu[i];
      }
      for (std::size_t i = 0; i < kvv.size(); ++i) {
        knotsV(static_cast<int>(i) + 1) = kvv[i];
        multsV(static_cast<int>(i) + 1) = mv[i];
      }
      info.surface = weights != nullptr ? new Geom_BSplineSurface(poles, w, knotsU, knotsV, multsU, multsV, du, dv)
                                        : new Geom_BSplineSurface(poles, knotsU, knotsV, multsU, multsV, du, dv);
      delete[] pts;
      delete[] weights;
      delete[] ku;
      delete[] kv;
      break;
    }
    default:
      throw Unsupported("surface kind");
  }
  return info;
}

// An OCCT curve with the same shape as the kernel curve: t_occt = alpha t + beta.
struct CurveInfo {
  Handle(Geom_Curve) curve;
  double alpha = 1.0;
  double beta = 0.0;
};

// The curve is left null for a degenerate curve, and edge() and use() take that null as the sign
// of an edge without 3D shape. Alpha and beta then keep their defaults, 1 and 0.
CurveInfo convertCurve(const curve& c) {
  CurveInfo info;
  switch (c.type()) {
    case straight_type_number: {
      const straight& s = static_cast<const straight&>(c);
      info.curve = new Geom_Line(toGp(s.root_point()), toDir(VELvector(s.direction())));
      // An OCCT line is measured by length, since gp_Dir has unit length. With a scale of 2,
      // kernel parameter 0.5 is OCCT parameter 1.
      info.alpha = s.param_scale();
      break;
    }
    case ellipse_type_number: {
      const ellipse& e = static_cast<const ellipse&>(c);
      const VELvector m = e.major_axis_perp();
      const gp_Ax2 axes(toGp(e.centre()), toDir(VELvector(e.normal())), toDir(m));
      // Geom_Ellipse demands a major radius no smaller than the minor one, so a ratio above 1 is
      // refused instead of being passed on.
      if (e.radius_ratio() == 1.0) info.curve = new Geom_Circle(axes, m.len());
      else if (e.radius_ratio() < 1.0) info.curve = new Geom_Ellipse(axes, m.len(), m.len() * e.radius_ratio());
      else throw Unsupported("ellipse with its major axis across");
      // OCCT counts the angle from the major axis, which the kernel reaches at param_off.
      info.beta = -e.param_off();
      break;
    }
    case intcurve_type_number: {
      const intcurve& ic = static_cast<const intcurve&>(c);
      int dim = 0, degree = 0, rational = 0, n = 0, nk = 0;
      VELposition* pts = nullptr;
      double* weights = nullptr;
      double* knots = nullptr;
      bs3_curve_to_array(ic.cur(), dim, degree, rational, n, pts, weights, nk, knots);
      if (pts == nullptr) throw Unsupported("intcurve without B-spline");
      TColgp_Array1OfPnt poles(1, n);
      TColStd_Array1OfReal w(1, n);
      for (int i = 0; i < n; ++i) {
        poles(i + 1) = toGp(pts[i]);
        w(i + 1) = weights != nullptr ? weights[i] : 1.0;
      }
      std::vector<double> values;
      std::vector<int> mults;
      splitKnots(knots, nk, values, mults);
      TColStd_Array1OfReal k(1, static_cast<int>(values.size()));
      TColStd_Array1OfInteger m(1, static_cast<int>(mults.size()));
      for (std::size_t i = 0; i < values.size(); ++i) {
        k(static_cast<int>(i) + 1) = values[i];
        m(static_cast<int>(i) + 1) = mults[i];
      }
      info.curve = weights != nullptr ? new Geom_BSplineCurve(poles, w, k, m, degree) : new Geom_BSplineCurve(poles, k, m, degree);
      // A reversed intcurve runs its B-spline backwards with negated parameters: the kernel range
      // [-1, 0] is the spline's [0, 1].
      info.alpha = ic.reversed() ? -1.0 : 1.0;
      delete[] pts;
      delete[] weights;
      delete[] knots;
      break;
    }
    case degenerate_curve_type_number:
      break;  // a degenerated edge: no 3D curve
    default:
      throw Unsupported("curve kind");
  }
  return info;
}

// The kernel parameter curve as an OCCT 2D curve in OCCT parameters, run against the edge's OCCT
// parameter: t_occt = gamma s + beta for the B-spline's own parameter s.
Handle(Geom2d_Curve) convertPcurve(const pcurve& p, const Chart& chart, double gamma, double beta) {
  int dim = 0, degree = 0, rational = 0, n = 0, nk = 0;
  VELpar_pos* pts = nullptr;
  double* weights = nullptr;
  double* knots = nullptr;
  bs2_curve_to_array(p.cur(), dim, degree, rational, n, pts, weights, nk, knots);
  if (pts == nullptr) throw Unsupported("parameter curve without B-spline");
  std::vector<gp_Pnt2d> poles;
  std::vector<double> w;
  std::vector<double> k;
  for (int i = 0; i < n; ++i) {
    // Moving the poles moves the whole curve, because the chart and the offset together are an
    // affine map; the weights need no change.
    poles.push_back(chart.map(pts[i].u + p.offset().du, pts[i].v + p.offset().dv));
    w.push_back(weights != nullptr ? weights[i] : 1.0);
  }
  for (int i = 0; i < nk; ++i) k.push_back(gamma * knots[i] + beta);
  // A negative gamma leaves the knots descending, and OCCT wants them ascending, so poles, weights
  // and knots are all turned round together. With gamma = -1 and beta = 0 the knots 0, 0, 1, 1
  // become -1, -1, 0, 0, and the first pole becomes the last.
  if (gamma < 0.0) {
    std::reverse(poles.begin(), poles.end());
    std::reverse(w.begin(), w.end());
    std::reverse(k.begin(), k.end());
  }
  delete[] pts;
  delete[] weights;
  delete[] knots;
  std::vector<double> values;
  std::vector<int> mults;
  splitKnots(k.data(), static_cast<int>(k.size()), values, mults);
  TColgp_Array1OfPnt2d P(1, n);
  TColStd_Array1OfReal W(1, n);
  for (int i = 0; i < n; ++i) {
    P(i + 1) = poles[static_cast<std::size_t>(i)];
    W(i + 1) = w[static_cast<std::size_t>(i)];
  }
  TColStd_Array1OfReal K(1, static_cast<int>(values.size()));
  TColStd_Array1OfInteger M(1, static_cast<int>(mults.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    K(static_cast<int>(i) + 1) = values[i];
    M(static_cast<int>(i) + 1) = mults[i];
  }
  return rational != 0 ? new Geom2d_BSplineCurve(P, W, K, M, degree) : new Geom2d_BSplineCurve(P, K, M, degree);
}

// One coedge in OCCT terms. The pcurve follows the parameter of the OCCT edge and not the
// direction of the coedge, so first is never above last, and startUV() and endUV() consult the
// orientation to find the coedge's own ends.
struct Use {
  const COEDGE* coedge;
  TopoDS_Edge edge;
  TopAbs_Orientation orientation;
  Handle(Geom2d_Curve) pcurve;
  double first;
  double last;
  // OCCT parameters at the start and the end of the use, in its own direction.
  gp_Pnt2d startUV() const { return pcurve->Value(orientation == TopAbs_FORWARD ? first : last); }
  gp_Pnt2d endUV() const { return pcurve->Value(orientation == TopAbs_FORWARD ? last : first); }
};

// Made for one body and one conversion: the caches are keyed by kernel addresses, so the body must
// not change while it is at work.
class Converter {
public:
  TopoDS_Compound convert(const BODY* body) {
    TopoDS_Compound all;
    builder_.MakeCompound(all);
    // A chain may end in null or lead back to a member already met, and the set stops both. It is
    // shared by all levels, so a wire reached from a shell and again from the body is converted
    // once.
    std::set<const void*> seen;
    for (const LUMP* l = body->lump(); l != nullptr && seen.insert(l).second; l = l->next()) {
      for (const SHELL* s = l->shell(); s != nullptr && seen.insert(s).second; s = s->next()) {
        shell(s, all);
        for (const WIRE* w = s->wire(); w != nullptr && seen.insert(w).second; w = w->next()) wire(w, all);
      }
    }
    for (const WIRE* w = body->wire(); w != nullptr && seen.insert(w).second; w = w->next()) wire(w, all);
    return all;
  }

private:
  // Edges join in OCCT by sharing a vertex, not by having ends at equal positions, so a second
  // request must return the same vertex.
  TopoDS_Vertex vertex(const VERTEX* v) {
    auto found = vertices_.find(v);
    if (found != vertices_.end()) return found->second;
    TopoDS_Vertex made;
    builder_.MakeVertex(made, toGp(v->position()), toleranceOf(v));
    vertices_[v] = made;
    return made;
  }

  // The OCCT edge of a kernel edge with a curve, and the map of its parameters.
  TopoDS_Edge edge(const EDGE* e, CurveInfo& info) {
    auto found = edges_.find(e);
    if (found != edges_.end()) {
      // The caller needs the parameter map as well as the edge, to work out the orientation and
      // the parameter curve of its own use.
      info = curves_[e];
      return found->second;
    }
    TopoDS_Edge made;
    if (e->geometry() != nullptr) info = convertCurve(e->geometry()->equation());
    if (info.curve.IsNull()) {
      // Degenerated: the range comes with the parameter curve.
      builder_.MakeEdge(made);
      builder_.Degenerated(made, Standard_True);
      // The start vertex serves for both ends, since such an edge is a single point. Its range is
      // set later, in use().
      const TopoDS_Vertex v = vertex(e->start());
      builder_.Add(made, v.Oriented(TopAbs_FORWARD));
      builder_.Add(made, v.Oriented(TopAbs_REVERSED));
    } else {
      const VELinterval range = e->curve_range();
      if (!range.finite()) throw Unsupported("edge without a finite range");
      double first = info.alpha * range.start_pt() + info.beta;
      double last = info.alpha * range.end_pt() + info.beta;
      // The range follows the curve. An edge whose sense is not FORWARD runs against its curve, so
      // its end vertex sits at the low parameter.
      const VERTEX* atLow = e->sense() == FORWARD ? e->start() : e->end();
      const VERTEX* atHigh = e->sense() == FORWARD ? e->end() : e->start();
      // A negative alpha makes the low kernel parameter the high OCCT one. With alpha -1 and beta
      // 0 the range [-1, 0] maps to 1 and 0, so both the parameters and the vertices are swapped.
      if (info.alpha < 0.0) {
        std::swap(first, last);
        std::swap(atLow, atHigh);
      }
      builder_.MakeEdge(made, info.curve, toleranceOf(e));
      const TopoDS_Vertex v0 = vertex(atLow);
      const TopoDS_Vertex v1 = vertex(atHigh);
      // In OCCT the vertex at the low parameter is stored FORWARD and the one at the high
      // parameter REVERSED. On a closed edge both are the same vertex, and the orientation alone
      // tells its two parameters apart.
      builder_.Add(made, v0.Oriented(TopAbs_FORWARD));
      builder_.Add(made, v1.Oriented(TopAbs_REVERSED));
      builder_.Range(made, first, last);
      builder_.UpdateVertex(TopoDS::Vertex(v0.Oriented(TopAbs_FORWARD)), first, made, toleranceOf(atLow));
      builder_.UpdateVertex(TopoDS::Vertex(v1.Oriented(TopAbs_REVERSED)), last, made, toleranceOf(atHigh));
    }
    // Tells OCCT that the 3D curve and the parameter curves agree at equal parameters over one
    // range. This holds because convertPcurve() moves the knots onto the edge's parameter.
    builder_.SameParameter(made, Standard_True);
    builder_.SameRange(made, Standard_True);
    edges_[e] = made;
    curves_[e] = info;
    return made;
  }

  // Turns a coedge into a Use, making its edge if this is the first coedge to reach it. The
  // parameter curve is not attached here, because a seam needs both of its curves at once (see
  // attach).
  Use use(const COEDGE* c, const Chart& chart) {
    const EDGE* e = c->edge();
    if (e == nullptr) throw Unsupported("coedge without edge");
    if (c->geometry() == nullptr || c->geometry()->equation().empty()) throw Unsupported("coedge without pcurve");
    CurveInfo info;
    TopoDS_Edge occtEdge = edge(e, info);
    // +1 when the coedge runs the way of the 3D curve. An edge and a coedge that are both reversed
    // cancel out.
    const double sigma = (e->sense() == FORWARD) == (c->sense() == FORWARD) ? 1.0 : -1.0;
    const pcurve& p = c->geometry()->equation();
    const double rho = p.reversed() ? -1.0 : 1.0;
    // From B-spline to OCCT edge the parameter passes through rho, sigma and alpha, hence the
    // product; beta is added at the end. Alpha = 2, sigma = -1 and rho = 1 give gamma = -2 and a
    // REVERSED use.
    Use u{c, occtEdge, info.alpha * sigma > 0.0 ? TopAbs_FORWARD : TopAbs_REVERSED,
          convertPcurve(p, chart, info.alpha * sigma * rho, info.beta), 0.0, 0.0};
    const VELinterval range = c->param_range();
    // The coedge's range goes through the same map. With alpha = 2, sigma = -1 and beta = 0 the
    // range [-0.5, 0] gives 1 and 0, which are swapped to [0, 1].
    double first = info.alpha * sigma * range.start_pt() + info.beta;
    double last = info.alpha * sigma * range.end_pt() + info.beta;
    if (first > last) std::swap(first, last);
    u.first = first;
    u.last = last;
    // A degenerate edge has no 3D curve to take a range from. Setting it on this copy is enough,
    // as it shares its data with the cached edge.
    if (info.curve.IsNull()) builder_.Range(occtEdge, first, last);
    return u;
  }

  // Attaches the parameter curves of a face's uses to their edges (both for a seam). OCCT pairs a
  // seam's first curve with the edge as stored in the face taken forward, which for a face that
  // OCCT turns round is the use running the other way (see addWire).
  void attach(const std::vector<Use>& uses, const TopoDS_Face& face, bool reversed) {
    // Grouping by kernel edge brings the two uses of a seam together even when they belong to
    // different loops.
    std::map<const EDGE*, std::vector<const Use*>> byEdge;
    for (const Use& u : uses) byEdge[u.coedge->edge()].push_back(&u);
    for (const auto& entry : byEdge) {
      const std::vector<const Use*>& list = entry.second;
      if (list.size() == 1) {
        builder_.UpdateEdge(list[0]->edge, list[0]->pcurve, face, toleranceOf(entry.first));
      } else if (list.size() == 2 && list[0]->orientation != list[1]->orientation) {
        const TopAbs_Orientation stored = reversed ? TopAbs_REVERSED : TopAbs_FORWARD;
        const Use* first = list[0]->orientation == stored ? list[0] : list[1];
        const Use* second = first == list[0] ? list[1] : list[0];
        // Both curves go in with one call, because a later call with a single curve would replace
        // the first on this face.
        builder_.UpdateEdge(list[0]->edge, first->pcurve, second->pcurve, face, toleranceOf(entry.first));
      } else {
        throw Unsupported("edge used more than twice by one face");
      }
      // The range of one use serves for both, since the uses of a seam cover the same edge in OCCT
      // parameters.
      builder_.Range(list[0]->edge, face, list[0]->first, list[0]->last);
    }
  }

  // Converts the surface, settles which way the OCCT face must point, and then builds its bounds
  // in one of three ways: OCCT's natural bounds when there are no loops, seamedFace() when a seam
  // has to be added, or else the loops as they stand.
  TopoDS_Face face(const FACE* f) {
    if (f->geometry() == nullptr) throw Unsupported("face without surface");
    const surface& sf = f->geometry()->equation();
    SurfaceInfo info = convertSurface(sf);
    // Which way the OCCT surface faces compared with the kernel's true normal.
    VELpar_pos probe(0.1, 0.2);
    // The normals are compared at a single point. It is taken 37% along the first parameter curve
    // when there is one, and otherwise inside those parameter ranges that are finite.
    if (f->loop() != nullptr && f->loop()->start() != nullptr && f->loop()->start()->geometry() != nullptr) {
      const COEDGE* c = f->loop()->start();
      probe = c->geometry()->equation().eval_position(c->param_range().interpolate(0.37));
    } else {
      const VELpar_box range = sf.param_range();
      if (range.u_range().finite()) probe.u = range.u_range().interpolate(0.37);
      if (range.v_range().finite()) probe.v = range.v_range().interpolate(0.41);
    }
    const gp_Pnt2d occtProbe = info.chart.map(probe.u, probe.v);
    gp_Pnt p;
    gp_Vec du, dv;
    info.surface->D1(occtProbe.X(), occtProbe.Y(), p, du, dv);
    const bool flip = du.Crossed(dv).Dot(toVec(VELvector(sf.eval_normal(probe)))) < 0.0;
    // Two turns cancel: a REVERSED face on a surface whose OCCT normal is also opposite stays
    // forward.
    const bool reversed = flip != (f->sense() == REVERSED);

    TopoDS_Face made;
    if (f->loop() == nullptr) {
      // OCCT makes the bounding edges itself, such as a sphere's seam. They do not enter edges_,
      // but edgeCount() counts them.
      BRepBuilderAPI_MakeFace whole(info.surface, 1e-7);
      if (!whole.IsDone()) throw Unsupported("natural face");
      made = whole.Face();
    } else {
      builder_.MakeFace(made, info.surface, 1e-7);
      std::vector<std::vector<Use>> loops;
      std::vector<Use> all;
      std::set<const void*> seen;
      for (const LOOP* l = f->loop(); l != nullptr && seen.insert(l).second; l = l->next()) {
        std::vector<Use> uses;
        std::set<const COEDGE*> ring;
        for (const COEDGE* c = l->start(); c != nullptr && ring.insert(c).second; c = c->next()) {
          uses.push_back(use(c, info.chart));
        }
        loops.push_back(uses);
        all.insert(all.end(), uses.begin(), uses.end());
      }
      // The choice needs the uses of all loops, so they are collected before any parameter curve
      // is attached.
      if (needsSeam(sf, loops, all)) {
        seamedFace(made, info, loops, reversed);
      } else {
        attach(all, made, reversed);
        for (const std::vector<Use>& uses : loops) {
          std::vector<std::pair<TopoDS_Edge, TopAbs_Orientation>> edges;
          for (const Use& u : uses) edges.emplace_back(u.edge, u.orientation);
          addWire(made, edges, reversed);
        }
      }
    }
    // Comes after the wires are added, because OCCT stores a component relative to the orientation
    // its parent has at that moment. Set earlier, it would turn round the wires that addWire() has
    // already arranged.
    made.Orientation(reversed ? TopAbs_REVERSED : TopAbs_FORWARD);
    return made;
  }

  // A face on a surface periodic in its OCCT U whose loops never use an edge twice and are each
  // one closed edge: it lies between iso-circles (or an apex or pole) and has no seam of its own.
  // A patch bounded by a loop of several edges (half a cylinder) needs none.
  static bool needsSeam(const surface& sf, const std::vector<std::vector<Use>>& loops, const std::vector<Use>& uses) {
    if (!sf.periodic_u() && !sf.periodic_v()) return false;
    std::set<const EDGE*> edges;
    // An edge met twice is a seam that the loops already have.
    for (const Use& u : uses) {
      if (!edges.insert(u.coedge->edge()).second) return false;
    }
    // A round hole in a cylinder's side also passes this test. seamedFace() then refuses it,
    // because its curve does not make a whole turn in U.
    for (const std::vector<Use>& loop : loops) {
      if (loop.size() != 1 || !loop[0].coedge->edge()->closed()) return false;
    }
    return true;
  }

  // Closes the strip between a circle and a second bound with a seam used twice. For a forward
  // face with a circle from U = 0 to 2 pi at V = 0 and the other bound at V = 2, the wire runs
  // along V = 0 to (2 pi, 0), up to (2 pi, 2), back along V = 2 to (0, 2) and down to (0, 0).
  void seamedFace(TopoDS_Face& face, const SurfaceInfo& info, const std::vector<std::vector<Use>>& loops,
                  bool reversed) {
    const double period = 2.0 * kPi;
    struct Circle {
      Use use;
      double q;
    };
    std::vector<Circle> circles;
    const VERTEX* apexVertex = nullptr;
    for (const std::vector<Use>& uses : loops) {
      if (uses.size() != 1 || !uses[0].coedge->edge()->closed()) throw Unsupported("seamless face with other loops");
      const Use& u = uses[0];
      // The kernel's degenerate loop gives just its vertex, which becomes the far end of the seam.
      // The edge in the parameter plane is made anew below.
      if (u.coedge->edge()->geometry() == nullptr) {
        apexVertex = u.coedge->edge()->start();
        continue;
      }
      const gp_Pnt2d a = u.startUV();
      const gp_Pnt2d b = u.endUV();
      // The ends must be one period apart in U and level in V.
      if (std::fabs(std::fabs(b.X() - a.X()) - period) > 1e-7 || std::fabs(b.Y() - a.Y()) > 1e-7) {
        throw Unsupported("loop that is not an iso-circle");
      }
      circles.push_back({u, a.Y()});
    }
    if (circles.empty() || circles.size() > 2) throw Unsupported("seamless face bounds");
    // The face lies on the left of a circle in OCCT parameters when its OCCT orientation is forward.
    auto above = [&](const Circle& c) { return (c.use.endUV().X() > c.use.startUV().X()) == !reversed; };
    const Circle& first = circles[0];
    const gp_Pnt2d start = first.use.startUV();
    const gp_Pnt2d end = first.use.endUV();
    double q2 = 0.0;
    const Circle* second = circles.size() == 2 ? &circles[1] : nullptr;
    if (second != nullptr) {
      // The circles must face each other. On a forward face, a circle at V = 0 running towards +U
      // has the face above it, so the other must lie higher and run towards -U.
      if (above(first) == above(*second) || (above(first) != (second->q > first.q))) throw Unsupported("band sides");
      q2 = second->q;
    } else {
      bool found = false;
      // With one circle the face ends at the nearest singular line on its own side. A sphere's
      // circle at V = 0.5 goes up to pi/2 when the face is above it and down to -pi/2 when below.
      for (double v : info.singularV) {
        if ((v > first.q) == above(first) && (!found || std::fabs(v - first.q) < std::fabs(q2 - first.q))) {
          q2 = v;
          found = true;
        }
      }
      if (!found) throw Unsupported("seamless face without its second bound");
    }
    // The seam runs at the circle's end from its q to q2, and back at its start.
    const double ua = start.X();
    // The two values are one period apart, so they name the same line on the surface but opposite
    // sides of the strip in the parameter plane.
    const double ub = end.X();
    TopoDS_Vertex v1 = vertex(first.use.coedge->edge()->start());
    TopoDS_Vertex v2;
    // The second bound uses a kernel vertex where there is one, so that it stays shared with other
    // faces. Otherwise a vertex is made at the singular point, which is the same for any U.
    if (second != nullptr) {
      v2 = vertex(second->use.coedge->edge()->start());
    } else if (apexVertex != nullptr) {
      v2 = vertex(apexVertex);
    } else {
      builder_.MakeVertex(v2, info.surface->Value(ub, q2), kTol);
    }
    TopoDS_Edge seam;
    // The parameter of a U iso-curve is V itself, so the V values of the two bounds serve directly
    // as the seam's range.
    builder_.MakeEdge(seam, info.surface->UIso(ub), kTol);
    const double low = std::min(first.q, q2);
    const double high = std::max(first.q, q2);
    const TopoDS_Vertex vLow = first.q < q2 ? v1 : v2;
    const TopoDS_Vertex vHigh = first.q < q2 ? v2 : v1;
    builder_.Add(seam, vLow.Oriented(TopAbs_FORWARD));
    builder_.Add(seam, vHigh.Oriented(TopAbs_REVERSED));
    builder_.Range(seam, low, high);
    builder_.UpdateVertex(TopoDS::Vertex(vLow.Oriented(TopAbs_FORWARD)), low, seam, kTol);
    builder_.UpdateVertex(TopoDS::Vertex(vHigh.Oriented(TopAbs_REVERSED)), high, seam, kTol);
    // The direction from the first circle to the other bound, which is REVERSED when that bound
    // lies lower: from V = 2 to V = 0 the seam runs against its curve.
    const TopAbs_Orientation up = q2 > first.q ? TopAbs_FORWARD : TopAbs_REVERSED;
    // At parameter t this line is at (ub, t), in step with the iso-curve.
    Handle(Geom2d_Curve) atEnd = new Geom2d_Line(gp_Pnt2d(ub, 0.0), gp_Dir2d(0.0, 1.0));
    Handle(Geom2d_Curve) atStart = new Geom2d_Line(gp_Pnt2d(ua, 0.0), gp_Dir2d(0.0, 1.0));
    // The use at the circle's end is stored as `up` (turned round with the wire of a face OCCT
    // turns round); OCCT's first curve goes with the stored forward use.
    const bool endIsStoredForward = (up == TopAbs_FORWARD) != reversed;
    // On a forward face with the second bound higher, the curve at ub comes first; if the face is
    // turned round, the curve at ua does.
    builder_.UpdateEdge(seam, endIsStoredForward ? atEnd : atStart, endIsStoredForward ? atStart : atEnd, face, kTol);
    builder_.Range(seam, face, low, high);
    builder_.SameParameter(seam, Standard_True);
    builder_.SameRange(seam, Standard_True);

    builder_.UpdateEdge(first.use.edge, first.use.pcurve, face, kTol);
    TopoDS_Edge back;
    TopAbs_Orientation backOrientation = TopAbs_FORWARD;
    if (second != nullptr) {
      // The other circle runs from ub back to ua: shift its parameter curve by whole periods.
      Handle(Geom2d_Curve) shifted = Handle(Geom2d_Curve)::DownCast(second->use.pcurve->Copy());
      const double turns = std::round((ub - second->use.startUV().X()) / period);
      // Works on a copy, because Translate changes the curve in place and the use still holds the
      // original. With ub = 2 pi and a start at U = 0 the curve moves by one turn.
      shifted->Translate(gp_Vec2d(turns * period, 0.0));
      // Catches two cases: a circle that runs the same way as the first, and one whose vertex lies
      // at another U, where the seam could not meet it.
      if (std::fabs(shifted->Value(second->use.orientation == TopAbs_FORWARD ? second->use.last : second->use.first).X() - ua) > 1e-7) {
        throw Unsupported("band circles running the same way");
      }
      builder_.UpdateEdge(second->use.edge, shifted, face, kTol);
      back = second->use.edge;
      backOrientation = second->use.orientation;
    } else {
      // At an apex or pole the far side of the strip shrinks to a point, yet the wire must still
      // close in the parameter plane. An edge without a 3D curve does that, with v2 at both ends.
      builder_.MakeEdge(back);
      builder_.Degenerated(back, Standard_True);
      builder_.Add(back, v2.Oriented(TopAbs_FORWARD));
      builder_.Add(back, v2.Oriented(TopAbs_REVERSED));
      Handle(Geom2d_Curve) line = new Geom2d_Line(gp_Pnt2d(0.0, q2), gp_Dir2d(1.0, 0.0));
      builder_.UpdateEdge(back, line, face, kTol);
      // The line's parameter is U, so its range is the span between the two seam positions. With
      // ua = 0 and ub = 2 pi the wire has to come back towards 0, so the edge is REVERSED.
      builder_.Range(back, std::min(ua, ub), std::max(ua, ub));
      backOrientation = ua > ub ? TopAbs_FORWARD : TopAbs_REVERSED;
    }
    addWire(face, {{first.use.edge, first.use.orientation}, {seam, up}, {back, backOrientation},
                   {seam, TopAbs::Reverse(up)}}, reversed);
  }

  // A wire in the kernel loop's order. OCCT keeps a face's wires as they run on the face taken
  // forward, so for a face that OCCT will turn round the wire is stored turned round too.
  void addWire(TopoDS_Face& face, std::vector<std::pair<TopoDS_Edge, TopAbs_Orientation>> edges, bool reversed) {
    // Order and orientations change together, so that the edges still follow one another end to
    // start: a, b, c become c, b, a, each turned round. The list is the function's own copy.
    if (reversed) {
      std::reverse(edges.begin(), edges.end());
      for (auto& e : edges) e.second = TopAbs::Reverse(e.second);
    }
    TopoDS_Wire w;
    builder_.MakeWire(w);
    for (const auto& e : edges) builder_.Add(w, e.first.Oriented(e.second));
    w.Closed(Standard_True);
    builder_.Add(face, w);
  }

  // One kernel shell can become several OCCT shells, since the kernel allows edges with more than
  // two coedges. The two blocks of makeBlocksSharingEdge() become two solids, because nothing
  // joins them but an edge with four coedges.
  void shell(const SHELL* s, TopoDS_Compound& all) {
    std::vector<const FACE*> faces;
    std::set<const void*> seen;
    bool solid = true;
    for (const FACE* f = s->face(); f != nullptr && seen.insert(f).second; f = f->next()) {
      faces.push_back(f);
      // One double-sided face is enough to keep the whole shell from becoming solid.
      solid = solid && f->sides() == SINGLE_SIDED;
    }
    // A shell may hold wires alone; convert() deals with those.
    if (faces.empty()) return;
    std::vector<TopoDS_Face> made;
    for (const FACE* f : faces) made.push_back(face(f));
    // Faces joined by an edge that exactly two of the shell's coedges use form one manifold group.
    std::vector<std::size_t> group(faces.size());
    std::iota(group.begin(), group.end(), 0);
    // Follows the links to the face that stands for the group, shortening the path on the way. Two
    // faces belong together when their roots are equal.
    auto root = [&](std::size_t i) {
      while (group[i] != i) i = group[i] = group[group[i]];
      return i;
    };
    // Lists a face once for each of its coedges, so a seam or a scribe edge names the same face
    // twice, and joining it with itself changes nothing.
    std::map<const EDGE*, std::vector<std::size_t>> users;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      std::set<const void*> loopSeen;
      for (const LOOP* l = faces[i]->loop(); l != nullptr && loopSeen.insert(l).second; l = l->next()) {
        std::set<const COEDGE*> ring;
        for (const COEDGE* c = l->start(); c != nullptr && ring.insert(c).second; c = c->next()) users[c->edge()].push_back(i);
      }
    }
    for (const auto& entry : users) {
      if (entry.second.size() == 2) group[root(entry.second[0])] = root(entry.second[1]);
    }
    std::map<std::size_t, TopoDS_Shell> shells;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      // Roots are final only after all the joins, so the shells are collected in a separate pass.
      auto found = shells.find(root(i));
      if (found == shells.end()) {
        TopoDS_Shell sh;
        builder_.MakeShell(sh);
        found = shells.emplace(root(i), sh).first;
      }
      builder_.Add(found->second, made[i]);
    }
    for (auto& entry : shells) {
      TopoDS_Shell& sh = entry.second;
      sh.Closed(BRep_Tool::IsClosed(sh));
      // An open shell stays a shell even if its faces are single-sided, and volume() then passes
      // over it. Each closed group becomes a solid of its own, including a void inside another
      // shell.
      if (solid && sh.Closed()) {
        TopoDS_Solid so;
        builder_.MakeSolid(so);
        builder_.Add(so, sh);
        builder_.Add(all, so);
      } else {
        builder_.Add(all, sh);
      }
    }
  }

  void wire(const WIRE* w, TopoDS_Compound& all) {
    const COEDGE* first = w->coedge();
    if (first == nullptr) return;
    // A wire whose first edge has no curve is a lone point and becomes just a vertex.
    if (first->edge() != nullptr && first->edge()->geometry() == nullptr) {
      builder_.Add(all, vertex(first->edge()->start()));
      return;
    }
    TopoDS_Wire made;
    builder_.MakeWire(made);
    std::set<const COEDGE*> seen;
    // The wire may name a coedge in the middle of an open chain, so the walk first goes back to
    // its beginning. In a ring a, b, c named at a it goes back to c and then b, stops because a
    // comes before b, and the forward walk takes b, c, a.
    const COEDGE* c = first;
    while (c->previous() != nullptr && c->previous() != first && seen.insert(c->previous()).second) c = c->previous();
    // The forward walk passes the same coedges again and would stop at once if they were still
    // marked.
    seen.clear();
    for (; c != nullptr && seen.insert(c).second; c = c->next()) {
      CurveInfo info;
      TopoDS_Edge e = edge(c->edge(), info);
      // The same rule of direction as in use(), but no parameter curve is needed, since a wire
      // lies on no face.
      const double sigma = (c->edge()->sense() == FORWARD) == (c->sense() == FORWARD) ? 1.0 : -1.0;
      builder_.Add(made, e.Oriented(info.alpha * sigma > 0.0 ? TopAbs_FORWARD : TopAbs_REVERSED));
    }
    made.Closed(BRep_Tool::IsClosed(made));
    builder_.Add(all, made);
  }

  BRep_Builder builder_;
  std::map<const VERTEX*, TopoDS_Vertex> vertices_;
  std::map<const EDGE*, TopoDS_Edge> edges_;
  // Filled together with edges_. An edge entered there alone would read back a null curve here,
  // and its uses would get a wrong direction and range.
  std::map<const EDGE*, CurveInfo> curves_;
};

}  // namespace

struct OcctBody::Impl {
  TopoDS_Compound shape;
  bool converted = false;
  std::string error;
};

// A failed conversion does not throw: it leaves converted() false and the reason in error().
OcctBody::OcctBody(const BODY* body) : impl_(new Impl) {
  if (body == nullptr) {
    impl_->error = "no body";
    return;
  }
  try {
    OCC_CATCH_SIGNALS
    Converter converter;
    // The flag is set only after convert() has returned, so a conversion that breaks off midway
    // leaves no partial shape behind.
    impl_->shape = converter.convert(body);
    impl_->converted = true;
  } catch (const Standard_Failure& failure) {
    impl_->error = std::string("OCCT: ") + failure.GetMessageString();
  } catch (const std::exception& failure) {
    impl_->error = failure.what();
  }
}

OcctBody::~OcctBody() = default;

bool OcctBody::converted() const { return impl_->converted; }

const std::string& OcctBody::error() const { return impl_->error; }

// The report is written only when the answer is false; after a true answer the caller's string is
// as it was.
bool OcctBody::valid(std::string* report) const {
  if (!impl_->converted) {
    if (report != nullptr) *report = impl_->error;
    return false;
  }
  try {
    OCC_CATCH_SIGNALS
    BRepCheck_Analyzer analyzer(impl_->shape);
    if (analyzer.IsValid()) return true;
    if (report != nullptr) {
      std::ostringstream text;
      // Goes from vertices up to solids, so a faulty part is listed before the shapes that contain
      // it. The numbers are OCCT's enum values: "shape kind 6" is an edge.
      for (TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_WIRE, TopAbs_FACE, TopAbs_SHELL, TopAbs_SOLID}) {
        // The explorer meets a shared edge or vertex once for each use, so one bad edge may give
        // several lines.
        for (TopExp_Explorer it(impl_->shape, kind); it.More(); it.Next()) {
          if (analyzer.IsValid(it.Current())) continue;
          text << "shape kind " << static_cast<int>(kind) << ":";
          const Handle(BRepCheck_Result)& result = analyzer.Result(it.Current());
          if (!result.IsNull()) {
            for (BRepCheck_ListIteratorOfListOfStatus s(result->Status()); s.More(); s.Next()) {
              text << " " << static_cast<int>(s.Value());
            }
          }
          text << "\n";
        }
      }
      *report = text.str();
    }
    return false;
  } catch (const Standard_Failure& failure) {
    if (report != nullptr) *report = std::string("OCCT: ") + failure.GetMessageString();
    return false;
  }
}

// Gives 0 when nothing was converted or there are no solids, and NaN when OCCT fails; NaN is
// unequal to any expected value.
double OcctBody::volume() const {
  if (!impl_->converted) return 0.0;
  double total = 0.0;
  try {
    OCC_CATCH_SIGNALS
    for (TopExp_Explorer it(impl_->shape, TopAbs_SOLID); it.More(); it.Next()) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(it.Current(), props, kIntegrationPrecision);
      // The sum is signed: a shell turned inside out counts as negative, so a void takes its
      // volume away from the solid round it.
      total += props.Mass();
    }
  } catch (const Standard_Failure&) {
    return std::nan("");
  }
  return total;
}

// Writes to centre only when it returns true.
bool OcctBody::centreOfMass(double centre[3]) const {
  if (!impl_->converted) return false;
  try {
    OCC_CATCH_SIGNALS
    GProp_GProps all;
    for (TopExp_Explorer it(impl_->shape, TopAbs_SOLID); it.More(); it.Next()) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(it.Current(), props, kIntegrationPrecision);
      // Weights each solid by its volume. The two unit blocks of makeTwoLumpBlocks() have centres
      // at x = 0.5 and 3.5, which gives x = 2.
      all.Add(props);
    }
    // Written as a negation so that a NaN mass is refused as well as a zero or negative one.
    if (!(all.Mass() > 0.0)) return false;
    const gp_Pnt p = all.CentreOfMass();
    centre[0] = p.X();
    centre[1] = p.Y();
    centre[2] = p.Z();
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// Measures the faces of the whole compound, so sheets count as well as solids. A double-sided face
// counts once, as it was converted to one OCCT face.
double OcctBody::area() const {
  if (!impl_->converted) return 0.0;
  try {
    OCC_CATCH_SIGNALS
    GProp_GProps props;
    BRepGProp::SurfaceProperties(impl_->shape, props, kIntegrationPrecision);
    return props.Mass();
  } catch (const Standard_Failure&) {
    return std::nan("");
  }
}

// A failed conversion leaves a null shape, in which the explorer finds nothing, so the counts are
// then 0.
int OcctBody::solidCount() const {
  int n = 0;
  for (TopExp_Explorer it(impl_->shape, TopAbs_SOLID); it.More(); it.Next()) ++n;
  return n;
}

int OcctBody::faceCount() const {
  int n = 0;
  for (TopExp_Explorer it(impl_->shape, TopAbs_FACE); it.More(); it.Next()) ++n;
  return n;
}

int OcctBody::edgeCount() const {
  // The map ignores orientation, so an edge shared by two faces counts once: the unit block's 24
  // uses give 12. Seams and degenerate edges added for OCCT are included, so makeCone(false) has 3
  // edges here: the base circle, the seam and the apex.
  TopTools_IndexedMapOfShape edges;
  for (TopExp_Explorer it(impl_->shape, TopAbs_EDGE); it.More(); it.Next()) edges.Add(it.Current());
  return edges.Extent();
}

}  // namespace xtorv::test

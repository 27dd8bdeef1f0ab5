/*
 * Copies a boundary representation, read through a QIROBRepExporter and its geometry exporter,
 * into one OCCT compound. Control runs top down from bodies to shells, faces, loops and coedges,
 * while edges and vertices are built on first use and kept in maps keyed by native pointer, so
 * neighbouring faces share them. Each curve or surface comes with a map from the exporter's
 * parameters to OCCT's, and edge ranges, parameter curves and orientations are all derived from
 * those maps. A face needs its edges before its parameter curves, and edge tolerances are settled
 * only once every body is built. What cannot be converted is mostly left out and noted as a
 * problem, which lowers the result from Ok to Partial.
 */
#include "occtexchange/OcctTargetBuilder.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "TargetParameterCurves.h"
#include "qirobase/Gk_Def.h"
#include "qirogeometry/Gk_Domain.h"
#include "qiroovrel/QIROIdentifier.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/QIROGeometryExporter.h"
#include "xkern2k/QIROSurfaceType.h"

namespace {

// Only a plain Ok passes, so a query that answers Partial is handled like one that failed.
bool ok(VELIResult result) {
  return result == QIROResult::Ok;
}

gp_Pnt point(const double p[3]) {
  return gp_Pnt(p[0], p[1], p[2]);
}

gp_Vec vector(const double v[3]) {
  return gp_Vec(v[0], v[1], v[2]);
}

// A map w = a * s + b between two curve parameters.
struct Linear {
  // The defaults are the identity, so a map that is never filled in leaves the parameter as it is.
  double a = 1.0;
  double b = 0.0;
  double operator()(double s) const { return a * s + b; }
};

// An affine map of the plane: (x, y) -> (m00 x + m01 y + t0, m10 x + m11 y + t1).
struct Affine2 {
  // The defaults are the identity. surface() relies on this for the kinds whose parameters need no
  // change.
  double m00 = 1.0, m01 = 0.0, m10 = 0.0, m11 = 1.0, t0 = 0.0, t1 = 0.0;
  gp_Pnt2d operator()(const gp_Pnt2d& p) const {
    return gp_Pnt2d(m00 * p.X() + m01 * p.Y() + t0, m10 * p.X() + m11 * p.Y() + t1);
  }
  // The sign tells whether the map keeps the plane's orientation, which surface() uses to compare
  // normals. Zero means the plane collapses onto a line or point, and no parameterisation can be
  // built from it.
  double determinant() const { return m00 * m11 - m01 * m10; }
  // This map after `first`.
  Affine2 after(const Affine2& first) const {
    // The translation of `first` goes through this map's matrix before this map's own is added.
    // With x' = 2x + 1 after x' = x + 3, t0 becomes 2 * 3 + 1 = 7 and m00 stays 2, so x = 1 gives
    // 9, the same as 2 * (1 + 3) + 1.
    Affine2 r;
    r.m00 = m00 * first.m00 + m01 * first.m10;
    r.m01 = m00 * first.m01 + m01 * first.m11;
    r.m10 = m10 * first.m00 + m11 * first.m10;
    r.m11 = m10 * first.m01 + m11 * first.m11;
    r.t0 = m00 * first.t0 + m01 * first.t1 + t0;
    r.t1 = m10 * first.t0 + m11 * first.t1 + t1;
    return r;
  }
};

// NURBS data as a geometry exporter hands it out, owned until the matching Delete query.
struct NurbsArrays {
  // `n` counts poles and `nKnots` counts distinct knots, each repeated by its entry in
  // `multiplicities`. `points` holds two doubles per pole for a parameter curve and three for a
  // space curve. Null `weights` means a non-rational curve. The struct frees nothing itself;
  // whoever ran the query must call the matching Delete.
  int degree = 0;
  int n = 0;
  int nKnots = 0;
  int closure = 0;
  double* points = nullptr;
  double* knots = nullptr;
  int* multiplicities = nullptr;
  double* weights = nullptr;
};

// Tests the B-spline identity that the multiplicities add up to poles + degree + 1. A cubic with 4
// poles and end knots of multiplicity 4 passes, as 4 + 4 = 4 + 3 + 1. The sizes are checked first
// because the callers use them as upper bounds of OCCT arrays, which start at 1.
bool countsFit(int degree, int n, int nKnots, const int* multiplicities) {
  if (degree < 1 || n < 2 || nKnots < 2 || multiplicities == nullptr) return false;
  long sum = 0;
  for (int i = 0; i < nKnots; ++i) {
    if (multiplicities[i] < 1 || multiplicities[i] > degree + 1) return false;
    sum += multiplicities[i];
  }
  return sum == static_cast<long>(n) + degree + 1;
}

// Demands finite, strictly rising knots, since repeats belong in the multiplicities. Each knot is
// tested for being finite before it is compared, so a NaN cannot slip through the comparison.
bool knotsIncrease(const double* knots, int nKnots) {
  for (int i = 0; i < nKnots; ++i) {
    if (!std::isfinite(knots[i]) || (i > 0 && !(knots[i] > knots[i - 1]))) return false;
  }
  return true;
}

// A 2D B-spline whose parameter is w = map(t) for the data's parameter t (reversed when the
// map's slope is negative), with every pole taken through `plane`.
Handle(Geom2d_BSplineCurve)
    makePCurve(const NurbsArrays& d, const Linear& map, const Affine2& plane) {
  // A zero slope is refused because it would map every knot to the same value. OCCT's constructor
  // can still reject data that passes here, so callers must be ready for a Standard_Failure.
  if (!countsFit(d.degree, d.n, d.nKnots, d.multiplicities) || !knotsIncrease(d.knots, d.nKnots) ||
      d.points == nullptr || map.a == 0.0 || !std::isfinite(map.a) || !std::isfinite(map.b)) {
    return nullptr;
  }
  // OCCT wants rising knots, and a negative slope turns the order round. With w = 5 - 2t, knots 0
  // and 1 become 5 and 3, so both loops read from the back and store 3, 5, with the last pole
  // first. Poles, weights, knots and multiplicities must all turn together or the curve changes
  // shape.
  const bool flip = map.a < 0.0;
  TColgp_Array1OfPnt2d poles(1, d.n);
  TColStd_Array1OfReal weights(1, d.n);
  for (int i = 0; i < d.n; ++i) {
    const int k = flip ? d.n - 1 - i : i;
    // Moving only the poles is exact, because a B-spline follows an affine map of its poles, and
    // the weights stay as they are.
    poles(i + 1) = plane(gp_Pnt2d(d.points[2 * k], d.points[2 * k + 1]));
    weights(i + 1) = d.weights != nullptr ? d.weights[k] : 1.0;
  }
  TColStd_Array1OfReal knots(1, d.nKnots);
  TColStd_Array1OfInteger multiplicities(1, d.nKnots);
  for (int i = 0; i < d.nKnots; ++i) {
    const int k = flip ? d.nKnots - 1 - i : i;
    // A linear change of all knots changes the parameter but not the shape, so the poles need no
    // correction for it.
    knots(i + 1) = map(d.knots[k]);
    multiplicities(i + 1) = d.multiplicities[k];
  }
  // Without weights the non-rational constructor is used, and the array of ones filled above goes
  // unused.
  if (d.weights != nullptr) {
    return new Geom2d_BSplineCurve(poles, weights, knots, multiplicities, d.degree);
  }
  return new Geom2d_BSplineCurve(poles, knots, multiplicities, d.degree);
}

// Unlike makePCurve(), this keeps the data's own parameter. curve() returns the parameter map
// beside the spline, and edge() applies it to the range.
Handle(Geom_BSplineCurve) makeCurve(const NurbsArrays& d) {
  if (!countsFit(d.degree, d.n, d.nKnots, d.multiplicities) || !knotsIncrease(d.knots, d.nKnots) ||
      d.points == nullptr) {
    return nullptr;
  }
  TColgp_Array1OfPnt poles(1, d.n);
  TColStd_Array1OfReal weights(1, d.n);
  for (int i = 0; i < d.n; ++i) {
    poles(i + 1) = point(d.points + 3 * i);
    weights(i + 1) = d.weights != nullptr ? d.weights[i] : 1.0;
  }
  TColStd_Array1OfReal knots(1, d.nKnots);
  TColStd_Array1OfInteger multiplicities(1, d.nKnots);
  for (int i = 0; i < d.nKnots; ++i) {
    knots(i + 1) = d.knots[i];
    multiplicities(i + 1) = d.multiplicities[i];
  }
  if (d.weights != nullptr) {
    return new Geom_BSplineCurve(poles, weights, knots, multiplicities, d.degree);
  }
  return new Geom_BSplineCurve(poles, knots, multiplicities, d.degree);
}

// A curve as OCCT holds it, and the map from the framework curve's parameter s to OCCT's w.
struct BuiltCurve {
  Handle(Geom_Curve) curve;
  Linear fromCurveParameter;
};

// A surface as OCCT holds it, the map from the face's (u, v) to OCCT's parameters, and whether
// the framework surface's normal (with its sense) is OCCT's D_u x D_v.
struct BuiltSurface {
  Handle(Geom_Surface) surface;
  Affine2 fromFace;
  bool normalAsOcct = true;
};

// Holds the state of one conversion. Both exporters are kept by reference and must outlive it,
// while the problem list may be null. Vertices, edges and faces built for one body stay available
// to the later ones.
class Builder {
 public:
  Builder(QIROBRepExporter& brep, QIROGeometryExporter& geometry,
          std::vector<std::string>* problems)
      : brep_(brep), geometry_(geometry), problems_(problems) {}

  // Gives Failure, leaving `out` untouched, when no body yields a shape; Ok when no problem was
  // noted; and Partial otherwise. A failed body count is taken as zero bodies and so ends in
  // Failure.
  VELIResult run(OcctShape& out) {
    TopoDS_Compound all;
    builder_.MakeCompound(all);
    int bodies = 0;
    if (!ok(brep_.GetNumberOfBodies(bodies))) bodies = 0;
    int built = 0;
    for (int i = 0; i < bodies; ++i) {
      QIROIdentifier body;
      if (!ok(brep_.GetBodyAt(i, body)) || !body.IsValid()) {
        problem("body " + std::to_string(i) + " is not given");
        continue;
      }
      // Everything buildBody() asks about the body's contents happens between these two calls. A
      // null shape is examined only after PostProcessBody, so that a body which yields nothing is
      // still closed.
      brep_.PreProcessBody(body);
      const TopoDS_Shape shape = buildBody(body);
      brep_.PostProcessBody(body);
      if (shape.IsNull()) {
        problem("body " + std::to_string(i) + " has nothing OCCT can hold");
        continue;
      }
      builder_.Add(all, shape);
      ++built;
    }
    if (built == 0) return QIROResult::Failure;
    // This waits until all bodies are done because each face that uses an edge may add a parameter
    // curve to it. The copies of the edge inside the wires share its TShape, so what is changed in
    // that shared data here shows in them too. A fault reported here still counts towards Partial.
    for (auto& [id, info] : edges_) {
      const std::string fault = occtexchange::detail::settleTolerance(info.edge);
      if (!fault.empty()) problem(fault);
    }
    out = OcctShape::fromNative(&all);
    return problems_count_ == 0 ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::Partial);
  }

 private:
  // The count rises even when the caller passed no list, so run() returns the same result whether
  // or not the texts are wanted.
  void problem(const std::string& text) {
    ++problems_count_;
    if (problems_ != nullptr) problems_->push_back(text);
  }

  // Turns a pair of count and item queries into a vector in the exporter's order. A failed count
  // gives an empty vector, and an item that fails or is invalid is skipped without noting a
  // problem, so the result may be shorter than the count.
  template <class Count, class Item>
  std::vector<QIROIdentifier> list(Count count, Item item) {
    std::vector<QIROIdentifier> found;
    int n = 0;
    if (!ok(count(n))) return found;
    for (int i = 0; i < n; ++i) {
      QIROIdentifier id;
      if (ok(item(i, id)) && id.IsValid()) found.push_back(id);
    }
    return found;
  }

  // Gathers the body's solids, sheet shells, loose faces, wires and single vertices, in that
  // order. The result is null when nothing was added, which run() notes as a problem.
  TopoDS_Shape buildBody(const QIROIdentifier& body) {
    TopoDS_Compound parts;
    builder_.MakeCompound(parts);
    int count = 0;
    TopoDS_Shape only;
    // Ignoring null shapes here lets the builders below signal failure simply by returning one.
    // `only` ends up as the last shape added, so it has meaning just when `count` is 1.
    const auto add = [&](const TopoDS_Shape& s) {
      if (s.IsNull()) return;
      builder_.Add(parts, s);
      only = s;
      ++count;
    };
    const auto lumps =
        list([&](int& n) { return brep_.GetNumberOfLumpsFromBody(body, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetLumpFromBody(body, i, id); });
    for (const QIROIdentifier& lump : lumps) {
      const auto volumes =
          list([&](int& n) { return brep_.GetNumberOfVolumesFromLump(lump, n); },
               [&](int i, QIROIdentifier& id) { return brep_.GetVolumeFromLump(lump, i, id); });
      for (const QIROIdentifier& volume : volumes) {
        TopoDS_Solid solid;
        builder_.MakeSolid(solid);
        const auto shells = list(
            [&](int& n) { return brep_.GetNumberOfShellsFromVolume(volume, n); },
            [&](int i, QIROIdentifier& id) { return brep_.GetShellFromVolume(volume, i, id); });
        for (const QIROIdentifier& shell : shells) {
          const TopoDS_Shape made = buildShell(shell, true);
          if (!made.IsNull()) builder_.Add(solid, made);
        }
        add(solid);
      }
    }
    const auto sheets =
        list([&](int& n) { return brep_.GetNumberOf2DShellsFromBody(body, n); },
             [&](int i, QIROIdentifier& id) { return brep_.Get2DShellFromBody(body, i, id); });
    // False makes a sheet count as open if the exporter does not say whether it is.
    for (const QIROIdentifier& shell : sheets) add(buildShell(shell, false));
    const auto faces =
        list([&](int& n) { return brep_.GetNumberOfFacesFromBody(body, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetFaceFromBody(body, i, id); });
    for (const QIROIdentifier& face : faces) add(buildFace(face));
    const auto wires =
        list([&](int& n) { return brep_.GetNumberOfWiresFromBody(body, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetWireFromBody(body, i, id); });
    for (const QIROIdentifier& wire : wires) add(buildWire(wire));
    const auto acorns =
        list([&](int& n) { return brep_.GetNumberOfAcornsFromBody(body, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetAcornFromBody(body, i, id); });
    for (const QIROIdentifier& acorn : acorns) {
      // An acorn's vertices are read with the wire queries, its identifier standing in the place
      // of the wire's.
      const auto vertices =
          list([&](int& n) { return brep_.GetNumberOfVerticesFromWire(acorn, n); },
               [&](int i, QIROIdentifier& id) { return brep_.GetVertexFromWire(acorn, i, id); });
      for (const QIROIdentifier& v : vertices) add(vertex(v));
    }
    if (count == 0) return TopoDS_Shape();
    // A lone solid is handed back bare. A lone shell, face, wire or vertex stays wrapped in its
    // compound.
    if (count == 1 && only.ShapeType() == TopAbs_SOLID) return only;
    return parts;
  }

  // A face that cannot be built is left out and the rest of the shell is kept; with no face left
  // the result is null. buildFace() has already noted the reason, so nothing is noted here.
  TopoDS_Shape buildShell(const QIROIdentifier& shell, bool inSolid) {
    TopoDS_Shell made;
    builder_.MakeShell(made);
    const auto faces =
        list([&](int& n) { return brep_.GetNumberOfFacesFromShell(shell, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetFaceFromShell(shell, i, id); });
    int added = 0;
    for (const QIROIdentifier& face : faces) {
      const TopoDS_Shape f = buildFace(face);
      if (f.IsNull()) continue;
      builder_.Add(made, f);
      ++added;
    }
    if (added == 0) return TopoDS_Shape();
    // The closed flag follows the exporter's answer and is not worked out from the edges. If the
    // query fails, a shell in a solid is marked closed and a sheet open.
    bool open = !inSolid;
    if (ok(brep_.IsShellOpen(shell, open)))
      made.Closed(!open);
    else
      made.Closed(inSolid);
    return made;
  }

  // An OCCT edge runs towards rising curve parameter, which may be against the exporter's edge.
  // Orienting it by `alongExporter` makes the wire run the way the exporter's edges do.
  TopoDS_Shape buildWire(const QIROIdentifier& wire) {
    TopoDS_Wire made;
    builder_.MakeWire(made);
    const auto edges =
        list([&](int& n) { return brep_.GetNumberOfEdgesFromWire(wire, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetEdgeFromWire(wire, i, id); });
    int added = 0;
    for (const QIROIdentifier& e : edges) {
      const EdgeInfo* info = edge(e);
      if (info == nullptr) continue;
      builder_.Add(made,
                   info->edge.Oriented(info->alongExporter ? TopAbs_FORWARD : TopAbs_REVERSED));
      ++added;
    }
    return added == 0 ? TopoDS_Shape() : TopoDS_Shape(made);
  }

  // A precise edge or vertex is held to the position fuzz; a tolerant one to its own tolerance,
  // never to less than a precise one.
  double toleranceOf(bool precise, double tolerance) const {
    // A tolerance that is not finite counts as precise. Without this test a NaN would come back
    // out of std::max, because comparing with it is false.
    if (precise || !std::isfinite(tolerance)) return Gk_Def::FuzzPos;
    return std::max(tolerance, Gk_Def::FuzzPos);
  }

  // The cache gives every edge that ends at the same exporter vertex the same OCCT vertex, and
  // edge() depends on that when it compares ends with IsSame. A vertex that fails is not cached,
  // so its problem is noted again on each use.
  TopoDS_Vertex vertex(const QIROIdentifier& id) {
    const auto found = vertices_.find(id.GetNativePointer());
    if (found != vertices_.end()) return found->second;
    QIROIdentifier pointId;
    double xyz[3] = {0.0, 0.0, 0.0};
    if (!ok(brep_.GetPointFromVertex(id, pointId)) ||
        !ok(geometry_.GetCartesianPointData(pointId, xyz))) {
      problem("vertex without a point");
      return TopoDS_Vertex();
    }
    bool precise = true;
    double tolerance = 0.0;
    if (!ok(brep_.IsVertexPrecise(id, precise, tolerance))) precise = true;
    TopoDS_Vertex made;
    builder_.MakeVertex(made, point(xyz), toleranceOf(precise, tolerance));
    vertices_[id.GetNativePointer()] = made;
    return made;
  }

  // Tries the analytic form first and falls back on NURBS data when the type is not handled, its
  // query fails or its values do not suit. Nothing is cached here: edges are cached by edge(), and
  // a profile curve is built anew for each surface.
  std::optional<BuiltCurve> curve(const QIROIdentifier& id) {
    int type = 0;
    geometry_.GetCurveType(id, type);
    double scale = 1.0;
    double offset = 0.0;
    bool reversed = false;
    if (!ok(geometry_.GetCurveParameterization(id, scale, offset, reversed))) {
      scale = 1.0;
      offset = 0.0;
    }
    // A zero scale would squeeze the whole edge range into one parameter value and leave the
    // direction undefined.
    if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(offset)) return std::nullopt;
    // The parameterisation leads from the curve's parameter s to the data's: t = scale * s +
    // offset.
    const Linear toData{scale, offset};
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    double r1 = 0.0, r2 = 0.0;
    try {
      OCC_CATCH_SIGNALS
      if (type == QIRO3DCurveTypeLine && ok(geometry_.GetLinearCurveData(id, a, b))) {
        // Geom_Line measures its parameter as length along a unit direction, while the data's t
        // multiplies the vector itself. For b = (0, 3, 4) the speed is 5, so t = 2 lies at w = 10;
        // with t = 2s + 1 the stored map is w = 10s + 5. A zero vector has no direction and leads
        // on to the NURBS query.
        const gp_Vec direction = vector(b);
        const double speed = direction.Magnitude();
        if (speed > 0.0) {
          return BuiltCurve{new Geom_Line(point(a), gp_Dir(direction)),
                            Linear{speed * toData.a, speed * toData.b}};
        }
      } else if (type == QIRO3DCurveTypeCircle &&
                 ok(geometry_.GetCircularCurveData(id, r1, a, b, c))) {
        // gp_Ax2 takes the normal before the X direction, hence `c` before `b`. X is where the
        // angle starts, so swapping them would move the curve and its parameter. The angle serves
        // as OCCT's parameter unchanged.
        return BuiltCurve{
            new Geom_Circle(gp_Ax2(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))), r1), toData};
      } else if (type == QIRO3DCurveTypeEllipse &&
                 ok(geometry_.GetEllipticalCurveData(id, r1, r2, a, b, c)) && r1 >= r2) {
        // Geom_Ellipse requires the major radius first and not smaller than the minor. When r1 <
        // r2 the NURBS form is asked for instead, as swapping the radii would also call for a
        // turned X direction and a parameter shifted by a quarter turn.
        return BuiltCurve{
            new Geom_Ellipse(gp_Ax2(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))), r1, r2),
            toData};
      }
      NurbsArrays d;
      if (ok(geometry_.GetNurbsCurveData(id, d.degree, d.n, d.points, d.nKnots, d.knots,
                                         d.multiplicities, d.weights, d.closure))) {
        Handle(Geom_BSplineCurve) spline;
        // An inner try of its own makes sure the exporter's arrays are given back even if OCCT
        // rejects the data. The spline keeps copies, so it outlives the Delete below.
        try {
          OCC_CATCH_SIGNALS
          spline = makeCurve(d);
        } catch (const Standard_Failure&) {
          spline.Nullify();
        }
        geometry_.DeleteNurbsCurveData(d.points, d.knots, d.multiplicities, d.weights);
        if (!spline.IsNull()) return BuiltCurve{spline, toData};
      }
    } catch (const Standard_Failure&) {
    }
    return std::nullopt;
  }

  // The data later steps need to place coedges and parameter curves on the edge. `low` and `high`
  // are in OCCT's parameter with low <= high, and `alongExporter` carries the direction that
  // sorting the range loses.
  struct EdgeInfo {
    TopoDS_Edge edge;
    Linear fromEdgeParameter;  // the exporter's edge (curve) parameter s to OCCT's w
    double low = 0.0;          // OCCT's range
    double high = 0.0;
    bool alongExporter = true;  // OCCT's edge runs as the exporter's edge
    double tolerance = 0.0;
  };

  // Returns null, with a problem noted, for an edge that cannot be built. Such a failure is not
  // cached, so each wire or loop that uses the edge tries again and leaves it out.
  const EdgeInfo* edge(const QIROIdentifier& id) {
    const auto found = edges_.find(id.GetNativePointer());
    if (found != edges_.end()) return &found->second;
    EdgeInfo info;
    Gk_Domain domain;
    // An edge needs two finite ends, since the range and each parameter curve on it are mapped
    // onto them.
    if (!ok(brep_.GetEdgeDomain(id, domain)) || !std::isfinite(domain.low()) ||
        !std::isfinite(domain.high())) {
      problem("edge without a finite range");
      return nullptr;
    }
    bool forward = true;
    if (!ok(brep_.IsEdgeForward(id, forward))) forward = true;
    bool precise = true;
    double tolerance = 0.0;
    if (!ok(brep_.IsEdgePrecise(id, precise, tolerance))) precise = true;
    info.tolerance = toleranceOf(precise, tolerance);
    QIROIdentifier startId;
    QIROIdentifier endId;
    brep_.GetStartVertexFromEdge(id, startId);
    brep_.GetEndVertexFromEdge(id, endId);
    // Either vertex may be null, because the exporter names none or because it has no point. With
    // a curve the edge is still built and merely lacks that end.
    const TopoDS_Vertex start = startId.IsValid() ? vertex(startId) : TopoDS_Vertex();
    const TopoDS_Vertex end = endId.IsValid() ? vertex(endId) : TopoDS_Vertex();
    QIROIdentifier curveId;
    std::optional<BuiltCurve> built;
    if (ok(brep_.GetCurveFromEdge(id, curveId)) && curveId.IsValid()) built = curve(curveId);
    if (built) {
      info.fromEdgeParameter = built->fromCurveParameter;
      // OCCT's edge runs with rising w. The exporter's runs with rising s if `forward`, and w
      // rises with s if the slope is positive, so the two agree when both hold or neither does. A
      // backward edge with slope -2 therefore still runs along OCCT's edge.
      info.alongExporter = forward == (info.fromEdgeParameter.a > 0.0);
      builder_.MakeEdge(info.edge, built->curve, info.tolerance);
    } else {
      // Without a 3D curve the edge is degenerated where its ends meet; else it is left as OCCT
      // gets it, without geometry.
      // OCCT's checks cannot cope with an edge that has neither: such an edge is left out.
      if (start.IsNull() || !start.IsSame(end)) {
        problem("edge without a curve OCCT can hold");
        return nullptr;
      }
      builder_.MakeEdge(info.edge);
      builder_.Degenerated(info.edge, Standard_True);
      info.alongExporter = forward;
      info.fromEdgeParameter = Linear{forward ? 1.0 : -1.0, 0.0};
    }
    // With a negative slope the ends change places: w = 10 - 2s over s from 1 to 4 gives 8 and 2,
    // which are swapped into the range 2 to 8.
    info.low = info.fromEdgeParameter(domain.low());
    info.high = info.fromEdgeParameter(domain.high());
    if (info.low > info.high) std::swap(info.low, info.high);
    builder_.Range(info.edge, info.low, info.high);
    // By OCCT's convention the vertex at the low parameter is stored FORWARD and the one at the
    // high parameter REVERSED. The exporter's start therefore goes last when the edge runs against
    // it.
    const TopoDS_Vertex& first = info.alongExporter ? start : end;
    const TopoDS_Vertex& last = info.alongExporter ? end : start;
    if (!first.IsNull()) builder_.Add(info.edge, first.Oriented(TopAbs_FORWARD));
    if (!last.IsNull()) builder_.Add(info.edge, last.Oriented(TopAbs_REVERSED));
    // SameRange states that the parameter curves use the edge's own range. pcurve() keeps to it by
    // mapping the coedge's ends onto `low` and `high`.
    builder_.SameParameter(info.edge, Standard_True);
    builder_.SameRange(info.edge, Standard_True);
    // The returned pointer stays valid while further edges are added, because std::map does not
    // move its elements. The Use records and the grouping in attach() rely on that.
    return &edges_.emplace(id.GetNativePointer(), info).first->second;
  }

  // Tries the analytic kind, then NURBS data, and joins the maps from face to data and from data
  // to OCCT. The result is not cached, so two faces on the same exporter surface each get an OCCT
  // surface of their own.
  std::optional<BuiltSurface> surface(const QIROIdentifier& id, int depth = 0) {
    if (depth > 4) return std::nullopt;
    int type = 0;
    geometry_.GetSurfaceType(id, type);
    // As they stand, these six numbers produce the identity map below.
    double d[6] = {1.0, 1.0, 0.0, 1.0, 1.0, 0.0};
    bool forward = true;
    if (!ok(geometry_.GetSurfaceParameterization(id, d[0], d[1], d[2], d[3], d[4], d[5],
                                                 forward))) {
      forward = true;
    }
    // Face (u, v) to the data's (a, b), read as Gk_BiLinMap reads its six numbers.
    Affine2 toData;
    // A zero first number means that u and v change places. With 0, 2, 1, 0, 3, 5 the face point
    // (10, 20) goes to a = 2 * 20 + 1 = 41 and b = 3 * 10 + 5 = 35. The fourth number is not
    // consulted.
    const bool crossed = d[0] == 0.0;
    toData.m00 = crossed ? 0.0 : d[1];
    toData.m01 = crossed ? d[1] : 0.0;
    toData.t0 = d[2];
    toData.m10 = crossed ? d[4] : 0.0;
    toData.m11 = crossed ? 0.0 : d[4];
    toData.t1 = d[5];
    if (toData.determinant() == 0.0) return std::nullopt;
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    double r1 = 0.0, r2 = 0.0, r3 = 0.0;
    int kind = 0;
    Handle(Geom_Surface) made;
    // Stays the identity for the plane, cylinder, cone, sphere and torus, whose data parameters
    // are used as OCCT's directly. Only the swept surfaces fill it in.
    Affine2 dataToOcct;
    try {
      OCC_CATCH_SIGNALS
      switch (type) {
        case QIROSurfaceTypePlane:
          if (ok(geometry_.GetPlanarSurfaceData(id, a, b, c))) {
            made = new Geom_Plane(gp_Ax3(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))));
          }
          break;
        case QIROSurfaceTypeCylinder:
          if (ok(geometry_.GetCylindricalSurfaceData(id, r1, a, b, c))) {
            made = new Geom_CylindricalSurface(
                gp_Ax3(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))), r1);
          }
          break;
        case QIROSurfaceTypeCone:
          if (ok(geometry_.GetConicalSurfaceData(id, r1, r2, r3, a, b, c))) {
            // Geom_ConicalSurface takes the half angle before the radius, hence r2 ahead of r1. It
            // throws for an angle near zero or a right angle, and the surface is then sought as
            // NURBS.
            made = new Geom_ConicalSurface(gp_Ax3(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))),
                                           r2, r1);
          }
          break;
        case QIROSurfaceTypeSphere:
          if (ok(geometry_.GetSphericalSurfaceData(id, r1, a, b, c))) {
            made = new Geom_SphericalSurface(gp_Ax3(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))),
                                             r1);
          }
          break;
        case QIROSurfaceTypeTorus:
          if (ok(geometry_.GetToroidalSurfaceData(id, r1, r2, kind, a, b, c))) {
            made = new Geom_ToroidalSurface(gp_Ax3(point(a), gp_Dir(vector(c)), gp_Dir(vector(b))),
                                            r1, r2);
          }
          break;
        case QIROSurfaceTypeExtruded: {
          QIROIdentifier profile;
          if (ok(geometry_.GetExtrudedSurfaceData(id, a, profile))) {
            const std::optional<BuiltCurve> p = curve(profile);
            const gp_Vec direction = vector(a);
            if (p && direction.Magnitude() > 0.0) {
              made = new Geom_SurfaceOfLinearExtrusion(p->curve, gp_Dir(direction));
              // OCCT's u is the profile's own OCCT parameter, so the profile's map carries over.
              // Its v is a length along a unit direction, while the data's second parameter
              // multiplies the full vector: with a direction of length 4, a value of 0.5 becomes v
              // = 2.
              dataToOcct.m00 = p->fromCurveParameter.a;
              dataToOcct.t0 = p->fromCurveParameter.b;
              dataToOcct.m11 = direction.Magnitude();
            }
          }
          break;
        }
        case QIROSurfaceTypeRevolved: {
          QIROIdentifier profile;
          if (ok(geometry_.GetRevolvedSurfaceData(id, a, b, c, profile))) {
            const std::optional<BuiltCurve> p = curve(profile);
            if (p) {
              made = new Geom_SurfaceOfRevolution(p->curve, gp_Ax1(point(a), gp_Dir(vector(b))));
              // The data's (profile, angle) are OCCT's (v, u).
              dataToOcct.m00 = 0.0;
              // The exchange makes the determinant minus the profile's slope. With a positive
              // slope the data's normal is thus opposite to OCCT's, which `normalAsOcct` picks up
              // below.
              dataToOcct.m01 = 1.0;
              dataToOcct.m10 = p->fromCurveParameter.a;
              dataToOcct.m11 = 0.0;
              dataToOcct.t1 = p->fromCurveParameter.b;
            }
          }
          break;
        }
        default:
          break;
      }
    } catch (const Standard_Failure&) {
      // An analytic form that OCCT refuses is not yet a failure, as the NURBS attempt follows.
      made.Nullify();
    }
    if (made.IsNull()) {
      // The NURBS surface is built with the data's own knots, so data and OCCT parameters are the
      // same and the map must be the identity.
      dataToOcct = Affine2();
      made = nurbsSurface(id);
    }
    if (made.IsNull()) return std::nullopt;
    BuiltSurface built;
    built.surface = made;
    // The order matters: a face point goes to the data's parameters first and from there to
    // OCCT's.
    built.fromFace = dataToOcct.after(toData);
    // The data's normal P_a x P_b is OCCT's D_u x D_v times the determinant of data -> OCCT.
    built.normalAsOcct = forward == (dataToOcct.determinant() > 0.0);
    return built;
  }

  // Once the query succeeds, every path reaches the Delete at the end: unfit counts skip the
  // construction, and an OCCT exception is caught inside. The result is then null.
  Handle(Geom_Surface) nurbsSurface(const QIROIdentifier& id) {
    int uDegree = 0, vDegree = 0, nu = 0, nv = 0, nuKnots = 0, nvKnots = 0, uc = 0, vc = 0;
    double* points = nullptr;
    double* weights = nullptr;
    double* uKnots = nullptr;
    double* vKnots = nullptr;
    int* uMults = nullptr;
    int* vMults = nullptr;
    if (!ok(geometry_.GetNurbsSurfaceData(id, uDegree, vDegree, nu, nv, points, weights, nuKnots,
                                          uKnots, uMults, nvKnots, vKnots, vMults, uc, vc))) {
      return nullptr;
    }
    Handle(Geom_Surface) made;
    if (points != nullptr && countsFit(uDegree, nu, nuKnots, uMults) &&
        countsFit(vDegree, nv, nvKnots, vMults) && knotsIncrease(uKnots, nuKnots) &&
        knotsIncrease(vKnots, nvKnots)) {
      try {
        OCC_CATCH_SIGNALS
        TColgp_Array2OfPnt poles(1, nu, 1, nv);
        TColStd_Array2OfReal w(1, nu, 1, nv);
        for (int i = 0; i < nu; ++i) {
          for (int j = 0; j < nv; ++j) {
            // Poles are stored with v running fastest. With nu = 3 and nv = 4, the pole at i = 1,
            // j = 2 has index 6, and its coordinates start at points[18].
            const int k = i * nv + j;
            poles(i + 1, j + 1) = point(points + 3 * k);
            w(i + 1, j + 1) = weights != nullptr ? weights[k] : 1.0;
          }
        }
        TColStd_Array1OfReal uk(1, nuKnots), vk(1, nvKnots);
        TColStd_Array1OfInteger um(1, nuKnots), vm(1, nvKnots);
        for (int i = 0; i < nuKnots; ++i) {
          uk(i + 1) = uKnots[i];
          um(i + 1) = uMults[i];
        }
        for (int i = 0; i < nvKnots; ++i) {
          vk(i + 1) = vKnots[i];
          vm(i + 1) = vMults[i];
        }
        made = weights != nullptr
                   ? new Geom_BSplineSurface(poles, w, uk, vk, um, vm, uDegree, vDegree)
                   : new Geom_BSplineSurface(poles, uk, vk, um, vm, uDegree, vDegree);
      } catch (const Standard_Failure&) {
        made.Nullify();
      }
    }
    geometry_.DeleteNurbsSurfaceData(points, weights, uKnots, uMults, vKnots, vMults);
    return made;
  }

  // One coedge's use of an edge on the face being built. Uses are collected over all loops before
  // anything is attached, because the two sides of a seam must be seen together. `info` points
  // into `edges_`.
  struct Use {
    const EdgeInfo* info = nullptr;
    TopAbs_Orientation stored = TopAbs_FORWARD;  // in the face taken forward
    Handle(Geom2d_Curve) pcurve;
  };

  // Builds the face in forward orientation with its wires, then attaches parameter curves, joins
  // the loops and turns the face round if needed. A finished face is cached in its final
  // orientation; one without a usable surface is not cached.
  TopoDS_Shape buildFace(const QIROIdentifier& face) {
    const auto found = faces_.find(face.GetNativePointer());
    if (found != faces_.end()) return found->second;
    QIROIdentifier surfaceId;
    std::optional<BuiltSurface> built;
    if (ok(brep_.GetSurfaceFromFace(face, surfaceId)) && surfaceId.IsValid()) {
      built = surface(surfaceId);
    }
    if (!built) {
      problem("face without a surface OCCT can hold");
      return TopoDS_Shape();
    }
    bool faceForward = true;
    if (!ok(brep_.IsFaceForward(face, faceForward))) faceForward = true;
    // The face is turned round when exactly one of two things holds: the surface's normal opposes
    // OCCT's, or the face opposes its surface. If both hold they cancel, and the face stays
    // forward.
    const bool reversed = built->normalAsOcct != faceForward;
    TopoDS_Face made;
    builder_.MakeFace(made, built->surface, Gk_Def::FuzzPos);
    const auto loops =
        list([&](int& n) { return brep_.GetNumberOfLoopsFromFace(face, n); },
             [&](int i, QIROIdentifier& id) { return brep_.GetLoopFromFace(face, i, id); });
    std::vector<Use> uses;
    for (const QIROIdentifier& loop : loops) {
      TopoDS_Wire wire;
      builder_.MakeWire(wire);
      const auto coedges =
          list([&](int& n) { return brep_.GetNumberOfCoedgesFromLoop(loop, n); },
               [&](int i, QIROIdentifier& id) { return brep_.GetCoedgeFromLoop(loop, i, id); });
      std::vector<TopoDS_Edge> inLoop;
      for (const QIROIdentifier& coedge : coedges) {
        QIROIdentifier edgeId;
        // A coedge that names no edge is passed over silently, whereas an edge that cannot be
        // built has already been noted by edge().
        if (!ok(brep_.GetEdgeFromCoedge(coedge, edgeId)) || !edgeId.IsValid()) continue;
        const EdgeInfo* info = edge(edgeId);
        if (info == nullptr) continue;
        bool coedgeForward = true;
        if (!ok(brep_.IsCoedgeForward(coedge, coedgeForward))) coedgeForward = true;
        // Against the face as it ends up; a reversed face stores its boundary turned round.
        const bool alongOcct = coedgeForward == info->alongExporter;
        // If a coedge runs along OCCT's edge on a reversed face, it is stored REVERSED, and seen
        // through the reversed face it reads FORWARD again.
        const bool storedForward = alongOcct != reversed;
        Use use;
        use.info = info;
        use.stored = storedForward ? TopAbs_FORWARD : TopAbs_REVERSED;
        use.pcurve = pcurve(coedge, *info, alongOcct, built->fromFace);
        // A degenerated edge has no 3D curve, so without a parameter curve nothing would place it
        // on the surface and there is nothing to project. It is left out of the wire as well as of
        // `uses`.
        if (use.pcurve.IsNull() && BRep_Tool::Degenerated(info->edge)) {
          problem("degenerated edge without a parameter curve");
          continue;
        }
        uses.push_back(use);
        inLoop.push_back(TopoDS::Edge(info->edge.Oriented(use.stored)));
      }
      // A wire lists its edges in the order it runs: a loop turned round runs backwards.
      if (reversed) std::reverse(inLoop.begin(), inLoop.end());
      for (const TopoDS_Edge& e : inLoop) builder_.Add(wire, e);
      if (!inLoop.empty()) builder_.Add(made, wire);
    }
    // If the exporter does not answer, 2 is assumed, which lets attach() project missing parameter
    // curves.
    int preference = 2;
    if (!ok(brep_.GetFaceCurvePreference(face, preference))) preference = 2;
    const Projected projected = attach(uses, made, preference == 2);
    // These steps work on the forward face after attach() has put the parameter curves on its
    // edges. The loops holding projected curves go first, and turning the face round comes last.
    if (!projected.curves.empty() || !projected.seams.empty()) {
      occtexchange::detail::joinLoops(made, projected.curves, projected.seams);
    }
    occtexchange::detail::joinGivenLoops(made);
    occtexchange::detail::closeLoopsAtPoles(made);
    // Reversed() gives a handle with the other orientation on the same underlying face, so wires
    // and parameter curves are shared and not copied.
    const TopoDS_Shape result = reversed ? made.Reversed() : TopoDS_Shape(made);
    faces_[face.GetNativePointer()] = result;
    return result;
  }

  // The coedge's parameter curve in OCCT's (u, v), parameterised by OCCT's edge parameter.
  Handle(Geom2d_Curve) pcurve(const QIROIdentifier& coedge, const EdgeInfo& info, bool alongOcct,
                              const Affine2& fromFace) {
    // Null without a problem means the exporter gave no usable curve, and attach() decides whether
    // that matters. Only a curve that OCCT cannot hold is noted here.
    QIROIdentifier id;
    if (!ok(brep_.GetPCurveFromCoedge(coedge, id)) || !id.IsValid()) return nullptr;
    Gk_Domain domain;
    if (!ok(brep_.GetCoedgeDomain(coedge, domain))) return nullptr;
    double scale = 1.0;
    double offset = 0.0;
    bool reversedMap = false;
    if (!ok(geometry_.GetPCurveParameterization(id, scale, offset, reversedMap))) {
      scale = 1.0;
      offset = 0.0;
    }
    if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(offset)) return nullptr;
    // The data's parameter of the coedge's ends: t = scale * s + offset.
    const double t0 = scale * domain.low() + offset;
    const double t1 = scale * domain.high() + offset;
    // The slope below divides by this length. Written as a negated comparison, the test also turns
    // away NaN.
    if (!(std::abs(t1 - t0) > 0.0)) return nullptr;
    // The coedge's start is OCCT's low end when it runs along OCCT's edge.
    const double w0 = alongOcct ? info.low : info.high;
    const double w1 = alongOcct ? info.high : info.low;
    Linear toEdge;
    // Fits the line that takes the coedge's two ends to the edge's. For t from 0 to 2 running
    // against an edge with range 10 to 14, w0 = 14 and w1 = 10 give a = -2 and b = 14.
    // makePCurve() then reverses the poles and knots for the negative slope.
    toEdge.a = (w1 - w0) / (t1 - t0);
    toEdge.b = w0 - toEdge.a * t0;
    NurbsArrays d;
    if (!ok(geometry_.GetNurbsPCurveData(id, d.degree, d.n, d.points, d.nKnots, d.knots,
                                         d.multiplicities, d.weights, d.closure))) {
      return nullptr;
    }
    Handle(Geom2d_Curve) made;
    try {
      OCC_CATCH_SIGNALS
      made = makePCurve(d, toEdge, fromFace);
    } catch (const Standard_Failure&) {
      made.Nullify();
    }
    // Reached after a caught exception too, so the arrays are returned either way.
    geometry_.DeleteNurbsPCurveData(d.points, d.knots, d.multiplicities, d.weights);
    if (made.IsNull()) problem("parameter curve OCCT cannot hold");
    return made;
  }

  // Parameter curves onto their edges: one per edge, two for a seam (OCCT pairs the first with
  // the edge stored forward in the face). An exporter that prefers its 3D curves on a face
  // (preference 2) leaves parameter curves out where its kernel makes them on demand, as on
  // analytic surfaces: like any consumer that needs them, the target then projects the edge's
  // 3D curve onto the surface. Where the exporter prefers parameter curves, a missing one stays
  // missing.
  // The edges (their TShape) whose parameter curves the target projected on a face.
  struct Projected {
    // Keyed by TShape, so an edge is recognised whatever its orientation in the wire.
    std::set<const void*> curves;  // one curve
    std::set<const void*> seams;   // both curves of a seam
  };

  Projected attach(const std::vector<Use>& uses, const TopoDS_Face& face, bool projectMissing) {
    Projected projected;
    // Grouping by pointer works because edge() returns the same record for the same exporter edge.
    // The map is ordered by address, so the order of the problems noted below can differ between
    // runs.
    std::map<const EdgeInfo*, std::vector<const Use*>> byEdge;
    for (const Use& u : uses) byEdge[u.info].push_back(&u);
    // OCCT can derive a parameter curve on a plane from the 3D curve when asked, so a single
    // missing one need not be stored there.
    const bool plane = !Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face)).IsNull();
    for (const auto& [info, list] : byEdge) {
      const double tolerance = info->tolerance;
      // Exactly two uses in opposite orientations make a seam. In any other case only the first
      // use's curve is stored, even if the edge is used more than once.
      const bool seam = list.size() == 2 && list[0]->stored != list[1]->stored;
      const bool missing =
          seam ? list[0]->pcurve.IsNull() || list[1]->pcurve.IsNull() : list[0]->pcurve.IsNull();
      if (missing && projectMissing && !BRep_Tool::Degenerated(info->edge) && (seam || !plane)) {
        // Projected as closely as for a precise edge: a projection to a tolerant edge's
        // tolerance would reshape the face it bounds.
        if (occtexchange::detail::projectParameterCurve(info->edge, face, seam, Gk_Def::FuzzPos)) {
          (seam ? projected.seams : projected.curves).insert(info->edge.TShape().get());
          continue;
        }
        problem(seam ? "seam edge whose curve cannot be projected onto its face"
                     : "edge whose curve cannot be projected onto its face");
        continue;
      }
      if (seam) {
        const Use* first = list[0]->stored == TopAbs_FORWARD ? list[0] : list[1];
        const Use* second = first == list[0] ? list[1] : list[0];
        if (!missing) {
          builder_.UpdateEdge(info->edge, first->pcurve, second->pcurve, face, tolerance);
        } else {
          // Reached when one or both curves of a seam are missing and projecting is not allowed
          // for this face.
          problem("seam edge without its two parameter curves");
        }
      } else if (!missing) {
        // A single missing curve passes without a problem here: either the face is a plane or the
        // exporter prefers its own parameter curves. Degenerated edges without a curve never get
        // this far, as buildFace() drops them.
        builder_.UpdateEdge(info->edge, list[0]->pcurve, face, tolerance);
      }
    }
    return projected;
  }

  QIROBRepExporter& brep_;
  QIROGeometryExporter& geometry_;
  std::vector<std::string>* problems_;
  int problems_count_ = 0;
  BRep_Builder builder_;
  // These maps live as long as the Builder, across all bodies. They hold good only while each
  // native pointer keeps standing for the same entity.
  std::map<const void*, TopoDS_Vertex> vertices_;
  std::map<const void*, EdgeInfo> edges_;
  std::map<const void*, TopoDS_Shape> faces_;
};

}  // namespace

// Each call uses a Builder of its own, so nothing cached carries over to the next. `shape` is
// assigned only when at least one body was built; on Failure it keeps its old value.
VELIResult OcctTargetBuilder::build(QIROBRepExporter& exporter, OcctShape& shape,
                                    std::vector<std::string>* problems) {
  QIROGeometryExporter* geometry = nullptr;
  if (!ok(exporter.GetGeometryExporter(geometry)) || geometry == nullptr) {
    if (problems != nullptr) problems->push_back("the exporter gives no geometry exporter");
    return QIROResult::Failure;
  }
  // The last catch for OCCT failures raised outside the smaller try blocks, such as while adding
  // shapes or joining loops. One of these ends the whole conversion. Only Standard_Failure is
  // caught; other exceptions pass on to the caller.
  try {
    OCC_CATCH_SIGNALS
    Builder builder(exporter, *geometry, problems);
    return builder.run(shape);
  } catch (const Standard_Failure& failure) {
    if (problems != nullptr) {
      problems->push_back(std::string("OCCT failed: ") + failure.GetMessageString());
    }
    return QIROResult::Failure;
  }
}

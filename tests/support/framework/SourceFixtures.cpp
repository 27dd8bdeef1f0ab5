/*
 * Builds three small models in memory: a solid block, a square sheet and a single-edge wire. For
 * the block and the sheet, a planar builder first makes one vertex per point, then turns each list
 * of corners into a plane, a face, a loop and coedges. Faces share edges through a table keyed by
 * the unordered pair of points. An edge that needs a special lay must be made before the first
 * face that uses it, because a face fills in absent edges with the default lay. Partners are
 * linked after the last face, when the edges' coedge lists are complete.
 */
#include "support/framework/SourceFixtures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

namespace xtorv::test {

namespace {

Vec3 minus(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The vector must have a non-zero length, since the division would otherwise give values that are
// not finite.
Vec3 unit(const Vec3& a) {
  const double length = std::sqrt(dot(a, a));
  return {a[0] / length, a[1] / length, a[2] / length};
}

Vec3 negated(const Vec3& a) {
  return {-a[0], -a[1], -a[2]};
}

// How an edge's curve is laid along it.
enum class CurveLay { Along, Against, DoubleSpeed };

// Planar faces over a fixed set of points: edges are shared between faces (made on first use,
// or up front with a chosen start and end), coedges get degree-1 parameter curves.
class PlanarBuilder {
public:
  PlanarBuilder(SourceModel& model, std::vector<Vec3> points)
      : model_(model), points_(std::move(points)) {
    // One vertex per point in the same order, so index i means the same corner in points_ and
    // vertexOf_. The loop reads the member because the parameter has been moved from.
    for (const Vec3& p : points_) vertexOf_.push_back(model_.addVertex(model_.addPoint(p)));
  }

  // The edge runs from start to end whatever the lay, which changes only the curve beneath it and
  // the recorded sense. A second call for the same pair adds another edge record, and later faces
  // use that one.
  void edge(int start, int end, CurveLay lay = CurveLay::Along) {
    const Vec3& a = points_[static_cast<std::size_t>(start)];
    const Vec3& b = points_[static_cast<std::size_t>(end)];
    SourceCurve curve;
    curve.type = QIRO3DCurveTypeLine;
    // Against starts the line at the edge's end: for points (0, 0, 0) and (1, 0, 0) the origin is
    // (1, 0, 0) and the direction (-1, 0, 0). The edge is then recorded as not forward.
    curve.line = lay == CurveLay::Against ? SourceLine{b, minus(a, b)} : SourceLine{a, minus(b, a)};
    SourceInterval domain{0.0, 1.0};
    if (lay == CurveLay::DoubleSpeed) {
      // With scale 0.5, s in [0, 2] reaches t in [0, 1], so the doubled domain still covers
      // exactly the segment from a to b.
      curve.parameterization = SourceLinMap{0.5, 0.0, false};
      domain = SourceInterval{0.0, 2.0};
    }
    curve.domain = domain;
    const int edgeIndex = model_.addEdge(
        vertexOf_[static_cast<std::size_t>(start)], vertexOf_[static_cast<std::size_t>(end)],
        model_.addCurve(std::move(curve)), lay != CurveLay::Against, domain);
    SourceBox box;
    for (std::size_t k = 0; k < 3; ++k) {
      box.low[k] = std::min(a[k], b[k]);
      box.high[k] = std::max(a[k], b[k]);
    }
    model_.edges[static_cast<std::size_t>(edgeIndex)].box = box;
    edges_[key(start, end)] = edgeIndex;
  }

  // A face whose loop runs through the corners anticlockwise about its outward normal. With
  // surfaceFacesIn the plane faces the other way and the face is not forward. The face's (u, v)
  // reach the plane's data (a, b) through `map` (not crossed).
  int face(int shell, const std::vector<int>& corners, bool surfaceFacesIn,
           const SourceSurfaceMap& map) {
    // Newell's sum over all sides gives a vector along the normal about which the corners run
    // anticlockwise, with twice the polygon's area as its length. The sheet's four corners give
    // (0, 0, 2), which becomes (0, 0, 1).
    Vec3 newell{0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Vec3& p = point(corners[i]);
      const Vec3& q = point(corners[(i + 1) % corners.size()]);
      newell[0] += (p[1] - q[1]) * (p[2] + q[2]);
      newell[1] += (p[2] - q[2]) * (p[0] + q[0]);
      newell[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    const Vec3 outward = unit(newell);
    SourcePlane plane;
    plane.origin = point(corners[0]);
    // The first two corners must be distinct points, as they fix the u direction.
    plane.uDirection = unit(minus(point(corners[1]), point(corners[0])));
    plane.normal = surfaceFacesIn ? negated(outward) : outward;
    // Taken from the plane's own normal, so turning the normal round also turns v. On the block's
    // bottom face u is (0, 1, 0) and v is (-1, 0, 0), which puts corner 3 at data parameters (1,
    // -1).
    const Vec3 vDirection = cross(plane.normal, plane.uDirection);

    SourceSurface surface;
    surface.type = QIROSurfaceTypePlane;
    surface.plane = plane;
    surface.parameterization = map;
    const int surfaceIndex = model_.addSurface(std::move(surface));
    const int faceIndex = model_.addFace(shell, surfaceIndex, !surfaceFacesIn);

    // The face's (u, v) of a corner: the data parameters, mapped back through `map`.
    auto uvOf = [&](int corner) {
      // Inverts a = d[1] * u + d[2] and b = d[4] * v + d[5], so both scales d[1] and d[4] must be
      // non-zero.
      const Vec3 d = minus(point(corner), plane.origin);
      const double a = dot(d, plane.uDirection);
      const double b = dot(d, vDirection);
      return std::pair<double, double>((a - map.d[2]) / map.d[1], (b - map.d[5]) / map.d[4]);
    };
    // Starts inside out, so the first corner replaces both ends of each interval.
    SourceSpan span{{1e300, -1e300}, {1e300, -1e300}};
    for (int corner : corners) {
      const auto [u, v] = uvOf(corner);
      span.u = SourceInterval{std::min(span.u.low, u), std::max(span.u.high, u)};
      span.v = SourceInterval{std::min(span.v.low, v), std::max(span.v.high, v)};
    }
    model_.faces[static_cast<std::size_t>(faceIndex)].span = span;

    const int loop = model_.addLoop(faceIndex);
    model_.loops[static_cast<std::size_t>(loop)].outer = true;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const int from = corners[i];
      const int to = corners[(i + 1) % corners.size()];
      if (edges_.count(key(from, to)) == 0) edge(from, to);
      const int edgeIndex = edges_[key(from, to)];
      // The reference is taken after edge() may have run, and nothing adds to the edge table while
      // it is held.
      const SourceEdge& e = model_.edges[static_cast<std::size_t>(edgeIndex)];
      const bool coedgeForward = e.start == vertexOf_[static_cast<std::size_t>(from)];
      // The coedge follows the curve when both senses agree, and also when both are reversed. An
      // edge with no recorded sense counts as forward.
      const bool alongCurve = coedgeForward == e.forward.value_or(true);
      const SourceInterval range = *e.domain;
      // Against the curve the parameter is negated, so that it still increases along the coedge.
      // The front face walks edge 0-1 forward over a reversed curve, so [0, 1] becomes [-1, 0].
      const SourceInterval domain = alongCurve ? range : SourceInterval{-range.high, -range.low};
      const auto [u0, v0] = uvOf(from);
      const auto [u1, v1] = uvOf(to);
      SourcePCurve pcurve;
      SourceNurbs nurbs;
      nurbs.degree = 1;
      nurbs.controlPoints = {u0, v0, u1, v1};
      nurbs.knots = {domain.low, domain.high};
      // Each end knot is repeated degree + 1 times, so the parameter curve starts exactly at (u0,
      // v0) and ends exactly at (u1, v1).
      nurbs.multiplicities = {2, 2};
      nurbs.closure = QIROParamClosureTypeOpen;
      pcurve.nurbs = nurbs;
      model_.addCoedge(loop, edgeIndex, coedgeForward, model_.addPCurve(std::move(pcurve)), domain);
    }
    return faceIndex;
  }

private:
  // Ordering the pair lets two faces that walk an edge in opposite directions find the same
  // record.
  static std::pair<int, int> key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
  const Vec3& point(int i) const { return points_[static_cast<std::size_t>(i)]; }

  // Held by reference, so the model must outlive the builder.
  SourceModel& model_;
  std::vector<Vec3> points_;
  std::vector<int> vertexOf_;
  std::map<std::pair<int, int>, int> edges_;
};

// The bits of the index are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z. Corner 5
// (binary 101) is (1, 0, 1).
std::vector<Vec3> blockCorners() {
  std::vector<Vec3> corners;
  for (int i = 0; i < 8; ++i) {
    corners.push_back(Vec3{static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1),
                           static_cast<double>((i >> 2) & 1)});
  }
  return corners;
}

}  // namespace

SourceModel makeUnitBlockSource() {
  SourceModel model;
  const int body = model.addBody();
  const int shell = model.addShell(model.addVolume(model.addLump(body)));
  PlanarBuilder builder(model, blockCorners());
  // Edges along x, y and z, each from its lower corner to its upper one.
  builder.edge(0, 1, CurveLay::Against);
  builder.edge(2, 3);
  builder.edge(4, 5);
  builder.edge(6, 7);
  builder.edge(0, 2);
  builder.edge(1, 3);
  builder.edge(4, 6);
  builder.edge(5, 7);
  builder.edge(0, 4, CurveLay::DoubleSpeed);
  builder.edge(1, 5);
  builder.edge(2, 6);
  builder.edge(3, 7);

  const SourceSurfaceMap identity;
  SourceSurfaceMap topMap;
  // The top face's data parameters run over [0, 1] in both directions, so u = (a - 1) / 2 spans
  // [-0.5, 0] and v = (b + 3) / 0.5 spans [6, 8].
  topMap.d = {1.0, 2.0, 1.0, 1.0, 0.5, -3.0};
  builder.face(shell, {0, 2, 3, 1}, true, identity);  // bottom, z = 0
  const int top = builder.face(shell, {4, 5, 7, 6}, false, topMap);
  builder.face(shell, {0, 1, 5, 4}, false, identity);  // front, y = 0
  builder.face(shell, {2, 6, 7, 3}, false, identity);  // back, y = 1
  builder.face(shell, {0, 4, 6, 2}, false, identity);  // left, x = 0
  builder.face(shell, {1, 3, 7, 5}, false, identity);  // right, x = 1
  model.linkPartners();

  SourceBody& block = model.bodies[static_cast<std::size_t>(body)];
  block.box = SourceBox{{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}};
  block.attributes.name = "UnitBlock";
  block.attributes.colour = std::array<double, 4>{1.0, 0.0, 0.0, 0.0};
  block.attributes.layer = 3;
  model.faces[static_cast<std::size_t>(top)].attributes.colour =
      std::array<double, 4>{0.0, 1.0, 0.0, 0.0};
  model.layers[3] =
      SourceLayer{std::string("Solids"), std::array<double, 4>{0.5, 0.5, 0.5, 0.0}, true};
  return model;
}

SourceModel makeSquareSheetSource() {
  SourceModel model;
  const int body = model.addBody();
  const int shell = model.add2DShell(body);
  PlanarBuilder builder(model,
                        {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}});
  // No edges were made beforehand, so the face makes all four in the direction it walks them and
  // every coedge is forward.
  builder.face(shell, {0, 1, 2, 3}, false, SourceSurfaceMap{});
  model.linkPartners();
  model.bodies[static_cast<std::size_t>(body)].box = SourceBox{{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}};
  return model;
}

SourceModel makeLineWireSource() {
  SourceModel model;
  const int body = model.addBody();
  const int wire = model.addWire(body, false);
  const int start = model.addVertex(model.addPoint({0.0, 0.0, 0.0}));
  const int end = model.addVertex(model.addPoint({1.0, 0.0, 0.0}));
  SourceCurve curve;
  curve.type = QIRO3DCurveTypeLine;
  curve.line = SourceLine{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
  curve.domain = SourceInterval{0.0, 1.0};
  const int edge = model.addEdge(start, end, model.addCurve(std::move(curve)), true, {0.0, 1.0});
  model.edges[static_cast<std::size_t>(edge)].box = SourceBox{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
  SourceWire& w = model.wires[static_cast<std::size_t>(wire)];
  // addWire only attaches the wire to its body, so its edges and vertices are listed by hand. With
  // no coedges there are no partners to link.
  w.edges = {edge};
  w.vertices = {start, end};
  model.bodies[static_cast<std::size_t>(body)].box = SourceBox{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
  return model;
}

}  // namespace xtorv::test

/*
 * Builds small source models by hand and turns a sound one into a face soup. A test starts with a
 * body, shell and face on the plane z = 0, then adds loops to that face; each builder returns the
 * index that the next one takes. The soup conversion works on its own copy of the model and gives
 * each coedge that has an edge a separate edge, so the caller's model stays as it was. The fixture
 * clears the global options around each test, because they would otherwise carry over into the
 * next one.
 */
#include "xtorv2k/stitch/stitch_source_kit.h"

#include <cmath>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

using xtorv::test::SourceModel;
using xtorv::test::Vec3;

namespace xtorv2k::test {

namespace {

void shift(xtorv::test::Vec3& p, const xtorv::test::Vec3& by) {
  for (int k = 0; k < 3; ++k) p[k] += by[k];
}

// The curve moved by the vector (its own record, so that other faces keep theirs).
int shiftedCurve(xtorv::test::SourceModel& model, int curve, const xtorv::test::Vec3& by) {
  // A negative index means the edge has no curve, and it stays that way.
  if (curve < 0) return curve;
  xtorv::test::SourceCurve c = model.curves[static_cast<std::size_t>(curve)];
  if (c.line) shift(c.line->point, by);
  if (c.circle) shift(c.circle->centre, by);
  if (c.ellipse) shift(c.ellipse->centre, by);
  if (c.nurbs) {
    // Control points lie flat as x, y, z triples: six numbers give i = 0 and i = 3, and an
    // incomplete triple at the end is left alone.
    for (std::size_t i = 0; i + 2 < c.nurbs->controlPoints.size(); i += 3) {
      for (std::size_t k = 0; k < 3; ++k) c.nurbs->controlPoints[i + k] += by[k];
    }
  }
  // The intersection data is not moved here, so the copy drops it rather than describe the old
  // place.
  c.intersection.reset();
  return model.addCurve(c);
}

}  // namespace

void StitchCreatorTest::SetUp() {
  CachesEmpty::SetUp();
  Tv_OptionDoc::Reset();
}

void StitchCreatorTest::TearDown() {
  // The test's entities go first, while the state set up by the base fixture still stands.
  deleteOwned();
  Tv_OptionDoc::Reset();
  CachesEmpty::TearDown();
}

int addPlanarSheet(SourceModel& model) {
  const int body = model.addBody();
  const int shell = model.add2DShell(body);
  xtorv::test::SourceSurface plane;
  plane.type = QIROSurfaceTypePlane;
  plane.plane = xtorv::test::SourcePlane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  return model.addFace(shell, model.addSurface(plane), true);
}

int addPolygonLoop(SourceModel& model, int face, const std::vector<Vec3>& corners) {
  const int loop = model.addLoop(face);
  std::vector<int> vertices;
  for (const Vec3& p : corners) vertices.push_back(model.addVertex(model.addPoint(p)));
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = corners[i];
    const Vec3& b = corners[(i + 1) % n];
    xtorv::test::SourceCurve line;
    line.type = QIRO3DCurveTypeLine;
    // The direction is the whole difference b - a, not a unit vector, so that the parameter 1 of
    // the domain lands on b.
    line.line = xtorv::test::SourceLine{a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}};
    line.domain = xtorv::test::SourceInterval{0.0, 1.0};
    const int edge = model.addEdge(vertices[i], vertices[(i + 1) % n], model.addCurve(line), true, {0.0, 1.0});
    xtorv::test::SourcePCurve pcurve;
    xtorv::test::SourceNurbs nurbs;
    nurbs.degree = 1;
    // The plane's u and v are x and y, so each end gives its first two coordinates. Degree 1 with
    // two points needs four knots, hence multiplicity 2 at both ends.
    nurbs.controlPoints = {a[0], a[1], b[0], b[1]};
    nurbs.knots = {0.0, 1.0};
    nurbs.multiplicities = {2, 2};
    nurbs.closure = QIROParamClosureTypeOpen;
    pcurve.nurbs = nurbs;
    model.addCoedge(loop, edge, true, model.addPCurve(pcurve), {0.0, 1.0});
  }
  return loop;
}

int addCircleLoop(SourceModel& model, int face, double radius) {
  const double turn = 2.0 * std::acos(-1.0);
  const int loop = model.addLoop(face);
  const int vertex = model.addVertex(model.addPoint({radius, 0, 0}));
  xtorv::test::SourceCurve circle;
  circle.type = QIRO3DCurveTypeCircle;
  circle.circle = xtorv::test::SourceCircle{radius, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  circle.domain = xtorv::test::SourceInterval{0.0, turn};
  // One vertex serves as start and end, which makes the edge closed.
  const int edge = model.addEdge(vertex, vertex, model.addCurve(circle), true, {0.0, turn});
  model.addCoedge(loop, edge, true, -1, {0.0, turn});
  return loop;
}

xtorv::test::SourceModel soupOf(xtorv::test::SourceModel model, Drop drop, double gap) {
  const std::size_t coedges = model.coedges.size();
  for (std::size_t i = 0; i < coedges; ++i) {
    xtorv::test::SourceCoedge& c = model.coedges[i];
    if (c.edge < 0) continue;
    const int face = c.loop >= 0 ? model.loops[static_cast<std::size_t>(c.loop)].face : 0;
    // A direction of its own for each face (fixed), gap long.
    const double a = 2.399963 * face;
    // z is a cosine, so the root below is real and the vector has length gap. Face 0 gets a = 0
    // and z = cos 0.3, about gap * (0.30, 0, 0.96).
    const double z = std::cos(1.7 * face + 0.3);
    const double r = std::sqrt(1.0 - z * z);
    const xtorv::test::Vec3 by = {gap * r * std::cos(a), gap * r * std::sin(a), gap * z};
    // Taken by value, since addEdge below may grow the vector and leave a reference dangling.
    const xtorv::test::SourceEdge old = model.edges[static_cast<std::size_t>(c.edge)];
    auto copyVertex = [&](int v) {
      if (v < 0) return -1;
      const int point = model.vertices[static_cast<std::size_t>(v)].point;
      if (point < 0) return model.addVertex(-1);
      xtorv::test::Vec3 at = *model.points[static_cast<std::size_t>(point)].position;
      shift(at, by);
      return model.addVertex(model.addPoint(at));
    };
    const int start = copyVertex(old.start);
    // A closed edge must keep a single vertex; two copies would make it look open.
    const int end = old.end == old.start ? start : copyVertex(old.end);
    // Without a gap the old curve record is used again, as nothing moves; with one, the curve
    // follows its vertices.
    const int curve = drop == Drop::Curves ? -1 : gap > 0.0 ? shiftedCurve(model, old.curve, by) : old.curve;
    const int edge = model.addEdge(start, end, curve, old.forward.value_or(true),
                                   old.domain.value_or(xtorv::test::SourceInterval{}));
    model.edges[static_cast<std::size_t>(edge)].coedges = {static_cast<int>(i)};
    model.coedges[i].edge = edge;
    model.coedges[i].partner = -1;
    if (drop == Drop::PCurves) model.coedges[i].pcurve = -1;
  }
  return model;
}


}  // namespace xtorv2k::test

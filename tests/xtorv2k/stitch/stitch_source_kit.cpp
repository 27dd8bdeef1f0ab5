#include "xtorv2k/stitch/stitch_source_kit.h"

#include <cmath>

#include "qirotorvbase/Tv_OptionDoc.h"
#include "xkern2k/QIRO3DCurveType.h"
#include "xkern2k/QIROParamClosureType.h"
#include "xkern2k/QIROSurfaceType.h"

using xtorv::test::SourceModel;
using xtorv::test::Vec3;

namespace xtorv2k::test {

void StitchCreatorTest::SetUp() {
  CachesEmpty::SetUp();
  Tv_OptionDoc::Reset();
}

void StitchCreatorTest::TearDown() {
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
    line.line = xtorv::test::SourceLine{a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}};
    line.domain = xtorv::test::SourceInterval{0.0, 1.0};
    const int edge = model.addEdge(vertices[i], vertices[(i + 1) % n], model.addCurve(line), true, {0.0, 1.0});
    xtorv::test::SourcePCurve pcurve;
    xtorv::test::SourceNurbs nurbs;
    nurbs.degree = 1;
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
  const int edge = model.addEdge(vertex, vertex, model.addCurve(circle), true, {0.0, turn});
  model.addCoedge(loop, edge, true, -1, {0.0, turn});
  return loop;
}

}  // namespace xtorv2k::test

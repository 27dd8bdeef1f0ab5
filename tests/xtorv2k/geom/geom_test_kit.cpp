/*
 * Gives the geometry tests reference values and global-state checks that do not go through the
 * wrappers under test. Both evalDef overloads lift weighted poles to homogeneous form, run the
 * shared de Boor recursion on the full knot list and divide by the resulting weight. The recorder
 * and the fixtures both take note of global state when they start, then put it back or compare
 * against it when they end.
 */
#include "xtorv2k/geom/geom_test_kit.h"

#include <cmath>
#include <string>

#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirotorvbase/Tv_OptionDoc.h"
#include "veltorv/entity_registry.h"

namespace xtorv2k::test {

// The handler captures this, so the recorder must stay at one address while installed. Nested
// recorders must end in reverse order, because each puts back the handler it found.
AssertionRecorder::AssertionRecorder() {
  previous_ = Gk_ErrMgr::setHandler([this](const Gk_ErrMgr::Report& r) {
    if (r.kind != Gk_ErrMgr::Report::Kind::Assertion) return;
    files_.push_back(r.file);
    sites_.push_back(r.file + ":" + std::to_string(r.line));
  });
}

AssertionRecorder::~AssertionRecorder() { Gk_ErrMgr::setHandler(previous_); }

namespace {

// de Boor on homogeneous coordinates (x w, y w, z w, w) of dimension dim + 1.
std::vector<double> deBoor(int degree, const std::vector<double>& knots,
                           std::vector<std::vector<double>> pts, double t) {
  const int n = static_cast<int>(pts.size());
  // The search stops at the last span, so t at the upper end still uses existing poles. With
  // degree 2, three poles and knots 0, 0, 0, 1, 1, 1, span stays 2 even for t = 1.
  int span = degree;
  while (span + 1 < n && t >= knots[static_cast<size_t>(span + 1)]) ++span;
  std::vector<std::vector<double>> d;
  for (int j = 0; j <= degree; ++j) d.push_back(pts[static_cast<size_t>(span - degree + j)]);
  for (int r = 1; r <= degree; ++r) {
    // Running j downwards keeps d[j - 1] at the previous level until it has been used; upwards, it
    // would already be overwritten.
    for (int j = degree; j >= r; --j) {
      const int i = span - degree + j;
      const double lo = knots[static_cast<size_t>(i)];
      const double hi = knots[static_cast<size_t>(i + degree - r + 1)];
      // Repeated knots can give an empty interval; a = 0 then avoids dividing by zero.
      const double a = hi > lo ? (t - lo) / (hi - lo) : 0.0;
      for (size_t c = 0; c < d[0].size(); ++c) {
        d[static_cast<size_t>(j)][c] =
            (1 - a) * d[static_cast<size_t>(j - 1)][c] + a * d[static_cast<size_t>(j)][c];
      }
    }
  }
  return d[static_cast<size_t>(degree)];
}

}  // namespace

QIROPoint3D evalDef(const QIROBSplineDef3D& def, double t) {
  std::vector<std::vector<double>> pts;
  for (int i = 0; i < def.getPolygon().size(); ++i) {
    const QIROWeightPoint3D& p = def.getPolygon()[i];
    const double w = p.GetWeight();
    pts.push_back({p.GetCoords()[0] * w, p.GetCoords()[1] * w, p.GetCoords()[2] * w, w});
  }
  const std::vector<double> h =
      deBoor(def.degree(), def.getPartition().knotList(true), pts, t);
  return QIROPoint3D(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
}

QIROPoint2D evalDef(const QIROBSplineDef2D& def, double t) {
  std::vector<std::vector<double>> pts;
  for (int i = 0; i < def.getPolygon().size(); ++i) {
    const QIROWeightPoint2D& p = def.getPolygon()[i];
    const double w = p.GetWeight();
    pts.push_back({p.GetCoords()[0] * w, p.GetCoords()[1] * w, w});
  }
  const std::vector<double> h =
      deBoor(def.degree(), def.getPartition().knotList(true), pts, t);
  return QIROPoint2D(h[0] / h[2], h[1] / h[2]);
}

double arcLength(const std::function<QIROPoint3D(double)>& d, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = d(a).Length() + d(b).Length();
  // Interior weights alternate 4, 2, ..., 4. An odd n would end on 2 and spoil the rule.
  for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * d(a + i * h).Length();
  return sum * h / 3.0;
}

void expectPoint(const QIROPoint3D& p, const QIROPoint3D& q, double tol) {
  EXPECT_NEAR(p[0], q[0], tol);
  EXPECT_NEAR(p[1], q[1], tol);
  EXPECT_NEAR(p[2], q[2], tol);
}

void expectPoint(const QIROPoint2D& p, const QIROPoint2D& q, double tol) {
  EXPECT_NEAR(p[0], q[0], tol);
  EXPECT_NEAR(p[1], q[1], tol);
}

void NoLeakTest::SetUp() { liveBefore_ = live_entity_count(); }

void NoLeakTest::TearDown() { EXPECT_EQ(live_entity_count(), liveBefore_); }

void NoLeakDefaultOptionsTest::SetUp() {
  NoLeakTest::SetUp();
  Tv_OptionDoc::Reset();
}

void NoLeakDefaultOptionsTest::TearDown() {
  Tv_OptionDoc::Reset();
  NoLeakTest::TearDown();
}

}  // namespace xtorv2k::test

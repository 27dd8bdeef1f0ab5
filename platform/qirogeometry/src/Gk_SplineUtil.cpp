/*
 * Repairs control polygons and nets: it pulls apart points that nearly coincide and closes
 * surfaces whose opposite boundaries almost meet. Curves, net rows and net columns share one
 * spreading routine, which works on positions while the weights travel along unchanged. Edits are
 * made on a copy, and the caller's definition is replaced only if something changed; the returned
 * bool says so.
 */
#include "qirogeometry/Gk_SplineUtil.h"

#include <algorithm>
#include <vector>

#include "qirobase/QIROWeightPoint2D.h"
#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/QIROBSplineDef2D.h"
#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROBSplineNetDef3D.h"

namespace {

// A fraction of the step between neighbouring lines, whereas kClosed is an absolute distance.
constexpr double kClosureGap = 1e-2;
constexpr double kClosed = 1e-12;

template <class Point>
double lengthOf(const Point& p) {
  return p.Length();
}

// Points with their weights, the form the spreading works on.
template <class Point>
struct Weighted {
  Point at;
  double weight;
};

template <class Point>
Point towards(const Point& from, const Point& to, double distance) {
  const Point d = to - from;
  const double length = lengthOf(d);
  if (!(length > 0.0)) return from;
  // Stops at half way, so the point cannot reach or pass its target: asked to move 1 towards a
  // point 1.5 away, it moves 0.75.
  return from + d * (std::min(distance, 0.5 * length) / length);
}

// Spreads the runs of points closer than tol to their predecessor; see the header.
template <class Point>
bool spreadRuns(std::vector<Weighted<Point>>& pts, double tol, bool keepEnds) {
  if (!(tol > 0.0)) return false;
  const int n = static_cast<int>(pts.size());
  bool changed = false;
  int i = 0;
  while (i + 1 < n) {
    if (!(lengthOf(pts[static_cast<std::size_t>(i) + 1].at - pts[static_cast<std::size_t>(i)].at) < tol)) {
      ++i;
      continue;
    }
    int last = i + 1;
    // Each point is compared with its predecessor, so a chain of short steps forms one run even
    // when its ends are further apart than tol.
    while (last + 1 < n &&
           lengthOf(pts[static_cast<std::size_t>(last) + 1].at - pts[static_cast<std::size_t>(last)].at) < tol) {
      ++last;
    }
    // The run is i .. last; it is spread along the polygon between its outer neighbours.
    const Point centre = pts[static_cast<std::size_t>(i)].at;
    // With keepEnds the first and last points of the polygon stay put, so the curve keeps its end
    // points.
    const bool atStart = keepEnds && i == 0;
    const bool atEnd = keepEnds && last == n - 1;
    // A run that covers the whole polygon has both ends pinned and no room to spread, so it is
    // left as it is.
    if (!(atStart && atEnd) && n > 1) {
      const Point before = i > 0 ? pts[static_cast<std::size_t>(i) - 1].at : centre;
      const Point after = last + 1 < n ? pts[static_cast<std::size_t>(last) + 1].at : centre;
      // If one end of the run is pinned, the other moves twice as far, which keeps the run 2 * tol
      // wide as long as towards does not cap the move.
      const Point first = atStart ? centre : towards(centre, before, atEnd ? 2.0 * tol : tol);
      const Point lastAt = atEnd ? centre : towards(centre, after, atStart ? 2.0 * tol : tol);
      const int count = last - i;
      for (int k = 0; k <= count; ++k) {
        const double s = static_cast<double>(k) / count;
        // Spaces the run evenly. With tol 1, three points at x = 5 and neighbours at 0 and 10,
        // first is 4 and lastAt is 6, so the points land on 4, 5 and 6.
        pts[static_cast<std::size_t>(i + k)].at = first + (lastAt - first) * s;
      }
      changed = true;
    }
    i = last + 1;
  }
  return changed;
}

template <class Def, class Point, class WeightPoint>
bool correctCurve(Def& definition, double tol) {
  const auto& poly = definition.getPolygon();
  std::vector<Weighted<Point>> pts;
  for (const WeightPoint& p : poly) pts.push_back({p.GetCoords(), p.GetWeight()});
  if (!spreadRuns(pts, tol, true)) return false;
  // Starts as a copy, so the definition stays whole until it is replaced below.
  auto corrected = poly;
  for (int i = 0; i < corrected.size(); ++i) {
    corrected[i] = WeightPoint(pts[static_cast<std::size_t>(i)].at, pts[static_cast<std::size_t>(i)].weight, true);
  }
  definition = Def(definition.getPartition(), corrected, definition.isPeriodic());
  return true;
}

QIROBSplineNetDef3D withNet(const QIROBSplineNetDef3D& net, const QIROPolygonNetWeight3D& points) {
  return QIROBSplineNetDef3D(net.getUPartition(), net.getVPartition(), points, net.isUPeriodic(),
                             net.isVPeriodic(), net.getUPole(), net.getVPole(), net.getFlag());
}

// Measures from the first point, so the line must not be empty; the caller's minimum of two rows
// and columns ensures that.
bool collapses(const std::vector<Weighted<QIROPoint3D>>& line, double tol) {
  for (const auto& p : line) {
    if (lengthOf(p.at - line.front().at) >= tol) return false;
  }
  return true;
}

}  // namespace

bool Gk_SplineUtil::correctCrvCoincidentVertices(QIROBSplineDef3D& definition, double tol) {
  return correctCurve<QIROBSplineDef3D, QIROPoint3D, QIROWeightPoint3D>(definition, tol);
}

bool Gk_SplineUtil::correctCrvCoincidentVertices(QIROBSplineDef2D& definition, double tol) {
  return correctCurve<QIROBSplineDef2D, QIROPoint2D, QIROWeightPoint2D>(definition, tol);
}

bool Gk_SplineUtil::correctSrfCoincidentVertices(QIROBSplineNetDef3D& net, double tol) {
  const int nu = net.uSize();
  const int nv = net.vSize();
  if (nu < 2 || nv < 2 || !net.getNet().isRectangular() || !(tol > 0.0)) return false;
  QIROPolygonNetWeight3D points = net.getNet();
  bool changed = false;
  // Reads points at the time of the call, so the column pass sees what the row pass stored.
  auto line = [&](int fixed, bool alongV) {
    std::vector<Weighted<QIROPoint3D>> pts;
    const int count = alongV ? nv : nu;
    for (int k = 0; k < count; ++k) {
      const QIROWeightPoint3D& p = alongV ? points[fixed][k] : points[k][fixed];
      pts.push_back({p.GetCoords(), p.GetWeight()});
    }
    return pts;
  };
  auto store = [&](int fixed, bool alongV, const std::vector<Weighted<QIROPoint3D>>& pts) {
    for (std::size_t k = 0; k < pts.size(); ++k) {
      QIROWeightPoint3D& p = alongV ? points[fixed][static_cast<int>(k)] : points[static_cast<int>(k)][fixed];
      p = QIROWeightPoint3D(pts[k].at, pts[k].weight, true);
    }
  };
  for (int i = 0; i < nu; ++i) {
    std::vector<Weighted<QIROPoint3D>> pts = line(i, true);
    // A line collapsed to a point, as at a pole, must stay collapsed. spreadRuns would not always
    // spare it: with tol 1, positions 0, 0.9, -0.9 all lie within tol of the first, yet the last
    // two are 1.8 apart, so the first two would be spread as a run.
    if (collapses(pts, tol)) continue;
    if (spreadRuns(pts, tol, true)) {
      store(i, true, pts);
      changed = true;
    }
  }
  for (int j = 0; j < nv; ++j) {
    std::vector<Weighted<QIROPoint3D>> pts = line(j, false);
    if (collapses(pts, tol)) continue;
    if (spreadRuns(pts, tol, true)) {
      store(j, false, pts);
      changed = true;
    }
  }
  if (changed) net = withNet(net, points);
  return changed;
}

// Joins opposite boundaries separated by a gap that is tiny beside the spacing of the net. Each
// direction is judged separately, u first, and the v pass sees the points the u pass has moved.
bool Gk_SplineUtil::correctSrfClosure(QIROBSplineNetDef3D& net) {
  const int nu = net.uSize();
  const int nv = net.vSize();
  if (nu < 2 || nv < 2 || !net.getNet().isRectangular()) return false;
  QIROPolygonNetWeight3D points = net.getNet();
  bool changed = false;
  // u direction: rows 0 and nu - 1; v direction: columns 0 and nv - 1.
  for (bool inU : {true, false}) {
    const int count = inU ? nv : nu;
    const int lines = inU ? nu : nv;
    // With two lines the neighbour of the first is the last, and the gap would be compared with
    // itself.
    if (lines < 3) continue;
    auto at = [&](int line, int k) -> const QIROWeightPoint3D& {
      return inU ? points[line][k] : points[k][line];
    };
    double widest = 0.0;
    double firstStep = 0.0;
    double lastStep = 0.0;
    for (int k = 0; k < count; ++k) {
      widest = std::max(widest, lengthOf(at(0, k) - at(lines - 1, k)));
      firstStep = std::max(firstStep, lengthOf(at(0, k) - at(1, k)));
      lastStep = std::max(lastStep, lengthOf(at(lines - 1, k) - at(lines - 2, k)));
    }
    // Skips a direction that is already closed or clearly open. With largest steps of 10 and 4
    // next to the two boundaries, a gap up to 0.04 is closed. The smaller step decides, so the
    // move stays slight on both sides.
    if (widest <= kClosed || !(widest <= kClosureGap * std::min(firstStep, lastStep))) continue;
    for (int k = 0; k < count; ++k) {
      QIROWeightPoint3D& a = inU ? points[0][k] : points[k][0];
      QIROWeightPoint3D& b = inU ? points[nu - 1][k] : points[k][nv - 1];
      // Both boundaries meet half way, so neither side takes the whole shift; each point keeps its
      // own weight.
      const QIROPoint3D mid = (a.GetCoords() + b.GetCoords()) * 0.5;
      a = QIROWeightPoint3D(mid, a.GetWeight(), true);
      b = QIROWeightPoint3D(mid, b.GetWeight(), true);
    }
    changed = true;
  }
  if (changed) net = withNet(net, points);
  return changed;
}

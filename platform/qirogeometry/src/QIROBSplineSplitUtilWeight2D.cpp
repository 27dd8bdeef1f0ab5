#include "qirogeometry/QIROBSplineSplitUtilWeight2D.h"

#include <algorithm>
#include <array>
#include <vector>

#include "qirobase/QIROWeightPoint2D.h"
#include "qirogeometry/Gk_Domain.h"
#include "qirogeometry/QIROBSplineDef2D.h"

namespace {

using Homogeneous = std::array<double, 3>;  // w u, w v, w

// Inserts u into the full knot vector until its multiplicity is the degree (Boehm), keeping the
// curve. Answers the position of the first copy of u in the knots; multiplicity receives how many
// copies there are then (the degree, or one more at a clamped end).
int insertToDegree(std::vector<double>& knots, std::vector<Homogeneous>& pts, int p, double u,
                   double fuzz, int& multiplicity) {
  int s = 0;
  for (double k : knots) s += (k >= u - fuzz && k <= u + fuzz) ? 1 : 0;
  for (double& k : knots) {
    if (k >= u - fuzz && k <= u + fuzz) k = u;
  }
  for (int r = s; r < p; ++r) {
    // Span k: knots[k] <= u < knots[k + 1] with the copies of u counted below.
    int k = p;
    while (k + 1 < static_cast<int>(knots.size()) - p - 1 && knots[static_cast<std::size_t>(k) + 1] <= u) ++k;
    std::vector<Homogeneous> next(pts.size() + 1);
    const int mult = r;
    for (int i = 0; i <= k - p; ++i) next[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i)];
    for (int i = k - p + 1; i <= k - mult; ++i) {
      const double denom = knots[static_cast<std::size_t>(i + p)] - knots[static_cast<std::size_t>(i)];
      const double a = denom > 0.0 ? (u - knots[static_cast<std::size_t>(i)]) / denom : 0.0;
      for (int c = 0; c < 3; ++c) {
        next[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
            a * pts[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] +
            (1.0 - a) * pts[static_cast<std::size_t>(i) - 1][static_cast<std::size_t>(c)];
      }
    }
    for (int i = k - mult + 1; i < static_cast<int>(next.size()); ++i) {
      next[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i) - 1];
    }
    pts = next;
    knots.insert(knots.begin() + k + 1, u);
  }
  multiplicity = std::max(s, p);
  for (std::size_t i = 0; i < knots.size(); ++i) {
    if (knots[i] == u) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

QIROBSplineSplitUtilWeight2D::QIROBSplineSplitUtilWeight2D(QIROBSplineDef2D& definition)
    : definition_(definition) {}

bool QIROBSplineSplitUtilWeight2D::subset(const Gk_Domain& domain) {
  if (!definition_.isDefined()) return false;
  const Gk_Partition& partition = definition_.getPartition();
  const int p = partition.degree();
  const double fuzz = partition.fuzz();
  const Gk_Domain range = definition_.domain();
  const double a = domain.low();
  const double b = domain.high();
  if (!(b - a > fuzz) || a < range.low() - fuzz || b > range.high() + fuzz) return false;
  std::vector<double> knots = partition.knotList(true);
  std::vector<Homogeneous> pts;
  for (const QIROWeightPoint2D& q : definition_.getPolygon()) {
    const double w = q.GetWeight();
    pts.push_back({w * q.GetCoords()[0], w * q.GetCoords()[1], w});
  }
  // With the multiplicity of a at the degree, the curve passes through the point before its first
  // copy; likewise at b. The piece keeps the points from the one at a to the one at b.
  int multA = 0;
  int multB = 0;
  const int first = insertToDegree(knots, pts, p, a, fuzz, multA);
  const int second = insertToDegree(knots, pts, p, b, fuzz, multB);
  // At a knot of multiplicity m >= p whose first copy is at position r the curve passes through
  // the point r + m - p - 1.
  const int from = first + multA - p - 1;
  const int to = second - 1;
  if (first < 0 || from < 0 || to < from || to >= static_cast<int>(pts.size())) return false;
  std::vector<double> pieceKnots(static_cast<std::size_t>(p) + 1, a);
  for (int i = first + multA; i < second; ++i) pieceKnots.push_back(knots[static_cast<std::size_t>(i)]);
  pieceKnots.insert(pieceKnots.end(), static_cast<std::size_t>(p) + 1, b);
  QIROPolygonWeight2D polygon;
  for (int i = from; i <= to; ++i) {
    const Homogeneous& h = pts[static_cast<std::size_t>(i)];
    polygon.append(QIROWeightPoint2D(QIROPoint2D(h[0], h[1]), h[2], false));
  }
  const Gk_Partition piece(p, pieceKnots.data(), static_cast<int>(pieceKnots.size()), true, fuzz);
  QIROBSplineDef2D result(piece, polygon, false);
  if (!result.isDefined()) return false;
  definition_ = result;
  return true;
}

/*
 * Tests and restores a common tangent direction where a 3D B-spline may have a corner: at interior
 * knots whose multiplicity equals the degree, and, for testing only, at the seam of a closed
 * curve. breakPoints finds the control points on the curve at those knots; the angle between the
 * polygon legs on either side then decides.
 */
#include "qirogeometry/QIROBSplineDiscUtil3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qirobase/QIROWeightPoint3D.h"
#include "qirogeometry/QIROBSplineDef3D.h"

namespace {

constexpr double kSmallestAngle = 1e-12;

double angleBetween(const QIROPoint3D& a, const QIROPoint3D& b) {
  const double la = a.Length();
  const double lb = b.Length();
  // A leg without length has no direction and counts as aligned.
  if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
  // Rounding can push the cosine just past 1, where acos would give NaN.
  const double c = std::clamp(a.DotProduct(b) / (la * lb), -1.0, 1.0);
  return std::acos(c);
}

// Index of the control point the curve passes through at each interior break of multiplicity
// equal to the degree (the full knot vector has the break first at position r: the point r - 1).
std::vector<int> breakPoints(const QIROBSplineDef3D& def) {
  // For a cubic with multiplicities 4, 3, 4 and 7 points, position is 4 at the middle break, so
  // point 3 is recorded. The range test guarantees that both neighbours, here 2 and 4, exist.
  std::vector<int> points;
  const Gk_Partition& partition = def.getPartition();
  const int p = partition.degree();
  const int n = def.numberOfControlPoints();
  int position = partition.multiplicity(0);
  for (int i = 1; i + 1 < partition.n_brk(); ++i) {
    const int mult = partition.multiplicity(i);
    if (mult == p && position - 1 >= 1 && position < n) points.push_back(position - 1);
    position += mult;
  }
  return points;
}

}  // namespace

QIROBSplineDiscUtil3D::QIROBSplineDiscUtil3D(QIROBSplineDef3D& definition, double tolerance)
    : definition_(definition), tolerance_(std::max(tolerance, kSmallestAngle)) {}

// True also when there is no such break.
bool QIROBSplineDiscUtil3D::isG1AtAllKnotDegreeMultiplicities() const {
  const QIROPolygonWeight3D& poly = definition_.getPolygon();
  for (int k : breakPoints(definition_)) {
    const QIROPoint3D left = poly[k] - poly[k - 1];
    const QIROPoint3D right = poly[k + 1] - poly[k];
    if (angleBetween(left, right) > tolerance_) return false;
  }
  return true;
}

int QIROBSplineDiscUtil3D::makeG1() {
  QIROPolygonWeight3D poly = definition_.getPolygon();
  int changed = 0;
  for (int k : breakPoints(definition_)) {
    const QIROPoint3D centre = poly[k].GetCoords();
    const QIROPoint3D left = centre - poly[k - 1].GetCoords();
    const QIROPoint3D right = poly[k + 1].GetCoords() - centre;
    if (angleBetween(left, right) <= tolerance_) continue;
    const double ll = left.Length();
    const double lr = right.Length();
    if (!(ll > 0.0) || !(lr > 0.0)) continue;
    // The sum of the unit legs gives the bisector. With centre at the origin and legs (2,0,0) and
    // (0,3,0), the neighbours move to about (-1.41,-1.41,0) and (2.12,2.12,0). Leg lengths,
    // weights and the break point itself are kept.
    QIROPoint3D direction = left * (1.0 / ll) + right * (1.0 / lr);
    // Legs running back on themselves have no bisector to share.
    if (!direction.Normalize()) continue;
    poly[k - 1] = QIROWeightPoint3D(centre - direction * ll, poly[k - 1].GetWeight(), true);
    poly[k + 1] = QIROWeightPoint3D(centre + direction * lr, poly[k + 1].GetWeight(), true);
    ++changed;
  }
  if (changed > 0) {
    definition_ = QIROBSplineDef3D(definition_.getPartition(), poly, definition_.isPeriodic());
  }
  return changed;
}

bool QIROBSplineDiscUtil3D::isG1AtSeam() const {
  const QIROPolygonWeight3D& poly = definition_.getPolygon();
  const int n = poly.size();
  // Only with clamped ends do the first and last control points lie on the curve and their legs
  // give the end tangents.
  if (n < 3 || !definition_.isClampedEnds()) return false;
  if ((poly[n - 1] - poly[0]).Length() > tolerance_) return false;
  return angleBetween(poly[1] - poly[0], poly[n - 1] - poly[n - 2]) <= tolerance_;
}

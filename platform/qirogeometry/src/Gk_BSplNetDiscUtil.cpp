/*
 * Smooths tangent breaks in a surface by treating the rows and columns of its control net as
 * curves, and tests whether a closed surface crosses its seam without a kink. The smoothing itself
 * is done by the curve utility; the code here cuts the net into curves and puts the results back.
 * Rows go first and columns work on their result.
 */
#include "qirogeometry/Gk_BSplNetDiscUtil.h"

#include <algorithm>
#include <cmath>

#include "qirogeometry/QIROBSplineDef3D.h"
#include "qirogeometry/QIROBSplineDiscUtil3D.h"
#include "qirogeometry/QIROBSplineNetDef3D.h"

namespace {

double angleBetween(const QIROPoint3D& a, const QIROPoint3D& b) {
  const double la = a.Length();
  const double lb = b.Length();
  // A leg without length has no direction, so it counts as no break.
  if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  return std::acos(std::clamp(a.DotProduct(b) / (la * lb), -1.0, 1.0));
}

// Row i of the net (along v) or column j (along u) as a polygon.
QIROPolygonWeight3D lineOf(const QIROPolygonNetWeight3D& net, int index, bool alongV) {
  QIROPolygonWeight3D poly;
  if (alongV) return net[index];
  for (int i = 0; i < net.size(); ++i) poly.append(net[i][index]);
  return poly;
}

// Whether the boundary lines of one direction coincide and every line across leaves the seam in
// one direction.
bool smoothSeam(const QIROPolygonNetWeight3D& net, bool inU, double tol) {
  const int nu = net.size();
  const int nv = nu > 0 ? net[0].size() : 0;
  // With two points the first and last legs would be the same leg, so three are needed.
  if (nu < 3 || nv < 3 || !net.isRectangular()) return false;
  const int across = inU ? nv : nu;
  for (int k = 0; k < across; ++k) {
    const QIROPolygonWeight3D line = lineOf(net, k, !inU);
    const int n = line.size();
    if ((line[n - 1] - line[0]).Length() > tol) return false;
    // The tolerance that was a distance for the closing gap is an angle in radians here.
    if (angleBetween(line[1] - line[0], line[n - 1] - line[n - 2]) > tol) return false;
  }
  return true;
}

}  // namespace

Gk_BSplNetDiscUtil::Gk_BSplNetDiscUtil(QIROBSplineNetDef3D& net) : net_(net) {}

bool Gk_BSplNetDiscUtil::makeG1(double tol) {
  const int nu = net_.uSize();
  const int nv = net_.vSize();
  if (nu < 2 || nv < 2 || !net_.getNet().isRectangular()) return false;
  QIROPolygonNetWeight3D points = net_.getNet();
  bool changed = false;
  for (int i = 0; i < nu; ++i) {
    QIROBSplineDef3D row(net_.getVPartition(), points[i], false);
    if (QIROBSplineDiscUtil3D(row, tol).makeG1() > 0) {
      points[i] = row.getPolygon();
      changed = true;
    }
  }
  for (int j = 0; j < nv; ++j) {
    // Cut from points, not from net_, so the column keeps what the row pass changed.
    QIROBSplineDef3D column(net_.getUPartition(), lineOf(points, j, false), false);
    if (QIROBSplineDiscUtil3D(column, tol).makeG1() > 0) {
      for (int i = 0; i < nu; ++i) points[i][j] = column.getPolygon()[i];
      changed = true;
    }
  }
  if (changed) {
    // Only the points are new; partitions, periodicity, poles and flag are carried over.
    net_ = QIROBSplineNetDef3D(net_.getUPartition(), net_.getVPartition(), points,
                               net_.isUPeriodic(), net_.isVPeriodic(), net_.getUPole(),
                               net_.getVPole(), net_.getFlag());
  }
  return changed;
}

bool Gk_BSplNetDiscUtil::isG1AtUSeam(double tol) const { return smoothSeam(net_.getNet(), true, tol); }

bool Gk_BSplNetDiscUtil::isG1AtVSeam(double tol) const { return smoothSeam(net_.getNet(), false, tol); }

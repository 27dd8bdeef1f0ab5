/*
 * Computes points, derivatives and normals of the source model's curves, parameter curves and
 * surfaces directly from their stored data. Each public function first maps the caller's parameter
 * to the data's own one, then applies the formula of the type or the shared B-spline code,
 * expandKnots followed by basis. Types 7 to 9 refer to other curves or surfaces by index, so they
 * need the overload that takes the model; it hands the remaining types to the simpler one. Bad
 * data or an unusable parameter gives false, and results are gathered in locals so that outputs
 * are written only on success.
 */
#include "support/framework/SourceEvaluation.h"

#include <cmath>
#include <vector>

namespace xtorv::test {

namespace {

Vec3 operator+(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Vec3 operator*(double s, const Vec3& a) {
  return {s * a[0], s * a[1], s * a[2]};
}

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double length(const Vec3& a) {
  return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

bool isFinite(const Vec3& a) {
  return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
}

// The knot vector with every knot repeated by its multiplicity, when the data fit together:
// distinct increasing finite knots, positive multiplicities, degree >= 1, at least degree + 1
// control points of `dimension` numbers, as many positive weights (or none), and knot count =
// control points + degree + 1.
bool expandKnots(const std::vector<double>& knots, const std::vector<int>& multiplicities,
                 int degree, int n, std::vector<double>& full) {
  // Checked before anything is indexed: basis reads the knots around its span without bounds
  // checks and relies on these conditions.
  if (degree < 1 || n < degree + 1 || knots.size() != multiplicities.size()) return false;
  full.clear();
  for (std::size_t i = 0; i < knots.size(); ++i) {
    if (!std::isfinite(knots[i]) || multiplicities[i] < 1 || multiplicities[i] > degree + 1) {
      return false;
    }
    // Written as a negated comparison, so equal knots are refused as well as falling ones; a
    // repeated knot must be expressed by its multiplicity.
    if (i > 0 && !(knots[i] > knots[i - 1])) return false;
    full.insert(full.end(), static_cast<std::size_t>(multiplicities[i]), knots[i]);
  }
  // For example, degree 2 with 3 control points, knots {0, 1} and multiplicities {3, 3} expands to
  // {0, 0, 0, 1, 1, 1}, and 6 = 3 + 2 + 1.
  return static_cast<int>(full.size()) == n + degree + 1;
}

bool weightsFit(const std::vector<double>& weights, int n) {
  // No weights at all means a non-rational form; the evaluators then use 1.0 for each control
  // point.
  if (weights.empty()) return true;
  if (static_cast<int>(weights.size()) != n) return false;
  for (double w : weights) {
    // The negated comparison also catches NaN, which would pass a plain w <= 0.0 test.
    if (!(w > 0.0) || !std::isfinite(w)) return false;
  }
  return true;
}

// The span k (full[k] <= t < full[k + 1], a span of positive length between degree and n - 1;
// parameters outside the knot range use the first or last span) and the degree + 1 basis
// functions N[k - degree .. k] at t with their first derivatives.
int basis(const std::vector<double>& full, int degree, int n, double t, std::vector<double>& N,
          std::vector<double>& dN) {
  int k = degree;
  while (k < n - 1 && !(t < full[static_cast<std::size_t>(k) + 1])) ++k;
  // The search above can stop on a span of zero length, so step back to one with an interior. With
  // degree 1, knots {0, 0, 1, 1, 2} and t = 1 it stops at k = 2, where both ends are 1, and this
  // loop returns to k = 1.
  while (k > degree &&
         !(full[static_cast<std::size_t>(k)] < full[static_cast<std::size_t>(k) + 1])) {
    --k;
  }
  const std::size_t p = static_cast<std::size_t>(degree);
  // One triangular table serves both results: ndu[r][j] with r <= j holds the basis values of
  // degree j, and ndu[j][r] with r < j holds the knot differences they were divided by.
  std::vector<std::vector<double>> ndu(p + 1, std::vector<double>(p + 1, 0.0));
  std::vector<double> left(p + 1, 0.0);
  std::vector<double> right(p + 1, 0.0);
  ndu[0][0] = 1.0;
  // Raises the degree one step at a time. For degree 1, knots {0, 0, 1, 1} and t = 0.25, left[1]
  // is 0.25 and right[1] is 0.75, which gives N = {0.75, 0.25}.
  for (std::size_t j = 1; j <= p; ++j) {
    left[j] = t - full[static_cast<std::size_t>(k) + 1 - j];
    right[j] = full[static_cast<std::size_t>(k) + j] - t;
    double saved = 0.0;
    for (std::size_t r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      // A zero knot difference makes its term 0 instead of dividing by zero.
      const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  N.assign(p + 1, 0.0);
  dN.assign(p + 1, 0.0);
  for (std::size_t r = 0; r <= p; ++r) {
    N[r] = ndu[r][p];
    double d = 0.0;
    // The derivative is the degree times the difference of two neighbouring values of one degree
    // less, each over its knot difference. The first function has no left neighbour and the last
    // no right one, hence the range tests; the example above gives dN = {-1, 1}.
    if (r >= 1 && ndu[p][r - 1] != 0.0) d += ndu[r - 1][p - 1] / ndu[p][r - 1];
    if (r + 1 <= p && ndu[p][r] != 0.0) d -= ndu[r][p - 1] / ndu[p][r];
    dN[r] = static_cast<double>(degree) * d;
  }
  return k;
}

// Unit normal of the two tangents, or the zero vector.
Vec3 unitNormal(const Vec3& du, const Vec3& dv, bool forward) {
  const Vec3 n = cross(du, dv);
  const double len = length(n);
  const double scale = length(du) * length(dv);
  // The limit is relative to the tangent lengths, so it refuses nearly parallel tangents but not
  // merely short ones. A vanished tangent, as at a cone's apex, also ends here, and callers must
  // expect the zero vector.
  if (!(len > 1e-14 * scale) || !(len > 0.0)) return Vec3{0.0, 0.0, 0.0};
  return (forward ? 1.0 : -1.0) / len * n;
}

// The data parameters (a, b) of the face's (u, v).
bool dataParameters(const SourceSurface& surface, double u, double v, double& a, double& b) {
  const SourceSurfaceMap map = surface.parameterization.value_or(SourceSurfaceMap{});
  const std::array<double, 6>& d = map.d;
  if (d[1] == 0.0 || d[4] == 0.0) return false;
  // A zero d[0] means the parameters are swapped, so a is taken from v and b from u. With d[1] =
  // 2, d[2] = 1, d[4] = 3, d[5] = 0 and (u, v) = (5, 4), the swapped case gives a = 9 and b = 15,
  // the plain one a = 11 and b = 12.
  const bool crossed = d[0] == 0.0;
  a = d[1] * (crossed ? v : u) + d[2];
  b = d[4] * (crossed ? u : v) + d[5];
  return std::isfinite(a) && std::isfinite(b);
}

bool nurbsSurface(const SourceNurbsSurface& s, double a, double b, Vec3& position, Vec3& du,
                  Vec3& dv) {
  std::vector<double> uFull;
  std::vector<double> vFull;
  // The knot checks run first, so both counts are known to be positive when the control point and
  // weight counts are compared with their product.
  if (!expandKnots(s.uKnots, s.uMultiplicities, s.uDegree, s.nu, uFull) ||
      !expandKnots(s.vKnots, s.vMultiplicities, s.vDegree, s.nv, vFull) ||
      static_cast<long>(s.controlPoints.size()) != 3L * s.nu * s.nv ||
      !weightsFit(s.weights, s.nu * s.nv)) {
    return false;
  }
  std::vector<double> Nu, dNu, Nv, dNv;
  const int ku = basis(uFull, s.uDegree, s.nu, a, Nu, dNu);
  const int kv = basis(vFull, s.vDegree, s.nv, b, Nv, dNv);
  Vec3 A{}, Au{}, Av{};
  double W = 0.0, Wu = 0.0, Wv = 0.0;
  for (int i = 0; i <= s.uDegree; ++i) {
    for (int j = 0; j <= s.vDegree; ++j) {
      const int iu = ku - s.uDegree + i;
      const int iv = kv - s.vDegree + j;
      // Control points are stored with v running fastest. With nv = 4, iu = 2 and iv = 1 the index
      // is 9, and the coordinates start at 27.
      const std::size_t index = static_cast<std::size_t>(iu) * static_cast<std::size_t>(s.nv) +
                                static_cast<std::size_t>(iv);
      const double w = s.weights.empty() ? 1.0 : s.weights[index];
      const Vec3 P{s.controlPoints[3 * index], s.controlPoints[3 * index + 1],
                   s.controlPoints[3 * index + 2]};
      const double n = Nu[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)] * w;
      const double nu = dNu[static_cast<std::size_t>(i)] * Nv[static_cast<std::size_t>(j)] * w;
      const double nv = Nu[static_cast<std::size_t>(i)] * dNv[static_cast<std::size_t>(j)] * w;
      A = A + n * P;
      Au = Au + nu * P;
      Av = Av + nv * P;
      W += n;
      Wu += nu;
      Wv += nv;
    }
  }
  // Positive weights do not ensure a positive sum: outside the knot range the end span's
  // polynomials are continued and may turn negative.
  if (!(W > 0.0)) return false;
  position = (1.0 / W) * A;
  // Quotient rule for A / W, rewritten with the position already divided; without the Wu and Wv
  // terms the tangents would be wrong for unequal weights.
  du = (1.0 / W) * (Au + (-Wu) * position);
  dv = (1.0 / W) * (Av + (-Wv) * position);
  return true;
}

}  // namespace

bool evaluateNurbs(const SourceNurbs& nurbs, int dimension, double t, double* point,
                   double* derivative) {
  // The accumulators below hold three numbers, hence the upper limit on dimension; a coordinate
  // list that does not divide evenly is refused before n is computed.
  if (dimension < 1 || dimension > 3 || !std::isfinite(t) ||
      nurbs.controlPoints.size() % static_cast<std::size_t>(dimension) != 0) {
    return false;
  }
  const int n = static_cast<int>(nurbs.controlPoints.size()) / dimension;
  std::vector<double> full;
  if (!expandKnots(nurbs.knots, nurbs.multiplicities, nurbs.degree, n, full) ||
      !weightsFit(nurbs.weights, n)) {
    return false;
  }
  std::vector<double> N, dN;
  const int k = basis(full, nurbs.degree, n, t, N, dN);
  double A[3] = {0.0, 0.0, 0.0};
  double dA[3] = {0.0, 0.0, 0.0};
  double W = 0.0;
  double dW = 0.0;
  for (int r = 0; r <= nurbs.degree; ++r) {
    const std::size_t i = static_cast<std::size_t>(k - nurbs.degree + r);
    const double w = nurbs.weights.empty() ? 1.0 : nurbs.weights[i];
    for (int c = 0; c < dimension; ++c) {
      const double P =
          nurbs
              .controlPoints[i * static_cast<std::size_t>(dimension) + static_cast<std::size_t>(c)];
      A[c] += N[static_cast<std::size_t>(r)] * w * P;
      dA[c] += dN[static_cast<std::size_t>(r)] * w * P;
    }
    W += N[static_cast<std::size_t>(r)] * w;
    dW += dN[static_cast<std::size_t>(r)] * w;
  }
  if (!(W > 0.0)) return false;
  for (int c = 0; c < dimension; ++c) {
    const double value = A[c] / W;
    point[c] = value;
    // The quotient rule again, per coordinate; derivative may be null when only the point is
    // wanted.
    if (derivative != nullptr) derivative[c] = (dA[c] - dW * value) / W;
  }
  return true;
}

bool evaluateCurve(const SourceCurve& curve, double s, Vec3& position, Vec3& derivative) {
  const SourceLinMap map = curve.parameterization.value_or(SourceLinMap{});
  if (map.scale == 0.0 || !std::isfinite(s)) return false;
  // With scale 2 and offset 1, s = 3 evaluates the data at t = 7. A zero scale is refused above
  // because it would collapse the whole curve to one point.
  const double t = map.scale * s + map.offset;
  const double dtds = map.scale;
  // An intersection curve is evaluated by its NURBS form; a curve without a type by the first
  // data it has.
  int type = curve.type.value_or(0);
  // Type 5 without a NURBS form becomes 0 and fails in the switch; it does not fall back to other
  // data as a curve without a type does.
  if (type == 5) {
    type = curve.nurbs ? 4 : 0;
  } else if (type == 0) {
    type = curve.line ? 1 : curve.circle ? 2 : curve.ellipse ? 3 : curve.nurbs ? 4 : 0;
  }
  Vec3 p{};
  Vec3 d{};
  switch (type) {
    case 1: {
      if (!curve.line) return false;
      p = curve.line->point + t * curve.line->direction;
      d = curve.line->direction;
      break;
    }
    case 2: {
      if (!curve.circle) return false;
      const SourceCircle& c = *curve.circle;
      // The second in-plane direction is not stored but derived, which gives a right-handed turn
      // about the normal: with normal Z and reference X, t = 0 lies on X and a quarter turn on Y.
      // Both stored directions must be perpendicular unit vectors for the radius to hold.
      const Vec3 across = cross(c.normal, c.referenceDirection);
      p = c.centre + c.radius * (std::cos(t) * c.referenceDirection + std::sin(t) * across);
      d = c.radius * (-std::sin(t) * c.referenceDirection + std::cos(t) * across);
      break;
    }
    case 3: {
      if (!curve.ellipse) return false;
      const SourceEllipse& e = *curve.ellipse;
      const Vec3 across = cross(e.normal, e.majorDirection);
      p = e.centre +
          (e.majorRadius * std::cos(t) * e.majorDirection + e.minorRadius * std::sin(t) * across);
      d = -e.majorRadius * std::sin(t) * e.majorDirection + e.minorRadius * std::cos(t) * across;
      break;
    }
    case 4: {
      if (!curve.nurbs || !evaluateNurbs(*curve.nurbs, 3, t, p.data(), d.data())) return false;
      break;
    }
    default:
      return false;
  }
  // The formulas differentiate by t, so the chain rule factor turns the result into the derivative
  // by the caller's s.
  d = dtds * d;
  if (!isFinite(p) || !isFinite(d)) return false;
  position = p;
  derivative = d;
  return true;
}

bool evaluatePCurve(const SourcePCurve& pcurve, double s, double& u, double& v) {
  const SourceLinMap map = pcurve.parameterization.value_or(SourceLinMap{});
  if (map.scale == 0.0 || !pcurve.nurbs || !std::isfinite(s)) return false;
  double uv[2] = {0.0, 0.0};
  // Two coordinates per control point, and no derivative is requested.
  if (!evaluateNurbs(*pcurve.nurbs, 2, map.scale * s + map.offset, uv, nullptr)) return false;
  u = uv[0];
  v = uv[1];
  return true;
}

bool evaluateSurface(const SourceSurface& surface, double u, double v, Vec3& position,
                     Vec3& normal) {
  double a = 0.0;
  double b = 0.0;
  // From here on the formulas use a and b, so pa and pb are derivatives by the data parameters,
  // not by u and v.
  if (!std::isfinite(u) || !std::isfinite(v) || !dataParameters(surface, u, v, a, b)) return false;
  Vec3 p{};
  Vec3 pa{};
  Vec3 pb{};
  const int type = surface.type.value_or(0);
  // Both the type and its data must be present. Unlike evaluateCurve, a surface without a type is
  // not guessed from the data it has.
  if (type == 1 && surface.plane) {
    const SourcePlane& s = *surface.plane;
    pa = s.uDirection;
    pb = cross(s.normal, s.uDirection);
    p = s.origin + (a * pa + b * pb);
  } else if (type == 2 && surface.cylinder) {
    const SourceCylinder& s = *surface.cylinder;
    const Vec3 across = cross(s.axis, s.referenceDirection);
    const Vec3 radial = std::cos(a) * s.referenceDirection + std::sin(a) * across;
    p = s.centre + (s.radius * radial + b * s.axis);
    pa = s.radius * (-std::sin(a) * s.referenceDirection + std::cos(a) * across);
    pb = s.axis;
  } else if (type == 3 && surface.cone) {
    const SourceCone& s = *surface.cone;
    const Vec3 across = cross(s.axis, s.referenceDirection);
    const Vec3 radial = std::cos(a) * s.referenceDirection + std::sin(a) * across;
    // b runs along the slant, not the axis: with radius 1, a half angle of 30 degrees and b = 2
    // the local radius is 2 and the height about 1.73.
    const double rho = s.radius + b * std::sin(s.halfAngle);
    p = s.centre + (rho * radial + b * std::cos(s.halfAngle) * s.axis);
    pa = rho * (-std::sin(a) * s.referenceDirection + std::cos(a) * across);
    pb = std::sin(s.halfAngle) * radial + std::cos(s.halfAngle) * s.axis;
  } else if (type == 4 && surface.sphere) {
    const SourceSphere& s = *surface.sphere;
    const Vec3 across = cross(s.poleDirection, s.originDirection);
    const Vec3 radial = std::cos(a) * s.originDirection + std::sin(a) * across;
    // a is the longitude from originDirection and b the latitude, which reaches the pole at a
    // quarter turn.
    p = s.centre + s.radius * (std::cos(b) * radial + std::sin(b) * s.poleDirection);
    pa = s.radius * std::cos(b) * (-std::sin(a) * s.originDirection + std::cos(a) * across);
    pb = s.radius * (-std::sin(b) * radial + std::cos(b) * s.poleDirection);
  } else if (type == 5 && surface.torus) {
    const SourceTorus& s = *surface.torus;
    const Vec3 across = cross(s.axis, s.referenceDirection);
    const Vec3 radial = std::cos(a) * s.referenceDirection + std::sin(a) * across;
    // b = 0 is the outer rim, at majorRadius + minorRadius from the axis; half a turn further is
    // the inner rim.
    const double rho = s.majorRadius + s.minorRadius * std::cos(b);
    p = s.centre + (rho * radial + s.minorRadius * std::sin(b) * s.axis);
    pa = rho * (-std::sin(a) * s.referenceDirection + std::cos(a) * across);
    pb = -s.minorRadius * std::sin(b) * radial + s.minorRadius * std::cos(b) * s.axis;
  } else if (type == 6 && surface.nurbs) {
    if (!nurbsSurface(*surface.nurbs, a, b, p, pa, pb)) return false;
  } else {
    return false;
  }
  if (!isFinite(p) || !isFinite(pa) || !isFinite(pb)) return false;
  position = p;
  // Only the forward flag flips the normal; swapped parameters or negative scales in the map do
  // not. The result is still true when the normal is the zero vector.
  normal = unitNormal(pa, pb, surface.parameterization.value_or(SourceSurfaceMap{}).forward);
  return true;
}

namespace {

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// v turned by angle about the unit axis (right-handed).
Vec3 turned(const Vec3& v, const Vec3& axis, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The last term restores the part of v along the axis, which c * v has shrunk; the formula holds
  // only for an axis of length 1.
  return c * v + (s * cross(axis, v) + ((1.0 - c) * dot(axis, v)) * axis);
}

// Declared ahead because anyPosition and constructedPoint call each other when an offset surface
// has a base to evaluate.
bool constructedPoint(const SourceModel& model, const SourceSurface& surface, double a, double b,
                      int depth, Vec3& p, Vec3& pa, Vec3& pb);

// The position of a surface at its own (u, v), any kind.
bool anyPosition(const SourceModel& model, const SourceSurface& surface, double u, double v,
                 int depth, Vec3& position, Vec3& normal) {
  const int type = surface.type.value_or(0);
  if (type < 7 || type > 9) return evaluateSurface(surface, u, v, position, normal);
  double a = 0.0;
  double b = 0.0;
  if (!dataParameters(surface, u, v, a, b)) return false;
  Vec3 pa{};
  Vec3 pb{};
  // position may already be written when this fails, so callers pass locals.
  if (!constructedPoint(model, surface, a, b, depth, position, pa, pb)) return false;
  normal = unitNormal(pa, pb, surface.parameterization.value_or(SourceSurfaceMap{}).forward);
  return true;
}

// A constructed surface at its data parameters: the point and its two derivatives.
bool constructedPoint(const SourceModel& model, const SourceSurface& surface, double a, double b,
                      int depth, Vec3& p, Vec3& pa, Vec3& pb) {
  const int type = surface.type.value_or(0);
  if (type == 7 && surface.revolved) {
    const SourceRevolved& r = *surface.revolved;
    if (r.profile < 0 || r.profile >= static_cast<int>(model.curves.size())) return false;
    const double len = length(r.axisDirection);
    if (!(len > 0.0)) return false;
    // Normalised because turned needs a unit axis and because pb below would otherwise be scaled
    // by the axis length.
    const Vec3 axis = (1.0 / len) * r.axisDirection;
    Vec3 c{};
    Vec3 dc{};
    if (!evaluateCurve(model.curves[r.profile], a, c, dc)) return false;
    const Vec3 arm = c + (-1.0) * r.axisPoint;
    const Vec3 moved = turned(arm, axis, b);
    p = r.axisPoint + moved;
    pa = turned(dc, axis, b);
    // The derivative of a rotation by its angle is the axis crossed with the turned arm. About Z
    // through the origin, the profile point (2, 0, 5) at a quarter turn moves to (0, 2, 5) and pb
    // is (-2, 0, 0).
    pb = cross(axis, moved);
    return true;
  }
  if (type == 8 && surface.extruded) {
    const SourceExtruded& e = *surface.extruded;
    if (e.profile < 0 || e.profile >= static_cast<int>(model.curves.size())) return false;
    Vec3 c{};
    Vec3 dc{};
    if (!evaluateCurve(model.curves[e.profile], a, c, dc)) return false;
    // The direction is used at its stored length, so b counts multiples of it.
    p = c + b * e.direction;
    pa = dc;
    pb = e.direction;
    return true;
  }
  if (type == 9 && surface.offset) {
    const SourceOffset& o = *surface.offset;
    // The depth limit ends a chain of offsets that leads back to itself, which would otherwise
    // recurse without end; eight nested offsets are still accepted.
    if (depth >= 8 || o.base < 0 || o.base >= static_cast<int>(model.surfaces.size())) return false;
    const SourceSurface& base = model.surfaces[o.base];
    const auto at = [&](double x, double y, Vec3& out) {
      Vec3 q{};
      Vec3 n{};
      // The offset's data parameters are passed as the base's own (u, v), so the base's map and
      // forward flag apply and decide which side a positive distance lies on. A base without a
      // normal at this point makes the offset fail.
      if (!anyPosition(model, base, x, y, depth + 1, q, n) || !(length(n) > 0.0)) return false;
      out = q + o.distance * n;
      return true;
    };
    if (!at(a, b, p)) return false;
    // The derivatives by central differences: the offset's normal is all they are used for.
    const double h = 1e-6;
    Vec3 a1{}, a0{}, b1{}, b0{};
    // Four more evaluations of the base besides the point itself, so each nested offset multiplies
    // the work by five.
    if (!at(a + h, b, a1) || !at(a - h, b, a0) || !at(a, b + h, b1) || !at(a, b - h, b0)) {
      return false;
    }
    pa = (0.5 / h) * (a1 + (-1.0) * a0);
    pb = (0.5 / h) * (b1 + (-1.0) * b0);
    return true;
  }
  return false;
}

}  // namespace

bool evaluateSurface(const SourceModel& model, const SourceSurface& surface, double u, double v,
                     Vec3& position, Vec3& normal) {
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  Vec3 p{};
  Vec3 n{};
  // Working in p and n keeps the caller's outputs unchanged on failure, even where a nested step
  // has already written its result.
  if (!anyPosition(model, surface, u, v, 0, p, n) || !isFinite(p) || !isFinite(n)) return false;
  position = p;
  normal = n;
  return true;
}

}  // namespace xtorv::test

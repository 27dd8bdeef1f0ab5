#pragma once
// Kernel surfaces of every kind the surface tag tells apart, made small and from closed forms,
// for the surface tag tests. Each maker returns a new surface entity with no uses; hold it with
// HeldSurface so that it is lost again at the end of the test.
#include <cmath>
#include <vector>

#include "qirogeometry/Gk_Cone3Def.h"
#include "qirogeometry/Gk_Ellipsoid3Def.h"
#include "qirogeometry/Gk_Plane3Def.h"
#include "qirogeometry/QIROEllipseDef3D.h"
#include "tplgy/tv_surfacetag.h"
#include "veltorv/CONE.h"
#include "veltorv/PLANE.h"
#include "veltorv/SPHERE.h"
#include "veltorv/SPLINE.h"
#include "veltorv/SURFACE.h"
#include "veltorv/TORUS.h"
#include "veltorv/bs3_surface.h"
#include "veltorv/cone.h"
#include "veltorv/constant_law.h"
#include "veltorv/curve.h"
#include "veltorv/exact_spl_sur.h"
#include "veltorv/off_spl_sur.h"
#include "veltorv/plane.h"
#include "veltorv/polynomial_law.h"
#include "veltorv/rot_spl_sur.h"
#include "veltorv/sphere.h"
#include "veltorv/spline.h"
#include "veltorv/straight.h"
#include "veltorv/sum_spl_sur.h"
#include "veltorv/sweep_spl_sur.h"
#include "veltorv/torus.h"

namespace surfacetest {

inline const double kPi = std::acos(-1.0);

// The framework's formulas for its exact definitions, at the definition's own parameters.
inline QIROPoint3D pointOf(const Gk_Plane3Def& d, double u, double v) {
  return d.getOrigin() + d.getUAxis() * u + d.getVAxis() * v;
}
inline QIROPoint3D pointOf(const Gk_Ellipsoid3Def& d, double u, double v) {
  return d.getCentre() + (d.getAxis1() * std::cos(u) + d.getAxis2() * std::sin(u)) * std::cos(v) +
         d.getAxis3() * std::sin(v);
}
// The base ellipse turned out along the half angle: u runs along the generators (scaled), v round
// the axis, which is minor x major.
inline QIROPoint3D pointOf(const Gk_Cone3Def& d, double u, double v) {
  const QIROEllipseDef3D& base = d.getBase();
  const QIROPoint3D& major = base.getMajorAxis();
  const QIROPoint3D& minor = base.getMinorAxis();
  const double bigR = std::sqrt(major[0] * major[0] + major[1] * major[1] + major[2] * major[2]);
  QIROPoint3D axis(minor[1] * major[2] - minor[2] * major[1], minor[2] * major[0] - minor[0] * major[2],
                   minor[0] * major[1] - minor[1] * major[0]);
  axis = axis * (1.0 / std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]));
  const QIROPoint3D ring = major * std::cos(v) + minor * std::sin(v);
  return base.getCentre() + ring * (1.0 + u * d.getSine() * d.getUScale() / bigR) +
         axis * (u * d.getCosine() * d.getUScale());
}

// Holds one counted use of a kernel surface, as a face would.
class HeldSurface {
public:
  explicit HeldSurface(SURFACE* s) : surface_(s) { tag()->raiseRef(); }
  ~HeldSurface() { tag()->lowerRef(); }
  HeldSurface(const HeldSurface&) = delete;
  HeldSurface& operator=(const HeldSurface&) = delete;
  Tv_SurfaceTag* tag() const { return reinterpret_cast<Tv_SurfaceTag*>(surface_); }
  Tv_SurfaceTag* operator->() const { return tag(); }
  SURFACE* entity() const { return surface_; }

private:
  SURFACE* surface_;
};

// A limited line from p along d with parameter speed |d|, over [0, 1].
inline straight segment(const VELposition& p, const VELvector& d) {
  straight line(p, VELunit_vector(d), d.len());
  line.limit(VELinterval(0.0, 1.0));
  return line;
}

// The bilinear patch through four corners over [0, 1]^2, corners (u, v) = (0,0), (0,1), (1,0),
// (1,1) in that order.
inline bs3_surface bilinear(const VELposition& p00, const VELposition& p01, const VELposition& p10,
                            const VELposition& p11) {
  const VELposition pts[4] = {p00, p01, p10, p11};
  const double knots[4] = {0, 0, 1, 1};
  return bs3_surface_from_ctrlpts(1, 0, 0, 0, 2, 1, 0, 0, 0, 2, pts, nullptr, 0.0, 4, knots, 4,
                                  knots, 0.0);
}

inline bs3_surface unitSquare() {
  return bilinear(VELposition(0, 0, 0), VELposition(0, 1, 0), VELposition(1, 0, 0), VELposition(1, 1, 0));
}

// A spline entity over the data with a stand-in approximation of exactly the given fit tolerance.
inline SURFACE* splineOver(spl_sur* data, double fitol, int reverseV = 0) {
  spline sp(data, unitSquare(), fitol);
  sp.set_reverse_v(reverseV);
  return new SPLINE(sp);
}

inline SURFACE* exactSpline(int reverseV = 0) {
  spline sp(unitSquare(), 0.0);
  sp.set_reverse_v(reverseV);
  return new SPLINE(sp);
}

// Procedural data of no kind the tag knows.
class OtherData : public spl_sur {
public:
  int type() const override { return 77; }
  const char* type_name() const override { return "test_other_spl_sur"; }
  spl_sur* copy() const override { return new OtherData; }
};

inline spl_sur* revolutionData() {
  const straight profile = segment(VELposition(1, 0, 0), VELvector(0, 0, 2));
  return new rot_spl_sur(profile, VELposition(0, 0, 0), VELunit_vector(0, 0, 1));
}

inline spl_sur* sweepData(int pathType = 1, const law* rail = nullptr, const law* draft = nullptr,
                          const law* scale = nullptr) {
  const straight profile = segment(VELposition(0, 0, 0), VELvector(1, 0, 0));
  const straight path = segment(VELposition(0, 0, 0), VELvector(0, 0, 3));
  return new sweep_spl_sur(profile, path, pathType, rail, draft, scale);
}

// A sweep with a law made here and released again (the sweep keeps its own use).
template <class Law, class Arg>
spl_sur* sweepWithLaw(int which, Arg arg) {
  const law* l = new Law(arg);
  spl_sur* data = sweepData(1, which == 0 ? l : nullptr, which == 1 ? l : nullptr, which == 2 ? l : nullptr);
  l->remove();
  return data;
}

inline spl_sur* sumData(int pathType = 1) {
  const straight a = segment(VELposition(0, 0, 0), VELvector(1, 0, 0));
  const straight b = segment(VELposition(0, 0, 0), VELvector(0, 1, 1));
  return new sum_spl_sur(a, b, pathType);
}

// r(t) = (a cos t, a sin t, b t) over [0, 4 pi]: a circular helix about z, known by its formula.
class HelixCurve : public curve {
public:
  HelixCurve(double a, double b) : a_(a), b_(b) {}
  int type() const override { return 98; }
  const char* type_name() const override { return "test_helix"; }
  curve* copy_curve() const override { return new HelixCurve(*this); }
  curve& negate() override { return *this; }
  curve& operator*=(const VELtransf&) override { return *this; }
  int evaluate(double t, VELposition& pos, VELvector* derivs, int nd,
               evaluate_curve_side) const override {
    if (!std::isfinite(t)) return 0;
    pos = VELposition(a_ * std::cos(t), a_ * std::sin(t), b_ * t);
    const double c[4] = {std::cos(t), -std::sin(t), -std::cos(t), std::sin(t)};
    const double s[4] = {std::sin(t), std::cos(t), -std::sin(t), -std::cos(t)};
    for (int k = 1; k <= nd && derivs != nullptr; ++k)
      derivs[k - 1] = VELvector(a_ * c[k % 4], a_ * s[k % 4], k == 1 ? b_ : 0.0);
    return derivs != nullptr ? nd : 0;
  }

protected:
  VELinterval natural_range() const override { return VELinterval(0.0, 4.0 * kPi); }
  bool natural_periodic() const override { return false; }

private:
  double a_;
  double b_;
};

inline spl_sur* helixSweepData() {
  const straight profile = segment(VELposition(2, 0, 0), VELvector(1, 0, 0));
  return new sweep_spl_sur(profile, HelixCurve(2.0, 0.5), 1);
}

inline SURFACE* planeSurface(int reverseV = 0) {
  return new PLANE(plane(VELposition(1, 2, 3), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), reverseV));
}

// Axis z through the origin, base radius 2 in the xy plane.
inline cone coneEquation(double ratio, double sine, double cosine, int reverseU = 0) {
  cone c(VELposition(0, 0, 0), VELunit_vector(0, 0, 1), VELvector(2, 0, 0), ratio, sine, cosine);
  c.set_reverse_u(reverseU);
  return c;
}

inline SURFACE* coneSurface(double ratio, double sine, double cosine, int reverseU = 0) {
  return new CONE(coneEquation(ratio, sine, cosine, reverseU));
}

inline SURFACE* cylinderSurface(int flag = 1, int reverseU = 0) {
  cone c = coneEquation(1.0, 0.0, 1.0, reverseU);
  c.set_cylinder(flag);
  return new CONE(c);
}

inline SURFACE* sphereSurface(double radius, int reverseV = 0) {
  sphere s(VELposition(1, 0, 0), radius);
  s.set_reverse_v(reverseV);
  return new SPHERE(s);
}

inline SURFACE* torusSurface(double major, double minor) {
  return new TORUS(torus(VELposition(0, 0, 1), VELunit_vector(0, 0, 1), major, minor));
}

inline SURFACE* offsetOf(const surface& progenitor, double distance = 0.5) {
  return splineOver(new off_spl_sur(&progenitor, distance), 0.0);
}

}  // namespace surfacetest

#pragma once
// Conversions between kernel values and OCCT values, knot-vector bookkeeping and the guard that
// turns OCCT exceptions into a fallback value. Only src/occt/ includes this.
#include <cmath>
#include <cstdint>
#include <vector>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"

namespace veltorv::detail {

inline gp_Pnt toGp(const VELposition& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
inline gp_Vec toGp(const VELvector& v) { return gp_Vec(v.x(), v.y(), v.z()); }
inline gp_Pnt2d toGp(const VELpar_pos& p) { return gp_Pnt2d(p.u, p.v); }
inline gp_Vec2d toGp(const VELpar_vec& v) { return gp_Vec2d(v.du, v.dv); }
inline VELposition toVel(const gp_Pnt& p) { return VELposition(p.X(), p.Y(), p.Z()); }
inline VELvector toVel(const gp_Vec& v) { return VELvector(v.X(), v.Y(), v.Z()); }
inline VELpar_pos toVel(const gp_Pnt2d& p) { return VELpar_pos(p.X(), p.Y()); }
inline VELpar_vec toVel(const gp_Vec2d& v) { return VELpar_vec(v.X(), v.Y()); }

inline bool isFinite(const VELposition& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
inline bool isFinite(const VELvector& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool isFinite(const VELpar_pos& p) { return std::isfinite(p.u) && std::isfinite(p.v); }

// A full knot vector split into distinct values and multiplicities.
struct KnotRuns {
  std::vector<double> values;
  std::vector<int> mults;
};

// Splits a full knot vector; knots within tol of the previous distinct value join its run.
// Fails on non-finite or decreasing (by more than tol) knots.
bool splitKnots(const double* flat, int count, double tol, KnotRuns& runs);
// Checks a knot vector against the rules of a non-periodic OCCT B-spline of this degree with
// this many poles: at least two distinct knots, end runs at most degree + 1, interior runs at
// most degree, and the multiplicities adding up to poles + degree + 1.
bool knotsFitPoles(const KnotRuns& runs, int degree, int poleCount);
TColStd_Array1OfReal toOcctReals(const std::vector<double>& values);
TColStd_Array1OfInteger toOcctInts(const std::vector<int>& values);
// Expands OCCT knots and multiplicities into a new[] full knot vector.
double* expandKnots(const TColStd_Array1OfReal& knots, const TColStd_Array1OfInteger& mults,
                    int& count);

// A fresh identity for a changed B-spline, so that per-thread caches never confuse two states.
std::uint64_t nextGeometryId();

// Wraps t into [low, low + period).
double wrapPeriodic(double t, double low, double period);

// Runs build() with OCCT's exceptions (and signals, where OCCT handles them) turned into the
// fallback value.
template <class Build, class Result>
Result guarded(Build&& build, Result fallback) {
  try {
    OCC_CATCH_SIGNALS
    return build();
  } catch (const Standard_Failure&) {
    return fallback;
  }
}

}  // namespace veltorv::detail

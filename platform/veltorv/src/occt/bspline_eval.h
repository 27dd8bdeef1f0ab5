#pragma once
// Evaluation and inversion of the OCCT B-splines behind the bs2/bs3 handles: plain and
// one-sided (at knots) evaluation, and foot points from a sample table refined by Newton.
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>

#include "veltorv/VELpar_pos.h"
#include "veltorv/VELpar_vec.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELvector.h"
#include "veltorv/bs_form.h"

class bs2_curve_def;
class bs3_curve_def;

namespace veltorv::detail {

// End multiplicities degree + 1 at both ends.
bool isClamped(const Handle(Geom_BSplineCurve)& c);
bool isClamped(const Handle(Geom2d_BSplineCurve)& c);

// Position and up to two derivatives at t (already wrapped for periodic curves).
void evalCurve(const bs3_curve_def& cur, double t, VELposition& pos, VELvector* d1, VELvector* d2);
void evalCurve(const bs2_curve_def& cur, double t, VELpar_pos& pos, VELpar_vec* d1, VELpar_vec* d2);

// Position and nd derivatives from one side of t. A periodic curve continues across its seam:
// above its end is its start, below its start is its end.
int evaluateCurveSided(const Handle(Geom_BSplineCurve)& c, double t, VELposition& pos,
                       VELvector* derivs, int nd, evaluate_curve_side side, bool periodic);
int evaluateCurveSided(const Handle(Geom2d_BSplineCurve)& c, double t, VELpar_pos& pos,
                       VELpar_vec* derivs, int nd, evaluate_curve_side side, bool periodic);

// Parameter of the point nearest to pos within the range; with a guess, the local answer from
// the guess when it is as near as the global one (within VELresabs), and on a periodic curve the
// branch nearest the guess.
double invertCurve(const bs3_curve_def& cur, const VELposition& pos, const double* guess);

}  // namespace veltorv::detail

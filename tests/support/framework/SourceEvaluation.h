#pragma once
// Evaluation of the table-driven source's geometry records, in the parameters SourceModel.h
// describes: curves by their line, circle, ellipse or NURBS data (an intersection curve by its
// NURBS form when it has one), surfaces by their plane, cylinder, cone, sphere, torus or NURBS
// data; revolved, extruded and offset surfaces by their construction, given the model that holds
// their profile curve or base surface. Intersection curves without a NURBS form are not
// evaluated. Every function answers false, writing nothing, for a record it cannot evaluate:
// missing data, a parameterisation that cannot be inverted or applied (zero scale), NURBS data
// whose counts do not fit together, or a parameter that is not a finite number.
#include "support/framework/SourceModel.h"

namespace xtorv::test {

// Position and first derivative with respect to the curve's parameter s.
bool evaluateCurve(const SourceCurve& curve, double s, Vec3& position, Vec3& derivative);
// A parameter curve's (u, v) at the coedge parameter s.
bool evaluatePCurve(const SourcePCurve& pcurve, double s, double& u, double& v);
// Position and unit normal at the face's (u, v); the normal is the zero vector where the
// derivatives give none (a pole).
bool evaluateSurface(const SourceSurface& surface, double u, double v, Vec3& position,
                     Vec3& normal);
// The same for every kind, the constructed ones through the model's profile curve or base surface
// (a chain of offsets at most eight deep).
bool evaluateSurface(const SourceModel& model, const SourceSurface& surface, double u, double v,
                     Vec3& position, Vec3& normal);
// A NURBS curve of `dimension` numbers per control point at its own parameter t: the point and
// its derivative (both `dimension` numbers; the derivative may be null).
bool evaluateNurbs(const SourceNurbs& nurbs, int dimension, double t, double* point,
                   double* derivative);

}  // namespace xtorv::test

#pragma once
// Saving and restoring geometry equations inside the records of the geometry entities. Every
// equation is written as a kind literal followed by its fields; B-splines as their control points
// and knot vectors. Readers check what they read and raise SaveError::BadRecord for data that
// makes no valid equation, so a corrupt file fails its restore instead of building bad geometry.
//
// Procedural spline surfaces and intcurve data kinds are saved through their B-splines (and, for
// intcurves, their support surfaces and parameter curves): a restored spline holds exact data.
class curve;
class pcurve;
class surface;

namespace veltorv::detail {

void write_curve_equation(const curve& c);
// A new curve owned by the caller; raises on bad data.
curve* read_curve_equation();
void write_surface_equation(const surface& s);
surface* read_surface_equation();
void write_pcurve_equation(const pcurve& p);
void read_pcurve_equation(pcurve& into);

}  // namespace veltorv::detail

#pragma once
// Per-thread OCCT adaptors for the B-splines behind the kernel handles. An adaptor keeps the
// polynomial of the span it last evaluated, which makes runs of nearby evaluations several times
// faster than evaluating the B-spline afresh; as adaptors are not thread-safe, every thread keeps
// its own few, keyed by the geometry's identity (which changes with every change of the geometry).
#include <Geom2dAdaptor_Curve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>

class bs2_curve_def;
class bs3_curve_def;
class bs3_surf_def;

namespace veltorv::detail {

GeomAdaptor_Curve& adaptorFor(const bs3_curve_def& cur);
Geom2dAdaptor_Curve& adaptorFor(const bs2_curve_def& cur);
GeomAdaptor_Surface& adaptorFor(const bs3_surf_def& sur);

}  // namespace veltorv::detail

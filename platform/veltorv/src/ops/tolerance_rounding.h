#pragma once
// An edge's tolerance is set to exactly the largest distance measured between its curve and its
// parameter curves' images. Measuring that distance again, at parameters rounded differently,
// can come out a few ulps above it; comparisons against such a tolerance allow for that.
namespace veltorv::detail {

inline double withRounding(double tolerance) { return tolerance * (1.0 + 1e-9); }

}  // namespace veltorv::detail

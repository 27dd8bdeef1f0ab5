#pragma once
// The data behind a bs2_curve handle: an OCCT 2D B-spline curve with its form and samples.
#include "occt/bs_curve_def.h"

class bs2_curve_def final : public veltorv::detail::bs_curve_def<Geom2d_BSplineCurve> {
public:
  using bs_curve_def::bs_curve_def;
};

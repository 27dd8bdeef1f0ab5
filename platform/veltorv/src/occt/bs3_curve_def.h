#pragma once
// The data behind a bs3_curve handle: an OCCT B-spline curve with its form and samples.
#include "occt/bs_curve_def.h"

class bs3_curve_def final : public veltorv::detail::bs_curve_def<Geom_BSplineCurve> {
public:
  using bs_curve_def::bs_curve_def;
};

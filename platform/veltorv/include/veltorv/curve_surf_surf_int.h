#pragma once
// The intersection curve of two surfaces between two positions, steered by a help position, a
// help direction, a box, a fit tolerance and an optional chart of known points on the curve.
#include "veltorv/TORV_STD_TYPE_OBJECT.h"
#include "veltorv/VELbox.h"
#include "veltorv/VELposition.h"
#include "veltorv/VELunit_vector.h"
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class curve;
class surface;

// One point of a chart: the position, its parameters on the first and on the second surface, the
// unit tangent of the curve there and the point's parameter on the source curve. Chart arrays are
// made with the kernel's array allocation (new[] of this type) and released with delete[].
struct VELTORV_EXPORT IntersectionChartPoint : public TORV_STD_TYPE_OBJECT {
  double position[3] = {0, 0, 0};
  double uv1[2] = {0, 0};
  double uv2[2] = {0, 0};
  double tangent[3] = {0, 0, 0};
  double param = 0.0;
};

// Points known to lie on the intersection: count interior points, and at each end the kind of
// the end ('E' where the curve enters along the surfaces' normals crossed, 'X' where it exits,
// 'T' at a terminator), the end point itself and the first (last) point of the curve proper.
struct VELTORV_EXPORT IntersectionChart {
  int count = 0;
  IntersectionChartPoint* points = nullptr;
  char startKind = 'E';
  IntersectionChartPoint startEnd;
  IntersectionChartPoint firstCurve;
  char endKind = 'X';
  IntersectionChartPoint endEnd;
  IntersectionChartPoint lastCurve;
};

// What steers api_curve_surf_surf_int; each setting counts only once it is set.
class VELTORV_EXPORT curve_surf_surf_int_options {
public:
  curve_surf_surf_int_options();

  void set_help_position(const VELposition& p);
  void set_help_direction(const VELunit_vector& d);
  void set_box(const VELbox& box);
  void set_fit_tolerance(double tol);
  // The chart stays the caller's; the request only reads it.
  void set_chart(const IntersectionChart* chart);

  bool has_help_position() const { return hasHelpPosition_; }
  bool has_help_direction() const { return hasHelpDirection_; }
  bool has_box() const { return hasBox_; }
  bool has_fit_tolerance() const { return hasFitTolerance_; }
  const VELposition& help_position() const { return helpPosition_; }
  const VELunit_vector& help_direction() const { return helpDirection_; }
  const VELbox& box() const { return box_; }
  double fit_tolerance() const { return fitTolerance_; }
  const IntersectionChart* chart() const { return chart_; }

private:
  bool hasHelpPosition_ = false;
  bool hasHelpDirection_ = false;
  bool hasBox_ = false;
  bool hasFitTolerance_ = false;
  VELposition helpPosition_;
  VELunit_vector helpDirection_;
  VELbox box_;
  double fitTolerance_ = 0.0;
  const IntersectionChart* chart_ = nullptr;
};

// The pieces of the intersection of s1 and s2 (inside the options' box, or the box of the two
// positions enlarged by their distance) that run from start to end: each a curve on which both
// positions lie within VELresfit, limited to the stretch between them, running from start to
// end. Where a closed curve gives two ways round, the one through the help position (else the one
// leaving start along the help direction) is taken. When no one curve of the intersection holds
// both positions, its curves that meet end to end from the one holding start to the one holding
// end are joined into one intcurve on both surfaces (the way round chosen as for closed curves). curves (count entries, new[] of pointers,
// each curve new) belong to the caller; tol receives the fit tolerance of the curves. The chart
// is read only to check it (its point count and array agree); the intersection is computed from
// the surfaces. Runs in an API block: an intersection the kernel cannot compute fails with its
// error; no piece gives count 0 and success.
VELTORV_EXPORT outcome api_curve_surf_surf_int(const surface& s1, const surface& s2,
                                               const VELposition& start, const VELposition& end,
                                               int& count, curve**& curves, double& tol,
                                               const curve_surf_surf_int_options* options = nullptr,
                                               const void* unused = nullptr);

#pragma once
// The framework's kinds of 3D and parameter curves, as curves answer GetQIROCurveType.
struct QIROCurveType {
  enum Enum : int {
    Unknown = 0,  // none of the kinds below: read it through its B-spline approximation
    Line = 1,
    Ellipse = 2,  // an ellipse that is not a circle
    Circle = 3,
    BSpline = 4,
  };
};

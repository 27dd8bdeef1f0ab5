#pragma once
// The framework's kinds of surfaces, as surfaces answer GetGkSurfaceType3. Number 5 is kept free
// by the framework and never answered.
struct Gk_SurfaceType3 {
  enum Enum : int {
    Unknown = 0,  // none of the kinds below: read it through its B-spline approximation
    Plane = 1,
    Cylinder = 2,
    Cone = 3,
    Sphere = 4,
    Torus = 6,
    Spun = 7,
    Offset = 8,
    Swept = 9,
    BSpline = 10,
  };
};

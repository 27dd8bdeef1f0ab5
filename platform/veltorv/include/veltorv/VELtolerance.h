#pragma once
// The kernel's fixed tolerances, read by name everywhere.

// Two positions closer than this are the same point (model units).
inline constexpr double VELresabs = 1e-6;
// Two directions whose difference is below this are the same; also the parameter tolerance
// of interval and box containment.
inline constexpr double VELresnor = 1e-10;
// The default fitting tolerance of approximated geometry (model units).
inline constexpr double VELresfit = 1e-3;
// Below this a relative difference is rounding noise.
inline constexpr double VELresmch = 1e-11;

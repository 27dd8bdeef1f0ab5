#pragma once
// Intersection of two surface equations: the curves where they meet inside a box.
#include "veltorv/VELbox.h"
#include "veltorv/VELinterval.h"
#include "veltorv/VELposition.h"
#include "veltorv/bs2_curve.h"
#include "veltorv/veltorv_export.h"

class curve;
class surface;

// One intersection curve, a node of a singly linked list. The curve runs over range (inside the
// box the intersection was asked for); pcur1 and pcur2 are its parameter curves on the first
// and second surface, in the curve's own parameter, each within the fit tolerance asked for.
// Everything is owned by the node; delete_surf_surf_ints frees a whole list.
class VELTORV_EXPORT surf_surf_int {
public:
  surf_surf_int() = default;
  surf_surf_int(const surf_surf_int&) = delete;
  surf_surf_int& operator=(const surf_surf_int&) = delete;
  ~surf_surf_int();

  curve* cur = nullptr;
  bs2_curve pcur1 = nullptr;
  bs2_curve pcur2 = nullptr;
  VELinterval range;
  surf_surf_int* next = nullptr;
};

// The curves along which sf1 and sf2 meet inside box, for every pair of surface kinds. A straight
// line comes back as a straight, a circle or ellipse as an ellipse (closed curves whole, lines
// limited to the box), anything else as an intcurve over a B-spline carrying both surfaces and
// both parameter curves (int_int_cur). The curves lie on both surfaces within fitol (VELresfit
// when not positive). Surfaces that only touch, coincide, or do not meet in the box give null.
// help, completeness and the arguments after it are accepted for callers that pass the kernel's
// usual (no help point, 6, 0, 0.0, 0.0, 0) and are not used. A box that is empty or not finite
// raises ApiError::BadArgument (sys_error); a surface pair the intersector cannot handle raises
// ApiError::NotImplemented.
VELTORV_EXPORT surf_surf_int* d3_sf_sf_int(const surface& sf1, const surface& sf2, const VELbox& box,
                                           double fitol, const VELposition* help = nullptr,
                                           int completeness = 6, int unused1 = 0, double unused2 = 0.0,
                                           double unused3 = 0.0, int unused4 = 0);

// Frees the list and sets it to null.
VELTORV_EXPORT void delete_surf_surf_ints(surf_surf_int*& list);

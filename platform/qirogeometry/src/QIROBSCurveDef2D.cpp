/*
 * Wraps a 2D B-spline definition as curve data, without validating it.
 */
#include "qirogeometry/QIROBSCurveDef2D.h"

QIROBSCurveDef2D::QIROBSCurveDef2D(const QIROBSplineDef2D& bspline) : bspline_(bspline) {}

/*
 * Wraps a 3D B-spline definition as curve data, without validating it.
 */
#include "qirogeometry/QIROBSCurveDef3D.h"

QIROBSCurveDef3D::QIROBSCurveDef3D(const QIROBSplineDef3D& bspline) : bspline_(bspline) {}

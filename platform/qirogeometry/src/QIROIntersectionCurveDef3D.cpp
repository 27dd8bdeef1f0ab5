/*
 * Bundles two surfaces with a B-spline approximation of their intersection, stored as given
 * without checking that they agree.
 */
#include "qirogeometry/QIROIntersectionCurveDef3D.h"

QIROIntersectionCurveDef3D::QIROIntersectionCurveDef3D(const Gk_Surface3Handle& first,
                                                       const Gk_Surface3Handle& second,
                                                       const QIROBSplineDef3D& approximation)
    : first_(first), second_(second), approximation_(approximation) {}

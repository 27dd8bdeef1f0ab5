/*
 * Pairs a curve in parameter space with the surface it lies on.
 */
#include "qirogeometry/QIROSPCurveDef3D.h"

QIROSPCurveDef3D::QIROSPCurveDef3D(const QIROCurve2DHandle& parameterCurve,
                                   const Gk_Surface3Handle& surface)
    : parameterCurve_(parameterCurve), surface_(surface) {}

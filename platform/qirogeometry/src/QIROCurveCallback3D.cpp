/*
 * Receives the definition that a 3D curve hands out in traverse. A line calls the overload for its
 * own definition, while a curve without its own traverse ends in doDefaultCallback. The receivers
 * are empty, so a definition that a subclass does not handle is dropped silently.
 */
#include "qirogeometry/QIROCurveCallback3D.h"

#include "qirobase/Gk_Def.h"

QIROCurveCallback3D::QIROCurveCallback3D() : tolerance_(QIROResabs) {}

QIROCurveCallback3D::QIROCurveCallback3D(const Gk_Domain& domain, double tolerance,
                                         const QIROMorph3D& morph)
    : domain_(domain), tolerance_(tolerance), morph_(morph) {}

QIROCurveCallback3D::~QIROCurveCallback3D() = default;

void QIROCurveCallback3D::doCallback(const QIROSPCurveDef3D&) {}

void QIROCurveCallback3D::doCallback(const QIROIntersectionCurveDef3D&) {}

void QIROCurveCallback3D::doCallback(const QIROBSCurveDef3D&) {}

void QIROCurveCallback3D::doCallback(const QIROEllipseDef3D&) {}

void QIROCurveCallback3D::doCallback(const QIROLineDef3D&) {}

void QIROCurveCallback3D::doDefaultCallback(const QIROBaseCurve3D*) {}

/*
 * Holds the domain and tolerance for a 2D curve traversal and gives empty receivers, so a subclass
 * overrides the ones it needs.
 */
#include "qirogeometry/QIROCurveCallback2D.h"

#include "qirobase/Gk_Def.h"

QIROCurveCallback2D::QIROCurveCallback2D() : tolerance_(QIROResabs) {}

QIROCurveCallback2D::QIROCurveCallback2D(const Gk_Domain& domain, double tolerance)
    : domain_(domain), tolerance_(tolerance) {}

QIROCurveCallback2D::~QIROCurveCallback2D() = default;

void QIROCurveCallback2D::doCallback(const QIROBSCurveDef2D&) {}

void QIROCurveCallback2D::doDefaultCallback(const QIROBaseCurve2D*) {}

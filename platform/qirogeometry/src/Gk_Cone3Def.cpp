/*
 * Keeps the base ellipse, sine, cosine, scale and cylinder flag without cross-checking them.
 */
#include "qirogeometry/Gk_Cone3Def.h"

Gk_Cone3Def::Gk_Cone3Def(const QIROEllipseDef3D& base, double sine, double cosine, double uScale,
                         bool isCylinder)
    : base_(base), sine_(sine), cosine_(cosine), uScale_(uScale), cylinder_(isCylinder) {}

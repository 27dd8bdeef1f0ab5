/*
 * Ties a point in space to a start and end parameter position.
 */
#include "qirogeometry/Gk_SurfacePole.h"

Gk_SurfacePole::Gk_SurfacePole(const QIROPoint3D& point, const QIROPoint2D& start,
                               const QIROPoint2D& end)
    : point_(point), start_(start), end_(end) {}

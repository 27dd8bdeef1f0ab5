#pragma once
// How a B-spline's parameter range closes, as a geometry exporter reports it with NURBS data:
// Closed means the ends meet, Periodic that the curve or direction is periodic.
enum QIROParamClosureType : int {
  QIROParamClosureTypeUnknown = 0,
  QIROParamClosureTypeOpen = 1,
  QIROParamClosureTypeClosed = 2,
  QIROParamClosureTypePeriodic = 3,
};

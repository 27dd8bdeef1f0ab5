#pragma once
// The curve kinds a geometry exporter answers for 3D curves (GetCurveType).
enum QIRO3DCurveType : int {
  QIRO3DCurveTypeUnknown = 0,
  QIRO3DCurveTypeLine = 1,
  QIRO3DCurveTypeCircle = 2,
  QIRO3DCurveTypeEllipse = 3,
  QIRO3DCurveTypeBSpline = 4,
  QIRO3DCurveTypeIntersection = 5,
};

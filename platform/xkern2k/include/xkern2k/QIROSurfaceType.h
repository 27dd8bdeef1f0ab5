#pragma once
// The surface kinds a geometry exporter answers (GetSurfaceType); parameter curves are always
// 2D B-splines (GetPCurveType 1). A kind that is not answered stays 0.
enum QIROSurfaceType : int {
  QIROSurfaceTypeUnknown = 0,
  QIROSurfaceTypePlane = 1,
  QIROSurfaceTypeCylinder = 2,
  QIROSurfaceTypeCone = 3,
  QIROSurfaceTypeSphere = 4,
  QIROSurfaceTypeTorus = 5,
  QIROSurfaceTypeBSpline = 6,
  QIROSurfaceTypeRevolved = 7,
  QIROSurfaceTypeExtruded = 8,
  QIROSurfaceTypeOffset = 9,
  QIROSurfaceTypeBlend = 10,
};

// Parameter curves: the one kind.
constexpr int QIROPCurveTypeBSpline = 1;

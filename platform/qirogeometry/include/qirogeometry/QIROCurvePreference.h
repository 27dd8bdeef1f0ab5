#pragma once
// Which curves of a face's loops a consumer should trust first.
enum QIROCurvePreference : int {
  QIROCurvePreferenceNone = 0,
  QIROCurvePreferencePCurve = 1,   // the parameter curves
  QIROCurvePreference3DCurve = 2,  // the 3D curves of the edges
};

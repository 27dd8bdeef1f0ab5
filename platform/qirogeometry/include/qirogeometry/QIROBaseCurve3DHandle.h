#pragma once
// A handle to a framework 3D curve.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/QIROBaseCurve3D.h"

class QIROBaseCurve3DHandle : public QIROHandle<QIROBaseCurve3D> {
public:
  using QIROHandle<QIROBaseCurve3D>::QIROHandle;
};

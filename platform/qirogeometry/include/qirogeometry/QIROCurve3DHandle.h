#pragma once
// A handle to a framework 3D curve object.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/QIROCurve3D.h"

class QIROCurve3DHandle : public QIROHandle<QIROCurve3D> {
public:
  using QIROHandle<QIROCurve3D>::QIROHandle;
};

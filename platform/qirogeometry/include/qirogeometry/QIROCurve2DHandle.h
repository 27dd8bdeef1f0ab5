#pragma once
// A handle to a framework parameter-curve object.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/QIROCurve2D.h"

class QIROCurve2DHandle : public QIROHandle<QIROCurve2D> {
public:
  using QIROHandle<QIROCurve2D>::QIROHandle;
};

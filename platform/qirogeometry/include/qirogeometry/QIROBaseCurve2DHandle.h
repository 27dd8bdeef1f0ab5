#pragma once
// A handle to a framework parameter curve.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/QIROBaseCurve2D.h"

class QIROBaseCurve2DHandle : public QIROHandle<QIROBaseCurve2D> {
public:
  using QIROHandle<QIROBaseCurve2D>::QIROHandle;
};

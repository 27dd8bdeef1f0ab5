#pragma once
// A handle to a reference-counted framework 3D point.
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROPoint3D.h"

class QIROPoint3DHandle : public QIROHandle<QIROPoint3D> {
public:
  using QIROHandle<QIROPoint3D>::QIROHandle;
};

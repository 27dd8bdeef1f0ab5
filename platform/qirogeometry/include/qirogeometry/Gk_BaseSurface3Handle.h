#pragma once
// A handle to a framework surface.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/Gk_BaseSurface3.h"

class Gk_BaseSurface3Handle : public QIROHandle<Gk_BaseSurface3> {
public:
  using QIROHandle<Gk_BaseSurface3>::QIROHandle;
};

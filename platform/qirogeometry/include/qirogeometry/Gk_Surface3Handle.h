#pragma once
// A handle to a framework surface object.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/Gk_Surface3.h"

class Gk_Surface3Handle : public QIROHandle<Gk_Surface3> {
public:
  using QIROHandle<Gk_Surface3>::QIROHandle;
};

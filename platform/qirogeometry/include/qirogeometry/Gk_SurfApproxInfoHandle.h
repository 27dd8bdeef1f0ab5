#pragma once
// A handle to the record of a surface approximation.
#include "qirobase/QIROHandle.h"
#include "qirogeometry/Gk_SurfApproxInfo.h"

class Gk_SurfApproxInfoHandle : public QIROHandle<Gk_SurfApproxInfo> {
public:
  using QIROHandle<Gk_SurfApproxInfo>::QIROHandle;
};

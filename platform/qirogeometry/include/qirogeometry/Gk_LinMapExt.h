#pragma once
// One part of a bilinear parameter map: a linear map and the parameter it reads, u (true) or v
// (false). A plain value.
#include "qirogeometry/Gk_LinMap.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT Gk_LinMapExt {
public:
  // The identity map reading u.
  Gk_LinMapExt() = default;
  // The identity map reading u (true) or v (false).
  explicit Gk_LinMapExt(bool readsU);
  Gk_LinMapExt(const Gk_LinMap& map, bool readsU);

  // The linear map of this part.
  const Gk_LinMap& getUMap() const { return map_; }
  bool readsU() const { return readsU_; }

private:
  Gk_LinMap map_;
  bool readsU_ = true;
};

#pragma once
// The point of a parameter curve and its derivatives at one parameter: entry 0 is the point,
// entry k the k-th derivative. Made with the number of entries the caller wants filled.
#include <vector>

#include "qirobase/QIROPoint2D.h"
#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROCurveDerivatives2D {
public:
  // `size` entries, all zero; a negative size gives none.
  explicit QIROCurveDerivatives2D(int size);

  int size() const { return static_cast<int>(entries_.size()); }
  // The number of derivatives the holder asks for: size() - 1, at least 0.
  int order() const { return size() > 0 ? size() - 1 : 0; }
  // An index outside 0 .. size() - 1 is reported as an assertion and answers a scratch entry.
  QIROPoint2D& operator[](int i);
  const QIROPoint2D& operator[](int i) const;

private:
  std::vector<QIROPoint2D> entries_;
};

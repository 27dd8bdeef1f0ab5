#pragma once
// A framework axis-aligned 2D box (typically in surface parameters) with a tolerance.
#include "qirobase/QIROBox.h"
#include "qirobase/QIROPoint2D.h"
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROBox2D : public QIROBox {
public:
  QIROBox2D() = default;  // the degenerate box at the origin, tolerance 0
  // As Set; when Set refuses the arguments the box is the default one.
  QIROBox2D(const QIROPoint2D& low, const QIROPoint2D& high, double tolerance = 0.0);

  // The box spanned by two opposite corners, given in any order. 0x100000b, with the box
  // unchanged, for a non-finite coordinate or a negative or non-finite tolerance; else 0.
  VELIResult Set(const QIROPoint2D& low, const QIROPoint2D& high, double tolerance = 0.0);

  const QIROPoint2D& low() const { return low_; }
  const QIROPoint2D& high() const { return high_; }

private:
  QIROPoint2D low_;
  QIROPoint2D high_;
};

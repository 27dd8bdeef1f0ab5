#pragma once
// A framework axis-aligned 3D box with a tolerance.
#include "qirobase/QIROBox.h"
#include "qirobase/QIROPoint3D.h"
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROBox3D : public QIROBox {
public:
  QIROBox3D() = default;  // the degenerate box at the origin, tolerance 0
  // As Set; when Set refuses the arguments the box is the default one.
  QIROBox3D(const QIROPoint3D& low, const QIROPoint3D& high, double tolerance);

  // The box spanned by two opposite corners, given in any order (each coordinate is sorted, so
  // corners moved by a transform still make the right box). 0x100000b, with the box unchanged,
  // for a non-finite coordinate or a negative or non-finite tolerance; else 0.
  VELIResult Set(const QIROPoint3D& low, const QIROPoint3D& high, double tolerance);
  // Grows the box to contain `point`. 0x100000b, with the box unchanged, for a non-finite point.
  VELIResult ExtendTo(const QIROPoint3D& point);

  const QIROPoint3D& low() const { return low_; }
  const QIROPoint3D& high() const { return high_; }

private:
  QIROPoint3D low_;
  QIROPoint3D high_;
};

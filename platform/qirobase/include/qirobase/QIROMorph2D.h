#pragma once
// A framework 2D transform of parameter space; the connector only passes it on.
#include "qirobase/QIROMorph.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROMorph2D : public QIROMorph {
public:
  QIROMorph2D();  // the identity
  explicit QIROMorph2D(double scale);  // a uniform scale about the origin
};

#pragma once
// A handle to an identifier cast; an empty handle means "no cast".
#include "qirobase/QIROHandle.h"
#include "qiroovrel/QIROIdentifierCast.h"

class QIROIdentifierCastHandle : public QIROHandle<QIROIdentifierCast> {
public:
  using QIROHandle<QIROIdentifierCast>::QIROHandle;
};

#pragma once
// The value side of the framework's registries: a reference-counted item that a registry stores
// under a key, held through QIROItemHandle. What an item holds is the deriving class's business;
// the base holds nothing.
#include "qirobase/QIROHandle.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROItem : public QIROReferenceCount {
public:
  QIROItem() = default;
  ~QIROItem() override;
};

// Holding an item raises its count; the last handle let go deletes it.
class QIROBASE_EXPORT QIROItemHandle : public QIROHandle<QIROItem> {
public:
  QIROItemHandle() = default;
  explicit QIROItemHandle(QIROItem* item) : QIROHandle<QIROItem>(item) {}
};

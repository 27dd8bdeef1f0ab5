#pragma once
// An ordered list of representation types, such as the types a conversion translates.
#include "qirobase/QIRODynamicArray.h"
#include "qiroovrel/QIRORepType.h"

class QIRORepTypes : public QIRODynamicArray<QIRORepType> {
public:
  bool Contains(const QIRORepType& type) const {
    for (const QIRORepType& t : *this) {
      if (t == type) return true;
    }
    return false;
  }
};

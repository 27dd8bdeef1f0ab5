/*
 * Holds one process-wide read unit in an atomic; it starts as QIROUnitNone and the last store
 * wins.
 */
#include "qirobase/QIROUnitValue.h"

#include <atomic>

namespace {
std::atomic<int> gReadUnit{QIROUnitNone};
}  // namespace

void QIROUnitValue::SetReadUnit(QIROUnit unit) { gReadUnit.store(unit); }

QIROUnit QIROUnitValue::GetReadUnit() { return static_cast<QIROUnit>(gReadUnit.load()); }

#include "xkern2k/Gk_ImportContext.h"

#include <cmath>

#include "qirobase/Gk_Unit.h"
#include "qiroovrel/QIRODocument.h"

Gk_ImportContext::Gk_ImportContext(QIRODocument* target, QIRODocument* source)
    : target_(target), source_(source) {
  if (target == nullptr || source == nullptr) return;
  QIROUnit sourceUnit = QIROUnitNone;
  QIROUnit targetUnit = QIROUnitNone;
  if (source->GetLengthUnit(sourceUnit) != QIROResult::Ok) return;
  if (target->GetLengthUnit(targetUnit) != QIROResult::Ok) return;
  const double f = GetGkUnitFromQIROUnit(targetUnit).mapTo(GetGkUnitFromQIROUnit(sourceUnit));
  // Units without a length map to the default unit; a factor that is not a positive number
  // would make a transform that destroys the geometry, so the identity stays.
  if (!std::isfinite(f) || !(f > 0.0)) return;
  morph_ = QIROMorph3D(1.0 / f);
}

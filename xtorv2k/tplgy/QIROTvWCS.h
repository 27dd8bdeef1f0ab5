#pragma once
// QIROTvWCS: the document-feature view of a kernel working coordinate system (WCS): its placement
// as a framework transform and whether it is the active one. Like a tag, a QIROTvWCS pointer is the
// kernel WCS pointer itself: no data, no base, no virtual operations, owning nothing.
#include "qirobase/VELIResult.h"
#include "xtorv2k/xtorv2k_export.h"

class ENTITY;
class QIROMorph3D;

class XTORV2K_EXPORT QIROTvWCS {
public:
  // The system's to-model transform: 0, or 0x1000001 with out untouched for a null view (or a
  // pointer that names no live WCS).
  VELIResult GetMorph(QIROMorph3D& out) const;
  // Marks the system active or not, in a kernel API block: 0, or 0x1000001 when the block fails
  // or the flag cannot be set (whatever the kernel rolled back stays rolled back).
  VELIResult SetActiveState(bool active);
  // False unless the system carries the active flag set; always 0.
  VELIResult GetActiveState(bool& active) const;

protected:
  QIROTvWCS() {}
  QIROTvWCS(const QIROTvWCS&) {}
  QIROTvWCS& operator=(const QIROTvWCS&) { return *this; }
  ~QIROTvWCS() {}
  ENTITY* getDef() const;
};

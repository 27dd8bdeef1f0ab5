#pragma once
// What every creator and control of one import shares: the target and source documents and the
// transform that turns source lengths into target lengths. Both documents are borrowed. A plain
// value, made per import.
#include "qirobase/QIROMorph3D.h"
#include "xkern2k/xkern2k_export.h"

class QIRODocument;

class XKERN2K_EXPORT Gk_ImportContext {
public:
  // The morph is the identity unless both documents are given and both answer their length
  // unit (source first, then target): then it is the uniform scale 1 / f, f being the number
  // of source units in one target unit.
  Gk_ImportContext(QIRODocument* target, QIRODocument* source);

  QIRODocument* GetTargetDocument() const { return target_; }
  QIRODocument* GetSourceDocument() const { return source_; }
  const QIROMorph3D& GetMorph() const { return morph_; }
  double GetScaleFactor() const { return morph_.scaleFactor(); }

private:
  QIRODocument* target_;
  QIRODocument* source_;
  QIROMorph3D morph_;
};

#pragma once
// The base from which connectors derive their B-rep exporters: the B-rep queries plus copying of
// entities and the exporter's statement about the orientations it supplies. The base copies
// nothing (0x1000005) and does not claim to supply correct orientations.
#include "qirobase/VELIResult.h"
#include "xkern2k/QIROBRepExporter.h"
#include "xkern2k/xkern2k_export.h"

class XKERN2K_EXPORT QIRODefaultBRepExporter : public QIROBRepExporter {
public:
  ~QIRODefaultBRepExporter() override;

  QIRORepType GetType() const override;  // "BRep"

  // A copy of the entity an identifier names, named in `copy`.
  virtual VELIResult Copy(const QIROIdentifier& entity, QIROIdentifier& copy);
  // A copy of a native entity.
  virtual VELIResult Copy(void* entity, void*& copy);
  // True when every face the exporter hands out is oriented as its shell needs.
  virtual bool IsSupplyingCorrectOrientations() const;

protected:
  explicit QIRODefaultBRepExporter(QIRODocument* document);
};

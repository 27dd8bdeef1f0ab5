#pragma once
// The base of the representations that build B-rep content in a document from a source B-rep
// exporter.
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "xkern2k/xkern2k_export.h"

class XKERN2K_EXPORT QIROBRepImporter : public QIROImportRepresentation {
public:
  ~QIROBRepImporter() override;

  QIRORepType GetType() const override;  // "BRep"

protected:
  explicit QIROBRepImporter(QIRODocument* document);
};

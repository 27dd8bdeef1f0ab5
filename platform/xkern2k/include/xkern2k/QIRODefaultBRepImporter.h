#pragma once
// The base from which connectors derive their B-rep importers: the import entry (Import, from
// the importer base) plus the operations through which the framework's own import paths hand
// bodies to the importer. The base keeps no bodies: AddBody answers false and every path
// answers 0x1000005 (not supported); connectors run their own dispatch from Import.
#include "qirobase/VELIResult.h"
#include "xkern2k/QIROBRepImporter.h"
#include "xkern2k/xkern2k_export.h"

class QIROBRepExporter;
class QIROIdentifier;

class XKERN2K_EXPORT QIRODefaultBRepImporter : public QIROBRepImporter {
public:
  ~QIRODefaultBRepImporter() override;

  // Takes a native body into the importer's document; true when it was taken.
  virtual bool AddBody(void* body);
  // Adds a copied native body to the layer with that number.
  virtual VELIResult AddCopiedBodyToLayer(void* body, int layer);
  // The framework's paths for one source body.
  virtual VELIResult ImportSolid(QIROBRepExporter* source, const QIROIdentifier& body);
  virtual VELIResult ImportTopology(QIROBRepExporter* source, const QIROIdentifier& body);
  virtual VELIResult ImportTrim(QIROBRepExporter* source, const QIROIdentifier& body);
  virtual VELIResult ImportWire(QIROBRepExporter* source, const QIROIdentifier& body);
  virtual VELIResult ImportTopologyAsTrim(QIROBRepExporter* source, const QIROIdentifier& body);
  virtual VELIResult ImportTopologyAsWire(QIROBRepExporter* source, const QIROIdentifier& body);
  virtual VELIResult ImportProperly(QIROBRepExporter* source, const QIROIdentifier& body);

protected:
  explicit QIRODefaultBRepImporter(QIRODocument* document);
};

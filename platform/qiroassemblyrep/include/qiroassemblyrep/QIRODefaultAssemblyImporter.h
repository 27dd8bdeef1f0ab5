#pragma once
// The base from which connectors derive their assembly importers: what a part definition is
// translated into (representations, document type, save format and path), the scale between
// the documents, and the unit of a nested translation's target. The base answers the
// representations with "BRep" and everything else with 0x1000005 (not supported).
#include "qiroassemblyrep/QIROAssemblyImporter.h"
#include "qiroassemblyrep/qiroassemblyrep_export.h"
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"

class QIRORepTypes;
class VELIDocument;

class QIROASSEMBLYREP_EXPORT QIRODefaultAssemblyImporter : public QIROAssemblyImporter {
public:
  ~QIRODefaultAssemblyImporter() override;

  virtual VELIResult GetPartPreferredRepresentation(QIRORepType& type);
  // Adds the representations a part definition is translated with: 0.
  virtual VELIResult GetPartRepresentations(QIRODocument& document, QIRORepTypes& types);
  virtual VELIResult GetPartImportDocumentType(QIROString& type);
  virtual VELIResult GetPartImportDocumentSaveFormatType(QIROString& format);
  virtual VELIResult GetPartSavePath(QIROString& path);
  virtual VELIResult Scale(double& scale);
  // Gives a nested translation's target document the unit of this importer's document: 0;
  // 0x100000b without a document to change, 0x1000002 while this importer's document has no unit.
  virtual VELIResult UpdateUnitOf(VELIDocument* document);

protected:
  explicit QIRODefaultAssemblyImporter(QIRODocument* document);
};

#pragma once
// Base of the importers of document features: the framework hands them the document-feature
// exporter of the source (QIRODocumentFeatureExporter), calls Import and then PostProcess.
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIRODocumentFeatureImporter : public QIROImportRepresentation {
public:
  ~QIRODocumentFeatureImporter() override;

  QIRORepType GetType() const override;  // "DocumentFeature"

protected:
  explicit QIRODocumentFeatureImporter(QIRODocument* document);
};

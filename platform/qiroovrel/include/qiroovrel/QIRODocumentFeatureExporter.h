#pragma once
// Base of the exporters of document features: working coordinate systems, selection sets,
// layer filters, layers and associative groups. The framework type constants below are the
// types that identifiers of document features carry; other exporters use them too (the B-rep
// exporter declares the members of associative groups with them).
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIRORepType.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIRODocumentFeatureExporter : public QIROExportRepresentation {
public:
  enum DocumentFeatureType : int {
    QIRODocumentFeatureTypeWorkingCoordinateSystem = 31,
    QIRODocumentFeatureTypeSelectionSet = 32,
    QIRODocumentFeatureTypeLayerFilter = 33,
    QIRODocumentFeatureTypeLayer = 34,
    QIRODocumentFeatureTypeAssociativeGroup = 35,
  };

  ~QIRODocumentFeatureExporter() override;

  QIRORepType GetType() const override;  // "DocumentFeature"

protected:
  explicit QIRODocumentFeatureExporter(QIRODocument* document);
};

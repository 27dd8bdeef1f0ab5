#pragma once
// Base of the representations that read content out of a document for the framework (B-rep,
// geometry, document-feature and assembly exporters). The framework sets their options,
// lets them pre-process the document, walks them, and lets them post-process.
#include "qirobase/QIROOptions.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRORepresentation.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROAttributeExporter;

class QIROOVREL_EXPORT QIROExportRepresentation : public QIRORepresentation {
public:
  ~QIROExportRepresentation() override;

  bool IsExporter() const override;

  // Adds the options the exporter needs, with their defaults, to `options`; the base needs
  // none: 0.
  virtual VELIResult GetRequiredOptions(QIROOptions& options);
  // The exporter's attribute exporter; the base has none: 0x1000002 with `exporter` null.
  virtual VELIResult GetAttributeExporter(QIROAttributeExporter*& exporter);
  // Preparation before the walk and clean-up after it; the base does nothing: 0.
  virtual VELIResult DoPreProcess();
  virtual VELIResult DoPostProcess();

protected:
  explicit QIROExportRepresentation(QIRODocument* document);
};

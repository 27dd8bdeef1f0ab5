#pragma once
// Base of the representations that write content into a document (B-rep, assembly and
// document-feature importers). The framework sets their options, lets them set the options of
// their source exporter, calls Import with the source, then PostProcess, and reads the summary.
#include <memory>

#include "qirobase/QIROOptions.h"
#include "qirobase/QIROUnit.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRORepresentation.h"
#include "qiroovrel/qiroovrel_export.h"

class QIRODefaultImporterSummary;
class QIROExportRepresentation;
class QIROIdentifier;
class QIROIdentifiers;

class QIROOVREL_EXPORT QIROImportRepresentation : public QIRORepresentation {
public:
  ~QIROImportRepresentation() override;

  bool IsExporter() const override;

  // Declares the importer's links to the document's linker; the base declares none: 0.
  virtual VELIResult DeclareLinks();
  // Appends to `created` what the document's linker links to `source`: 0 when something was
  // found, else 0x1000002 (also without a document or a linker).
  virtual VELIResult GetEntitiesCreatedFrom(const QIROIdentifier& source, QIROIdentifiers& created);
  // Reacts to the options once they are all set; the base does nothing: 0.
  virtual VELIResult ProcessOptions();
  // The importer's summary: 0 with it; 0x1000002 with `summary` null before
  // InitializeQIROImporterSummary made one.
  virtual VELIResult GetSummary(QIRODefaultImporterSummary*& summary);
  // Takes the translation's required options (each exporter's defaults, overridden by what the
  // user set) as options of the importer, through SetOption: 0.
  virtual VELIResult SetRequiredOptions(const QIROOptions& options);
  // Lets the importer set options on its source exporter; the base sets none: 0, or 0x1000001
  // for a null source.
  virtual VELIResult SetExporterOptions(QIROExportRepresentation* source);
  // Writes the source's content into the document.
  virtual VELIResult Import(QIROExportRepresentation* source) = 0;
  // Gives the document the length unit of the import: 0; 0x1000001 without a document.
  virtual VELIResult SetUnit(QIROUnit unit);
  // Finishes the imported content; the base does nothing: 0.
  virtual VELIResult PostProcess();

  // Makes an empty summary unless there is one: 0.
  VELIResult InitializeQIROImporterSummary();

protected:
  explicit QIROImportRepresentation(QIRODocument* document);

private:
  std::unique_ptr<QIRODefaultImporterSummary> summary_;
};

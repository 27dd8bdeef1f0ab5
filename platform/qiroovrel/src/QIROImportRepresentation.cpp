/*
 * Supplies the default steps of an importer: required options go one by one through SetOption, the
 * exporter is only checked for null, and post-processing succeeds without work. Questions about
 * created entities are answered from the document's linker.
 */
#include "qiroovrel/QIROImportRepresentation.h"

#include "qirobase/QIROOption.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIROIdentifiers.h"
#include "qiroovrel/QIRORepLinker.h"

QIROImportRepresentation::QIROImportRepresentation(QIRODocument* document)
    : QIRORepresentation(document) {}

QIROImportRepresentation::~QIROImportRepresentation() = default;

bool QIROImportRepresentation::IsExporter() const {
  return false;
}

VELIResult QIROImportRepresentation::DeclareLinks() {
  return QIROResult::Ok;
}

VELIResult QIROImportRepresentation::GetEntitiesCreatedFrom(const QIROIdentifier& source,
                                                            QIROIdentifiers& created) {
  QIRODocument* document = GetDocument();
  if (document == nullptr) return QIROResult::NotFound;
  QIRORepLinker* linker = nullptr;
  // Passing false keeps a mere query from creating a linker; a document without one has no links
  // to search.
  if (document->GetRepLinker(linker, false) != QIROResult::Ok || linker == nullptr) {
    return QIROResult::NotFound;
  }
  return linker->lookup(source, created);
}

VELIResult QIROImportRepresentation::ProcessOptions() {
  return QIROResult::Ok;
}

VELIResult QIROImportRepresentation::GetSummary(QIRODefaultImporterSummary*& summary) {
  // Null until InitializeQIROImporterSummary has run. The importer keeps ownership, so the pointer
  // must not be deleted or outlive it.
  summary = summary_.get();
  return summary != nullptr ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::NotFound);
}

VELIResult QIROImportRepresentation::SetRequiredOptions(const QIROOptions& options) {
  options.InitEnumeration();
  while (const QIROOption* option = options.GetNext()) {
    QIROString name;
    QIROValue value;
    if (option->GetName(name) != QIROResult::Ok) continue;
    option->GetValue(value);
    // Goes through SetOption and not straight into the list, so the values are also published for
    // a document with a type, and replace those the importer set earlier.
    SetOption(name, value);
  }
  return QIROResult::Ok;
}

VELIResult QIROImportRepresentation::SetExporterOptions(QIROExportRepresentation* source) {
  return source != nullptr ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::Failure);
}

VELIResult QIROImportRepresentation::SetUnit(QIROUnit unit) {
  QIRODocument* document = GetDocument();
  if (document == nullptr) return QIROResult::Failure;
  // The unit is stored in the document, not in the importer, so it remains after the importer is
  // released.
  document->SetLengthUnit(unit);
  return QIROResult::Ok;
}

VELIResult QIROImportRepresentation::PostProcess() {
  return QIROResult::Ok;
}

VELIResult QIROImportRepresentation::InitializeQIROImporterSummary() {
  // A repeated call keeps the existing summary with its items and the pointers already handed out.
  if (!summary_) summary_ = std::make_unique<QIRODefaultImporterSummary>();
  return QIROResult::Ok;
}

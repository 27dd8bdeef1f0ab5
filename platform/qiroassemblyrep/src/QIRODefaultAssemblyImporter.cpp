/*
 * Provides the defaults a connector starts from: parts travel as BRep, and document type, save
 * format, save path and scale stay unanswered until overridden. Those four leave their output
 * arguments untouched, so callers must check the result. UpdateUnitOf works on the target of a
 * nested translation and reads the unit from this importer's own document.
 */
#include "qiroassemblyrep/QIRODefaultAssemblyImporter.h"

#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRORepTypes.h"
#include "qiroovrel/VELIDocument.h"

QIRODefaultAssemblyImporter::QIRODefaultAssemblyImporter(QIRODocument* document)
    : QIROAssemblyImporter(document) {}

QIRODefaultAssemblyImporter::~QIRODefaultAssemblyImporter() = default;

VELIResult QIRODefaultAssemblyImporter::GetPartPreferredRepresentation(QIRORepType& type) {
  type = QIRORepTypeBRep;
  return QIROResult::Ok;
}

VELIResult QIRODefaultAssemblyImporter::GetPartRepresentations(QIRODocument&, QIRORepTypes& types) {
  // The check keeps a list that already holds BRep free of a duplicate, so repeated calls add it
  // once.
  if (!types.Contains(QIRORepTypeBRep)) types.append(QIRORepTypeBRep);
  return QIROResult::Ok;
}

VELIResult QIRODefaultAssemblyImporter::GetPartImportDocumentType(QIROString&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultAssemblyImporter::GetPartImportDocumentSaveFormatType(QIROString&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultAssemblyImporter::GetPartSavePath(QIROString&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultAssemblyImporter::Scale(double&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultAssemblyImporter::UpdateUnitOf(VELIDocument* document) {
  if (document == nullptr || document->GetQIRODocument() == nullptr) {
    return QIROResult::InvalidArgument;
  }
  const QIRODocument* own = GetDocument();
  QIROUnit unit = QIROUnitNone;
  // The unit is read before the target is touched, so the target keeps its unit on failure; any
  // failure of GetLengthUnit is reported as NotFound.
  if (own == nullptr || own->GetLengthUnit(unit) != QIROResult::Ok) return QIROResult::NotFound;
  document->GetQIRODocument()->SetLengthUnit(unit);
  return QIROResult::Ok;
}

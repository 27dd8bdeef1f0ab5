/*
 * Supplies the fallback answers for the structure queries and the handling of the documents that
 * definitions are loaded into. A derived exporter overrides the queries its source can answer; for
 * the rest the caller gets NotImplemented with its output arguments untouched, so the result has
 * to be checked before an output is read. Loading takes three steps: CreateDefinitionEmptyDocument
 * makes the document, LoadDefinition gets its handle by value and fills it, and
 * ReleaseDefinitionDocument empties the caller's handle. The first and last are not virtual, so
 * they work alike for each source.
 */
#include "qiroassemblyrep/QIROAssemblyExporter.h"

#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROIdentifier.h"

QIROAssemblyExporter::QIROAssemblyExporter(QIRODocument* document)
    : QIROExportRepresentation(document) {}

QIROAssemblyExporter::~QIROAssemblyExporter() = default;

QIRORepType QIROAssemblyExporter::GetType() const {
  return QIRORepTypeAssembly;
}

VELIResult QIROAssemblyExporter::GetFeatureExporter(QIROAssemblyFeatureExporter*&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetNumberOfComponents(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetNumberOfRootComponents(int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetComponentAt(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetRootComponentAt(int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetComponentName(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetComponentTransform(const QIROIdentifier&, double*, double&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetComponentDefinition(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetDefinitionName(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetDefinitionType(const QIROIdentifier&, QIROString&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::LoadDefinition(const QIROIdentifier&, QIRODocumentHandle) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::IsAssemblyDefinition(const QIROIdentifier&, bool&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::GetNumberOfParts(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyExporter::CreateDefinitionEmptyDocument(const QIROIdentifier& definition,
                                                               QIROConverter* converter,
                                                               QIRODocumentHandle& document) {
  // The identifier is only checked, not stored in the new document, so the caller must pass the
  // same one again to LoadDefinition.
  if (!definition.IsValid()) return QIROResult::InvalidArgument;
  QIRODocument* own = GetDocument();
  // An exporter without a document is no error here: the new document then gets a
  // default-constructed type string.
  QIRODocument* made = new QIRODocument(own != nullptr ? own->GetDocumentType() : QIROString());
  made->SetTranslationContext(converter);
  // Whatever the handle referred to before is replaced.
  document = QIRODocumentHandle(made);
  return QIROResult::Ok;
}

VELIResult QIROAssemblyExporter::ReleaseDefinitionDocument(QIRODocumentHandle& document) {
  // This empties only the handle passed in; copies of it, such as one handed to LoadDefinition,
  // are not reset.
  document = QIRODocumentHandle();
  return QIROResult::Ok;
}

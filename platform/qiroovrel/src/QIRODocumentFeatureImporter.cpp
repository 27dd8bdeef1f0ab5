/*
 * Fixes the importer's type to DocumentFeature and hands the document on to
 * QIROImportRepresentation, which supplies the default steps.
 */
#include "qiroovrel/QIRODocumentFeatureImporter.h"

QIRODocumentFeatureImporter::QIRODocumentFeatureImporter(QIRODocument* document)
    : QIROImportRepresentation(document) {}

QIRODocumentFeatureImporter::~QIRODocumentFeatureImporter() = default;

QIRORepType QIRODocumentFeatureImporter::GetType() const {
  return QIRORepTypeDocumentFeature;
}

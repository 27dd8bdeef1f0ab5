#include "qiroovrel/QIRODocumentFeatureExporter.h"

QIRODocumentFeatureExporter::QIRODocumentFeatureExporter(QIRODocument* document)
    : QIROExportRepresentation(document) {}

QIRODocumentFeatureExporter::~QIRODocumentFeatureExporter() = default;

QIRORepType QIRODocumentFeatureExporter::GetType() const {
  return QIRORepTypeDocumentFeature;
}

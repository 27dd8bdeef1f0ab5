/*
 * Default behaviour of an exporter: pre- and post-processing succeed without doing anything, and
 * there is no attribute exporter.
 */
#include "qiroovrel/QIROExportRepresentation.h"

QIROExportRepresentation::QIROExportRepresentation(QIRODocument* document)
    : QIRORepresentation(document) {}

QIROExportRepresentation::~QIROExportRepresentation() = default;

bool QIROExportRepresentation::IsExporter() const {
  return true;
}

// The list stays as it came, so under QIROConverter the importer receives just the user's options.
VELIResult QIROExportRepresentation::GetRequiredOptions(QIROOptions&) {
  return QIROResult::Ok;
}

VELIResult QIROExportRepresentation::GetAttributeExporter(QIROAttributeExporter*& exporter) {
  exporter = nullptr;
  return QIROResult::NotFound;
}

VELIResult QIROExportRepresentation::DoPreProcess() {
  return QIROResult::Ok;
}

VELIResult QIROExportRepresentation::DoPostProcess() {
  return QIROResult::Ok;
}

/*
 * B-rep exporter whose two Copy forms answer NotImplemented until a derived class supplies them.
 */
#include "xkern2k/QIRODefaultBRepExporter.h"

QIRODefaultBRepExporter::QIRODefaultBRepExporter(QIRODocument* document)
    : QIROBRepExporter(document) {}

QIRODefaultBRepExporter::~QIRODefaultBRepExporter() = default;

QIRORepType QIRODefaultBRepExporter::GetType() const {
  return QIRORepTypeBRep;
}

VELIResult QIRODefaultBRepExporter::Copy(const QIROIdentifier&, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepExporter::Copy(void*, void*&) {
  return QIROResult::NotImplemented;
}

// Callers must not rely on the orientations unless a derived exporter overrides this with true.
bool QIRODefaultBRepExporter::IsSupplyingCorrectOrientations() const {
  return false;
}

/*
 * Importer base that passes on its document and reports the B-rep type.
 */
#include "xkern2k/QIROBRepImporter.h"

QIROBRepImporter::QIROBRepImporter(QIRODocument* document) : QIROImportRepresentation(document) {}

QIROBRepImporter::~QIROBRepImporter() = default;

QIRORepType QIROBRepImporter::GetType() const {
  return QIRORepTypeBRep;
}

/*
 * Gives each import operation of a B-rep importer a refusing default, so a derived importer
 * overrides just the ones it supports. Nothing is read from the exporter, the body pointers or the
 * identifiers, and the document is left unchanged.
 */
#include "xkern2k/QIRODefaultBRepImporter.h"

QIRODefaultBRepImporter::QIRODefaultBRepImporter(QIRODocument* document)
    : QIROBRepImporter(document) {}

QIRODefaultBRepImporter::~QIRODefaultBRepImporter() = default;

// Reports refusal as false, not as a VELIResult like the methods below.
bool QIRODefaultBRepImporter::AddBody(void*) {
  return false;
}

// The body is neither stored nor freed here, so it stays with the caller.
VELIResult QIRODefaultBRepImporter::AddCopiedBodyToLayer(void*, int) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportSolid(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportTopology(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportTrim(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportWire(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportTopologyAsTrim(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportTopologyAsWire(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIRODefaultBRepImporter::ImportProperly(QIROBRepExporter*, const QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

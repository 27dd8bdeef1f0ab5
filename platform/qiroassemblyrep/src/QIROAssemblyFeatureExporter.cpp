/*
 * Answers NotImplemented to the feature queries until a derived class overrides them. Counts,
 * identifiers and the tools handle keep whatever the caller put in them, so a loop over features
 * or targets must check the result of the count query first rather than rely on the count being
 * set to zero.
 */
#include "qiroassemblyrep/QIROAssemblyFeatureExporter.h"

QIROAssemblyFeatureExporter::QIROAssemblyFeatureExporter() = default;

QIROAssemblyFeatureExporter::~QIROAssemblyFeatureExporter() = default;

VELIResult QIROAssemblyFeatureExporter::GetNumberOfFeatures(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyFeatureExporter::GetFeatureAt(const QIROIdentifier&, int, QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyFeatureExporter::LoadFeatureTools(const QIROIdentifier&,
                                                         QIRODocumentHandle&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyFeatureExporter::GetNumberOfFeatureTargets(const QIROIdentifier&, int&) {
  return QIROResult::NotImplemented;
}

VELIResult QIROAssemblyFeatureExporter::GetFeatureTargetAt(const QIROIdentifier&, int,
                                                           QIROIdentifier&) {
  return QIROResult::NotImplemented;
}

#pragma once
// The assembly features of a source assembly (such as cuts through several parts): the features
// of a definition, the tools that make each one, and the components each one acts on. Every
// query of the base answers 0x1000005 (not supported) and writes nothing.
#include "qiroassemblyrep/qiroassemblyrep_export.h"
#include "qirobase/VELIResult.h"

class QIRODocumentHandle;
class QIROIdentifier;

class QIROASSEMBLYREP_EXPORT QIROAssemblyFeatureExporter {
public:
  QIROAssemblyFeatureExporter();
  QIROAssemblyFeatureExporter(const QIROAssemblyFeatureExporter&) = delete;
  QIROAssemblyFeatureExporter& operator=(const QIROAssemblyFeatureExporter&) = delete;
  virtual ~QIROAssemblyFeatureExporter();

  virtual VELIResult GetNumberOfFeatures(const QIROIdentifier& definition, int& n);
  virtual VELIResult GetFeatureAt(const QIROIdentifier& definition, int i, QIROIdentifier& feature);
  // Fills `tools` with a document holding the feature's tool bodies.
  virtual VELIResult LoadFeatureTools(const QIROIdentifier& feature, QIRODocumentHandle& tools);
  virtual VELIResult GetNumberOfFeatureTargets(const QIROIdentifier& feature, int& n);
  virtual VELIResult GetFeatureTargetAt(const QIROIdentifier& feature, int i,
                                        QIROIdentifier& target);
};

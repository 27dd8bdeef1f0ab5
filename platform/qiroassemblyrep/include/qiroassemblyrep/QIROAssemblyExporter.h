#pragma once
// The assembly structure of a source document: root components, the components of each
// assembly definition, their names, placements and definitions, and the loading of each
// definition's content into a document of its own. Every query of the base answers 0x1000005
// (not supported) and writes nothing; the definition documents are the framework's.
#include "qiroassemblyrep/qiroassemblyrep_export.h"
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODocumentHandle.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIRORepType.h"

class QIROAssemblyFeatureExporter;
class QIROConverter;
class QIROIdentifier;

class QIROASSEMBLYREP_EXPORT QIROAssemblyExporter : public QIROExportRepresentation {
public:
  ~QIROAssemblyExporter() override;

  QIRORepType GetType() const override;  // "Assembly"

  virtual VELIResult GetFeatureExporter(QIROAssemblyFeatureExporter*& exporter);
  virtual VELIResult GetNumberOfComponents(const QIROIdentifier& definition, int& n);
  virtual VELIResult GetNumberOfRootComponents(int& n);
  virtual VELIResult GetComponentAt(const QIROIdentifier& definition, int i,
                                    QIROIdentifier& component);
  virtual VELIResult GetRootComponentAt(int i, QIROIdentifier& component);
  virtual VELIResult GetComponentName(const QIROIdentifier& component, QIROString& name);
  // The placement as twelve numbers and a scale (see QIROAssemblyComponentTransform).
  virtual VELIResult GetComponentTransform(const QIROIdentifier& component, double elements[12],
                                           double& scale);
  virtual VELIResult GetComponentDefinition(const QIROIdentifier& component,
                                            QIROIdentifier& definition);
  virtual VELIResult GetDefinitionName(const QIROIdentifier& definition, QIROString& name);
  // The name of the system that produced the definition's document.
  virtual VELIResult GetDefinitionType(const QIROIdentifier& definition, QIROString& type);
  // Fills an empty document made by CreateDefinitionEmptyDocument with the definition.
  virtual VELIResult LoadDefinition(const QIROIdentifier& definition, QIRODocumentHandle document);
  virtual VELIResult IsAssemblyDefinition(const QIROIdentifier& definition, bool& isAssembly);
  virtual VELIResult GetNumberOfParts(const QIROIdentifier& definition, int& n);

  // A new empty document for the definition, of the type of this exporter's document, whose
  // translation context is `converter`: 0 with the handle holding it. An invalid definition
  // gives 0x100000b and leaves the handle alone.
  VELIResult CreateDefinitionEmptyDocument(const QIROIdentifier& definition,
                                           QIROConverter* converter, QIRODocumentHandle& document);
  // Lets go of such a document (the handle becomes empty): 0.
  VELIResult ReleaseDefinitionDocument(QIRODocumentHandle& document);

protected:
  explicit QIROAssemblyExporter(QIRODocument* document);
};

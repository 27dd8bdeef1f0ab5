#pragma once
// The base of the representations that import an assembly from a source assembly exporter.
// Definition contexts are the converters of nested translations (one per part definition); they
// carry the importer's options as their user options.
#include "qiroassemblyrep/qiroassemblyrep_export.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepType.h"

class QIROConverter;

class QIROASSEMBLYREP_EXPORT QIROAssemblyImporter : public QIROImportRepresentation {
public:
  ~QIROAssemblyImporter() override;

  QIRORepType GetType() const override;  // "Assembly"

  // A new converter for a nested translation into `*context`, owned by the caller until
  // ReleaseDefinitionContext: the importer's options become its user options; it shares the
  // translation context's document factory, connector factories and unit scale factor, and it
  // reports an assembly context. A null pointer gives 0x100000b.
  VELIResult CreateDefinitionContext(QIROConverter** context);
  // Deletes such a converter and nulls the pointer: 0 (also for null).
  VELIResult ReleaseDefinitionContext(QIROConverter*& context);

protected:
  explicit QIROAssemblyImporter(QIRODocument* document);
};

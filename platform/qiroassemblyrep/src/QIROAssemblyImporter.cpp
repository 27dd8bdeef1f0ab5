/*
 * Builds and deletes the converters that translate part definitions inside an assembly import.
 * Each one starts from the importer's options and document factory, then takes over factories and
 * scale from the outer translation context if there is one.
 */
#include "qiroassemblyrep/QIROAssemblyImporter.h"

#include "qirobase/QIROOptions.h"
#include "qiroovrel/QIROConverter.h"

QIROAssemblyImporter::QIROAssemblyImporter(QIRODocument* document)
    : QIROImportRepresentation(document) {}

QIROAssemblyImporter::~QIROAssemblyImporter() = default;

QIRORepType QIROAssemblyImporter::GetType() const {
  return QIRORepTypeAssembly;
}

VELIResult QIROAssemblyImporter::CreateDefinitionContext(QIROConverter** context) {
  if (context == nullptr) return QIROResult::InvalidArgument;
  QIROConverter* converter = new QIROConverter();
  QIROOptions options;
  GetOptions(options);
  converter->AppendOptions(options);
  converter->SetDocumentFactory(GetDocumentFactory());
  converter->SetAssemblyContext(true);
  if (const QIROConverter* outer = GetTranslationContext()) {
    converter->CopyFactoriesFrom(*outer);
    double scale = 1.0;
    // The scale is handed on only when the outer context answers Ok; otherwise the new converter
    // keeps its own initial setting, and the 1.0 above is not used.
    if (outer->GetUnitScaleFactor(scale) == QIROResult::Ok) converter->SetUnitScaleFactor(scale);
  }
  *context = converter;
  return QIROResult::Ok;
}

VELIResult QIROAssemblyImporter::ReleaseDefinitionContext(QIROConverter*& context) {
  delete context;
  context = nullptr;
  return QIROResult::Ok;
}

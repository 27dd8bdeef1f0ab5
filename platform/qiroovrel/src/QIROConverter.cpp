/*
 * Converts one document into another, one representation type after the other. Factories
 * registered by document type and representation type make an exporter for the source and an
 * importer for the target; ConvertRepresentation merges the options, lets the importer read from
 * the exporter and collects the importer's summary. While Convert runs, both documents name this
 * converter as their translation context, which is how representations reach the user options.
 * Factories and user options must therefore be in place before Convert is called.
 */
#include "qiroovrel/QIROConverter.h"

#include <cmath>

#include "qirobase/QIROAbortException.h"
#include "qirobase/QIROOption.h"
#include "qiroovrel/QIROAllocException.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIROExportRepresentation.h"
#include "qiroovrel/QIROImportRepresentation.h"
#include "qiroovrel/QIRORepLinker.h"

namespace {
// Holds one reference to a representation and gives it back on every way out; the reference
// it takes is the one through which the converter owns what a factory made.
class HeldRepresentation {
public:
  // Null is accepted, so the failure paths can wrap whatever a factory left in its pointer.
  explicit HeldRepresentation(QIRORepresentation* representation)
      : representation_(representation) {
    if (representation_ != nullptr) representation_->RaiseReference();
  }
  ~HeldRepresentation() {
    if (representation_ != nullptr) representation_->LowerReference();
  }
  HeldRepresentation(const HeldRepresentation&) = delete;
  HeldRepresentation& operator=(const HeldRepresentation&) = delete;

private:
  QIRORepresentation* representation_;
};

// Makes the converter the document's translation context for one conversion.
class ContextScope {
public:
  // The earlier context is read in the initialiser list, before the body replaces it. The document
  // must not be null; Convert checks that before it makes a scope.
  ContextScope(QIRODocument* document, QIROConverter* converter)
      : document_(document), previous_(document->GetTranslationContext()) {
    document_->SetTranslationContext(converter);
  }
  // Putting back the earlier context instead of null lets a nested conversion on the same document
  // return the outer one's context.
  ~ContextScope() { document_->SetTranslationContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

private:
  QIRODocument* document_;
  QIROConverter* previous_;
};

void copyOptions(const QIROOptions& from, QIROOptions& to) {
  // The read position is kept by the list itself, so two walks over one list must not be
  // interleaved.
  from.InitEnumeration();
  while (const QIROOption* option = from.GetNext()) {
    QIROString name;
    QIROValue value;
    if (option->GetName(name) != QIROResult::Ok) continue;
    option->GetValue(value);
    // An option already in `to` under this name takes the new value, so the list copied last wins.
    to.AddOption(name, value);
  }
}
}  // namespace

QIROConverter::QIROConverter() {
  // Convert walks this list in order, so B-rep is converted without further setup.
  representations_.append(QIRORepTypeBRep);
}

QIROConverter::~QIROConverter() = default;

void QIROConverter::RegisterExporterFactory(const QIROString& documentType, const QIRORepType& type,
                                            ExporterFactory factory) {
  // A later factory for the same document type and representation type replaces the earlier one.
  exporterFactories_[FactoryKey(documentType.str(), type.GetName())] = std::move(factory);
}

void QIROConverter::RegisterImporterFactory(const QIROString& documentType, const QIRORepType& type,
                                            ImporterFactory factory) {
  importerFactories_[FactoryKey(documentType.str(), type.GetName())] = std::move(factory);
}

void QIROConverter::CopyFactoriesFrom(const QIROConverter& other) {
  if (&other == this) return;
  // Under a key both converters know, the other's factory wins; entries only this converter has
  // are kept.
  for (const auto& entry : other.exporterFactories_) exporterFactories_[entry.first] = entry.second;
  for (const auto& entry : other.importerFactories_) importerFactories_[entry.first] = entry.second;
}

VELIResult QIROConverter::AppendOptions(const QIROOptions& options) {
  copyOptions(options, userOptions_);
  return QIROResult::Ok;
}

VELIResult QIROConverter::GetUnitScaleFactor(double& scale) const {
  if (!hasScale_) return QIROResult::NotFound;
  scale = scale_;
  return QIROResult::Ok;
}

VELIResult QIROConverter::SetUnitScaleFactor(double scale) {
  // NaN needs the isfinite test, since NaN <= 0.0 is false. A refused value leaves the earlier
  // factor in force.
  if (!std::isfinite(scale) || scale <= 0.0) return QIROResult::InvalidArgument;
  scale_ = scale;
  hasScale_ = true;
  return QIROResult::Ok;
}

VELIResult QIROConverter::Convert(QIRODocument* source, QIRODocument* target) {
  // Cleared before the arguments are checked, so a refused call leaves no items of an earlier
  // conversion behind.
  summary_.Clear();
  if (source == nullptr || target == nullptr) return QIROResult::InvalidArgument;
  inputDocument_ = source;
  ContextScope sourceScope(source, this);
  ContextScope targetScope(target, this);
  QIRORepLinker* linker = nullptr;
  // Only the creation matters here; the pointer is not used afterwards. Importers ask for the
  // linker without creating it, so their link lookups would find none without this step.
  source->GetRepLinker(linker, true);
  target->GetRepLinker(linker, true);

  VELIResult result = QIROResult::Ok;
  for (const QIRORepType& type : representations_) {
    VELIResult step = QIROResult::Ok;
    // The try block sits inside the loop: an exception ends the step of one type, becomes its
    // result code, and the next type still runs.
    try {
      step = ConvertRepresentation(type, source, target);
    } catch (const QIROAbortException&) {
      step = QIROResult::Abort;
    } catch (const QIROAllocException&) {
      step = QIROResult::Failure;
    } catch (...) {
      step = QIROResult::Unexpected;
    }
    result &= step;
  }
  return result;
}

VELIResult QIROConverter::ConvertRepresentation(const QIRORepType& type, QIRODocument* source,
                                                QIRODocument* target) {
  const auto exporterFactory =
      exporterFactories_.find(FactoryKey(source->GetDocumentType().str(), type.GetName()));
  const auto importerFactory =
      importerFactories_.find(FactoryKey(target->GetDocumentType().str(), type.GetName()));
  // Both sides are looked up before either factory runs, so a type known on one side only creates
  // no representation.
  if (exporterFactory == exporterFactories_.end() || importerFactory == importerFactories_.end()) {
    return QIROResult::NotFound;
  }

  QIROExportRepresentation* exporter = nullptr;
  // An empty registered factory is caught before it is called. Success also needs a non-null
  // exporter, so the code below can use it unchecked.
  if (!exporterFactory->second || exporterFactory->second(source, exporter) != QIROResult::Ok ||
      exporter == nullptr) {
    // A factory that failed but still handed something out must not leak it.
    HeldRepresentation discard(exporter);
    return QIROResult::Failure;
  }
  HeldRepresentation heldExporter(exporter);

  QIROImportRepresentation* importer = nullptr;
  if (!importerFactory->second || importerFactory->second(target, importer) != QIROResult::Ok ||
      importer == nullptr) {
    HeldRepresentation discard(importer);
    return QIROResult::Failure;
  }
  // Declared after the exporter's holder and so destroyed before it: the importer gives up its
  // reference first, while the exporter it was reading from is still held.
  HeldRepresentation heldImporter(importer);

  VELIResult result = QIROResult::Ok;
  // The user's options are processed first, so the exporter can take them into account in the
  // options it then requires.
  result &= exporter->ProcessUserOptions();
  QIROOptions required;
  result &= exporter->GetRequiredOptions(required);
  // Copied over the exporter's list, so the user's value wins: a required value of 0.1 and a user
  // value of 0.01 under one name reach the importer as 0.01.
  copyOptions(userOptions_, required);

  result &= importer->ProcessUserOptions();
  result &= importer->SetRequiredOptions(required);
  result &= importer->SetExporterOptions(exporter);

  const VELIResult preProcess = exporter->DoPreProcess();
  result &= preProcess;
  // A failed pre-process skips only the import. Both post-process steps below still run, though an
  // exception from an earlier step bypasses them.
  if (!preProcess.isFailure()) result &= importer->Import(exporter);

  result &= exporter->DoPostProcess();
  result &= importer->PostProcess();

  QIRODefaultImporterSummary* summary = nullptr;
  // An importer without a summary adds nothing. The items of all converted types gather in one
  // summary, in the order of the types.
  if (importer->GetSummary(summary) == QIROResult::Ok && summary != nullptr) {
    for (int i = 0; i < summary->GetNumberOfItems(); ++i) {
      QIROString name;
      int count = 0;
      if (summary->GetItemAt(i, name, count) == QIROResult::Ok) summary_.AddItem(name, count);
    }
  }
  return result;
}

#pragma once
// One framework conversion from a source document into a target document, and the translation
// context that the documents' representations ask while it runs: the unit scale factor, the
// multi-threading flags, whether this converter is the last of a series of converters, whether
// the translation runs inside an assembly, the input document, the user's options and the
// document factory.
//
// Convert drives, per representation type, an exporter over the source and an importer over
// the target, made by the factories registered for the documents' types, in the framework's
// fixed order: make both (factory), options (exporter ProcessUserOptions and
// GetRequiredOptions; importer ProcessUserOptions, SetRequiredOptions and SetExporterOptions),
// work (exporter DoPreProcess, importer Import), post-process (exporter DoPostProcess, importer
// PostProcess, then the importer's summary is collected), release (importer, then exporter).
// A converter and the documents it converts are used on one thread.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "qirobase/QIROOptions.h"
#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRODefaultImporterSummary.h"
#include "qiroovrel/QIRORepType.h"
#include "qiroovrel/QIRORepTypes.h"
#include "qiroovrel/qiroovrel_export.h"

class QIRODocument;
class QIRODocumentFactory;
class QIROExportRepresentation;
class QIROImportRepresentation;

class QIROOVREL_EXPORT QIROConverter {
public:
  // A connector's factory: a new representation over the document in `out` (count 0, held by
  // nobody yet), with 0; or a failure with `out` null.
  using ExporterFactory =
      std::function<VELIResult(QIRODocument* document, QIROExportRepresentation*& out)>;
  using ImporterFactory =
      std::function<VELIResult(QIRODocument* document, QIROImportRepresentation*& out)>;

  // Converts the "BRep" representation; no flag set, no scale factor, no document factory.
  QIROConverter();
  QIROConverter(const QIROConverter&) = delete;
  QIROConverter& operator=(const QIROConverter&) = delete;
  ~QIROConverter();

  // The factory used for documents of `documentType` and representations of `type`; a later
  // registration replaces an earlier one.
  void RegisterExporterFactory(const QIROString& documentType, const QIRORepType& type,
                               ExporterFactory factory);
  void RegisterImporterFactory(const QIROString& documentType, const QIRORepType& type,
                               ImporterFactory factory);

  // Takes over every factory registered with `other` (a registration of the same key is
  // replaced), so that a nested conversion finds the connectors of the outer one.
  void CopyFactoriesFrom(const QIROConverter& other);

  // The representation types Convert translates, in order.
  void SetRepresentations(const QIRORepTypes& types) { representations_ = types; }
  const QIRORepTypes& GetRepresentations() const { return representations_; }

  // The user's options of the translation, read by the representations' GetUserOption.
  QIROOptions& GetUserOptions() { return userOptions_; }
  const QIROOptions& GetUserOptions() const { return userOptions_; }
  // Adds every option of `options` to the user options (an option of the same name is
  // replaced): 0.
  VELIResult AppendOptions(const QIROOptions& options);

  // The scale factor between the source and target length units: 0 with `scale`; 0x1000002
  // with `scale` untouched while none is set. A factor that is not a finite positive number is
  // refused (0x100000b) and the factor stays as it was.
  VELIResult GetUnitScaleFactor(double& scale) const;
  VELIResult SetUnitScaleFactor(double scale);
  void ClearUnitScaleFactor() { hasScale_ = false; }

  bool IsOVRMultiThreadEnabled() const { return multiThreadEnabled_; }
  void EnableOVRMultiThread(bool enabled) { multiThreadEnabled_ = enabled; }
  bool IsConverterUsingMultiThread() const { return usingMultiThread_; }
  void SetMultiThreadFlag(bool inUse) { usingMultiThread_ = inUse; }
  // True for the converter that finishes the work a series of multi-threaded converters left.
  bool IsLastInstance() const { return lastInstance_; }
  void SetLastInstanceFlag(bool last) { lastInstance_ = last; }
  // True while a translation runs for an assembly (its part definitions' nested conversions).
  bool GetAssemblyContext() const { return assemblyContext_; }
  void SetAssemblyContext(bool inAssembly) { assemblyContext_ = inAssembly; }

  // The source document of the running (or last) Convert; null before the first.
  QIRODocument* GetInputDocument() const { return inputDocument_; }
  QIRODocumentFactory* GetDocumentFactory() const { return documentFactory_; }
  // Not owned.
  void SetDocumentFactory(QIRODocumentFactory* factory) { documentFactory_ = factory; }

  // Runs the conversion (see the class comment). While it runs both documents report this
  // converter as their translation context (their previous contexts are given back at the end)
  // and both have a representation linker. Result, gathered with &=: 0x100000b for a null
  // document; 0x1000002 for a representation type without factories for the two document types
  // (nothing is made for it); 0x1000001 when a factory fails; otherwise what the steps answer,
  // except that a failed DoPreProcess skips Import. An abort raised inside a representation
  // (QIROAbortException) gives 0x2000003, a failed allocation (QIROAllocException) 0x1000001 and
  // any other exception 0x1000007; the representations made so far are released in every case.
  VELIResult Convert(QIRODocument* source, QIRODocument* target);

  // The items of the importers' summaries of the last Convert, in order.
  const QIRODefaultImporterSummary& GetSummary() const { return summary_; }

private:
  using FactoryKey = std::pair<std::string, std::string>;

  VELIResult ConvertRepresentation(const QIRORepType& type, QIRODocument* source,
                                   QIRODocument* target);

  std::map<FactoryKey, ExporterFactory> exporterFactories_;
  std::map<FactoryKey, ImporterFactory> importerFactories_;
  QIRORepTypes representations_;
  QIROOptions userOptions_;
  QIRODefaultImporterSummary summary_;
  double scale_ = 1.0;
  bool hasScale_ = false;
  bool multiThreadEnabled_ = false;
  bool usingMultiThread_ = false;
  bool lastInstance_ = false;
  bool assemblyContext_ = false;
  QIRODocument* inputDocument_ = nullptr;
  QIRODocumentFactory* documentFactory_ = nullptr;
};

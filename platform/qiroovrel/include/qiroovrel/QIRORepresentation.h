#pragma once
// Base of every representation the framework drives: an exporter or importer of one kind of
// content (B-rep, assembly, document features...) over one framework document. Reference
// counted; the framework makes a representation through a connector's factory, holds it while
// it drives it and releases it at the end. The document is borrowed and must outlive the
// representation.
#include "qirobase/QIROOptions.h"
#include "qirobase/QIROReferenceCount.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/QIRORepType.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROConverter;
class QIRODocument;
class QIRODocumentFactory;
class QIROOption;

class QIROOVREL_EXPORT QIRORepresentation : public QIROReferenceCount {
public:
  ~QIRORepresentation() override;
  QIRORepresentation(const QIRORepresentation&) = delete;
  QIRORepresentation& operator=(const QIRORepresentation&) = delete;

  virtual QIRORepType GetType() const = 0;
  virtual bool IsExporter() const = 0;
  virtual QIRODocument* GetDocument() const;
  // The converter running on the document, or null (also without a document).
  virtual QIROConverter* GetTranslationContext() const;
  // The translation context's document factory, or null.
  virtual QIRODocumentFactory* GetDocumentFactory() const;

  // Forgets every option of the representation: 0. Options already published to the internal
  // option manager stay published.
  virtual VELIResult InitializeOptions();
  // Adds the representation's options to `options`, in the order they were first set: 0.
  virtual VELIResult GetOptions(QIROOptions& options) const;
  // Stores the option in the representation (a later value replaces an earlier one) and
  // publishes it to QIROInternalOptionManager under "/" + document type + "/" + name, so that
  // code without access to the representation reads it by key. Without a document, or with a
  // document without type, the option is only stored. An empty name gives 0x100000b; else 0.
  virtual VELIResult SetOption(const QIROString& name, const QIROValue& value);
  // The representation's own option of that name: 0 with `option`; 0x1000002 with `option`
  // untouched when the representation holds none.
  virtual VELIResult GetOption(const QIROString& name, QIROOption*& option);
  // The option the user gave for the translation (the translation context's user options):
  // 0 with `option`; 0x1000002 with `option` untouched when there is none or no context.
  virtual VELIResult GetUserOption(const QIROString& name, QIROOption*& option);
  // Copies the user's options into the representation; the base copies nothing: 0.
  virtual VELIResult ProcessUserOptions();

protected:
  explicit QIRORepresentation(QIRODocument* document);

private:
  QIRODocument* document_;
  QIROOptions options_;
};

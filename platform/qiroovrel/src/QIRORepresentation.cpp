/*
 * Keeps a representation's own options and reaches the running converter through the document.
 * SetOption writes to the local list and to the shared internal option manager; GetOption reads
 * only the local list, GetUserOption only the converter's. The context is looked up in the
 * document on each call, so user options are within reach only while the document has one.
 */
#include "qiroovrel/QIRORepresentation.h"

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOption.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocument.h"

QIRORepresentation::QIRORepresentation(QIRODocument* document) : document_(document) {}

QIRORepresentation::~QIRORepresentation() = default;

QIRODocument* QIRORepresentation::GetDocument() const {
  return document_;
}

QIROConverter* QIRORepresentation::GetTranslationContext() const {
  return document_ != nullptr ? document_->GetTranslationContext() : nullptr;
}

QIRODocumentFactory* QIRORepresentation::GetDocumentFactory() const {
  QIROConverter* context = GetTranslationContext();
  return context != nullptr ? context->GetDocumentFactory() : nullptr;
}

VELIResult QIRORepresentation::InitializeOptions() {
  options_ = QIROOptions();
  return QIROResult::Ok;
}

VELIResult QIRORepresentation::GetOptions(QIROOptions& options) const {
  // Although the method is const, the walk moves the list's read position, so it must not be
  // called during another walk over the same options.
  options_.InitEnumeration();
  while (const QIROOption* option = options_.GetNext()) {
    QIROString name;
    QIROValue value;
    if (option->GetName(name) == QIROResult::Ok) {
      option->GetValue(value);
      options.AddOption(name, value);
    }
  }
  return QIROResult::Ok;
}

VELIResult QIRORepresentation::SetOption(const QIROString& name, const QIROValue& value) {
  if (name.IsEmpty()) return QIROResult::InvalidArgument;
  options_.AddOption(name, value);
  if (document_ != nullptr && !document_->GetDocumentType().IsEmpty()) {
    // Type "X" and name "Tol" give the key "/X/Tol". The key does not tell documents apart, so two
    // documents of one type share the entry.
    QIROInternalOptionManager::SetOption(
        QIROInternalOptionManager::OptionKey(document_->GetDocumentType(), name), value);
  }
  return QIROResult::Ok;
}

VELIResult QIRORepresentation::GetOption(const QIROString& name, QIROOption*& option) {
  QIROOption* found = options_.FindOption(name);
  if (found == nullptr) return QIROResult::NotFound;
  option = found;
  return QIROResult::Ok;
}

VELIResult QIRORepresentation::GetUserOption(const QIROString& name, QIROOption*& option) {
  QIROConverter* context = GetTranslationContext();
  if (context == nullptr) return QIROResult::NotFound;
  // Looks past the local list, so a value stored with SetOption is not found here unless the user
  // gave one too.
  QIROOption* found = context->GetUserOptions().FindOption(name);
  if (found == nullptr) return QIROResult::NotFound;
  option = found;
  return QIROResult::Ok;
}

VELIResult QIRORepresentation::ProcessUserOptions() {
  return QIROResult::Ok;
}

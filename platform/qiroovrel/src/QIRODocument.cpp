/*
 * Holds a document's type text, its length unit, its link store and a pointer to native data with
 * a text naming its kind. The native data is never freed here, so whoever sets it keeps it alive.
 */
#include "qiroovrel/QIRODocument.h"

#include "qiroovrel/QIRORepLinker.h"

QIRODocument::QIRODocument() = default;

QIRODocument::QIRODocument(const QIROString& documentType) : documentType_(documentType) {}

QIRODocument::~QIRODocument() = default;

VELIResult QIRODocument::GetLengthUnit(QIROUnit& unit) const {
  if (lengthUnit_ == QIROUnitNone) return QIROResult::NotFound;
  unit = lengthUnit_;
  return QIROResult::Ok;
}

VELIResult QIRODocument::GetRepLinker(QIRORepLinker*& linker, bool createWhenMissing) {
  // Made on first demand and owned by the document; the pointer handed out must not outlive it.
  if (!linker_ && createWhenMissing) linker_ = std::make_unique<QIRORepLinker>();
  linker = linker_.get();
  return linker != nullptr ? VELIResult(QIROResult::Ok) : VELIResult(QIROResult::NotFound);
}

VELIResult QIRODocument::GetNativeData(void*& data, const QIROString& kind) const {
  data = nullptr;
  if (nativeData_ == nullptr) return QIROResult::NotFound;
  // An empty kind accepts whatever is stored; any other must equal the stored text, or the caller
  // gets null.
  if (!kind.IsEmpty() && kind != nativeTypeText_) return QIROResult::NotFound;
  data = nativeData_;
  return QIROResult::Ok;
}

VELIResult QIRODocument::GetNativeEntityList(void*& data, QIROString& typeText) const {
  data = nativeData_;
  if (nativeData_ == nullptr) return QIROResult::NotFound;
  typeText = nativeTypeText_;
  return QIROResult::Ok;
}

void QIRODocument::SetNativeData(void* data, const QIROString& typeText) {
  nativeData_ = data;
  nativeTypeText_ = typeText;
}

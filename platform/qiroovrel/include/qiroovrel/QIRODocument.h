#pragma once
// A framework document: what one side of a conversion reads from or writes into. It carries its
// document type ("XTorv", "XMechDesign", ...), the name of the system that produced its content,
// its length unit, the native data of the system behind it (for a kernel document an entity
// list, with the type text "ENTITY_LIST"), its representation linker and its translation
// context (the converter running on it). Reference counted; the framework holds documents
// through handles. Not safe for concurrent use.
#include <memory>

#include "qirobase/QIROReferenceCount.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROUnit.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROConverter;
class QIRORepLinker;

class QIROOVREL_EXPORT QIRODocument : public QIROReferenceCount {
public:
  QIRODocument();
  explicit QIRODocument(const QIROString& documentType);
  ~QIRODocument() override;
  QIRODocument(const QIRODocument&) = delete;
  QIRODocument& operator=(const QIRODocument&) = delete;

  const QIROString& GetDocumentType() const { return documentType_; }
  void SetDocumentType(const QIROString& documentType) { documentType_ = documentType; }
  // The system that produced the content, such as "GENERIC", "UG" or "INVENTOR"; empty when
  // not known.
  const QIROString& GetSourceSystem() const { return sourceSystem_; }
  void SetSourceSystem(const QIROString& sourceSystem) { sourceSystem_ = sourceSystem; }

  // 0 with the unit; 0x1000002 with `unit` untouched while no length unit is known.
  VELIResult GetLengthUnit(QIROUnit& unit) const;
  // QIROUnitNone forgets the unit.
  void SetLengthUnit(QIROUnit unit) { lengthUnit_ = unit; }

  // The converter that drives the current translation of this document, or null. Not owned.
  QIROConverter* GetTranslationContext() const { return translationContext_; }
  void SetTranslationContext(QIROConverter* context) { translationContext_ = context; }

  // The document's linker, owned by the document: 0 with the linker; without one, a linker is
  // made when `createWhenMissing` is set, else the answer is 0x1000002 with `linker` null.
  VELIResult GetRepLinker(QIRORepLinker*& linker, bool createWhenMissing);

  // The native data when `kind` is empty or equals its type text: 0 with `data`; otherwise, and
  // for a document without native data, 0x1000002 with `data` null.
  virtual VELIResult GetNativeData(void*& data, const QIROString& kind) const;
  // The native data and its type text: 0; 0x1000002 with `data` null and `typeText` untouched for
  // a document without native data.
  virtual VELIResult GetNativeEntityList(void*& data, QIROString& typeText) const;

protected:
  // Documents over a native system (the kernel document) install their data here; the document
  // does not own it.
  void SetNativeData(void* data, const QIROString& typeText);

private:
  QIROString documentType_;
  QIROString sourceSystem_;
  QIROUnit lengthUnit_ = QIROUnitNone;
  QIROConverter* translationContext_ = nullptr;
  std::unique_ptr<QIRORepLinker> linker_;
  void* nativeData_ = nullptr;
  QIROString nativeTypeText_;
};

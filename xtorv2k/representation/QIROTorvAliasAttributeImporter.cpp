/*
 * Copies aliases from source objects to kernel entities in two steps that communicate through the
 * entity itself. The first step stores the source object's native pointer on the entity as a named
 * attribute, and the second reads that attribute back, asks the attribute exporter for the
 * object's aliases and writes them as further attributes. The exporter must therefore be set
 * before either step can do anything, and the context before the aliases are queried.
 */
#include "representation/QIROTorvAliasAttributeImporter.h"

#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROStringAsciiCharUtil.h"
#include "qirotorvbase/QIRO_SOURCE_OBJECT_ATTRIB.h"
#include "util/QIROTorvBRepAttribTransfer.h"
#include "veltorv/ATTRIB_GEN_NAME.h"
#include "veltorv/BODY.h"
#include "veltorv/api_block.h"
#include "veltorv/api_named_attrib.h"
#include "xkern2k/QIROAttributeExporter.h"

namespace {

constexpr VELIResult kOk = QIROResult::Ok;
constexpr VELIResult kFailure = QIROResult::Failure;
constexpr const char* kSourceRecord = "entity source";
constexpr const char* kAlias = "ATTRIB_XTORV_ALIAS";

}  // namespace

QIROTorvAliasAttributeImporter::QIROTorvAliasAttributeImporter() { ReadOptions(); }

// The exporter is borrowed, so the pointer is cleared and not deleted.
QIROTorvAliasAttributeImporter::~QIROTorvAliasAttributeImporter() { attributes_ = nullptr; }

VELIResult QIROTorvAliasAttributeImporter::ReadOptions() {
  const QIROOption* option =
      QIROInternalOptionManager::GetOption(QIROString(QIROOptionName::XTorv_UseAttributeImporter));
  // The option states "use" while the field states "disabled", hence the negation. Without the
  // option the field keeps its value, which is true on a new object.
  if (option != nullptr) disabled_ = !QIROOptionUtils::GetBoolValue(option);
  return kOk;
}

VELIResult QIROTorvAliasAttributeImporter::SetAttributeExporter(QIROAttributeExporter* exporter) {
  attributes_ = exporter;
  return exporter == nullptr ? kFailure : kOk;
}

VELIResult QIROTorvAliasAttributeImporter::SetContextIdentifier(const QIROIdentifier& context) {
  context_ = context;
  return kOk;
}

VELIResult QIROTorvAliasAttributeImporter::ImportAttributes(const QIROIdentifier& source,
                                                            const QIROIdentifier& target) {
  if (disabled_) return kOk;
  ENTITY* entity = static_cast<ENTITY*>(target.GetNativePointer());
  // This must come before TransferAliases, which finds the source object through the record
  // written here.
  AttachSourceObject(source, entity);
  VELIResult result = kFailure;
  result &= TransferAliases(entity);
  return result;
}

VELIResult QIROTorvAliasAttributeImporter::AttachSourceObject(const QIROIdentifier& source,
                                                              ENTITY* entity) {
  if (attributes_ == nullptr || entity == nullptr) return kFailure;
  void* native = nullptr;
  if (attributes_->GetNativePointer(source, native) != kOk || native == nullptr) return kFailure;
  return QIROTorvBRepAttribTransfer::addNamedAttribute(entity, kSourceRecord, native) ? kOk : kFailure;
}

VELIResult QIROTorvAliasAttributeImporter::TransferAliases(ENTITY* entity) {
  if (attributes_ == nullptr || entity == nullptr) return kOk;
  ATTRIB_GEN_NAME* record = nullptr;
  API_BEGIN
    check_outcome(api_find_named_attribute(entity, kSourceRecord, record));
  // The kind is checked as well as the name, because the cast below is valid only for a source
  // object attribute. An attribute of another kind under the same name ends the transfer quietly.
  API_END
  if (!result.ok() || !is_QIRO_SOURCE_OBJECT_ATTRIB(record)) return kOk;

  QIROIdentifier object;
  object.SetNativePointer(static_cast<QIRO_SOURCE_OBJECT_ATTRIB*>(record)->value());
  if (is_BODY(entity)) object.SetTypeName(QIROString("body"));
  int count = 0;
  QIROString* aliases = nullptr;
  if (attributes_->GetAlias(object, context_, source_, count, aliases) != kOk) return kOk;
  // Empty aliases are skipped, so "A", "", "B" lead to two attribute calls. The null test covers
  // an exporter that reports a count without an array.
  for (int i = 0; i < count && aliases != nullptr; ++i) {
    if (aliases[i].Length() == 0) continue;
    QIROTorvBRepAttribTransfer::addNamedAttribute(entity, kAlias,
                                                  QIROStringAsciiCharUtil(aliases[i], false).c_str());
  }
  // The array belongs to the exporter's allocation scheme, so it goes back through ReleaseAlias,
  // after the loop has finished reading its strings.
  attributes_->ReleaseAlias(count, aliases);
  return kOk;
}

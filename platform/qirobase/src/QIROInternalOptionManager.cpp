/*
 * Keeps a process-wide map from key to option, with a mutex held around each lookup, update and
 * reset. A document type and a name are joined into one key, so both GetOption forms search the
 * same map. The map owns the options; callers receive plain pointers that they must not delete.
 */
#include "qirobase/QIROInternalOptionManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "qirobase/QIROOption.h"

namespace {
struct Store {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<QIROOption>> options;
};

Store& store() {
  static Store instance;
  return instance;
}
}  // namespace

QIROString QIROInternalOptionManager::OptionKey(const QIROString& documentType,
                                                const QIROString& name) {
  // "A" and "b" give "/A/b"; a caller passing a ready-made key must use this same form to reach
  // the option.
  return QIROString("/") + documentType + "/" + name;
}

QIROOption* QIROInternalOptionManager::GetOption(const QIROString& key) {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  const auto found = s.options.find(key.str());
  return found == s.options.end() ? nullptr : found->second.get();
}

QIROOption* QIROInternalOptionManager::GetOption(const QIROString& documentType,
                                                 const QIROString& name) {
  return GetOption(OptionKey(documentType, name));
}

VELIResult QIROInternalOptionManager::SetOption(const QIROString& key, const QIROValue& value) {
  if (key.IsEmpty()) return QIROResult::InvalidArgument;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Indexing inserts an empty pointer for a new key, which is how the next line tells a new option
  // from an existing one.
  std::unique_ptr<QIROOption>& slot = s.options[key.str()];
  // Updating in place keeps pointers returned earlier by GetOption valid and lets them see the new
  // value.
  if (slot) return slot->SetValue(value);
  slot = std::make_unique<QIROOption>(key, value);
  return QIROResult::Ok;
}

void QIROInternalOptionManager::Reset() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Destroys the options, so pointers obtained from GetOption must not be used afterwards.
  s.options.clear();
}

#pragma once
// The process-wide store of internal framework options, by key. Representations publish their
// options here under "/" + document type + "/" + option name; any code looks them up by key.
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

class QIROOption;

// Lookups and stores are locked, so they may come from any thread; an option object handed out
// stays valid until Reset, and its value is not locked.
class QIROBASE_EXPORT QIROInternalOptionManager {
public:
  // "/" + documentType + "/" + name.
  static QIROString OptionKey(const QIROString& documentType, const QIROString& name);

  // The option stored under `key`, or null.
  static QIROOption* GetOption(const QIROString& key);
  // The option stored under OptionKey(documentType, name), or null.
  static QIROOption* GetOption(const QIROString& documentType, const QIROString& name);

  // Stores the value under `key` (an option that is there keeps its object and takes the new
  // value): 0. An empty key gives 0x100000b and stores nothing.
  static VELIResult SetOption(const QIROString& key, const QIROValue& value);

  // Forgets every option; earlier answers of GetOption must not be used afterwards.
  static void Reset();
};

#pragma once
// The conversion interface's option list: names (VELIOptionName) with values (VELIValue) that a
// caller adds to a converter's user options with VELIConverter::AppendOptions.
#include "qirobase/QIROOptions.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/qiroovrel_export.h"

class VELIOptionName : public QIROString {
public:
  using QIROString::QIROString;
  VELIOptionName(const QIROString& name) : QIROString(name) {}  // NOLINT: a name is a text
};

class VELIValue : public QIROValue {
public:
  using QIROValue::QIROValue;
};

class QIROOVREL_EXPORT VELIOptions {
public:
  // Adds the option or gives the option of that name the new value: 0; an empty name gives
  // 0x100000b.
  VELIResult Add(const VELIOptionName& name, const VELIValue& value);
  const QIROOptions& GetOptions() const { return options_; }

private:
  QIROOptions options_;
};

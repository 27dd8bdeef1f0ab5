#pragma once
// An ordered list of framework options, one per name.
#include <deque>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "qirobase/VELIResult.h"
#include "qirobase/qirobase_export.h"

// Options stay at the place where their name was first added; option pointers stay valid while
// the list lives. The enumeration cursor is the list's own, so one walk at a time.
class QIROBASE_EXPORT QIROOptions {
public:
  // Adds the option, or gives an option of that name the new value in its place: 0. An empty
  // name gives 0x100000b and adds nothing.
  VELIResult AddOption(const QIROString& name, const QIROValue& value);
  VELIResult AddOption(const QIROString& name, bool value);
  // Separate overloads so that a number or a text never turns into a boolean on the way.
  VELIResult AddOption(const QIROString& name, int value);
  VELIResult AddOption(const QIROString& name, double value);
  VELIResult AddOption(const QIROString& name, const char* text);
  VELIResult AddOption(const QIROString& name, const QIROString& text);

  // Walk in list order: InitEnumeration, then GetNext until it answers null.
  void InitEnumeration() const;
  const QIROOption* GetNext() const;

  // The option of that name, or null.
  QIROOption* FindOption(const QIROString& name);
  const QIROOption* FindOption(const QIROString& name) const;
  int Count() const { return static_cast<int>(options_.size()); }

private:
  std::deque<QIROOption> options_;
  mutable std::size_t cursor_ = 0;
};

/*
 * Holds a list of options with unique names, kept in the order they were first added. The typed
 * AddOption overloads wrap their argument in a QIROValue and share one path that either updates or
 * appends. Enumeration uses a cursor stored in the list itself, so InitEnumeration must precede
 * each new pass and nested passes over one list disturb each other.
 */
#include "qirobase/QIROOptions.h"

VELIResult QIROOptions::AddOption(const QIROString& name, const QIROValue& value) {
  if (name.IsEmpty()) return QIROResult::InvalidArgument;
  // An existing name is updated in place and keeps its position, so adding "a", "b", "a" leaves
  // two options.
  if (QIROOption* existing = FindOption(name)) return existing->SetValue(value);
  options_.emplace_back(name, value);
  return QIROResult::Ok;
}

VELIResult QIROOptions::AddOption(const QIROString& name, bool value) {
  return AddOption(name, QIROValue(value));
}

VELIResult QIROOptions::AddOption(const QIROString& name, int value) {
  return AddOption(name, QIROValue(value));
}

VELIResult QIROOptions::AddOption(const QIROString& name, double value) {
  return AddOption(name, QIROValue(value));
}

// Text literals need this overload, since a pointer would otherwise prefer the bool one.
VELIResult QIROOptions::AddOption(const QIROString& name, const char* text) {
  return AddOption(name, QIROValue(text));
}

VELIResult QIROOptions::AddOption(const QIROString& name, const QIROString& text) {
  return AddOption(name, QIROValue(text));
}

void QIROOptions::InitEnumeration() const { cursor_ = 0; }

const QIROOption* QIROOptions::GetNext() const {
  // At the end the cursor stays put, so further calls keep returning null until InitEnumeration.
  if (cursor_ >= options_.size()) return nullptr;
  return &options_[cursor_++];
}

QIROOption* QIROOptions::FindOption(const QIROString& name) {
  for (QIROOption& option : options_) {
    QIROString optionName;
    if (option.GetName(optionName) == QIROResult::Ok && optionName == name) return &option;
  }
  return nullptr;
}

const QIROOption* QIROOptions::FindOption(const QIROString& name) const {
  // The cast only reuses the search above, which modifies nothing.
  return const_cast<QIROOptions*>(this)->FindOption(name);
}

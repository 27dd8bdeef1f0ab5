/*
 * Notes a member's state before its first change and writes it back on restore, so a change made
 * directly through Tv_OptionDoc is not remembered here.
 */
#include "util/tv_optiondocchanges.h"

#include "qirobase/QIROOption.h"
#include "qirotorvbase/Tv_OptionDoc.h"

void Tv_OptionDocChanges::set(const QIROString& name, const QIROValue& value) {
  bool known = false;
  for (const Saved& saved : saved_) known = known || saved.name == name;
  if (!known) {
    Saved saved;
    saved.name = name;
    if (const QIROOption* before = Tv_OptionDoc::Get(name); before != nullptr) {
      // A member whose value cannot be read counts as not set, and restore clears it.
      saved.present = before->GetValue(saved.value) == QIROResult::Ok;
    }
    saved_.push_back(saved);
  }
  Tv_OptionDoc::Set(name, value);
}

void Tv_OptionDocChanges::restore() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->present) {
      Tv_OptionDoc::Set(it->name, it->value);
    } else {
      Tv_OptionDoc::Clear(it->name);
    }
  }
  saved_.clear();
}

#pragma once
// Tv_OptionDocChanges: changes that a translation makes to the kernel-base option members
// (Tv_OptionDoc), each member's earlier state remembered the first time it changes, so that all
// of them can be put back when the translation's representation goes.
#include <vector>

#include "qirobase/QIROString.h"
#include "qirobase/QIROValue.h"
#include "xtorv2k/xtorv2k_export.h"

class XTORV2K_EXPORT Tv_OptionDocChanges {
public:
  // Sets the member of that name, remembering whether it was set and to what before the first
  // change.
  void set(const QIROString& name, const QIROValue& value);
  // Puts every changed member back, the latest change first, so that a member changed twice ends
  // as it was before the first change; forgets the changes.
  void restore();

private:
  struct Saved {
    QIROString name;
    bool present = false;
    QIROValue value;
  };
  std::vector<Saved> saved_;
};

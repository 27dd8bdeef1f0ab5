#pragma once
// The summary an importer reports at the end of a translation: named counts such as
// ("Solid Bodies", 3), kept in the order they were added. An item added twice under one name is
// kept twice; readers decide how to combine them. A plain value.
#include <utility>
#include <vector>

#include "qirobase/QIROString.h"
#include "qirobase/VELIResult.h"
#include "qiroovrel/qiroovrel_export.h"

class QIROOVREL_EXPORT QIRODefaultImporterSummary {
public:
  // 0; an empty name gives 0x100000b and adds nothing.
  VELIResult AddItem(const QIROString& name, int count);

  int GetNumberOfItems() const { return static_cast<int>(items_.size()); }
  // Item i: 0 with its name and count; 0x100000b with both untouched for an index out of range.
  VELIResult GetItemAt(int i, QIROString& name, int& count) const;
  void Clear() { items_.clear(); }

private:
  std::vector<std::pair<QIROString, int>> items_;
};

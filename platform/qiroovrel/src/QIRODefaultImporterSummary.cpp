/*
 * Keeps name and count pairs in the order they were added. Equal names are not merged, so adding
 * one name twice gives two items.
 */
#include "qiroovrel/QIRODefaultImporterSummary.h"

VELIResult QIRODefaultImporterSummary::AddItem(const QIROString& name, int count) {
  if (name.IsEmpty()) return QIROResult::InvalidArgument;
  items_.emplace_back(name, count);
  return QIROResult::Ok;
}

VELIResult QIRODefaultImporterSummary::GetItemAt(int i, QIROString& name, int& count) const {
  // With three items the valid indexes are 0 to 2; any other leaves both outputs untouched.
  if (i < 0 || i >= GetNumberOfItems()) return QIROResult::InvalidArgument;
  name = items_[static_cast<std::size_t>(i)].first;
  count = items_[static_cast<std::size_t>(i)].second;
  return QIROResult::Ok;
}

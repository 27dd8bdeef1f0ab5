/*
 * Stores source calls in the order they are added and renders them as query names, counts or text
 * lines, so that a test can compare what was asked and in which order.
 */
#include "support/framework/SourceCallLog.h"

#include <utility>

namespace xtorv::test {

void SourceCallLog::add(SourceCall call) {
  calls_.push_back(std::move(call));
}

void SourceCallLog::clear() {
  calls_.clear();
}

std::vector<std::string> SourceCallLog::queries() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const SourceCall& call : calls_) names.push_back(call.query);
  return names;
}

int SourceCallLog::count(const std::string& query) const {
  int n = 0;
  for (const SourceCall& call : calls_) n += call.query == query ? 1 : 0;
  return n;
}

std::string SourceCallLog::toText(const SourceCall& call) {
  // Indexed by the enumerator's value, so the order must match SourceInterface; a new enumerator
  // needs its entry here.
  static const char* const kInterfaces[] = {"BRep", "Geometry", "Attribute"};
  std::string text = kInterfaces[static_cast<int>(call.from)];
  text += ' ';
  text += call.query;
  text += ' ';
  if (call.entity.isValid()) {
    text += kindName(call.entity.kind);
    text += '#';
    text += std::to_string(call.entity.index);
  } else {
    // A non-null pointer without a valid entity shows as "?", while a null one shows as "-".
    text += call.native != nullptr ? "?" : "-";
  }
  if (call.index) text += " [" + std::to_string(*call.index) + "]";
  return text;
}

std::vector<std::string> SourceCallLog::toText() const {
  std::vector<std::string> lines;
  lines.reserve(calls_.size());
  for (const SourceCall& call : calls_) lines.push_back(toText(call));
  return lines;
}

}  // namespace xtorv::test

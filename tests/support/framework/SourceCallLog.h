#pragma once
// The record of every call a table-driven source received, in order: which of its three
// interfaces was asked, the query's name, the model record the identifier argument named (None
// for an identifier that names nothing in the model, or when the query takes none) with its raw
// native pointer, and the index argument (none when the query takes none; the layer number for
// the layer queries). Calls that the source leaves unanswered are recorded too.
#include <optional>
#include <string>
#include <vector>

#include "support/framework/SourceModel.h"

namespace xtorv::test {

enum class SourceInterface { BRep, Geometry, Attribute };

struct SourceCall {
  SourceInterface from = SourceInterface::BRep;
  std::string query;
  SourceRef entity;
  const void* native = nullptr;
  std::optional<int> index;
};

class SourceCallLog {
public:
  void add(SourceCall call);
  void clear();
  const std::vector<SourceCall>& calls() const { return calls_; }
  int size() const { return static_cast<int>(calls_.size()); }
  // The query names in call order.
  std::vector<std::string> queries() const;
  // How often a query was called.
  int count(const std::string& query) const;
  // One line per call: "BRep GetLoopFromFace Face#2 [0]" ("-" for no entity, "?" for an
  // identifier that named nothing in the model; the index only when there is one).
  static std::string toText(const SourceCall& call);
  std::vector<std::string> toText() const;

private:
  std::vector<SourceCall> calls_;
};

}  // namespace xtorv::test

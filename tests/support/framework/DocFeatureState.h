#pragma once
// What the table-driven document-feature source and its attribute exporter share: the model they
// answer from, the log of the calls they received (query name, the native pointer of the handle
// or identifier argument, the index argument) and the queries they are told to leave unanswered.
// Used on one thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qirobase/VELIResult.h"
#include "support/framework/DocFeatureModel.h"

namespace xtorv::test {

struct FeatureCall {
  std::string query;
  const void* native = nullptr;
  std::optional<int> index;
};

class DocFeatureState {
public:
  explicit DocFeatureState(DocFeatureModel model);

  DocFeatureModel model;
  std::vector<FeatureCall> calls;

  // From now on the query answers `result` (a failure by default) and writes nothing; for an
  // overloaded query every form. The name must be one of the source's queries (throws
  // std::invalid_argument otherwise, so that a misspelt name cannot pass unnoticed).
  void setUnanswered(const std::string& query, VELIResult result = QIROResult::Failure);
  void setAnswered(const std::string& query);
  // How often a query was called.
  int count(const std::string& query) const;

  // Logs the call; false, with `refusal` set, when the query is to stay unanswered.
  bool begin(const char* query, const void* native, std::optional<int> index, VELIResult& refusal);

private:
  std::map<std::string, VELIResult> unanswered_;
};

}  // namespace xtorv::test

#pragma once
// The result of kernel work: an error number (0 for success), optional error details, and the
// problems (warnings) reported while the work ran.
#include <memory>
#include <vector>

#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;
class error_info;

class VELTORV_EXPORT outcome {
public:
  outcome() = default;
  outcome(int error_number) : errorNumber_(error_number) {}  // NOLINT: an outcome is its number
  // Takes ownership of info (which may be null).
  outcome(int error_number, error_info* info);
  outcome(int error_number, std::shared_ptr<error_info> info);

  int error_number() const { return errorNumber_; }
  bool ok() const { return errorNumber_ == 0; }
  error_info* get_error_info() const { return info_.get(); }
  const std::shared_ptr<error_info>& error_info_ptr() const { return info_; }

  // Error numbers passed to sys_warning inside the block, when its problems were processed.
  const std::vector<int>& problems() const { return problems_; }
  void add_problem(int err) { problems_.push_back(err); }

  // Records what the current bulletin board (or the given one) holds; the API block calls it on a
  // good outcome.
  void update_from_bb();
  void update_from_bb(const BULLETIN_BOARD& board);
  int bb_created() const { return created_; }
  int bb_changed() const { return changed_; }
  int bb_deleted() const { return deleted_; }

private:
  int errorNumber_ = 0;
  std::shared_ptr<error_info> info_;
  std::vector<int> problems_;
  int created_ = 0;
  int changed_ = 0;
  int deleted_ = 0;
};

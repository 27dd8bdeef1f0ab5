#pragma once
// The result of kernel work: an error number (0 for success), optional error details, and the
// problems (warnings) reported while the work ran.
#include <memory>
#include <vector>

#include "veltorv/veltorv_export.h"

class BULLETIN_BOARD;
class error_info;

// Most outcomes carry neither error details nor problems: those live apart, made on first use,
// so that making, copying and dropping an outcome is a few words in the usual case.
class VELTORV_EXPORT outcome {
public:
  outcome() = default;
  outcome(int error_number) : errorNumber_(error_number) {}  // NOLINT: an outcome is its number
  // Takes ownership of info (which may be null).
  outcome(int error_number, error_info* info);
  outcome(int error_number, std::shared_ptr<error_info> info);
  outcome(const outcome& other)
      : errorNumber_(other.errorNumber_),
        created_(other.created_),
        changed_(other.changed_),
        deleted_(other.deleted_),
        extra_(other.extra_ != nullptr ? copy_extra(*other.extra_) : nullptr) {}
  outcome(outcome&& other) noexcept
      : errorNumber_(other.errorNumber_),
        created_(other.created_),
        changed_(other.changed_),
        deleted_(other.deleted_),
        extra_(other.extra_) {
    other.extra_ = nullptr;
  }
  outcome& operator=(const outcome& other) {
    if (this == &other) return *this;
    if (extra_ != nullptr || other.extra_ != nullptr) assign_extra(other);
    errorNumber_ = other.errorNumber_;
    created_ = other.created_;
    changed_ = other.changed_;
    deleted_ = other.deleted_;
    return *this;
  }
  outcome& operator=(outcome&& other) noexcept {
    if (this == &other) return *this;
    Extra* taken = other.extra_;
    other.extra_ = nullptr;
    if (extra_ != nullptr) drop_extra(extra_);
    extra_ = taken;
    errorNumber_ = other.errorNumber_;
    created_ = other.created_;
    changed_ = other.changed_;
    deleted_ = other.deleted_;
    return *this;
  }
  ~outcome() {
    if (extra_ != nullptr) drop_extra(extra_);
  }

  int error_number() const { return errorNumber_; }
  bool ok() const { return errorNumber_ == 0; }
  error_info* get_error_info() const;
  const std::shared_ptr<error_info>& error_info_ptr() const;

  // Error numbers passed to sys_warning inside the block, when its problems were processed.
  const std::vector<int>& problems() const;
  void add_problem(int err);

  // Records what the current bulletin board (or the given one) holds; the API block calls it on a
  // good outcome.
  void update_from_bb();
  void update_from_bb(const BULLETIN_BOARD& board);
  int bb_created() const { return created_; }
  int bb_changed() const { return changed_; }
  int bb_deleted() const { return deleted_; }

private:
  friend class api_block_frame;  // a block whose board was never made clears the counts itself
  struct Extra;  // error details and problems
  static Extra* copy_extra(const Extra& extra);
  static void drop_extra(Extra* extra);
  void assign_extra(const outcome& other);
  Extra& extra();

  int errorNumber_ = 0;
  int created_ = 0;
  int changed_ = 0;
  int deleted_ = 0;
  Extra* extra_ = nullptr;  // null while there are no details and no problems
};

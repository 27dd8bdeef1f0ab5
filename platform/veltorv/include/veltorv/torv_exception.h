#pragma once
// The exception raised by sys_error: a kernel error number with optional details.
#include <exception>
#include <memory>

#include "veltorv/veltorv_export.h"

class error_info;

class VELTORV_EXPORT torv_exception : public std::exception {
public:
  explicit torv_exception(int error_number, std::shared_ptr<error_info> info = nullptr);
  ~torv_exception() override;
  int error_number() const { return errorNumber_; }
  const std::shared_ptr<error_info>& info() const { return info_; }
  // The module's code name of the number, or "kernel error".
  const char* what() const noexcept override;

private:
  int errorNumber_;
  std::shared_ptr<error_info> info_;
};

/*
 * Carries an error number with shared details, and takes its what() text from the message module
 * or falls back to "kernel error".
 */
#include "veltorv/torv_exception.h"

#include <utility>

#include "veltorv/error_info.h"
#include "veltorv/message_module.h"

torv_exception::torv_exception(int error_number, std::shared_ptr<error_info> info)
    : errorNumber_(error_number), info_(std::move(info)) {}

torv_exception::~torv_exception() = default;

const char* torv_exception::what() const noexcept {
  const char* name = message_module::ident(errorNumber_);
  return name != nullptr ? name : "kernel error";
}

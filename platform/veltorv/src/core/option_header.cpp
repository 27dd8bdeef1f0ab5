/*
 * Holds a fixed table of named options whose values callers read, set, push and pop. A set or push
 * first runs convert, which fits the value to the option's type or raises BadOptionValue, and then
 * stores it under one mutex shared by all options; a refused value thus leaves the option as it
 * was. Lookups by name or index go to the same static table.
 */
#include "veltorv/option_header.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "veltorv/error_system.h"

namespace {

std::mutex optionMutex;

// The options the kernel knows, with their defaults. Their effects on the kernel's own
// algorithms are nil; callers read and set them.
option_header* allOptions() {
  static option_header options[] = {
      {"new_pcurve", logical_option, 0, ""},
      {"new_pcurve_fit", logical_option, 0, ""},
      {"keep_tedge_proc_geom", logical_option, 1, ""},
      {"add_pcurve_no_edge_chg", logical_option, 0, ""},
      {"ihp_spline_resurf", logical_option, 0, ""},
      {"check_level", int_option, 20, ""},
      {"trim_faces", logical_option, 1, ""},
      {"res_near_tangent", double_option, 1e-3, ""},
      {"ihp_use_tcoed_3dcur", logical_option, 0, ""},
      {"careful_curve_self_int_check", logical_option, 0, ""},
      {"ihp_c2_pcurve", logical_option, 0, ""},
      {"ihp_pcurve_fit_tol", double_option, 1e-3, ""},
      {"merge_spline_vertex", logical_option, 0, ""},
  };
  return options;
}

// Has to equal the number of rows in allOptions(): the loops below run up to it, so a larger
// number would read past the array and a smaller one would hide the last rows.
constexpr int kOptionCount = 13;

[[noreturn]] void badValue() { sys_error(veltorv::error_number(veltorv::KernelError::BadOptionValue)); }

}  // namespace

option_header::option_header(const char* name, option_type type, double defaultNumber, const char* defaultText)
    : name_(name), type_(type) {
  // A logical option's default is kept as exactly 0 or 1, as convert does for later values.
  default_.number = type == logical_option ? (defaultNumber != 0 ? 1 : 0) : defaultNumber;
  default_.text = defaultText != nullptr ? defaultText : "";
  current_ = default_;
}

option_header::Value option_header::convert(double number) const {
  // NaN and the infinities are refused for every numeric type, logical included.
  if (type_ == string_option || !std::isfinite(number)) badValue();
  Value v;
  if (type_ == logical_option) {
    v.number = number != 0 ? 1 : 0;
  } else if (type_ == int_option) {
    // Tested before truncation, so 2147483647.5 is refused although its whole part would fit; -3.7
    // passes and becomes -3.
    if (number > 2147483647.0 || number < -2147483648.0) badValue();
    v.number = std::trunc(number);
  } else {
    v.number = number;
  }
  return v;
}

option_header::Value option_header::convert(const char* text) const {
  if (type_ != string_option) badValue();
  Value v;
  v.text = text != nullptr ? text : "";
  return v;
}

void option_header::assign(const Value& v) {
  std::lock_guard<std::mutex> lock(optionMutex);
  current_ = v;
}

void option_header::pushValue(const Value& v) {
  std::lock_guard<std::mutex> lock(optionMutex);
  // With check_level at 20, push(5) saves 20, a following set(7) replaces just the 5, and pop()
  // brings back 20.
  stack_.push_back(current_);
  current_ = v;
}

bool option_header::on() const {
  std::lock_guard<std::mutex> lock(optionMutex);
  // Double and string options read as off, whatever they hold.
  return (type_ == logical_option || type_ == int_option) && current_.number != 0;
}

int option_header::count() const {
  std::lock_guard<std::mutex> lock(optionMutex);
  return type_ == string_option ? 0 : static_cast<int>(current_.number);
}

double option_header::value() const {
  std::lock_guard<std::mutex> lock(optionMutex);
  return type_ == string_option ? 0.0 : current_.number;
}

std::string option_header::string() const {
  std::lock_guard<std::mutex> lock(optionMutex);
  return type_ == string_option ? current_.text : std::string();
}

void option_header::set(int value) { assign(convert(static_cast<double>(value))); }
void option_header::set(double value) { assign(convert(value)); }
void option_header::set(const char* value) { assign(convert(value)); }
void option_header::push(int value) { pushValue(convert(static_cast<double>(value))); }
void option_header::push(double value) { pushValue(convert(value)); }
void option_header::push(const char* value) { pushValue(convert(value)); }

void option_header::pop() {
  std::lock_guard<std::mutex> lock(optionMutex);
  // A pop without a matching push leaves the current value.
  if (stack_.empty()) return;
  current_ = stack_.back();
  stack_.pop_back();
}

int option_header::push_depth() const {
  std::lock_guard<std::mutex> lock(optionMutex);
  return static_cast<int>(stack_.size());
}

void option_header::reset() {
  std::lock_guard<std::mutex> lock(optionMutex);
  current_ = default_;
  // Saved values go too, so a pop left over from before the reset cannot bring an old one back.
  stack_.clear();
}

option_header* find_option(const char* name) {
  if (name == nullptr) return nullptr;
  option_header* options = allOptions();
  for (int i = 0; i < kOptionCount; ++i) {
    if (std::strcmp(options[i].name(), name) == 0) return &options[i];
  }
  return nullptr;
}

int option_count() { return kOptionCount; }

const char* option_name(int index) {
  if (index < 0 || index >= kOptionCount) return nullptr;
  return allOptions()[index].name();
}

void reset_all_options() {
  option_header* options = allOptions();
  for (int i = 0; i < kOptionCount; ++i) options[i].reset();
}

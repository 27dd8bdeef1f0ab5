/*
 * Formats text and passes it to a replaceable sink, or to stdout when none is set, and offers
 * cosine and sine as function pointers.
 */
#include "veltorv/torv_printf.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
// Built on first use, so printing works during static initialisation too.
torv_print_sink& sink() {
  static torv_print_sink current;
  return current;
}
double cosine(double angle) { return std::cos(angle); }
double sine(double angle) { return std::sin(angle); }
}  // namespace

double (*const torv_cos)(double) = cosine;
double (*const torv_sin)(double) = sine;

void torv_printf(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring the length uses up a va_list, so it gets a copy and args stays fresh for the real
  // formatting.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(args);
  if (sink()) {
    sink()(text);
  } else {
    std::fputs(text.c_str(), stdout);
  }
}

torv_print_sink set_torv_print_sink(torv_print_sink next) { return std::exchange(sink(), std::move(next)); }

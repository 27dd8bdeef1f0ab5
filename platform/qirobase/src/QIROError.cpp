/*
 * Formats printf-style messages of unbounded length and sends them to a replaceable sink, or to
 * stderr when the sink is empty.
 */
#include "qirobase/QIROError.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
QIROError::Sink& sink() {
  static QIROError::Sink current;
  return current;
}
}  // namespace

void QIROError::Printf(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring consumes an argument list, so it runs on a copy and leaves the original for the
  // second pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    // The extra byte holds the terminator: "n=%d" with 12 measures 4 and needs 5. A negative
    // length, meaning a format error, leaves the text empty.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(args);
  if (sink()) {
    sink()(text);
  } else {
    std::fputs(text.c_str(), stderr);
  }
}

QIROError::Sink QIROError::setSink(Sink next) { return std::exchange(sink(), std::move(next)); }

#pragma once
// The framework's error print: formatted messages about data a translator could not use. They go
// to one process-wide sink, stderr by default; tests install a recorder. The sink runs on the
// printing thread; installing one is not meant to race with printing.
#include <functional>
#include <string>

#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROError {
public:
  using Sink = std::function<void(const std::string& text)>;

  // printf-style; the text is handed to the sink as formatted.
  static void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Installs a sink and answers the previous one; an empty sink restores stderr.
  static Sink setSink(Sink sink);
};

#pragma once
// The text sink that geometry objects dump themselves into for diagnostics.
#include <string>

#include "qirogeometry/qirogeometry_export.h"

class QIROGEOMETRY_EXPORT QIROStreamFormatter {
public:
  void write(const char* text);
  const std::string& text() const { return text_; }

private:
  std::string text_;
};

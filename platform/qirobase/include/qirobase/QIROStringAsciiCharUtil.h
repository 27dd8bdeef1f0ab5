#pragma once
// A temporary narrow copy of a framework string for callers that store or hand on 8-bit text:
// every character of the (UTF-8) string that the chosen range cannot hold becomes one '?', and so
// does every byte that is not part of a well-formed UTF-8 sequence. The text lives as long as the
// object. A plain value.
#include <string>

#include "qirobase/qirobase_export.h"

class QIROString;

class QIROBASE_EXPORT QIROStringAsciiCharUtil {
public:
  // keepLatin1 false: only 7-bit ASCII is kept. true: characters up to U+00FF are kept as single
  // ISO 8859-1 bytes.
  QIROStringAsciiCharUtil(const QIROString& text, bool keepLatin1);

  const char* c_str() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT: used where text is expected
  int Length() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }

private:
  std::string text_;
};

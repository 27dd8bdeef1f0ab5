#pragma once
// The framework's string: narrow UTF-8 text with the comparisons and concatenations the
// connector uses to build option keys and names.
#include <string>

#include "qirobase/qirobase_export.h"

class QIROBASE_EXPORT QIROString {
public:
  QIROString() = default;
  QIROString(const char* text);  // NOLINT: literals convert; null gives the empty string
  QIROString(std::string text) : text_(std::move(text)) {}  // NOLINT

  // 0 when equal, negative or positive as strcmp orders the texts.
  int compareTo(const QIROString& other) const;
  bool equals(const QIROString& other) const { return text_ == other.text_; }
  bool IsEmpty() const { return text_.empty(); }
  int Length() const { return static_cast<int>(text_.size()); }
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }

  QIROString& operator+=(const QIROString& other);
  friend QIROString operator+(QIROString a, const QIROString& b) { return a += b; }
  friend bool operator==(const QIROString& a, const QIROString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const QIROString& a, const QIROString& b) { return a.text_ != b.text_; }
  friend bool operator<(const QIROString& a, const QIROString& b) { return a.text_ < b.text_; }

private:
  std::string text_;
};

// Converts wide text (UTF-16 or UTF-32 code units, as wchar_t holds them) into a UTF-8 string.
QIROBASE_EXPORT QIROString QIROStringFromUnicodeWChars(const wchar_t* text);

/*
 * Implements a string class over std::string and builds it from wide text by encoding each
 * character as UTF-8. A null pointer gives an empty string in both conversions.
 */
#include "qirobase/QIROString.h"

QIROString::QIROString(const char* text) : text_(text ? text : "") {}

// Only the sign of the result carries meaning: negative, zero or positive.
int QIROString::compareTo(const QIROString& other) const { return text_.compare(other.text_); }

QIROString& QIROString::operator+=(const QIROString& other) {
  text_ += other.text_;
  return *this;
}

namespace {
// Writes one to four bytes: the lead byte carries the top bits and each following byte six more.
// U+00E9 gives c3 a9 and U+20AC gives e2 82 ac. The caller must have excluded surrogates and
// values above 0x10ffff.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}
}  // namespace

QIROString QIROStringFromUnicodeWChars(const wchar_t* text) {
  std::string out;
  if (!text) return QIROString(out);
  for (; *text; ++text) {
    char32_t c = static_cast<char32_t>(*text);
    // A lone surrogate cannot be encoded; it becomes the replacement character.
    if (c >= 0xd800 && c <= 0xdfff) c = 0xfffd;
    // A 32-bit wchar_t can hold values beyond Unicode, which would not fit the four-byte form.
    if (c > 0x10ffff) c = 0xfffd;
    appendUtf8(out, c);
  }
  return QIROString(out);
}

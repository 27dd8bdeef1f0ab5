#include "qirobase/QIROStringAsciiCharUtil.h"

#include "qirobase/QIROString.h"

namespace {

constexpr char kReplacement = '?';

// Length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when the bytes there
// do not start one (a stray continuation byte, an over-long form, a surrogate, a value past
// U+10FFFF or a sequence cut short).
int decodeAt(const std::string& text, std::size_t i, char32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  int length = 0;
  char32_t low = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code = lead & 0x1f, low = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code = lead & 0x0f, low = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code = lead & 0x07, low = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xc0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3f);
  }
  if (code < low || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

}  // namespace

QIROStringAsciiCharUtil::QIROStringAsciiCharUtil(const QIROString& text, bool keepLatin1) {
  const std::string& in = text.str();
  text_.reserve(in.size());
  const char32_t highest = keepLatin1 ? 0xff : 0x7f;
  for (std::size_t i = 0; i < in.size();) {
    char32_t code = 0;
    const int length = decodeAt(in, i, code);
    if (length == 0) {
      text_ += kReplacement;
      ++i;
      continue;
    }
    text_ += code <= highest ? static_cast<char>(code) : kReplacement;
    i += static_cast<std::size_t>(length);
  }
}

/*
 * Checks that QIROString compares exactly, case included, and tests the conversions around it:
 * wide characters into UTF-8, and UTF-8 into ASCII or Latin-1 bytes. In these cases bad input is
 * replaced by a substitute character, while a null pointer gives an empty string.
 */
#include "qirobase/QIROString.h"

#include "qirobase/QIROStringAsciiCharUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(QIROString, KeysAreBuiltByConcatenationAndCompareExactly) {
  const QIROString key = QIROString("/") + "XTorv" + "/" + "TrimFace";
  EXPECT_EQ(key.str(), "/XTorv/TrimFace");
  EXPECT_TRUE(key.equals("/XTorv/TrimFace"));
  EXPECT_FALSE(key.equals("/xtorv/TrimFace"));
  EXPECT_EQ(key.compareTo("/XTorv/TrimFace"), 0);
  EXPECT_LT(QIROString("A").compareTo("B"), 0);
  EXPECT_TRUE(QIROString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(QIROStringFromUnicodeWChars, EncodesEveryRangeAsUtf8) {
  struct WideCase {
    const char* name;
    std::wstring text;
    std::string utf8;
  };
  // For U+00E9 the top bits give 0xC0 + 3 and the low six give 0x80 + 0x29, hence c3 a9. A lone
  // surrogate has no UTF-8 form and becomes U+FFFD, ef bf bd.
  const WideCase cases[] = {
      {"Ascii", L"PRODUCT_NAME", "PRODUCT_NAME"},
      {"TwoBytes", L"\u00e9", "\xc3\xa9"},
      {"ThreeBytes", L"\u20ac", "\xe2\x82\xac"},
      {"LoneSurrogate", std::wstring(1, static_cast<wchar_t>(0xd800)), "\xef\xbf\xbd"},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QIROStringFromUnicodeWChars(c.text.c_str()).str(), c.utf8);
  }
  EXPECT_TRUE(QIROStringFromUnicodeWChars(nullptr).IsEmpty());
}

TEST(QIROStringAsciiCharUtil, KeepsWhatTheRangeHoldsAndMarksEverythingElse) {
  struct AsciiCase {
    const char* name;
    std::string utf8;
    std::string ascii;
    std::string latin1;
  };
  // A well-formed character outside the range gives one mark whatever its length, while malformed
  // input gives one mark per byte. The literals are split after some escapes because a hex escape
  // would otherwise take in a following "e", "5" or "b".
  const AsciiCase cases[] = {
      {"Ascii", "PSET-12 a~", "PSET-12 a~", "PSET-12 a~"},
      {"Empty", "", "", ""},
      {"TwoByteLetter", "Gr\xc3\xbc\xc3\x9f" "e", "Gr??e", "Gr\xfc\xdf" "e"},
      {"LastLatin1", "\xc3\xbf", "?", "\xff"},
      {"FirstPastLatin1", "\xc4\x80", "?", "?"},
      {"ThreeBytes", "\xe2\x82\xac" "5", "?5", "?5"},
      {"FourBytes", "\xf0\x9f\x98\x80", "?", "?"},
      {"StrayContinuationBytes", "a\x80\xbf" "b", "a??b", "a??b"},
      {"CutShortAtTheEnd", "a\xe2\x82", "a??", "a??"},
      {"OverLongSlash", "\xc0\xaf", "??", "??"},
      {"EncodedSurrogate", "\xed\xa0\x80", "???", "???"},
      {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "????", "????"},
  };
  for (const AsciiCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QIROStringAsciiCharUtil ascii(QIROString(c.utf8), false);
    EXPECT_EQ(std::string(ascii.c_str()), c.ascii);
    EXPECT_EQ(ascii.Length(), static_cast<int>(c.ascii.size()));
    EXPECT_EQ(std::string(QIROStringAsciiCharUtil(QIROString(c.utf8), true)), c.latin1);
  }
}
}  // namespace

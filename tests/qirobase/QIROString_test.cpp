#include "qirobase/QIROString.h"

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
}  // namespace

/*
 * Checks how option values keep their kind and how a QIROOptions list stores and walks them. Reads
 * answer with a code, where 0 means success, and the value comes back through a reference. The
 * walk keeps its position inside the list: InitEnumeration puts it at the start, and GetNext then
 * hands out options until it returns null.
 */
#include "qirobase/QIROOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROValue.h"

namespace {
TEST(QIROValue, EachKindReadsOnlyAsItself) {
  struct KindCase {
    const char* name;
    QIROValue value;
    QIROValueType type;
    bool readsBool, readsInt, readsDouble, readsText;
  };
  // An integer also reads as a double, but a double does not read as an integer. The literal has
  // to arrive as text: C++ prefers turning a char pointer into bool over building a string class
  // from it, so this needs an overload of its own.
  const KindCase cases[] = {
      {"Boolean", QIROValue(true), QIROValueTypeBoolean, true, false, false, false},
      {"Integer", QIROValue(2), QIROValueTypeInteger, false, true, true, false},
      {"Double", QIROValue(1e-6), QIROValueTypeDouble, false, false, true, false},
      {"TextLiteral", QIROValue("TORV/IGES"), QIROValueTypeText, false, false, false, true},
      {"None", QIROValue(), QIROValueTypeNone, false, false, false, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.GetValueType(), c.type);
    bool b = false;
    // No case holds -7 or "untouched", so a failed read that writes to its argument shows up in
    // the checks below.
    int i = -7;
    double d = -7.0;
    QIROString t = "untouched";
    EXPECT_EQ(c.value.GetValue(b) == 0u, c.readsBool);
    EXPECT_EQ(c.value.GetValue(i) == 0u, c.readsInt);
    EXPECT_EQ(c.value.GetValue(d) == 0u, c.readsDouble);
    EXPECT_EQ(c.value.GetValue(t) == 0u, c.readsText);
    if (!c.readsInt) {
      EXPECT_EQ(i, -7);
    }
    if (!c.readsText) {
      EXPECT_EQ(t, "untouched");
    }
  }
  // Equality takes in the kind as well as the number, so integer 1 equals neither true nor 1.0.
  EXPECT_EQ(QIROValue(true), QIROValue(true));
  EXPECT_NE(QIROValue(1), QIROValue(true));
  EXPECT_NE(QIROValue(1), QIROValue(1.0));
}

TEST(QIROValue, BooleanKindIsThree) { EXPECT_EQ(QIROValue(false).GetValueType(), 3); }

TEST(QIROOption, ReadsFailWithoutANameOrAValue) {
  QIROOption unset;
  QIROString name = "kept";
  QIROValue value(5);
  EXPECT_NE(unset.GetName(name), 0u);
  EXPECT_EQ(name, "kept");
  EXPECT_NE(unset.GetValue(value), 0u);
  EXPECT_EQ(value, QIROValue(5));
}

TEST(QIROOption, SetValueKeepsTheKindOfNumbersAndTexts) {
  QIROOption option("DoSplineResurface", QIROValue(true));
  option.SetValue(2);
  EXPECT_EQ(option.GetValueType(), QIROValueTypeInteger);
  option.SetValue(0.5);
  EXPECT_EQ(option.GetValueType(), QIROValueTypeDouble);
  option.SetValue("text");
  EXPECT_EQ(option.GetValueType(), QIROValueTypeText);
  // Starts as true so that the successful read of false further down has to change it.
  bool flag = true;
  EXPECT_NE(option.GetValue(flag), 0u);
  option.SetValue(false);
  EXPECT_EQ(option.GetValue(flag), 0u);
  EXPECT_FALSE(flag);
}

// Restarts the list's own enumeration, so calling this in the middle of another walk over the same
// list would lose that walk's place.
std::vector<std::string> names(const QIROOptions& options) {
  std::vector<std::string> result;
  options.InitEnumeration();
  while (const QIROOption* option = options.GetNext()) {
    QIROString name;
    if (option->GetName(name) == 0u) result.push_back(name.str());
  }
  return result;
}

TEST(QIROOptions, EnumerationFollowsTheOrderNamesWereFirstAdded) {
  QIROOptions options;
  options.AddOption("Import_Mode_Solid_Point", true);
  options.AddOption("WriteProcessor", "TORV/IGES");
  options.AddOption("WriteTolInMm", 1e-6);
  options.AddOption("Import_Mode_Solid_Point", false);  // a new value in the old place
  EXPECT_EQ(names(options),
            (std::vector<std::string>{"Import_Mode_Solid_Point", "WriteProcessor", "WriteTolInMm"}));
  EXPECT_EQ(options.Count(), 3);

  QIROValue value;
  ASSERT_EQ(options.FindOption("Import_Mode_Solid_Point")->GetValue(value), 0u);
  EXPECT_EQ(value, QIROValue(false));
  ASSERT_EQ(options.FindOption("WriteProcessor")->GetValue(value), 0u);
  EXPECT_EQ(value, QIROValue("TORV/IGES"));
  EXPECT_EQ(options.FindOption("Missing"), nullptr);
}

TEST(QIROOptions, AnEmptyNameIsRefused) {
  QIROOptions options;
  // The refusal is reported by a failure code, and nothing is stored.
  EXPECT_EQ(options.AddOption("", true), 0x100000bu);
  EXPECT_EQ(options.Count(), 0);
  options.InitEnumeration();
  EXPECT_EQ(options.GetNext(), nullptr);
}
}  // namespace

/*
 * Feeds a table of options to the getters of QIROOptionUtils and checks that a null pointer, an
 * option without a value and a value of an unsuitable kind read as false, 0 or 0.0. A second test
 * shows that the getters alone cannot tell an absent option from one set to false, so a caller who
 * cares has to look at the pointer.
 */
#include "qirobase/QIROOptionUtils.h"

#include <gtest/gtest.h>

#include <memory>

#include "qirobase/QIROOption.h"

namespace {
TEST(QIROOptionUtils, AbsentOptionsAndOtherKindsReadAsNotSet) {
  struct ReadCase {
    const char* name;
    std::unique_ptr<QIROOption> option;
    bool asBool;
    int asInt;
    double asDouble;
  };
  // Integer 16 also reads as 16.0, but it does not read as true, and True does not read as 1. The
  // text "1" is not parsed.
  ReadCase cases[] = {
      {"NullOption", nullptr, false, 0, 0.0},
      {"OptionWithoutValue", std::make_unique<QIROOption>(), false, 0, 0.0},
      {"False", std::make_unique<QIROOption>("Healing", QIROValue(false)), false, 0, 0.0},
      {"True", std::make_unique<QIROOption>("Healing", QIROValue(true)), true, 0, 0.0},
      {"Integer", std::make_unique<QIROOption>("Limit", QIROValue(16)), false, 16, 16.0},
      {"Double", std::make_unique<QIROOption>("Tol", QIROValue(0.25)), false, 0, 0.25},
      {"Text", std::make_unique<QIROOption>("Name", QIROValue("1")), false, 0, 0.0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QIROOptionUtils::GetBoolValue(c.option.get()), c.asBool);
    EXPECT_EQ(QIROOptionUtils::GetIntValue(c.option.get()), c.asInt);
    EXPECT_EQ(QIROOptionUtils::GetDoubleValue(c.option.get()), c.asDouble);
  }
}

TEST(QIROOptionUtils, AbsentAndFalseReadAlikeButOnlyPresenceTellsThemApart) {
  // Callers with a default other than "off" (a loop limit of 16, say) test the pointer first.
  const QIROOption* absent = nullptr;
  const QIROOption present("Healing", QIROValue(false));
  EXPECT_EQ(QIROOptionUtils::GetBoolValue(absent), QIROOptionUtils::GetBoolValue(&present));
  const int limitWhenAbsent = absent ? QIROOptionUtils::GetIntValue(absent) : 16;
  EXPECT_EQ(limitWhenAbsent, 16);
}
}  // namespace

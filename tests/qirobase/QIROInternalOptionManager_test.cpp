/*
 * Checks the process-wide option store, which is reached through static calls and maps a whole key
 * such as "/A/B" to an option object. SetOption creates or updates an entry, GetOption returns a
 * pointer to it or null, and QIROOptionUtils reads the typed value. Since the store is shared, the
 * fixture empties it around each test.
 */
#include "qirobase/QIROInternalOptionManager.h"

#include <gtest/gtest.h>

#include "qirobase/QIROOption.h"
#include "qirobase/QIROOptionName.h"
#include "qirobase/QIROOptionUtils.h"

namespace {
class QIROInternalOptionManagerTest : public ::testing::Test {
protected:
  // Clearing beforehand drops options set by other code in the process; clearing afterwards keeps
  // this test's options from leaking out.
  void SetUp() override { QIROInternalOptionManager::Reset(); }
  void TearDown() override { QIROInternalOptionManager::Reset(); }
};

TEST_F(QIROInternalOptionManagerTest, OptionsAreFoundByTheirWholeKey) {
  ASSERT_EQ(QIROInternalOptionManager::SetOption("/XTorv/UseSurfaceLimits", QIROValue(true)), 0u);
  QIROOption* option = QIROInternalOptionManager::GetOption("/XTorv/UseSurfaceLimits");
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(QIROOptionUtils::GetBoolValue(option));
  // The two-part form joins document type and name into the same key, so it returns the very same
  // object.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("XTorv", "UseSurfaceLimits"), option);
  // Neither a key one letter short nor the last segment alone matches; there is no prefix or
  // suffix search.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("/XTorv/UseSurfaceLimit"), nullptr);
  EXPECT_EQ(QIROInternalOptionManager::GetOption("UseSurfaceLimits"), nullptr);
}

TEST_F(QIROInternalOptionManagerTest, AnAbsentOptionIsNullWhereAFalseOneIsNot) {
  // Looking up an unset option gives null, so callers can tell "not set" from "set to false".
  EXPECT_EQ(QIROInternalOptionManager::GetOption(QIROOptionName::XTorv_TrimFace), nullptr);
  QIROInternalOptionManager::SetOption(QIROOptionName::XTorv_TrimFace, QIROValue(false));
  const QIROOption* option = QIROInternalOptionManager::GetOption(QIROOptionName::XTorv_TrimFace);
  ASSERT_NE(option, nullptr);
  EXPECT_FALSE(QIROOptionUtils::GetBoolValue(option));
}

TEST_F(QIROInternalOptionManagerTest, SettingAgainKeepsTheOptionObject) {
  QIROInternalOptionManager::SetOption("/A/B", QIROValue(1));
  QIROOption* first = QIROInternalOptionManager::GetOption("/A/B");
  QIROInternalOptionManager::SetOption("/A/B", QIROValue(2));
  // The value is updated in place: the pointer fetched while it was 1 now reads 2.
  EXPECT_EQ(QIROInternalOptionManager::GetOption("/A/B"), first);
  EXPECT_EQ(QIROOptionUtils::GetIntValue(first), 2);
  QIROString name;
  ASSERT_EQ(first->GetName(name), 0u);
  EXPECT_EQ(name, "/A/B");
}

TEST_F(QIROInternalOptionManagerTest, ResetForgetsEverythingAndAnEmptyKeyIsRefused) {
  QIROInternalOptionManager::SetOption("/A/B", QIROValue(true));
  QIROInternalOptionManager::Reset();
  EXPECT_EQ(QIROInternalOptionManager::GetOption("/A/B"), nullptr);
  EXPECT_EQ(QIROInternalOptionManager::SetOption("", QIROValue(true)), 0x100000bu);
  EXPECT_EQ(QIROInternalOptionManager::GetOption(""), nullptr);
}

TEST_F(QIROInternalOptionManagerTest, PublishedRepresentationOptionsMeetTheWholeKeyNames) {
  // A representation of document type "XTorv" publishes its options under "/XTorv/<name>"; the
  // option names that code looks up as whole keys must be exactly those keys.
  QIROInternalOptionManager::SetOption(
      QIROInternalOptionManager::OptionKey("XTorv", "Export/Preprocess/CleanModel"), true);
  // This constant holds only the name within a document type, and OptionKey adds the "/XTorv/"
  // prefix.
  QIROInternalOptionManager::SetOption(
      QIROInternalOptionManager::OptionKey("XTorv", QIROOptionName::UseSurfaceLimits), true);
  // This constant already holds the full key, so it is passed without OptionKey.
  EXPECT_NE(QIROInternalOptionManager::GetOption(QIROOptionName::XTorv_Export_Preprocess_CleanModel),
            nullptr);
  EXPECT_NE(QIROInternalOptionManager::GetOption("/XTorv/UseSurfaceLimits"), nullptr);
}
}  // namespace

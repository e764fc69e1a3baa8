/*
 * Tests the helpers that turn keys, durations, times, amounts, colours and encodings into text.
 * The first group looks terms up in the global localization service, so its fixture loads the
 * shipped content, starts in English and resets the service afterwards. In that group a text
 * object may be bound to a term, after which a language switch rewrites it without another call.
 * The other groups need no service and mostly compare tables of input and expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/AppSwitch.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "core/ScriptedRandom.h"
#include "platform/Localization.h"
#include "platform/LogSink.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

class LocalizedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.Reset();
    ASSERT_TRUE(service.LoadDirectory(testsupport::SourceDir() / "content/localization"));
    ASSERT_TRUE(service.SetCurrentLanguage("English"));
  }
  void TearDown() override { service.Reset(); }
  platform::Localization& service = platform::Localization::Instance();
};

TEST_F(LocalizedTextTest, FormatFillsNumberedPlacesOrNamesTheMissingKey) {
  // The term uses its first argument twice, so 5 shows up at the start and again as the total.
  EXPECT_EQ("5 x x (total 5)", GameUtils::I2Format("Common_Reward_Count", {5, "x"}));
  EXPECT_EQ("1.5 x True (total 1.5)", GameUtils::I2Format("Common_Reward_Count", {1.5f, true}));
  // A missing key gives a message that names it, not an empty text.
  EXPECT_EQ("I2 key: \"No_Such_Key\" is null", GameUtils::I2Format("No_Such_Key", {5}));
  EXPECT_TRUE(GameUtils::CheckI2Key("Common_OK"));
  EXPECT_FALSE(GameUtils::CheckI2Key("No_Such_Key"));
  // A null text adds nothing, and a bool is written with a capital letter.
  EXPECT_EQ("a12True", GameUtils::StringConcat({"a", 1, base::Text(), 2, true}));
}

TEST_F(LocalizedTextTest, BoundTextFollowsLanguageMissingKeyTextDoesNot) {
  platform::TextObject bound;
  // The form that takes an object stores the key and the arguments with it, so the text can be
  // built again in another language.
  GameUtils::I2Format(&bound, "Common_Reward_Count", {5, "x"});
  EXPECT_EQ("5 x x (total 5)", bound.text);
  ASSERT_NE(nullptr, bound.GetLocalize());
  EXPECT_EQ("GameFont", bound.GetLocalize()->SecondaryTerm());

  platform::TextObject missing;
  // With no term to bind to, the message is set as plain text and no binding is made.
  GameUtils::I2Format(&missing, "No_Such_Key", {5});
  EXPECT_EQ(nullptr, missing.GetLocalize());

  // Rebinding a bound object to a missing key leaves it unbound too.
  platform::TextObject rebound;
  GameUtils::I2Format(&rebound, "Common_OK");
  GameUtils::I2Format(&rebound, "No_Such_Key");

  // All bindings come before this switch, so each object shows whether it followed the language or
  // stayed put.
  ASSERT_TRUE(service.SetCurrentLanguage("Korean"));
  EXPECT_EQ("5 x x (합계 5)", bound.text);
  EXPECT_EQ("I2 key: \"No_Such_Key\" is null", missing.text);
  EXPECT_EQ("I2 key: \"No_Such_Key\" is null", rebound.text);

  // New arguments go into the term already bound, in the current language.
  GameUtils::I2SetLocalizeParam(&bound, {7, "y"});
  EXPECT_EQ("7 x y (합계 7)", bound.text);
}

TEST_F(LocalizedTextTest, MissingTextObjectIsAnErrorLine) {
  AppSwitch::Scoped switches(true);
  platform::LogCapture log;
  // A null object gives one error line that names the key, so the call can be traced.
  GameUtils::I2Format(nullptr, "Common_OK");
  EXPECT_TRUE(log.Contains("Common_OK"));
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_EQ(platform::LogLevel::Error, log.Lines()[0].level);
}

TEST_F(LocalizedTextTest, Durations) {
  struct Case {
    // The three forms share a signature, so one table covers them. Minutes are cut to whole ones
    // and zero parts are left out: 1441 is one day and one minute, and 3000.5 is 2880 + 120, two
    // days and two hours. A total of 0 still shows "0m". The max form keeps just the largest unit,
    // so 90 gives "1h".
    std::string (*op)(float);
    float minutes;
    std::string_view expected;
  } cases[] = {
      {GameUtils::GetDurationLocalization_Min, 1500, "1d 1h"},
      {GameUtils::GetDurationLocalization_Min, 1441, "1d 1m"},
      {GameUtils::GetDurationLocalization_Min, 59.9f, "59m"},
      {GameUtils::GetDurationLocalization_Min, 0, "0m"},
      {GameUtils::GetDurationLocalization_Min, 60, "1h"},
      {GameUtils::GetDurationLocalization_Min, 1440, "1d"},
      {GameUtils::GetDurationLocalization_Min, 3000.5f, "2d 2h"},
      {GameUtils::GetSimpleDurationLocalization_Min, 1500, "1D 1H"},
      {GameUtils::GetSimpleDurationLocalization_Min, 75, "1H 15M"},
      {GameUtils::GetMaxDurationLocalization_Min, 1500, "1d"},
      {GameUtils::GetMaxDurationLocalization_Min, 90, "1h"},
      {GameUtils::GetMaxDurationLocalization_Min, 30.7f, "30m"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.op(c.minutes)) << c.minutes;

  // The unit labels come from the current language.
  ASSERT_TRUE(service.SetCurrentLanguage("Korean"));
  EXPECT_EQ("1일 1시간", GameUtils::GetDurationLocalization_Min(1500));
}

TEST(TimeTextTest, HoursShownFromOneHourDaysNever) {
  // A tick is 100 nanoseconds, so this many make a second.
  constexpr int64_t kSec = 10'000'000;
  struct Case {
    // Whole days are dropped, so 25 hours show as one hour. The last row is one tick short of an
    // hour and must not round up.
    int64_t ticks;
    std::string_view expected;
  } cases[] = {
      {(2 * 3600 + 5 * 60 + 3) * kSec, "02:05:03"},
      {(5 * 60 + 3) * kSec, "05:03"},
      {25 * 3600 * kSec, "01:00:00"},
      {0, "00:00"},
      {3599 * kSec + kSec - 1, "59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, GameUtils::GetTimeString(c.ticks)) << c.ticks;
  EXPECT_EQ("59:59", GameUtils::GetTimeStringFromSecond(3599));
  EXPECT_EQ("01:00:00", GameUtils::GetTimeStringFromSecond(3600));
}

TEST(CurrencyTextTest, AmountsFloorToTheirTier) {
  // The text is cut to two decimals, so 1,999,999 gives "1.99b", while the Round1 form rounds to
  // one and gives "2b". Trailing zeros go in cost texts but stay in power texts, as in "25.0M".
  // Negative amounts get no tier letter, and past the last tier the number itself grows: 2.5e40 /
  // 1e36 gives "25000l".
  struct Case {
    std::string text;
    std::string_view expected;
  } cases[] = {
      {CurrencyUtils::ToCostString(999.0f), "999"},
      {CurrencyUtils::ToCostString(1234.0f), "1.23a"},
      {CurrencyUtils::ToCostString(1'000'000.0f), "1b"},
      {CurrencyUtils::ToCostString(1'999'999.0f), "1.99b"},
      {CurrencyUtils::ToCostString(0.0f), "0"},
      {CurrencyUtils::ToCostString(-1500.0f), "-1,500"},
      {CurrencyUtils::ToCostString(998.5f), "999"},  // halves away from zero
      {CurrencyUtils::ToCostString(3.5e36f), "3.5l"},
      {CurrencyUtils::ToCostString_Round1(1'999'999.0f), "2b"},
      {CurrencyUtils::ToCostString_Round1(1250.0f), "1.3a"},
      {CurrencyUtils::ToCostString_Round1(1150.0f), "1.2a"},
      {CurrencyUtils::ToCostString(1234.0), "1.23a"},
      {CurrencyUtils::ToCostString(999.0), "999"},
      {CurrencyUtils::ToCostString(2.5e40), "25000l"},
      {CurrencyUtils::ToCostString(1'500'000), "1.5b"},
      {CurrencyUtils::ToCostString(999), "999"},
      {CurrencyUtils::ToCostString(1000), "1a"},
      {CurrencyUtils::ToCostString(2'147'483'647), "2.14c"},
      {CurrencyUtils::ToPowerString(9999.0f), "9,999"},
      {CurrencyUtils::ToPowerString(12'345.0f), "12.3K"},
      {CurrencyUtils::ToPowerString(25'000'000.0f), "25.0M"},
      {CurrencyUtils::ToPowerString(1.56e10f), "15.6B"},
      {CurrencyUtils::ToPowerString(2.5f), "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.text);
}

TEST(TextConversionTest, EmptyTextsColoursAndEncodings) {
  // Null, empty and a single "0" count as empty; "00" and a space do not.
  struct EmptyCase {
    base::Text text;
    bool expected;
  } empties[] = {{base::Text(), true}, {"", true}, {"0", true}, {"00", false}, {" ", false}};
  for (const auto& c : empties) EXPECT_EQ(c.expected, GameUtils::CheckStringEmpty(c.text)) << c.text.str();

  EXPECT_EQ("696969", GameUtils::GetHtmlStringFromColor({105, 105, 105}));
  // Channels run from 0 to 255 and halves go to the even neighbour: 254.5 becomes 254 (FE) and
  // 15.5 becomes 16 (10).
  EXPECT_EQ("FE0010", GameUtils::GetHtmlStringFromColor({254.5f, 0, 15.5f}));
  EXPECT_EQ("<color=#FE0010>", GameUtils::GetTextColorTag(base::Color(254.5f, 0, 15.5f)));
  // A text is put into the tag as given, with its case kept.
  EXPECT_EQ("<color=#a33b3b>", GameUtils::GetTextColorTag("a33b3b"));
  // Parsed channels run from 0 to 1, unlike the 0 to 255 taken above; an alpha of 80 in hex is 128
  // / 255, about 0.502.
  const base::Color parsed = GameUtils::GetColorFromHtmlString("#FF000080");
  EXPECT_FLOAT_EQ(1.0f, parsed.r);
  EXPECT_NEAR(0.5f, parsed.a, 0.01f);
  // A text of the wrong length gives zero in all four channels, alpha included.
  const base::Color bad = GameUtils::GetColorFromHtmlString("#12");
  EXPECT_EQ(0.0f, bad.r + bad.g + bad.b + bad.a);

  // The two UTF-8 bytes of the letter are each read as a character of their own.
  EXPECT_EQ("Ã©", GameUtils::Utf16ToUtf8("é"));
  EXPECT_EQ("é", GameUtils::Utf16ToUtf8Ansi("é"));
  // "한글" in EUC-KR, misread as ISO-8859-1.
  EXPECT_EQ("한글", GameUtils::GetKoreanEncodedString("\xC3\x87\xC3\x91\xC2\xB1\xC3\x9B"));
  // A lead byte without its partner becomes the replacement character.
  EXPECT_EQ("a\xEF\xBF\xBD", GameUtils::GetKoreanEncodedString("a\xC3\x87"));  // half a pair
  // Through UTF-16, UTF-8, ISO-8859-1 and EUC-KR in turn, each read back as EUC-KR.
  EXPECT_EQ(std::string("a\0b\0ababab", 10), GameUtils::GetKoreanEncodedUTF8("ab"));
}

TEST(TextConversionTest, RandomStringDrawsFromSharedGenerator) {
  // The results fit 36 characters, a to z and then 0 to 9: 0.99 * 36 is 35.64, the last one, and
  // 0.7 * 36 is 25.2, which is z.
  testing::ScriptedRandom rand{0.0, 0.99, 0.7};
  GameUtils::ScopedRandom scope(&rand);
  EXPECT_EQ("a9z", GameUtils::GetRandomString(3));
  // The script is used up by now, and a length of 0 needs no draw.
  EXPECT_EQ("", GameUtils::GetRandomString(0));
}

}  // namespace
}  // namespace halvane

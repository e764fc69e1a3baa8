/*
 * Checks the logging helpers and the step timer by looking at what reaches a captured log and the
 * crash reporter. The log switch picks the route: when it is on, text goes to the capture; when it
 * is off, plain log calls vanish and the Report calls go to the crash reporter instead. The tests
 * set the switch themselves rather than rely on the build's value, then compare entries by level
 * and exact text. The timer tests with exact durations also replace the device clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/AppSwitch.h"
#include "common/GameDefine.h"
#include "common/GameUtilsLog.h"
#include "core/TimeLogger.h"
#include "engine/DeviceClock.h"
#include "platform/CrashReporter.h"
#include "platform/LogSink.h"

namespace halvane {
namespace {

using platform::LogLevel;

// The crash reporter is one shared instance, so it is emptied on both sides of a test: earlier
// entries cannot upset the counts here, and none are left for later tests. The switch override is
// a member, so its destructor restores the switches even when an ASSERT ends a test early.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::CrashReporter::Instance().Reset(); }
  void TearDown() override { platform::CrashReporter::Instance().Reset(); }
  platform::LogCapture capture;
  AppSwitch::Scoped switches;
};

TEST_F(LoggingTest, ReleaseBuildsWriteNothing) {
  AppSwitch::SetIsLog(false);
  GameUtils::Log("Core / Init() / a");
  GameUtils::Warning(3);
  GameUtils::Error("#SignalRManager# ConnectionFailed: ");
  GameUtils::LogException(std::runtime_error("x"));
  EXPECT_TRUE(capture.Lines().empty());

  AppSwitch::SetIsLog(true);  // the switch is read on every call
  GameUtils::Log("Core / Init() / a");
  // Exactly one entry also proves that the calls made while the switch was off were dropped, not
  // held back and written later.
  ASSERT_EQ(1u, capture.Lines().size());
  EXPECT_EQ(LogLevel::Info, capture.Lines()[0].level);
  EXPECT_EQ("Core / Init() / a", capture.Lines()[0].text);
}

TEST_F(LoggingTest, LevelsAndTextFormsOfValues) {
  AppSwitch::SetIsLog(true);
  GameUtils::Warning(true);
  GameUtils::Warning(-42);
  GameUtils::Warning(0.1);
  GameUtils::Warning(1e20);
  GameUtils::Warning(GameDefine::StageType::Raid);
  GameUtils::Warning(std::string("유저 서버 지역"));
  GameUtils::Error("에러");
  const std::vector<std::string> expected = {"True", "-42", "0.1", "1E+20", "Raid", "유저 서버 지역", "에러"};
  ASSERT_EQ(expected.size(), capture.Lines().size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i], capture.Lines()[i].text);
    // Only the last value went through Error, so the expected level changes at the final index.
    EXPECT_EQ(i + 1 < expected.size() ? LogLevel::Warning : LogLevel::Error, capture.Lines()[i].level);
  }
}

// The four lines are joined by three line breaks, and a part with no value keeps its empty line. A
// standard exception fills only type and message, hence the two trailing breaks after "index 7"; a
// thrown int has only its type name, hence "int" and three breaks.
TEST_F(LoggingTest, ExceptionIsOneErrorEntryOfFourLines) {
  AppSwitch::SetIsLog(true);
  GameUtils::LogException(std::out_of_range("index 7"));
  GameUtils::LogException("System.FormatException", "bad date", "mscorlib", "at Parse()");
  try {
    throw 5;
  } catch (...) {
    // std::current_exception() is null outside a handler, so this call has to stay inside the
    // catch block.
    GameUtils::LogException(std::current_exception());
  }
  ASSERT_EQ(3u, capture.Lines().size());
  EXPECT_EQ(LogLevel::Error, capture.Lines()[0].level);
  EXPECT_EQ("std::out_of_range\nindex 7\n\n", capture.Lines()[0].text);
  EXPECT_EQ("System.FormatException\nbad date\nmscorlib\nat Parse()", capture.Lines()[1].text);
  EXPECT_EQ("int\n\n\n", capture.Lines()[2].text);
  EXPECT_TRUE(platform::CrashReporter::Instance().Exceptions().empty());  // logging hands nothing over
}

TEST_F(LoggingTest, ReleasePathsHandFailuresToTheCrashReporter) {
  auto& reporter = platform::CrashReporter::Instance();
  AppSwitch::SetIsLog(false);
  GameUtils::ReportException(std::invalid_argument("schema"));
  GameUtils::ReportKeyNotFound("Game_Base_Missing");
  ASSERT_EQ(1u, reporter.Exceptions().size());
  EXPECT_EQ("std::invalid_argument", reporter.Exceptions()[0].type);
  EXPECT_EQ("schema", reporter.Exceptions()[0].message);
  ASSERT_EQ(1u, reporter.Lines().size());
  EXPECT_EQ("Key Not Found : Game_Base_Missing / Check GameBaseList", reporter.Lines()[0]);
  EXPECT_TRUE(capture.Lines().empty());

  // The entries of the first half must go, or the empty checks below would see them.
  reporter.Reset();
  AppSwitch::SetIsLog(true);
  GameUtils::ReportException(std::invalid_argument("schema"));
  GameUtils::ReportKeyNotFound("Game_Base_Missing");
  EXPECT_TRUE(reporter.Exceptions().empty());
  EXPECT_TRUE(reporter.Lines().empty());
  ASSERT_EQ(2u, capture.Lines().size());
  EXPECT_EQ("Key Not Found : Game_Base_Missing / Check GameBaseList", capture.Lines()[1].text);
}

TEST_F(LoggingTest, TimeLoggerStepLinesInTheirThreeForms) {
  AppSwitch::SetIsLog(true);
  engine::ManualClock clock(base::DateTime(2024, 3, 15, 10, 0, 0, 0, base::DateTimeKind::Utc),
                            base::TimeSpan::FromHours(9));
  engine::ScopedClock scoped(clock);
  struct Case {
    std::optional<std::string> title;
    bool tag;
    std::string first, second;
  };
  // With a title, the tag flag chooses between "#title# " and "title / " as the prefix. Without a
  // title there is no prefix, even though the flag is true.
  const Case cases[] = {
      {"StartLoader", true, "#StartLoader# Step 0: 1250ms, Total: 1250ms / Core / Init",
       "#StartLoader# Step 1: 1750ms, Total: 3000ms / Core / ManagedStart_0"},
      {"StartDownloadManager/Download()", false,
       "StartDownloadManager/Download() / Step 0: 1250ms, Total: 1250ms / Core / Init",
       "StartDownloadManager/Download() / Step 1: 1750ms, Total: 3000ms / Core / ManagedStart_0"},
      {std::nullopt, true, "Step 0: 1250ms, Total: 1250ms / Core / Init",
       "Step 1: 1750ms, Total: 3000ms / Core / ManagedStart_0"},
  };
  for (const auto& c : cases) {
    capture.Clear();
    // The previous case left the clock three seconds on, so it is set back before the timer is
    // built and takes its start time.
    clock.SetUtc(base::DateTime(2024, 3, 15, 10, 0, 0, 0));
    TimeLogger timer(c.title, c.tag, true);
    clock.Advance(base::TimeSpan(12'496'000));  // 1249.6 ms rounds up
    timer.Check("Core / Init");
    // Total is now 3000 ms. The step is 3000 - 1249.6 = 1750.4 ms and shows as 1750, so it is
    // measured from the exact earlier time and not from the rounded 1250.
    clock.SetUtc(base::DateTime(2024, 3, 15, 10, 0, 3, 0));
    timer.Check("Core / ManagedStart_0");
    ASSERT_EQ(2u, capture.Lines().size());
    EXPECT_EQ(c.first, capture.Lines()[0].text);
    EXPECT_EQ(c.second, capture.Lines()[1].text);
    EXPECT_EQ(2, timer.checkCount());
  }

  // Half a millisecond shows as 1: the step timer rounds halves away from zero.
  capture.Clear();
  TimeLogger timer;
  clock.Advance(base::TimeSpan(5'000));
  timer.Check("half");
  ASSERT_EQ(1u, capture.Lines().size());
  EXPECT_EQ("Step 0: 1ms, Total: 1ms / half", capture.Lines()[0].text);
}

TEST_F(LoggingTest, TimeLoggerStandsStillWhileNotLogging) {
  TimeLogger silent("A", false, false);
  AppSwitch::SetIsLog(false);
  TimeLogger released;
  for (int i = 0; i < 3; ++i) {
    released.Check("x");
    silent.Check("x");
  }
  AppSwitch::SetIsLog(true);
  // The switch is on now, so only the false given as the third constructor argument keeps this
  // timer quiet and its count at 0.
  silent.Check("x");
  EXPECT_EQ(0, released.checkCount());
  EXPECT_EQ(0, silent.checkCount());
  EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace halvane

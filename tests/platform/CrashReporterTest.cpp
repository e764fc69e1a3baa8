/*
 * Floods the shared crash reporter with 100000 log lines and then 100000 exceptions, and checks
 * that it holds a bounded number of each, ending with the newest.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CrashReporter.h"

namespace {

// A session that keeps reporting keeps the latest lines and exceptions, in order, and no more.
TEST(CrashReporterTest, KeepsOnlyTheLatestLinesAndExceptions) {
  platform::CrashReporter& reporter = platform::CrashReporter::Instance();
  reporter.Reset();
  const size_t lines = 100000;
  for (size_t i = 0; i < lines; ++i) reporter.Log("line " + std::to_string(i));
  const size_t kept = reporter.Lines().size();
  EXPECT_GE(kept, 100u);
  EXPECT_LE(kept, 1000u);
  EXPECT_EQ("line " + std::to_string(lines - kept), reporter.Lines().front());
  EXPECT_EQ("line " + std::to_string(lines - 1), reporter.Lines().back());

  for (size_t i = 0; i < lines; ++i) reporter.RecordException("Error", std::to_string(i));
  const size_t exceptions = reporter.Exceptions().size();
  EXPECT_GE(exceptions, 10u);
  EXPECT_LE(exceptions, 1000u);
  EXPECT_EQ(std::to_string(lines - 1), reporter.Exceptions().back().message);
  reporter.Reset();
  EXPECT_TRUE(reporter.Lines().empty());
}

}  // namespace

// halvane --auto-test: chapter passes played headless on a scratch copy of the data folder, with
// their report on standard output and in the two report files, on the in-process local server.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/Program.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {
namespace autotest_program {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = FileText(entry.path());
  return files;
}

// The program on its own with the arguments; its output lands in `out`.
int Halvane(const std::string& arguments, const fs::path& out) {
  const std::string command = std::string(HALVANE_PROGRAM) + " " + arguments + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The report without what the client's seed does not decide: the passes' start times (the
// clock's) and what the result granted (the game server draws a repeated clear's rewards).
std::string WhatTheSeedDecides(const std::string& json) {
  const std::string timeless =
      std::regex_replace(json, std::regex("\"startTime\": \"[^\"]*\""), "\"startTime\": \"\"");
  return std::regex_replace(timeless, std::regex("\"result\": \\{[^}]*\\}"), "\"result\": {}");
}

// The program in this process on one pass whose stage runs out of time after two seconds.
int RunLosingPass(const fs::path& data, const fs::path& lines, const fs::path& reports) {
  std::vector<std::string> args = {"halvane",     "--data-dir", data.string(), "--seed",        "7",
                                   "--auto-test", "1",          "--report",    reports.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::FILE* out = std::fopen(lines.string().c_str(), "w");
  if (!out) return -1;
  app::ProgramHooks hooks;
  hooks.stageOut = out;
  hooks.stagePlayLimit = 2;
  const int code = app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  std::fclose(out);
  return code;
}

// The program in this process playing the chapter stage by stage, at most `stages` of them, with
// an optional play limit per stage, headless or in the window; its lines land in `lines`.
int RunStageByStage(const fs::path& data, const fs::path& lines, const fs::path& reports, int stages,
                    std::optional<double> playLimit = std::nullopt, bool window = false) {
  std::vector<std::string> args = {"halvane",  "--data-dir",    data.string(), "--seed",
                                   "7",        "--auto-test",   "1",           "--stage-by-stage",
                                   "--report", reports.string()};
  if (window) args.push_back("--window");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::FILE* out = std::fopen(lines.string().c_str(), "w");
  if (!out) return -1;
  app::ProgramHooks hooks;
  hooks.stageOut = out;
  hooks.chapterStages = stages;
  hooks.stagePlayLimit = playLimit;
  const int code = app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  std::fclose(out);
  return code;
}

class ProgramAutoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  // The folder a death test's child shares with its parent: the child runs the test again from the
  // start and finds the parent's folder in the variable set here.
  static bool InChild() { return std::getenv("HALVANE_AUTO_TEST_DIR") != nullptr; }
  fs::path SharedFolder() {
    const char* inherited = std::getenv("HALVANE_AUTO_TEST_DIR");
    const fs::path dir = inherited ? fs::path(inherited) : temp_.path();
    ::setenv("HALVANE_AUTO_TEST_DIR", dir.c_str(), 1);
    return dir;
  }
  testsupport::TempDir temp_;
};

TEST_F(ProgramAutoTest, TwoSeededPassesWinAlikeOnAScratchCopyAndTheFolderStaysAsItWas) {
  // A folder a player has used: the save, the identity and the server's store of a won stage.
  const fs::path data = temp_.path() / "data";
  ASSERT_EQ(0, Halvane("--data-dir " + data.string() + " --seed 7 --test-stage Chapter1_Stage1",
                       temp_.path() / "first.txt"))
      << FileText(temp_.path() / "first.txt");
  const std::map<std::string, std::string> before = Snapshot(data);
  ASSERT_FALSE(before.empty());

  std::vector<std::string> reports;
  for (const char* run : {"one", "two"}) {
    SCOPED_TRACE(run);
    const fs::path dir = temp_.path() / run;
    const fs::path out = temp_.path() / (std::string(run) + ".txt");
    ASSERT_EQ(0, Halvane("--data-dir " + data.string() + " --auto-test 1 --repeat 2 --seed 7 --report " +
                             dir.string(),
                         out))
        << FileText(out);
    const std::string printed = FileText(out);
    const std::string text = FileText(dir / "auto-test-report.txt");
    const std::string json = FileText(dir / "auto-test-report.json");
    EXPECT_EQ(2u, Occurrences(printed, "승/패 : Win")) << printed;
    EXPECT_EQ(2u, Occurrences(text, "승/패 : Win")) << text;
    EXPECT_EQ(1u, Occurrences(text, "오토테스트 / 결과  1번째\n")) << text;
    EXPECT_EQ(1u, Occurrences(text, "오토테스트 / 결과  2번째\n")) << text;
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << json;
    ASSERT_EQ(2u, parsed["passes"].size()) << json;
    for (const auto& pass : parsed["passes"]) {
      EXPECT_EQ("Win", pass["stageResult"]) << json;
      EXPECT_EQ(1, pass["chapter"]) << json;
      EXPECT_GT(pass["playedTime"].get<int64_t>(), 0) << json;
    }
    EXPECT_NE(std::string::npos, printed.find("Auto test: 2 of 2 passes won")) << printed;
    reports.push_back(WhatTheSeedDecides(json));
  }
  EXPECT_EQ(reports[0], reports[1]);
  // The player's files are byte for byte what they were; the scratch copy is gone.
  EXPECT_EQ(before, Snapshot(data));
  const std::string printed = FileText(temp_.path() / "one.txt");
  const std::smatch scratch = [&] {
    std::smatch match;
    std::regex_search(printed, match, std::regex("playing on a copy of .* in (\\S+)"));
    return match;
  }();
  ASSERT_EQ(2u, scratch.size()) << printed;
  EXPECT_FALSE(fs::exists(scratch[1].str()));
}

// A folder whose player has won the chapter's first stage: stage by stage, the run goes on with
// the second, reports it with its stage, clear time and rewards, and leaves the folder as it was.
TEST_F(ProgramAutoTest, StageByStagePlaysOnFromTheSavedProgress) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool inChild = InChild();
  const fs::path dir = SharedFolder();
  // The child of the death test plays on the folder its parent prepared.
  const fs::path data = dir / "data";
  std::map<std::string, std::string> before;
  if (!inChild) {
    ASSERT_EQ(0, Halvane("--data-dir " + data.string() + " --seed 7 --test-stage Chapter1_Stage1",
                         temp_.path() / "first.txt"))
        << FileText(temp_.path() / "first.txt");
    before = Snapshot(data);
  }
  const fs::path lines = dir / "stages.txt";
  const fs::path reports = dir / "stage-reports";
  EXPECT_EXIT(std::_Exit(RunStageByStage(data, lines, reports, 1)), ::testing::ExitedWithCode(0), "");
  ::unsetenv("HALVANE_AUTO_TEST_DIR");
  const std::string printed = FileText(lines);
  EXPECT_NE(std::string::npos, printed.find("stage by stage, stages 2 to 2 of 5")) << printed;
  EXPECT_TRUE(std::regex_search(
      printed, std::regex("Stage Chapter1_Stage2: room 1 of \\d+ cleared, kills [1-9]\\d*, hero HP")))
      << printed;
  EXPECT_TRUE(std::regex_search(
      printed,
      std::regex("Stage Chapter1_Stage2: Win, clear time \\d\\d:\\d\\d, rewards Item_ETC_Gold x[1-9]")))
      << printed;
  EXPECT_NE(std::string::npos, printed.find("Auto test: 1 of 1 passes won")) << printed;
  const std::string json = FileText(reports / "auto-test-report.json");
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << json;
  ASSERT_EQ(1u, parsed["passes"].size()) << json;
  const nlohmann::json& pass = parsed["passes"][0];
  EXPECT_EQ("Chapter1_Stage2", pass["stageKey"]) << json;
  EXPECT_EQ(2, pass["stage"]) << json;
  EXPECT_EQ("Win", pass["stageResult"]) << json;
  EXPECT_GT(pass["playedTime"].get<int64_t>(), 0) << json;
  ASSERT_TRUE(pass["rewards"].is_object()) << json;
  EXPECT_TRUE(pass["rewards"]["equipment"].is_object()) << json;
  ASSERT_TRUE(pass["rewards"]["items"].is_object()) << json;
  EXPECT_GT(pass["rewards"]["items"].value("Item_ETC_Gold", 0.0), 0) << json;
  EXPECT_EQ(before, Snapshot(data));
}

// A fresh folder, stage by stage, on the seed the headless scripts/run uses: every stage of the
// chapter is played to its result screen and won (the middle-boss stage levels the player up, and
// the run closes the level-up list the returned lobby waits on), each with its progress line, and
// the JSON report lists each stage with its result, clear time and rewards.
TEST_F(ProgramAutoTest, StageByStageWinsTheWholeChapterFromAFreshFolder) {
  const fs::path data = temp_.path() / "data";
  const fs::path reports = data / "report";
  const fs::path out = temp_.path() / "chapter.txt";
  ASSERT_EQ(0, Halvane("--data-dir " + data.string() +
                           " --auto-test 1 --stage-by-stage --seed 20260101 --report " + reports.string(),
                       out))
      << FileText(out);
  const std::string printed = FileText(out);
  EXPECT_NE(std::string::npos, printed.find("stage by stage, stages 1 to 5 of 5")) << printed;
  EXPECT_NE(std::string::npos, printed.find("Auto test: 5 of 5 passes won")) << printed;
  const nlohmann::json parsed =
      nlohmann::json::parse(FileText(reports / "auto-test-report.json"), nullptr, false);
  ASSERT_TRUE(parsed.is_object());
  ASSERT_EQ(5u, parsed["passes"].size()) << parsed.dump(2);
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE(stage);
    const std::string key = "Chapter1_Stage" + std::to_string(stage);
    const nlohmann::json& pass = parsed["passes"][stage - 1];
    EXPECT_EQ(key, pass["stageKey"]);
    EXPECT_EQ("Win", pass["stageResult"]);
    EXPECT_GT(pass["playedTime"].get<int64_t>(), 0);
    EXPECT_TRUE(std::regex_match(pass["playedTimeText"].get<std::string>(), std::regex("\\d\\d:\\d\\d")));
    ASSERT_TRUE(pass["rewards"]["items"].is_object());
    EXPECT_GT(pass["rewards"]["items"].value("Item_ETC_Gold", 0.0), 0);
    // The result screen's grant on the server's answer: every stage's first clear brings diamonds.
    ASSERT_TRUE(pass["rewards"]["result"].is_object());
    EXPECT_GT(pass["rewards"]["result"].value("Item_ETC_Diamond", 0.0), 0);
    // Every stage is played over two floors at least (three in the last), each new floor opening
    // with its ability card choice, and the report tells the party's lowest HP, over the stage
    // and on each floor, played on auto.
    EXPECT_EQ(stage == 5 ? 3 : 2, pass.value("floors", 0));
    ASSERT_TRUE(pass["choiceScreens"].is_array());
    EXPECT_GE(std::count(pass["choiceScreens"].begin(), pass["choiceScreens"].end(), "UI_AbilityPopup"),
              pass.value("floors", 0) - 1);
    ASSERT_TRUE(pass["lowestPartyHp"].is_number());
    EXPECT_GT(pass["lowestPartyHp"].get<double>(), 0);
    EXPECT_LE(pass["lowestPartyHp"].get<double>(), 1);
    ASSERT_TRUE(pass["lowestPartyHpByFloor"].is_array());
    ASSERT_EQ(static_cast<size_t>(pass.value("floors", 0)), pass["lowestPartyHpByFloor"].size());
    double lowest = 1;
    for (const auto& share : pass["lowestPartyHpByFloor"]) lowest = std::min(lowest, share.get<double>());
    EXPECT_DOUBLE_EQ(pass["lowestPartyHp"].get<double>(), lowest);
    EXPECT_EQ(false, pass.value("handsOff", true));
    // Each new floor's choice deals three of the normal kinds and two boss cards.
    ASSERT_TRUE(pass["cardOffers"].is_array());
    EXPECT_EQ(static_cast<size_t>(pass.value("floors", 0) - 1), pass["cardOffers"].size());
    for (const nlohmann::json& offer : pass["cardOffers"]) {
      ASSERT_EQ(5u, offer.size()) << offer.dump();
      for (size_t card = 0; card < 5; ++card) EXPECT_EQ(card >= 3, offer[card] == "BossBuff") << offer.dump();
    }
    // Each floor's line comes as it is cleared, with the kills it took.
    for (int floor = 1; floor <= pass.value("floors", 0); ++floor)
      EXPECT_TRUE(
          std::regex_search(printed, std::regex("Stage " + key + ": room " + std::to_string(floor) +
                                                " of [23] cleared, kills [1-9]\\d*, hero HP \\d+ of \\d+\n")))
          << printed;
    EXPECT_TRUE(std::regex_search(
        printed, std::regex("Stage " + key + ": Win, clear time \\d\\d:\\d\\d, rewards Item_ETC_Gold x")))
        << printed;
  }

  // The same seed with the party left without input from stage 3 on: the first two stages play on
  // auto as before; stage 3's first floor is fought where the party stands, but nobody walks it to
  // the way down, so the stage it won on auto ends without a result.
  const fs::path idleData = temp_.path() / "idle";
  const fs::path idleReports = idleData / "report";
  const fs::path idleOut = temp_.path() / "idle.txt";
  ASSERT_EQ(1, Halvane("--data-dir " + idleData.string() +
                           " --auto-test 1 --stage-by-stage --hands-off-from 3 --seed 20260101 --report " +
                           idleReports.string(),
                       idleOut))
      << FileText(idleOut);
  const std::string idlePrinted = FileText(idleOut);
  EXPECT_NE(std::string::npos, idlePrinted.find("from stage 3 on, the party is left without input"))
      << idlePrinted;
  EXPECT_NE(std::string::npos, idlePrinted.find("pass 3, stage Chapter1_Stage3, was not won")) << idlePrinted;
  const nlohmann::json idle =
      nlohmann::json::parse(FileText(idleReports / "auto-test-report.json"), nullptr, false);
  ASSERT_TRUE(idle.is_object());
  ASSERT_EQ(3u, idle["passes"].size()) << idle.dump(2);
  for (size_t pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass + 1);
    const nlohmann::json& played = idle["passes"][pass];
    EXPECT_EQ(pass == 2, played.value("handsOff", pass != 2));
    EXPECT_EQ(pass == 2 ? "Try" : "Win", played.value("stageResult", std::string()));
  }
  const nlohmann::json& stood = idle["passes"][2];
  EXPECT_EQ(1, stood.value("floors", 0));
  ASSERT_EQ(1u, stood["lowestPartyHpByFloor"].size());
  EXPECT_GT(stood["lowestPartyHpByFloor"][0].get<double>(), 0);
  EXPECT_EQ("Win", parsed["passes"][2]["stageResult"]);
  EXPECT_EQ(2, parsed["passes"][2].value("floors", 0));
}

// A stage not won ends a stage-by-stage run at once (the next would not open): one pass of the
// five, exit 1, and the lines and the report name the stage.
TEST_F(ProgramAutoTest, StageByStageEndsAtTheFirstStageNotWon) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = SharedFolder();
  const fs::path lines = dir / "lost.txt";
  const fs::path reports = dir / "lost-reports";
  EXPECT_EXIT(std::_Exit(RunStageByStage(dir / "data", lines, reports, 5, 2.0)), ::testing::ExitedWithCode(1),
              "");
  ::unsetenv("HALVANE_AUTO_TEST_DIR");
  const std::string printed = FileText(lines);
  EXPECT_NE(std::string::npos, printed.find("stage by stage, stages 1 to 5 of 5")) << printed;
  EXPECT_NE(std::string::npos, printed.find("Auto test: 0 of 5 passes won")) << printed;
  EXPECT_NE(std::string::npos, printed.find("pass 1, stage Chapter1_Stage1, was not won (Lose)")) << printed;
  const nlohmann::json parsed =
      nlohmann::json::parse(FileText(reports / "auto-test-report.json"), nullptr, false);
  ASSERT_TRUE(parsed.is_object());
  ASSERT_EQ(1u, parsed["passes"].size());
  EXPECT_EQ("Chapter1_Stage1", parsed["passes"][0]["stageKey"]);
  EXPECT_EQ("Lose", parsed["passes"][0]["stageResult"]);
}

// The window's chapter play reports its stages as the headless play reports its passes, in the
// same two files; a report folder the files cannot go in is named, and fails the run, as there.
TEST_F(ProgramAutoTest, TheWindowFormWritesTheSameReportsAndNamesOneItCannotWrite) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const fs::path dir = SharedFolder();
  std::ofstream(dir / "a-file") << "not a folder";
  const struct {
    const char* name;
    fs::path reports;
    bool written;
  } cases[] = {
      {"a folder", dir / "window-reports", true},
      {"a regular file", dir / "a-file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path lines = dir / "window-lines.txt";
    const fs::path json = c.reports / "auto-test-report.json";
    const fs::path text = c.reports / "auto-test-report.txt";
    // The first stage, cut short after two seconds of play: a stage not won, reported as such.
    EXPECT_EXIT(std::_Exit(RunStageByStage(dir / (std::string("data-") + c.name), lines, c.reports, 1, 2.0, true)),
                ::testing::ExitedWithCode(1), "");
    const std::string printed = FileText(lines);
    if (!c.written) {
      EXPECT_NE(std::string::npos,
                printed.find("halvane: --report: the report " + json.string() + " cannot be written ("))
          << printed;
      EXPECT_EQ(std::string::npos, printed.find("Auto test report:")) << printed;
      continue;
    }
    EXPECT_NE(std::string::npos, printed.find("Auto test report: " + json.string() + ", " + text.string()))
        << printed;
    const nlohmann::json parsed = nlohmann::json::parse(FileText(json), nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << FileText(json);
    ASSERT_EQ(1u, parsed["passes"].size()) << parsed.dump(2);
    const nlohmann::json& pass = parsed["passes"][0];
    EXPECT_EQ(1, pass["pass"]);
    EXPECT_EQ("Chapter1_Stage1", pass["stageKey"]);
    EXPECT_EQ("Lose", pass["stageResult"]);
    // The runner's view of the play, as the headless runner gives it.
    for (const char* field : {"rewards", "floors", "choiceScreens", "lowestPartyHp"})
      EXPECT_TRUE(pass.contains(field)) << field << " " << pass.dump(2);
    EXPECT_GE(pass["floors"].get<int>(), 1);
    const std::string written = FileText(text);
    EXPECT_NE(std::string::npos, written.find("== pass 1: Chapter1_Stage1 ==")) << written;
    EXPECT_NE(std::string::npos, written.find("floors : ")) << written;
  }
  ::unsetenv("HALVANE_AUTO_TEST_DIR");
}

// A report folder the files cannot go in: the run names the file it did not write instead of
// claiming both, and does not end well.
TEST_F(ProgramAutoTest, AReportThatCannotBeWrittenIsNamedNotClaimed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = SharedFolder();
  std::ofstream(dir / "a-file") << "not a folder";
  const struct {
    const char* name;
    fs::path reports;
  } cases[] = {
      {"a regular file", dir / "a-file"},
      {"a folder of the kernel's", "/proc/self"},
      {"a name too long", dir / std::string(300, 'r')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path lines = dir / "lines.txt";
    EXPECT_EXIT(std::_Exit(RunLosingPass(dir / "data", lines, c.reports)), ::testing::ExitedWithCode(1), "");
    const std::string printed = FileText(lines);
    EXPECT_NE(std::string::npos,
              printed.find("halvane: --report: the report " + (c.reports / "auto-test-report.json").string() +
                           " cannot be written ("))
        << printed;
    EXPECT_EQ(std::string::npos, printed.find("Auto test report:")) << printed;
  }
  ::unsetenv("HALVANE_AUTO_TEST_DIR");
}

TEST_F(ProgramAutoTest, BadArgumentsAndAChapterWithoutItsRowExitWithTwo) {
  const fs::path data = temp_.path() / "data";
  const fs::path out = temp_.path() / "out.txt";
  struct Case {
    const char* arguments;
    const char* says;
  } cases[] = {
      {"--auto-test 0", "--auto-test needs a whole number from 1"},
      {"--auto-test one", "--auto-test needs a whole number from 1"},
      {"--auto-test 1 --difficulty 11", "--difficulty needs a whole number from 0 to 10"},
      {"--auto-test 1 --repeat 0", "--repeat needs a whole number from 1"},
      {"--auto-test 1 --damage-reduced 1.5", "--damage-reduced needs a share from 0 to 1"},
      {"--repeat 2", "go with --auto-test"},
      {"--stage-by-stage", "go with --auto-test"},
      {"--auto-test 1 --stage-by-stage --repeat 2", "--stage-by-stage plays each stage once"},
      {"--auto-test 1 --stage-by-stage --hands-off-from 0", "--hands-off-from needs a stage place from 1"},
      {"--auto-test 1 --hands-off-from 3", "--hands-off-from goes with --auto-test CHAPTER --stage-by-stage"},
      {"--hands-off-from 3", "go with --auto-test"},
      {"--auto-test 1 --lobby-start", "--auto-test runs on its own"},
      {"--auto-test 9", "no chapter 9 (no \"MainChapter_9\" row)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(2, Halvane("--data-dir " + data.string() + " " + c.arguments, out)) << FileText(out);
    EXPECT_NE(std::string::npos, FileText(out).find(c.says)) << FileText(out);
  }
}

// A stage that cannot be won (a play limit of two seconds) in a child process of its own: the pass
// is reported as lost and the run exits with 1.
TEST_F(ProgramAutoTest, APassThatIsNotWonExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path dir = SharedFolder();
  const fs::path lines = dir / "run.txt";
  const fs::path reports = dir / "reports";
  EXPECT_EXIT(std::_Exit(RunLosingPass(dir / "data", lines, reports)), ::testing::ExitedWithCode(1), "");
  ::unsetenv("HALVANE_AUTO_TEST_DIR");
  const std::string text = FileText(lines);
  EXPECT_EQ(1u, Occurrences(text, "승/패 : Lose")) << text;
  EXPECT_NE(std::string::npos, text.find("Auto test: 0 of 1 passes won")) << text;
  EXPECT_EQ(1u, Occurrences(FileText(reports / "auto-test-report.txt"), "승/패 : Lose"));
}

}  // namespace autotest_program
}  // namespace
}  // namespace halvane

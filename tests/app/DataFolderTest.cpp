// The player's data folder under what a phone's storage meets: files damaged on the disk, a start
// killed part way, the debris of killed runs, and folders that are not the game's to write in.
// Each start is the program run as a player runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

namespace datafolder_test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit = -1;  // -1: ended by a signal
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The program on the data folder with the extra arguments; when `killAtStep` is set, it is
// killed (SIGKILL) as soon as it prints that boot step's line.
Outcome RunHalvane(const fs::path& data, const fs::path& logs, std::vector<std::string> extra = {},
                   int killAtStep = 0) {
  std::vector<std::string> args = {HALVANE_PROGRAM, "--data-dir", data.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return {};
  const fs::path errFile = logs / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  Outcome outcome;
  if (spawned != 0) {
    ::close(out[0]);
    return outcome;
  }
  const std::string killLine = "Step " + std::to_string(killAtStep) + ": ";
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    outcome.out.append(buffer, static_cast<size_t>(n));
    // A step's line is printed and flushed as the step begins.
    if (killAtStep > 0 &&
        (outcome.out.rfind(killLine, 0) == 0 || outcome.out.find("\n" + killLine) != std::string::npos)) {
      ::kill(pid, SIGKILL);
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = ReadAll(errFile);
  return outcome;
}

// The account number the lobby line names, or -1.
int AccountOf(const Outcome& run) {
  std::smatch match;
  if (!std::regex_search(run.out, match, std::regex("Account: (\\d+)\n"))) return -1;
  return std::stoi(match[1]);
}

// The number of boot step lines a start printed up to and including the first one naming `label`.
int StepNamed(const std::string& out, const std::string& label) {
  std::smatch match;
  std::regex step("Step (\\d+): ([^\n]*)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), step); it != std::sregex_iterator(); ++it)
    if ((*it)[2].str().find(label) != std::string::npos) return std::stoi((*it)[1]);
  return 0;
}

std::vector<std::string> Temporaries(const fs::path& data) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') && name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    logs_ = temp_.path() / "logs";
    fs::create_directories(logs_);
  }
  testsupport::TempDir temp_;
  fs::path logs_;
};

// A first start killed at each of its steps up to the one after its login: the next start finds
// the account the server made, never a second one, and sweeps what the killed writes left.
TEST_F(DataFolder, AFirstBootKilledAtAnyStepLeavesTheNextTheSameAccount) {
  const Outcome whole = RunHalvane(temp_.path() / "whole", logs_);
  ASSERT_EQ(0, whole.exit) << whole.out << whole.err;
  const int login = StepNamed(whole.out, "CheckAllInOneAsync");
  ASSERT_GT(login, 0) << whole.out;
  for (int step = 1; step <= login + 1; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    const fs::path data = temp_.path() / ("killed-" + std::to_string(step));
    const Outcome killed = RunHalvane(data, logs_, {}, step);
    EXPECT_EQ(-1, killed.exit) << killed.out << killed.err;
    const Outcome next = RunHalvane(data, logs_);
    ASSERT_EQ(0, next.exit) << next.out << next.err;
    // The server's store is new with the folder: its first account is the only one it made.
    EXPECT_EQ(1, AccountOf(next)) << next.out;
    EXPECT_TRUE(Temporaries(data).empty());
  }
}

// One damage of one file of a played folder.
std::string Damaged(const std::string& bytes, const std::string& kind) {
  if (kind == "truncated") return bytes.substr(0, bytes.size() / 2);
  if (kind == "emptied") return {};
  if (kind == "zeroed") return std::string(bytes.size(), '\0');
  if (kind == "flipped") {
    // The first byte's bits turned over: the file no longer opens as what it was.
    std::string flipped = bytes;
    if (!flipped.empty()) flipped[0] = static_cast<char>(~flipped[0]);
    return flipped;
  }
  std::mt19937 draw(static_cast<uint32_t>(bytes.size()));
  std::string random(bytes.size(), '\0');
  for (char& c : random) c = static_cast<char>(draw());
  return random;
}

// Each of the player's files damaged in each way: the next start names the file on its error
// stream (in the player's build, whose log is off) and goes on from a safe start, or refuses to
// go on, naming it; never silence, never a crash.
TEST_F(DataFolder, EachDamagedFileIsNamedAndEitherStartedAgainOrRefused) {
  const fs::path played = temp_.path() / "played";
  const Outcome first = RunHalvane(played, logs_);
  ASSERT_EQ(0, first.exit) << first.out << first.err;
  const int account = AccountOf(first);
  struct File {
    const char* name;
    int exit;          // the next start's
    const char* says;  // what its error stream says of the file, after its path
    bool sameAccount;  // whether the start goes on with the player's account
  };
  const File files[] = {
      {"arbszPsOCg.es", 0, " can't be read", true}, {"wviWxztIio.es", 1, " cannot be read", true},
      {"GbNeJQdpys.vy", 0, " can't be read", true}, {"_timestamp.es", 0, " can't be read", true},
      {"preferences.json", 0, "; kept as", true},
  };
  for (const File& file : files) {
    ASSERT_TRUE(fs::is_regular_file(played / file.name)) << file.name;
    for (const std::string kind : {"truncated", "emptied", "zeroed", "flipped", "random"}) {
      SCOPED_TRACE(std::string(file.name) + " " + kind);
      const fs::path data = temp_.path() / (std::string(file.name) + "-" + kind);
      fs::copy(played, data, fs::copy_options::recursive);
      const std::string damaged = Damaged(ReadAll(played / file.name), kind);
      WriteAll(data / file.name, damaged);
      const Outcome next = RunHalvane(data, logs_);
      EXPECT_EQ(file.exit, next.exit) << next.out << next.err;
      EXPECT_NE(std::string::npos, next.err.find((data / file.name).string() + file.says)) << next.err;
      if (file.exit == 0) {
        EXPECT_NE(std::string::npos, next.out.find("lobby reached")) << next.out;
        if (file.sameAccount) {
          EXPECT_EQ(account, AccountOf(next)) << next.out;
        }
        // The damaged bytes are kept aside, and a start after it reads what this one wrote.
        EXPECT_EQ(damaged, ReadAll(data / (std::string(file.name) + ".unreadable")));
        const Outcome again = RunHalvane(data, logs_);
        EXPECT_EQ(0, again.exit) << again.err;
        EXPECT_EQ(std::string::npos, again.err.find("can't be read")) << again.err;
      } else {
        // Refused: the file is left as it was for a later start, and no account was made for it.
        EXPECT_EQ(0u, next.err.rfind("halvane: ", 0)) << next.err;
        EXPECT_EQ(damaged, ReadAll(data / file.name));
        EXPECT_EQ(std::string::npos, next.out.find("Account: ")) << next.out;
      }
    }
  }
}

// Killed runs leave temporaries beside the player's files and auto-test copies of the whole
// folder: the next start removes those of this folder and of runs whose process is gone, in
// one line, and nothing else.
TEST_F(DataFolder, TheDebrisOfKilledRunsIsSweptAtStart) {
  const fs::path data = temp_.path() / "data";
  ASSERT_EQ(0, RunHalvane(data, logs_).exit);
  WriteAll(data / ".arbszPsOCg.es.1234-1-2.tmp", "half a save");
  WriteAll(data / ".preferences.json.99-0-1.tmp", "half");
  WriteAll(data / ".notes.txt.tmp", "not the game's");
  // A copy of a run whose process is gone (a pid past the kernel's highest) and one of a live
  // process (this test's).
  const fs::path system = fs::temp_directory_path();
  const fs::path dead = system / "halvane-auto-test-4194305-17";
  const fs::path live = system / ("halvane-auto-test-" + std::to_string(::getpid()) + "-17");
  fs::create_directories(dead / "server");
  fs::create_directories(live);
  const Outcome run = RunHalvane(data, logs_);
  EXPECT_EQ(0, run.exit) << run.err;
  EXPECT_EQ((std::vector<std::string>{".notes.txt.tmp"}), Temporaries(data));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  fs::remove_all(live);
  std::smatch swept;
  ASSERT_TRUE(std::regex_search(run.out, swept, std::regex("Swept: ([^\n]*)\n"))) << run.out;
  EXPECT_NE(std::string::npos, swept[1].str().find("2 temporaries of killed writes in " + data.string()));
  EXPECT_NE(std::string::npos, swept[1].str().find("scratch copies of dead auto tests"));
  // Nothing left, nothing said.
  EXPECT_EQ(std::string::npos, RunHalvane(data, logs_).out.find("Swept:"));
}

// A folder that is not the game's: a file system's root, or one holding other files and none of
// the game's. The start refuses it, naming it, and writes nothing in it.
TEST_F(DataFolder, AFolderThatIsNotTheGamesIsRefused) {
  const fs::path foreign = temp_.path() / "documents";
  fs::create_directories(foreign);
  WriteAll(foreign / "letter.txt", "dear");
  struct Case {
    const char* name;
    fs::path dir;
    const char* says;
  };
  const Case cases[] = {
      {"the root", "/", "is the root of a file system"},
      {"someone's documents", foreign, "holds files the game did not make"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = std::distance(fs::directory_iterator(c.dir), fs::directory_iterator());
    const Outcome run = RunHalvane(c.dir, logs_);
    EXPECT_EQ(1, run.exit) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.err.find("halvane: the data folder " + c.dir.string() + " " + c.says))
        << run.err;
    EXPECT_EQ(before, std::distance(fs::directory_iterator(c.dir), fs::directory_iterator()));
  }
  // A folder the game made before, with its files, is the game's.
  const fs::path mine = temp_.path() / "mine";
  ASSERT_EQ(0, RunHalvane(mine, logs_).exit);
  WriteAll(mine / "notes.txt", "the player's own");
  EXPECT_EQ(0, RunHalvane(mine, logs_).exit);
}

}  // namespace
}  // namespace datafolder_test

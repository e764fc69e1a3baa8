#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

// The halvane program run as a user runs it: from another folder, from an install, and with
// what it needs taken away, when it must stop with a non-zero exit and say what is missing.
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program of this build tree, and how to install it.
fs::path Program() { return HALVANE_PROGRAM; }

// Runs `program` in `cwd` with only the given HALVANE_* variables of its own.
Outcome RunProgram(const fs::path& program, const fs::path& cwd, const std::vector<std::string>& env,
                   const std::vector<std::string>& args, const fs::path& logs) {
  std::string command = "cd " + Quoted(cwd.string()) + " && env";
  for (const char* name :
       {"HALVANE_CONFIG", "HALVANE_CONTENT_DIR", "HALVANE_RESOURCES_DIR", "HALVANE_DATA_DIR",
        "HALVANE_BALANCE_LOCAL_PASS", "HALVANE_BALANCE_LOCAL_SALT", "HALVANE_BALANCE_LOCAL_IV"}) {
    command += std::string(" -u ") + name;
  }
  for (const std::string& assignment : env) command += " " + Quoted(assignment);
  command += " " + Quoted(program.string());
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted((logs / "out").string()) + " 2>" + Quoted((logs / "err").string());
  const int status = std::system(command.c_str());
  Outcome outcome;
  outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadAll(logs / "out");
  outcome.err = ReadAll(logs / "err");
  return outcome;
}

// A folder outside the source tree, so that nothing above it holds the game's content.
class OutsideDir {
 public:
  OutsideDir() {
    path_ = fs::temp_directory_path() / ("halvane-start-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~OutsideDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The settings file of the repository without the lines naming `setting`.
void WriteSettingsWithout(const fs::path& to, const std::string& setting) {
  std::istringstream in(ReadAll(testsupport::SourceDir() / "config" / "halvane.conf"));
  std::ofstream out(to);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(setting, 0) != 0) out << line << "\n";
  }
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    logs_ = temp_.path() / "logs";
    fs::create_directories(logs_);
  }
  Outcome RunHere(const fs::path& program, const fs::path& cwd, const std::vector<std::string>& env,
                  std::vector<std::string> args = {}) {
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
      args.insert(args.end(), {"--data-dir", (temp_.path() / "data").string()});
    }
    return RunProgram(program, cwd, env, args, logs_);
  }
  testsupport::TempDir temp_;
  fs::path logs_;
};

TEST_F(ProgramStart, FromAnotherFolderItFindsContentSettingsAndEveryRow) {
  OutsideDir outside;
  const Outcome run = RunHere(Program(), outside.path(), {});
  ASSERT_EQ(0, run.exit) << run.out << run.err;
  // A build tree inside the clone finds the content by walking up from the program; one outside
  // it falls back to the source folder its build recorded.
  const fs::path source = fs::weakly_canonical(testsupport::SourceDir());
  const fs::path program = fs::weakly_canonical(Program());
  const bool programInClone =
      std::mismatch(source.begin(), source.end(), program.begin(), program.end()).first == source.end();
  const std::string expected =
      programInClone ? "(found from the program's folder)" : "(the source folder of the program's build)";
  EXPECT_NE(std::string::npos, run.out.find(expected)) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("Settings: " + (testsupport::SourceDir() / "config").string()))
      << run.out;
  EXPECT_EQ(std::string::npos, run.out.find(" 0 rows")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("lobby reached")) << run.out;
}

// Each start lacks one thing; the program names it on its error stream and exits 1.
TEST_F(ProgramStart, AMissingPieceStopsTheStartAndIsNamed) {
  const fs::path dir = temp_.path();
  WriteSettingsWithout(dir / "no-pass.conf", "balance.local_pass");
  fs::create_directories(dir / "no-copies");
  fs::create_directories(dir / "cut-copy" / "XHmbF1NTxu3FX7eS");
  std::ofstream(dir / "cut-copy" / "XHmbF1NTxu3FX7eS" / "XHmbF1NTxu3FX7eS_Game_Base.bytes") << "12345";
  std::ofstream(dir / "a-file") << "not a folder";
  // The local server's store, which it opens beside the client's start, is not a database.
  fs::create_directories(dir / "bad-store" / "server");
  std::ofstream(dir / "bad-store" / "server" / "halvane-server.sqlite3") << std::string(4096, 'x');

  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> args;
    std::vector<std::string> said;  // texts the error line holds
  };
  const std::vector<Case> cases = {
      {"settings file named but unreadable",
       {"HALVANE_CONFIG=" + (dir / "missing.conf").string()},
       {},
       {"HALVANE_CONFIG cannot be read", (dir / "missing.conf").string()}},
      {"content folder setting names nothing",
       {"HALVANE_CONTENT_DIR=" + (dir / "nowhere").string()},
       {},
       {"no content folder", (dir / "nowhere").string()}},
      {"key setting removed",
       {"HALVANE_CONFIG=" + (dir / "no-pass.conf").string()},
       {},
       {"balance.local_pass is not set", (dir / "no-pass.conf").string()}},
      {"malformed salt",
       {"HALVANE_BALANCE_LOCAL_SALT=c2hvcnQ="},
       {},
       {"balance.local_salt is not Base64 of 16 bytes"}},
      {"wrong key", {"HALVANE_BALANCE_LOCAL_PASS=not-the-key"}, {}, {"do not read (", "does not decrypt"}},
      {"a local copy cut short",
       {"HALVANE_RESOURCES_DIR=" + (dir / "cut-copy").string()},
       {},
       {"do not read (1 of 50)", "Game_Base: does not decrypt"}},
      {"no local copies",
       {"HALVANE_RESOURCES_DIR=" + (dir / "no-copies").string()},
       {},
       {"no balance rows", (dir / "no-copies").string()}},
      {"data folder is a file", {}, {"--data-dir", (dir / "a-file").string()}, {"the data folder", "a-file"}},
      {"data folder under a file",
       {},
       {"--data-dir", (dir / "a-file" / "data").string()},
       {"the data folder", "cannot be created"}},
      {"server store not a database",
       {},
       {"--data-dir", (dir / "bad-store").string()},
       {"the local game server did not start", "halvane-server.sqlite3", "not a database"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunHere(Program(), dir, c.env, c.args);
    EXPECT_EQ(1, run.exit) << run.out << run.err;
    for (const std::string& text : c.said) EXPECT_NE(std::string::npos, run.err.find(text)) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find("Lobby")) << run.out;
    // The start stops at its line: no table of counts after it.
    EXPECT_EQ(std::string::npos, run.out.find("Balance ")) << run.out;
    // One line, naming the program.
    EXPECT_EQ(0u, run.err.rfind("halvane: ", 0)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  }
}

// The lobby's screen renamed by one letter in its file: the boot fails naming it, instead of
// reporting a lobby that has no screen.
TEST_F(ProgramStart, ALobbyWithoutItsScreenFailsTheBoot) {
  const fs::path content = temp_.path() / "content";
  fs::copy(testsupport::SourceDir() / "content", content, fs::copy_options::recursive);
  // The settings are found beside the content.
  fs::copy(testsupport::SourceDir() / "config", temp_.path() / "config", fs::copy_options::recursive);
  const fs::path lobby = content / "templates" / "ui" / "lobby" / "MainMenu.json";
  std::string text = ReadAll(lobby);
  const size_t key = text.find("\"UI/Lobby/MainMenu\":");
  ASSERT_NE(std::string::npos, key);
  text.replace(key, 19, "\"UI/Lobby/MainMenx\"");
  std::ofstream(lobby, std::ios::binary | std::ios::trunc) << text;
  const Outcome run = RunHere(Program(), temp_.path(), {"HALVANE_CONTENT_DIR=" + content.string()});
  EXPECT_EQ(1, run.exit) << run.out << run.err;
  EXPECT_NE(std::string::npos,
            run.err.find("halvane: the boot failed at step \"MainMenu / Load: the template StartLoader/MainMenu "
                         "does not build\""))
      << run.err;
  EXPECT_NE(std::string::npos, run.err.find("the lobby's screen \"UI/Lobby/MainMenu\" does not build")) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("lobby reached")) << run.out;
}

// A content file that does not parse: the one line names the file, not only what the parser saw.
TEST_F(ProgramStart, ADamagedContentFileIsNamedByItsPath) {
  const fs::path content = temp_.path() / "content";
  fs::copy(testsupport::SourceDir() / "content", content, fs::copy_options::recursive);
  // The settings are found beside the content.
  fs::copy(testsupport::SourceDir() / "config", temp_.path() / "config", fs::copy_options::recursive);
  for (const char* name : {"resources/manifest.json", "ui/backkey.json"}) {
    SCOPED_TRACE(name);
    const fs::path file = content / name;
    const std::string original = ReadAll(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original.substr(0, original.size() / 2);
    const Outcome run = RunHere(Program(), temp_.path(), {"HALVANE_CONTENT_DIR=" + content.string()});
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    EXPECT_EQ(1, run.exit) << run.out << run.err;
    EXPECT_EQ(0u, run.err.rfind("halvane: ", 0)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(file.string() + ": ")) << run.err;
  }
}

// A payload of the content build damaged on the disk, played against the local server: a schema's
// stops the start, a stage package the lobby's road where it is needed, each naming the file and
// where decoding failed, never a play that goes on without the rows.
TEST_F(ProgramStart, ADamagedPayloadIsNamedAtTheStartOrWhereThePlayNeedsIt) {
  const fs::path built = fs::path(HALVANE_BUILD_DIR) / "content";
  const fs::path content = temp_.path() / "content";
  fs::create_directories(content);
  for (const char* folder : {"balance", "packages"})
    fs::copy(built / folder, content / folder, fs::copy_options::recursive);
  // The local copies and pictures as the build wrote them; the server answers from beside them.
  fs::create_directory_symlink(built / "resources", content / "resources");
  struct Case {
    const char* file;
    std::vector<std::string> args;
    std::string said;  // what the line naming the file begins with
  };
  const Case cases[] = {
      {"balance/Game_Base.bytes", {}, "halvane: the local game server did not start: "},
      {"packages/StageBalanceData/Chapter1_Stage1.bytes",
       {"--lobby-start", "--seed", "1"},
       "halvane: --lobby-start: the start button opened no stage card (GetPackageData_StageBalanceData "
       "refused: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = content / c.file;
    const std::string whole = ReadAll(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    std::vector<std::string> args = c.args;
    args.insert(args.end(),
                {"--data-dir", (temp_.path() / ("data-" + fs::path(c.file).stem().string())).string()});
    const Outcome run =
        RunHere(Program(), temp_.path(), {"HALVANE_RESOURCES_DIR=" + (content / "resources").string()}, args);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    // The start's line is an error's; the play's, the run's last word on its output.
    const std::string said = run.out + run.err;
    EXPECT_EQ(1, run.exit) << said;
    EXPECT_NE(std::string::npos,
              said.find(c.said + "the content payload " + file.string() + " does not decode ("))
        << said;
    EXPECT_NE(std::string::npos, said.find(" at byte ")) << said;
  }
}

TEST_F(ProgramStart, AReadOnlyDataFolderStopsTheStart) {
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind the super-user";
  const fs::path data = temp_.path() / "read-only";
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  const Outcome run = RunHere(Program(), temp_.path(), {}, {"--data-dir", data.string()});
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_EQ(1, run.exit) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.err.find("cannot be written")) << run.err;
}

// A program with no content anywhere above it, nor an install's share folder beside it.
TEST_F(ProgramStart, WithTheContentMovedAwayItSaysWhereItLooked) {
  OutsideDir outside;
  const fs::path program = outside.path() / "bin" / "halvane";
  fs::create_directories(program.parent_path());
  std::error_code error;
  fs::create_hard_link(Program(), program, error);
  if (error) fs::copy_file(Program(), program);
  const Outcome run = RunHere(program, outside.path(), {});
  EXPECT_EQ(1, run.exit) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.err.find("no content folder")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find((outside.path() / "content").string())) << run.err;
  EXPECT_NE(std::string::npos, run.err.find((outside.path() / "share" / "halvane" / "content").string()))
      << run.err;
}

// An install holds all the program reads: it runs from any folder with no source tree in reach.
TEST_F(ProgramStart, TheInstalledProgramRunsFromItsPrefix) {
  const std::string build = HALVANE_BUILD_DIR;
  const std::string cmake = HALVANE_CMAKE;
  OutsideDir outside;
  const fs::path prefix = outside.path() / "prefix";
  const std::string install = Quoted(cmake) + " --install " + Quoted(build) + " --prefix " +
                              Quoted(prefix.string()) + " >" + Quoted((logs_ / "install").string()) + " 2>&1";
  ASSERT_EQ(0, std::system(install.c_str())) << ReadAll(logs_ / "install");
  EXPECT_TRUE(fs::exists(prefix / "bin" / "halvane-sheets"));
  EXPECT_TRUE(fs::exists(prefix / "share" / "halvane" / "config" / "halvane.conf"));

  const Outcome run = RunHere(prefix / "bin" / "halvane", outside.path(), {},
                              {"--data-dir", (outside.path() / "data").string()});
  ASSERT_EQ(0, run.exit) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find((prefix / "share" / "halvane" / "content").string() +
                                            " (the install's share folder)"))
      << run.out;
  EXPECT_EQ(std::string::npos, run.out.find(testsupport::SourceDir().string())) << run.out;
  EXPECT_EQ(std::string::npos, run.out.find(" 0 rows")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("lobby reached")) << run.out;
}

}  // namespace

namespace {
TEST_F(ProgramStart, ASecondStartBootsTheSameAccountToTheLobby) {
  const Outcome first = RunHere(Program(), testsupport::SourceDir(), {});
  ASSERT_EQ(0, first.exit) << first.out << first.err;
  const Outcome second = RunHere(Program(), testsupport::SourceDir(), {});
  ASSERT_EQ(0, second.exit) << second.out << second.err;
  for (const Outcome* run : {&first, &second}) {
    EXPECT_NE(std::string::npos, run->out.find("Step 21: MainMenu / InitializeAsync 1")) << run->out;
    EXPECT_NE(std::string::npos, run->out.find("lobby reached")) << run->out;
  }
  const auto account = [](const std::string& out) {
    const size_t at = out.find("Account: ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_FALSE(account(first.out).empty());
  EXPECT_NE("Account: 0", account(first.out));
  EXPECT_EQ(account(first.out), account(second.out));
}

// A stage key without a Normal stage row ends the stage run with exit 2, after the boot.
TEST_F(ProgramStart, TheStageRunRefusesAKeyWithoutAStage) {
  for (const char* key : {"Chapter9_Stage9", "Stage1"}) {
    const Outcome run = RunHere(Program(), testsupport::SourceDir(), {}, {"--test-stage", key});
    EXPECT_EQ(2, run.exit) << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("lobby reached")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(std::string("no Normal stage \"") + key + "\"")) << run.out;
  }
}

using testsupport::StageLines;

TEST_F(ProgramStart, TheWindowDrawsTheStageRunAndItPrintsWhatTheHeadlessRunPrints) {
  const std::vector<std::string> stage = {"--seed", "7", "--test-stage", "Chapter1_Stage1"};
  std::vector<std::string> headlessArgs = stage;
  headlessArgs.insert(headlessArgs.end(), {"--data-dir", (temp_.path() / "headless").string()});
  const Outcome headless = RunHere(Program(), testsupport::SourceDir(), {}, headlessArgs);
  ASSERT_EQ(0, headless.exit) << headless.out << headless.err;

  const fs::path shot = temp_.path() / "s.png";
  std::vector<std::string> windowArgs = {"--window", "--screenshot", shot.string(), "--screenshot-frame",
                                         "300"};
  windowArgs.insert(windowArgs.end(), stage.begin(), stage.end());
  windowArgs.insert(windowArgs.end(), {"--data-dir", (temp_.path() / "window").string()});
  const Outcome windowed =
      RunHere(Program(), testsupport::SourceDir(), {"SDL_VIDEODRIVER=offscreen"}, windowArgs);
  ASSERT_EQ(0, windowed.exit) << windowed.out << windowed.err;
  EXPECT_FALSE(StageLines(headless.out).empty());
  EXPECT_EQ(StageLines(headless.out), StageLines(windowed.out));

  SDL_Surface* loaded = IMG_Load(shot.string().c_str());
  ASSERT_TRUE(loaded) << IMG_GetError();
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_TRUE(picture);
  EXPECT_EQ(540, picture->w);
  EXPECT_EQ(960, picture->h);
  // The room fills the middle of the picture: floor, walls and the fighters are not one colour.
  std::set<uint32_t> colours;
  for (int y = picture->h / 4; y < picture->h * 3 / 4; y += 8) {
    for (int x = picture->w / 8; x < picture->w * 7 / 8; x += 8) {
      const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
      colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  SDL_FreeSurface(picture);
  EXPECT_GE(colours.size(), 3u);
}

// Where a lobby-start run in the window saved its pictures: the moment, the file and the node's
// rectangle in the picture ("Screenshot lobby: FILE (Button_Start at X,Y WxH)").
struct Shot {
  std::string file;
  int x = 0, y = 0, w = 0, h = 0;
};

std::map<std::string, Shot> ShotsOf(const std::string& out) {
  std::map<std::string, Shot> shots;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Screenshot ", 0) != 0) continue;
    const size_t colon = line.find(": "), open = line.rfind(" ("), at = line.rfind(" at ");
    if (colon == std::string::npos || open == std::string::npos || at == std::string::npos || at < open)
      continue;
    Shot shot;
    shot.file = line.substr(colon + 2, open - colon - 2);
    if (std::sscanf(line.c_str() + at + 4, "%d,%d %dx%d", &shot.x, &shot.y, &shot.w, &shot.h) != 4) continue;
    shots[line.substr(11, colon - 11)] = shot;
  }
  return shots;
}

// The share of a picture's pixels in a rectangle that are near a colour (each channel within 24).
double ShareOf(const std::string& file, const Shot& region, std::array<int, 3> colour) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return -1;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!picture) return -1;
  int near = 0, all = 0;
  for (int y = std::max(0, region.y); y < std::min(picture->h, region.y + region.h); ++y)
    for (int x = std::max(0, region.x); x < std::min(picture->w, region.x + region.w); ++x) {
      const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
      ++all;
      if (std::abs(p[0] - colour[0]) <= 24 && std::abs(p[1] - colour[1]) <= 24 &&
          std::abs(p[2] - colour[2]) <= 24)
        ++near;
    }
  SDL_FreeSurface(picture);
  return all ? static_cast<double>(near) / all : -1;
}

// The lobby road in the window, each tap a mouse click: it prints what the headless road prints,
// and its pictures show the start button in the lobby, the party bar's HP in play and the win
// ribbon on the result, each where the node lies and not in the pictures of the other moments.
TEST_F(ProgramStart, TheLobbyRoadInTheWindowClicksItsWayThroughAndPicturesEachScreen) {
  const std::vector<std::string> road = {"--seed", "7", "--lobby-start"};
  std::vector<std::string> headlessArgs = road;
  headlessArgs.insert(headlessArgs.end(), {"--data-dir", (temp_.path() / "headless").string()});
  const Outcome headless = RunHere(Program(), testsupport::SourceDir(), {}, headlessArgs);
  ASSERT_EQ(0, headless.exit) << headless.out << headless.err;

  const fs::path shot = temp_.path() / "road.png";
  std::vector<std::string> windowArgs = {"--window", "--screenshot", shot.string()};
  windowArgs.insert(windowArgs.end(), road.begin(), road.end());
  windowArgs.insert(windowArgs.end(), {"--data-dir", (temp_.path() / "window").string()});
  const Outcome windowed =
      RunHere(Program(), testsupport::SourceDir(), {"SDL_VIDEODRIVER=offscreen"}, windowArgs);
  ASSERT_EQ(0, windowed.exit) << windowed.out << windowed.err;
  // The connection's pings come on real time: its lines are left out. Everything else, the
  // stored result's played times among it, follows the seed and the run's frames alone.
  const auto roadLines = [](const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    bool started = false;
    for (std::string line; std::getline(in, line);) {
      started = started || line.rfind("Screen: ", 0) == 0;
      if (!started || line.rfind("Screenshot ", 0) == 0 || line.rfind("Connection: ", 0) == 0) continue;
      lines.push_back(line);
    }
    return lines;
  };
  EXPECT_FALSE(roadLines(headless.out).empty());
  EXPECT_EQ(roadLines(headless.out), roadLines(windowed.out));
  // Each floor's played time is whole frames of the run (1/64 s, 156,250 ticks), the second
  // floor's too, which runs across an answer of the server (the card choice's ad check).
  const std::string timesTag = "\"playedTimeTicks\":{";
  const size_t times = headless.out.find(timesTag);
  ASSERT_NE(std::string::npos, times) << headless.out;
  std::istringstream floors(
      headless.out.substr(times + timesTag.size(), headless.out.find('}', times) - times - timesTag.size()));
  int floorsPlayed = 0;
  for (std::string floor; std::getline(floors, floor, ',');) {
    ++floorsPlayed;
    const long long ticks = std::stoll(floor.substr(floor.find(':') + 1));
    EXPECT_EQ(0, ticks % 156250) << floor;
  }
  EXPECT_GE(floorsPlayed, 2) << headless.out;

  const std::map<std::string, Shot> shots = ShotsOf(windowed.out);
  ASSERT_EQ(3u, shots.size()) << windowed.out;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    for (const auto& [moment, taken] : shots)
      fs::copy_file(taken.file,
                    fs::path(keep).replace_filename(fs::path(keep).stem().string() + "-" + moment + ".png"),
                    fs::copy_options::overwrite_existing);
  // The colours the content's templates give them: the lobby's "Button_Start", the HUD's HP
  // fill in "HeroInfoView", the result's "Img_WinRibon".
  struct Expectation {
    std::string moment;
    std::array<int, 3> colour;
    double least;  // of the node's rectangle at its moment
  };
  const std::vector<Expectation> expected = {
      {"lobby", {242, 179, 51}, 0.6}, {"play", {89, 217, 89}, 0.005}, {"result", {51, 140, 64}, 0.6}};
  for (const Expectation& e : expected) {
    SCOPED_TRACE(e.moment);
    ASSERT_TRUE(shots.contains(e.moment)) << windowed.out;
    const Shot& region = shots.at(e.moment);
    EXPECT_GT(region.w, 0);
    EXPECT_GT(region.h, 0);
    EXPECT_GE(ShareOf(region.file, region, e.colour), e.least);
    for (const auto& [other, picture] : shots)
      if (other != e.moment) {
        EXPECT_LT(ShareOf(picture.file, region, e.colour), e.least / 2) << other;
      }
  }
}

TEST_F(ProgramStart, WithoutAVideoDriverTheWindowIsRefusedInOneLine) {
  const Outcome run =
      RunHere(Program(), testsupport::SourceDir(), {"SDL_VIDEODRIVER=no-such-driver"}, {"--window"});
  EXPECT_EQ(1, run.exit) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.err.find("halvane: no window: SDL could not start its video")) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("lobby reached")) << run.out;
}

TEST_F(ProgramStart, WindowOptionsThatDoNotReadAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--window", "--window-size", "540"}, "--window-size needs"},
      {{"--window", "--window-size", "0x960"}, "--window-size needs"},
      {{"--window", "--window-size", "540x-9"}, "--window-size needs"},
      {{"--window", "--screenshot", "s.png", "--screenshot-frame", "0"}, "--screenshot-frame needs"},
      {{"--screenshot", "s.png"}, "--screenshot needs --window"},
      {{"--lobby-start", "--test-stage", "Chapter1_Stage1"}, "--lobby-start chooses its stage in the lobby"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunHere(Program(), testsupport::SourceDir(), {}, c.args);
    EXPECT_EQ(2, run.exit) << c.args.back();
    EXPECT_NE(std::string::npos, run.err.find(c.says)) << run.err;
  }
}

TEST_F(ProgramStart, PlazaOptionsThatDoNotReadAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--plaza", "--max-players", "0"}, "--max-players needs a whole number from 1 to 255"},
      {{"--plaza", "--max-players", "256"}, "--max-players needs"},
      {{"--plaza", "--seconds", "x"}, "--seconds needs"},
      {{"--plaza", "--game-server", "-1"}, "--game-server needs"},
      {{"--battle-royal"}, "go with --plaza"},
      {{"--plaza", "--test-stage", "Chapter1_Stage1"}, "--plaza runs headless on its own"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunHere(Program(), testsupport::SourceDir(), {}, c.args);
    EXPECT_EQ(2, run.exit) << c.args.back();
    EXPECT_NE(std::string::npos, run.err.find(c.says)) << run.err;
  }
}
}  // namespace

#ifdef HALVANE_SERVER_PROGRAM
namespace {
// halvane-server started on its own, its hub address read from its first line of output.
class ServerProcess {
 public:
  explicit ServerProcess(const fs::path& data) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dataDir = data.string();
    const std::string contentDir = (fs::path(HALVANE_BUILD_DIR) / "content").string();
    std::vector<std::string> args{
        HALVANE_SERVER_PROGRAM, "--port", "0", "--data-dir", dataDir, "--content", contentDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    const std::string line = ReadLine();
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) == 0) url_ = line.substr(prefix.size());
  }
  ~ServerProcess() {
    Stop();
    if (out_ >= 0) close(out_);
  }
  const std::string& url() const { return url_; }
  // Stops the server and waits for it; its exit status.
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::string ReadLine() {
    std::string line;
    for (;;) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) return line;
      char c;
      if (read(out_, &c, 1) != 1 || c == '\n') return line;
      line.push_back(c);
    }
  }
  pid_t pid_ = -1;
  int out_ = -1;
  std::string url_;
};

// --server boots against that server instead of one of its own; once the server is gone the
// start fails at the connect at once, names the step and the cause, and exits non-zero.
TEST_F(ProgramStart, BootsAgainstASeparateServerAndNamesAStoppedOne) {
  ServerProcess server(temp_.path() / "server");
  ASSERT_FALSE(server.url().empty());
  const Outcome run = RunHere(Program(), temp_.path(), {}, {"--server", server.url()});
  ASSERT_EQ(0, run.exit) << run.out << run.err;
  EXPECT_NE(std::string::npos, run.out.find("lobby reached")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("Account: ")) << run.out;
  EXPECT_TRUE(fs::exists(temp_.path() / "server" / "halvane-server.sqlite3"));  // the account is the server's

  const std::string url = server.url();
  EXPECT_EQ(0, server.Stop());
  const Outcome stopped = RunHere(Program(), temp_.path(), {}, {"--server", url, "--step-limit", "2"});
  EXPECT_EQ(1, stopped.exit) << stopped.out << stopped.err;
  EXPECT_NE(std::string::npos, (stopped.out + stopped.err).find("SignalRManager.StartConnect"))
      << stopped.err;
  EXPECT_NE(std::string::npos, (stopped.out + stopped.err).find("Connection refused")) << stopped.err;
  EXPECT_EQ(std::string::npos, (stopped.out + stopped.err).find("no progress")) << stopped.err;
  EXPECT_EQ(std::string::npos, stopped.out.find("lobby reached"));
  // An address the client refuses by itself is named as such.
  const Outcome refused = RunHere(Program(), temp_.path(), {},
                                  {"--server", "http://10.1.2.3:80/halvane_hub", "--step-limit", "5"});
  EXPECT_EQ(1, refused.exit) << refused.out << refused.err;
  EXPECT_NE(std::string::npos, refused.err.find("not to 10.1.2.3")) << refused.err;
}

// The lines of `text` that begin with `prefix`.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// Two plaza players and two battle-royal players at once on one server, each its own program
// and install: the plaza pair share a room and each sees the other's hero walk, the battle
// royal pair fill their room of two and both start once both are ready.
TEST_F(ProgramStart, PlazaAndBattleRoyalPlayersMeetInTheirRooms) {
  ServerProcess server(temp_.path() / "server");
  ASSERT_FALSE(server.url().empty());
  // Each second player starts once the first is in its room (two who look for a room at the
  // same instant may each make one, as matchmaking does). The first stays long enough for the
  // second's whole boot, lobby included, and its play beside it.
  const struct {
    std::string name, options, after;
  } runs[] = {
      {"plaza-a", "--plaza --seconds 20", ""},
      {"plaza-b", "--plaza --seconds 4", "plaza-a"},
      {"royal-a", "--plaza --battle-royal --max-players 2 --seconds 2", ""},
      {"royal-b", "--plaza --battle-royal --max-players 2 --seconds 2", "royal-a"},
  };
  std::string env = "env";
  for (const char* name :
       {"HALVANE_CONFIG", "HALVANE_CONTENT_DIR", "HALVANE_RESOURCES_DIR", "HALVANE_DATA_DIR"})
    env += std::string(" -u ") + name;
  std::string command = "cd " + Quoted(temp_.path().string()) + " && (";
  for (const auto& run : runs) {
    const fs::path dir = temp_.path() / run.name;
    // The second waits for the first to join, or to end without joining (a client that failed
    // to start), so a broken start fails the test on its output instead of hanging it.
    if (!run.after.empty())
      command += "until grep -q '^Room: joined' " + Quoted((temp_.path() / run.after).string() + ".out") +
                 " 2>/dev/null || [ -e " + Quoted((temp_.path() / run.after).string() + ".exit") +
                 " ]; do sleep 0.05; done; ";
    command += env + " " + Quoted(Program().string()) + " --data-dir " + Quoted(dir.string()) + " --server " +
               Quoted(server.url()) + " " + run.options + " >" + Quoted(dir.string() + ".out") +
               " 2>&1; echo $? >" + Quoted(dir.string() + ".exit") + ") & (";
  }
  command += "true); wait";
  ASSERT_EQ(0, std::system(command.c_str()));
  std::map<std::string, std::string> out;
  for (const auto& run : runs) {
    out[run.name] = ReadAll(temp_.path() / (run.name + ".out"));
    EXPECT_EQ("0\n", ReadAll(temp_.path() / (run.name + ".exit"))) << run.name << "\n" << out[run.name];
  }
  for (const char* name : {"plaza-a", "plaza-b"}) {
    const std::string& o = out[name];
    EXPECT_EQ(1u, LinesStarting(o, "Room: joined").size()) << o;
    EXPECT_EQ(1u, LinesStarting(o, "Plaza: playing").size()) << o;
    // The HUD's own chat panel opens on the plaza's world channel (chat itself is off here).
    EXPECT_EQ(1u, LinesStarting(o, "Chat: the panel is open on WorldChat_80_1").size()) << o;
    EXPECT_EQ(1u, LinesStarting(o, "Room: left").size()) << o;
    // The other's hero walks: its reported places differ.
    std::set<std::string> places;
    for (const std::string& line : LinesStarting(o, "Remote: "))
      places.insert(line.substr(0, line.rfind(" (")));
    EXPECT_GE(places.size(), 2u) << o;
  }
  const std::string joinedA = LinesStarting(out["plaza-a"], "Room: joined")[0];
  const std::string joinedB = LinesStarting(out["plaza-b"], "Room: joined")[0];
  EXPECT_EQ(joinedA.substr(0, joinedA.find(" as ")), joinedB.substr(0, joinedB.find(" as ")));
  for (const char* name : {"royal-a", "royal-b"}) {
    const std::string& o = out[name];
    EXPECT_EQ(1u, LinesStarting(o, "Battle royal: ready").size()) << o;
    EXPECT_EQ(1u, LinesStarting(o, "Battle royal: playing").size()) << o;
  }
  const std::string royal = LinesStarting(out["royal-a"], "Room: joined")[0];
  EXPECT_NE(joinedA.substr(0, joinedA.find(" as ")), royal.substr(0, royal.find(" as ")));
}
}  // namespace
#endif

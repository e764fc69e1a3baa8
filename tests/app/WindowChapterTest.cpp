// The automated chapter play in the window (`--window --auto-test 1 --stage-by-stage`) from a new
// account's first start, its tutorials clicked through, to the fifth stage's result, under SDL's
// offscreen driver: every stage's play starts, its HUD timer moves and its won result comes; the
// pictures of its lobby, stage card, line-up, fight and result and of the hero detail show a room
// drawn and no picture missing; no screen the play opened lays out a fault; and no text on screen
// keeps a placeholder or a raw float; the report files hold each stage as the headless play's do.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The share of a picture's pixels in its middle band (where the room lies) that are the window's
// empty background; -1 when the picture does not read.
double EmptyShare(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return -1;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!picture) return -1;
  const auto* corner = static_cast<const uint8_t*>(picture->pixels);
  // The window's empty background, (0.08, 0.08, 0.1) in the drawer's colours.
  constexpr int background[3] = {20, 20, 26};
  int empty = 0, all = 0;
  for (int y = picture->h / 4; y < picture->h * 3 / 4; ++y)
    for (int x = 0; x < picture->w; ++x) {
      const uint8_t* p = corner + y * picture->pitch + x * 4;
      ++all;
      if (std::abs(p[0] - background[0]) <= 6 && std::abs(p[1] - background[1]) <= 6 &&
          std::abs(p[2] - background[2]) <= 6)
        ++empty;
    }
  SDL_FreeSurface(picture);
  return all ? static_cast<double>(empty) / all : -1;
}

// The share of a picture's pixels that are pure white (a picture that did not load is drawn as a
// white box); -1 when the picture does not read.
double WhiteShare(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return -1;
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!picture) return -1;
  const auto* corner = static_cast<const uint8_t*>(picture->pixels);
  int white = 0;
  for (int y = 0; y < picture->h; ++y)
    for (int x = 0; x < picture->w; ++x) {
      const uint8_t* p = corner + y * picture->pitch + x * 4;
      white += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  const double all = static_cast<double>(picture->w) * picture->h;
  SDL_FreeSurface(picture);
  return all > 0 ? white / all : -1;
}

TEST(WindowChapter, ANewAccountPlaysChapterOneToStageFiveInTheWindow) {
  testsupport::TempDir temp;
  const fs::path shots = temp.path() / "shots";
  const fs::path out = temp.path() / "out.txt";
  const std::string command = "cd " + testsupport::SourceDir().string() + " && SDL_VIDEODRIVER=offscreen " +
                              HALVANE_PROGRAM + " --data-dir " + (temp.path() / "data").string() +
                              " --window --auto-test 1 --stage-by-stage --seed 1 --report " +
                              temp.path().string() + " --screenshot-dir " + shots.string() + " > " +
                              out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string text = FileText(out);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(0, WEXITSTATUS(status)) << text;
  // Every tutorial of the chapter was played through the window, click by click: the first start's,
  // the line-up's, the idle reward's, the hero growth's, the free hero box's and the result's.
  for (const char* tutorial : {"Tutorial_001_v2", "Tutorial_002_v2", "Tutorial_003_v2", "Tutorial_004_v2",
                               "Tutorial_005_v3", "Tutorial_006"})
    EXPECT_NE(std::string::npos, text.find(std::string("Tutorial: ") + tutorial + " at step")) << tutorial;
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE(stage);
    const std::string key = "Chapter1_Stage" + std::to_string(stage);
    EXPECT_NE(std::string::npos, text.find("Chapter: " + key + " won, timer ")) << text;
    for (const char* moment : {"play", "result"})
      EXPECT_TRUE(fs::exists(shots / (key + "-" + moment + ".png")));
    // The fight's picture shows a room, not the empty window behind it.
    const double empty = EmptyShare(shots / (key + "-play.png"));
    EXPECT_GE(empty, 0);
    EXPECT_LT(empty, 0.5);
    // No screen of the stage shows a picture missing as a white box (a model drawn into the UI
    // shows its figure's picture on its scene's background, never white).
    const std::string place = std::to_string(stage) + ".png";
    for (const fs::path& shot :
         {shots / (key + "-play.png"), shots / (key + "-result.png"), shots / ("lobby-" + place),
          shots / ("card-" + place), shots / ("lineup-" + place)}) {
      SCOPED_TRACE(shot.filename().string());
      const double white = WhiteShare(shot);
      EXPECT_GE(white, 0);
      EXPECT_LT(white, 0.01);
    }
  }
  {
    SCOPED_TRACE("hero detail");
    const double white = WhiteShare(shots / "hero-detail.png");
    EXPECT_GE(white, 0);
    EXPECT_LT(white, 0.01);
  }
  // Every screen the play opened was checked once it stood still, and none has a control under
  // another or a text out of its box.
  std::istringstream lines(text);
  std::string faults, summary;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Layout: ", 0) == 0)
      (line.find(" screens checked, ") != std::string::npos ? summary : faults) += line + "\n";
  EXPECT_EQ("", faults);
  EXPECT_NE(std::string::npos, summary.find(" 0 faults")) << summary;
  for (const char* screen : {"MainMenu", "OutGame", "UI_PopUp_StageStart", "UI_PopUp_StageStartPrepare",
                             "UI_PopUp_Heroes_HeroDescription", "UI_PopUp_GameResult"})
    EXPECT_NE(std::string::npos, summary.find(screen)) << summary;
  // No text the play showed kept a placeholder or a raw float.
  EXPECT_EQ(std::string::npos, text.find("Drawn text unfilled:")) << text;
  // Every template and every picture the play asked for was there.
  EXPECT_EQ(std::string::npos, text.find("no template at")) << text;
  EXPECT_EQ(std::string::npos, text.find("no image")) << text;
  EXPECT_NE(std::string::npos, text.find("Auto test: 5 of 5 stages won in the window")) << text;
  // Each stage is in the report files, as the headless play writes them, and the run says where.
  const fs::path json = temp.path() / "auto-test-report.json";
  const fs::path report = temp.path() / "auto-test-report.txt";
  EXPECT_NE(std::string::npos,
            text.find("Auto test report: " + json.string() + ", " + report.string()))
      << text;
  const std::string passes = FileText(json), written = FileText(report);
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE(stage);
    const std::string key = "Chapter1_Stage" + std::to_string(stage);
    EXPECT_NE(std::string::npos, passes.find("\"stageKey\": \"" + key + "\"")) << passes;
    EXPECT_NE(std::string::npos, written.find("== pass " + std::to_string(stage) + ": " + key + " ==")) << written;
  }
  size_t won = 0;
  for (size_t at = passes.find("\"stageResult\": \"Win\""); at != std::string::npos;
       at = passes.find("\"stageResult\": \"Win\"", at + 1))
    ++won;
  EXPECT_EQ(5u, won) << passes;
}

}  // namespace

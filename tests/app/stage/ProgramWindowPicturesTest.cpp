// What a person sees in the window: the pictures of the lobby and of a fight, drawn offscreen
// with the content build's images, hold no blank white squares, and the fight shows who hits
// whom (the bars over the fighters and the numbers of the hits).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"

namespace halvane {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A saved picture's pixels, counted by colour.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return;
    width_ = rgba->w;
    height_ = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) pixels_.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2]});
    }
    SDL_FreeSurface(rgba);
  }
  bool ok() const { return !pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels within `slack` of the colour on every channel.
  int Count(const Rgb& colour, int slack = 0) const {
    int n = 0;
    for (const Rgb& p : pixels_)
      n += std::abs(p.r - colour.r) <= slack && std::abs(p.g - colour.g) <= slack &&
           std::abs(p.b - colour.b) <= slack;
    return n;
  }
  double ShareOf(const Rgb& colour) const {
    return pixels_.empty() ? 1 : static_cast<double>(Count(colour)) / static_cast<double>(pixels_.size());
  }

 private:
  std::vector<Rgb> pixels_;
  int width_ = 0, height_ = 0;
};

constexpr Rgb kPureWhite{255, 255, 255};
// The HP bars' fills: the party's green, the enemies' red.
constexpr Rgb kPartyBar{77, 217, 89};
constexpr Rgb kEnemyBar{230, 56, 51};
// The hit numbers: ordinary, on the party, critical, heal, miss.
constexpr Rgb kHitNumbers[] = {
    {255, 245, 209}, {255, 77, 64}, {255, 189, 26}, {89, 255, 107}, {199, 204, 219}};

class ProgramWindowPicturesTest : public programtest::ProgramTest {
 protected:
  void SetUp() override { ::setenv("SDL_VIDEODRIVER", "offscreen", 0); }
  static void Keep(const std::filesystem::path& picture, const char* variable) {
    if (const char* keep = std::getenv(variable))
      std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(ProgramWindowPicturesTest, AFightShowsTheFightersBarsAndTheNumbersOfTheirHits) {
  // Some four seconds into the first stage's fight (seed 7): the party has met the first monsters,
  // before the skill guide pauses the fight with its numbers fading.
  const std::filesystem::path picture = temp.path() / "fight.png";
  app::ProgramHooks hooks;
  hooks.stageOut = std::tmpfile();
  EXPECT_EQ(0, Run({"--test-stage", "Chapter1_Stage1", "--window", "--screenshot", picture.string(),
                    "--screenshot-frame", "250"},
                   hooks));
  std::fclose(hooks.stageOut);
  const Picture shot(picture);
  ASSERT_TRUE(shot.ok());
  Keep(picture, "HALVANE_KEEP_FIGHT_PICTURE");
  EXPECT_EQ(540, shot.width());
  EXPECT_EQ(960, shot.height());
  EXPECT_LT(shot.ShareOf(kPureWhite), 0.01);
  // A bar is some forty pixels by six: the hero's and at least one monster's show.
  EXPECT_GE(shot.Count(kPartyBar, 2), 100);
  EXPECT_GE(shot.Count(kEnemyBar, 2), 100);
  int numbers = 0;
  for (const Rgb& colour : kHitNumbers) numbers += shot.Count(colour, 2);
  EXPECT_GE(numbers, 20) << "no hit number is drawn";
}

TEST_F(ProgramWindowPicturesTest, TheLobbyAndTheStageOfANewPlayerHoldNoBlankSquare) {
  const std::filesystem::path base = temp.path() / "road.png";
  app::ProgramHooks hooks;
  hooks.stageOut = std::tmpfile();
  EXPECT_EQ(0, Run({"--lobby-start", "--window", "--screenshot", base.string()}, hooks));
  std::fclose(hooks.stageOut);
  for (const char* moment : {"lobby", "play"}) {
    const std::filesystem::path picture = temp.path() / (std::string("road-") + moment + ".png");
    const Picture shot(picture);
    ASSERT_TRUE(shot.ok()) << moment;
    EXPECT_LT(shot.ShareOf(kPureWhite), 0.01) << moment;
  }
  // Two seconds into the fight every fighter carries a bar. The hero has walked up to its first
  // monster by then and may have taken its first hits: its bar shows a part of its green.
  const Picture play(temp.path() / "road-play.png");
  EXPECT_GE(play.Count(kPartyBar, 2), 40);
  EXPECT_GE(play.Count(kEnemyBar, 2), 100);
  Keep(temp.path() / "road-lobby.png", "HALVANE_KEEP_LOBBY_PICTURE");
}

}  // namespace
}  // namespace halvane

// The debug panel: containers as tabs, fields as inputs, actions as buttons; driven headless by
// pointer taps at the controls' places, and drawn over the window's frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "debug/panel/DebugPanel.h"
#include "debug/panel/DebugPanelWindow.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "support/TestSupport.h"
#include "window/GameWindow.h"

namespace {

using halvane::DebugPanel;
using halvane::DebugPanelContainer;
using halvane::DebugPanelDriver;

// Checks the panel both through its containers alone and through taps by a driver that needs no
// window. The panel is one object for the whole process, and the tabs registered here point at
// locals of a test. It is therefore emptied before and after each test, so that no later frame
// reads a value that is gone.
class DebugPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { DebugPanel::Instance().Clear(); }
  void TearDown() override { DebugPanel::Instance().Clear(); }
};

// One member for each kind of control, with start values that the tests rely on.
struct Options {
  int32_t count = 1;
  std::string key = "Item_ETC_Gold";
  bool on = false;
  double rate = 0.5;
  int32_t server = 0;
};

// The tab keeps pointers and references to both arguments, so they have to outlive it. The number
// after a category is the sort order; fields and actions without a category fall into the default
// group.
std::shared_ptr<DebugPanelContainer> OptionsTab(Options& o, std::vector<std::string>& ran) {
  auto tab = std::make_shared<DebugPanelContainer>("Options");
  tab->AddField("Key", &o.key, "치트", 20);
  tab->AddField("Count", &o.count, "치트", 21);
  tab->AddField("On", &o.on);
  tab->AddField("Rate", &o.rate, "치트", 0);
  // A choice shows names and stores numbers: picking Japanese writes 2 into server.
  tab->AddChoice("Server", [&o] { return &o.server; }, {{"Korean", 0}, {"Japanese", 2}});
  tab->AddAction("Grant", [&] { ran.push_back("Grant " + o.key + " " + std::to_string(o.count)); });
  tab->AddAction("Fail", [&] {
    // Noted before the throw, so a test can tell that the action did run.
    ran.push_back("Fail");
    throw std::runtime_error("no server");
  });
  return tab;
}

TEST_F(DebugPanelTest, ATapOnAnActionsButtonRunsItOnceWithTheFieldsAsSet) {
  Options o;
  std::vector<std::string> ran;
  DebugPanel::Instance().Register(OptionsTab(o, ran));
  DebugPanelContainer* tab = DebugPanel::Instance().Find("Options");
  ASSERT_TRUE(tab);
  ASSERT_TRUE(tab->SetFieldText("Count", "500"));
  ASSERT_TRUE(tab->SetFieldText("Key", "Item_ETC_Diamond"));
  DebugPanelDriver driver;
  ASSERT_TRUE(driver.Click("Options", "Grant"));
  // The text holds both edited values, so the action read the fields at the moment of the tap and
  // not when it was registered.
  EXPECT_EQ((std::vector<std::string>{"Grant Item_ETC_Diamond 500"}), ran);
  // More frames with the pointer up press nothing again.
  driver.Frame();
  driver.Frame();
  EXPECT_EQ(1u, ran.size());
  // A control that does not exist, or of a tab that does not, is not tapped.
  EXPECT_FALSE(driver.Click("Options", "Nothing"));
  EXPECT_FALSE(driver.Click("Hub", "Grant"));
  EXPECT_EQ(1u, ran.size());
}

TEST_F(DebugPanelTest, AnActionThatThrowsIsReportedInTheLogAndThePanelGoesOn) {
  Options o;
  std::vector<std::string> ran;
  DebugPanel::Instance().Register(OptionsTab(o, ran));
  DebugPanelDriver driver;
  engine::LogCapture log;
  ASSERT_TRUE(driver.Click("Options", "Fail"));
  // The line names the panel, the tab, the action and the exception's text, in that order.
  EXPECT_TRUE(log.Contains("DebugPanel / Options / Fail / no server"));
  // The same driver is used again to show that the exception did not stop the panel from taking
  // taps.
  ASSERT_TRUE(driver.Click("Options", "Grant"));
  EXPECT_EQ((std::vector<std::string>{"Fail", "Grant Item_ETC_Gold 1"}), ran);
}

TEST_F(DebugPanelTest, FieldsReadAndWriteAsTextAndRefuseWhatIsNotTheirType) {
  Options o;
  std::vector<std::string> ran;
  auto tab = OptionsTab(o, ran);
  // The cases run in order on one tab, so after is also the starting text of the next case for
  // that field. A refused text has to leave the earlier value in place.
  struct Case {
    const char* field;
    const char* text;
    bool accepted;
    const char* after;
  };
  // 99999999999 is made of digits but does not fit an int32_t, whose largest value is 2147483647.
  // Empty text is refused for a number and accepted for a string.
  const Case cases[] = {
      {"Count", "42", true, "42"},
      {"Count", "4x", false, "42"},
      {"Count", "99999999999", false, "42"},
      {"On", "true", true, "true"},
      {"On", "yes", false, "true"},
      {"Rate", "1.25", true, "1.25"},
      {"Rate", "", false, "1.25"},
      {"Key", "", true, ""},
      {"Server", "Japanese", true, "Japanese"},
      {"Server", "Martian", false, "Japanese"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.accepted, tab->SetFieldText(c.field, c.text)) << c.field << " " << c.text;
    EXPECT_EQ(c.after, tab->FieldText(c.field).value_or("?")) << c.field << " " << c.text;
  }
  EXPECT_EQ(2, o.server);
  EXPECT_FALSE(tab->SetFieldText("Missing", "1"));
  // An unknown field gives no text at all, which differs from the empty text of a field that is
  // there.
  EXPECT_FALSE(tab->FieldText("Missing"));
}

TEST_F(DebugPanelTest, AFieldWhoseOwnerHasGoneIsShownAbsentAndCannotBeWritten) {
  auto owner = std::make_unique<int32_t>(7);
  auto tab = std::make_shared<DebugPanelContainer>("Hub");
  // The locator is asked at each access instead of the address being kept, so the field notices
  // when the owner is reset. It then returns a null pointer of the field's type.
  tab->AddField("Level", DebugPanelContainer::Locator([&owner]() -> DebugPanelContainer::Value {
                  return owner ? owner.get() : static_cast<int32_t*>(nullptr);
                }));
  DebugPanel::Instance().Register(tab);
  EXPECT_EQ("7", tab->FieldText("Level").value_or("?"));
  owner.reset();
  EXPECT_FALSE(tab->FieldText("Level"));
  EXPECT_FALSE(tab->SetFieldText("Level", "3"));
  DebugPanelDriver driver;
  driver.Frame();  // drawn as absent, without touching the gone value
  // The absent field still takes up its place in the tab.
  EXPECT_TRUE(DebugPanel::Instance().ControlRect("Hub", "Level"));
}

TEST_F(DebugPanelTest, GroupsAreCategoriesInOrderOfAppearanceWithTheDefaultGroupLastEachBySortOrder) {
  Options o;
  std::vector<std::string> ran;
  auto tab = OptionsTab(o, ran);
  const auto groups = tab->Groups();
  ASSERT_EQ(2u, groups.size());
  EXPECT_EQ("치트", groups[0].category);
  std::vector<std::string> names;
  for (size_t i : groups[0].fields) names.push_back(tab->fields()[i].name);
  // By sort order Rate has 0, Key 20 and Count 21, so Rate comes first although it was added
  // third.
  EXPECT_EQ((std::vector<std::string>{"Rate", "Key", "Count"}), names);
  EXPECT_EQ("", groups[1].category);
  EXPECT_EQ(2u, groups[1].actions.size());
}

TEST_F(DebugPanelTest, TabsAreTheRegisteredContainersAndATapReachesTheChosenTabOnly) {
  Options a, b;
  std::vector<std::string> ranA, ranB;
  DebugPanel::Instance().Register(OptionsTab(a, ranA));
  // Has the same name as the tab already registered but its own values and its own list, so the
  // lists show which of the two ran.
  auto second = OptionsTab(b, ranB);
  auto hub = std::make_shared<DebugPanelContainer>("Hub");
  int hubRuns = 0;
  hub->AddAction("Grant", [&] { ++hubRuns; });
  DebugPanel::Instance().Register(hub);
  // A container registered again under its name replaces the old one in its place.
  DebugPanel::Instance().Register(second);
  ASSERT_EQ(2u, DebugPanel::Instance().containers().size());
  EXPECT_EQ("Options", DebugPanel::Instance().containers()[0]->name());
  DebugPanelDriver driver;
  // Both tabs have a button called Grant, so the tab's name decides which one is tapped, and the
  // click brings that tab to the front.
  ASSERT_TRUE(driver.Click("Hub", "Grant"));
  EXPECT_EQ("Hub", DebugPanel::Instance().shownTab());
  EXPECT_EQ(1, hubRuns);
  EXPECT_TRUE(ranA.empty());
  EXPECT_TRUE(ranB.empty());
  ASSERT_TRUE(driver.Click("Options", "Grant"));
  // The tap reaches the replacement; the list of the container it replaced stays empty.
  EXPECT_EQ(1u, ranB.size());
  EXPECT_TRUE(ranA.empty());
  DebugPanel::Instance().Unregister("Hub");
  EXPECT_FALSE(driver.Click("Hub", "Grant"));
  EXPECT_EQ(1, hubRuns);
}

// The cheat categories are Korean: the panel's font draws their Hangul from the packaged Korean
// font, and without one it still starts, with the default font's Latin alone.
TEST_F(DebugPanelTest, ThePanelsFontDrawsHangulFromAPackagedFontAndStartsWithoutOne) {
  // hangul says whether a Korean font should be found. A path that does not exist is passed over,
  // so the packaged fonts after it are still used.
  const struct {
    const char* name;
    std::vector<std::filesystem::path> fonts;
    bool hangul;
  } cases[] = {
      {"the packaged fonts", halvane::DebugPanelWindow::DefaultHangulFonts(), true},
      {"a missing file before the packaged fonts",
       [] {
         auto fonts = halvane::DebugPanelWindow::DefaultHangulFonts();
         fonts.insert(fonts.begin(), "/nonexistent/Hangul.ttf");
         return fonts;
       }(),
       true},
      {"no font there", {"/nonexistent/Hangul.ttf"}, false},
      {"none asked for", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const halvane::DebugPanelWindow panel(c.fonts);
    EXPECT_EQ(c.hangul, !panel.hangulFont().empty()) << "scripts/setup installs fonts-nanum";
    EXPECT_TRUE(panel.Draws(U'G'));
    // The two syllables of the category name that the cheat fields use.
    for (const char32_t syllable : {U'치', U'트'}) EXPECT_EQ(c.hangul, panel.Draws(syllable));
  }
}

// The panel over the window: drawn after the game's frame, and a click on its button is the
// panel's, not the game's.
TEST_F(DebugPanelTest, InTheWindowThePanelIsDrawnOverTheFrameAndTakesClicksOnItsButtons) {
  // The last argument 0 keeps a driver that is already set in the environment, so the test can be
  // run on a real display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  testsupport::TempDir images, data;
  engine::TestHost host;
  platform::WindowOptions options;
  options.imagesDir = images.path();
  options.screenshotDir = data.path();
  std::string error;
  auto window = platform::GameWindow::Open(options, &error);
  ASSERT_TRUE(window) << error;
  Options o;
  std::vector<std::string> ran;
  DebugPanel::Instance().Register(OptionsTab(o, ran));
  window->SetOverlay(std::make_shared<halvane::DebugPanelWindow>());
  // One turn of the window: events are taken in and connected before the engine steps, and drawing
  // comes last so that it shows the result.
  const auto frame = [&] {
    window->PumpEvents(host.engine());
    window->ConnectInput();
    host.Step();
    window->DrawFrame();
  };
  frame();
  // ControlRect can answer only for a control that has been laid out, so frames are drawn before
  // the button is looked up.
  frame();
  const auto button = DebugPanel::Instance().ControlRect("Options", "Grant");
  ASSERT_TRUE(button);
  // Press and release are both queued before the next frame, and the frames after it have to turn
  // them into exactly one click.
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(button->centerX());
    e.button.y = static_cast<Sint32>(button->centerY());
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error.
    ASSERT_EQ(1, SDL_PushEvent(&e));
  }
  frame();
  frame();
  EXPECT_EQ((std::vector<std::string>{"Grant Item_ETC_Gold 1"}), ran);

  const auto file = data.path() / "panel.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_TRUE(loaded);
  // A loaded picture may have another pixel layout. RGBA32 puts red, green, blue and alpha in that
  // byte order on any machine, which the reads below count on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_TRUE(rgba);
  // The frame's empty background shows beside the panel; the panel's title bar and its button
  // are drawn over it in colours of their own.
  const auto at = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than four times the width.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto panel = DebugPanel::Instance().windowRect();
  ASSERT_TRUE(panel);
  // Taken near the bottom right corner, which the panel must not cover for the comparison to mean
  // anything.
  const auto background = at(rgba->w - 5, rgba->h - 5);
  const auto title = at(static_cast<int>(panel->x + panel->width / 2), static_cast<int>(panel->y + 4));
  // Two pixels in from the left edge, to hit the button's own colour and not its label.
  const auto grant = at(static_cast<int>(button->x + 2), static_cast<int>(button->centerY()));
  EXPECT_NE(background, title);
  EXPECT_NE(background, grant);
  EXPECT_GT(title[2], title[0]);  // the title bar is blue
  SDL_FreeSurface(rgba);
  // HALVANE_KEEP_PICTURES names a folder to keep the picture in, for a look.
  if (const char* keep = std::getenv("HALVANE_KEEP_PICTURES")) {
    // A copy that fails, say because the folder does not exist, does not fail the test.
    std::error_code ignored;
    std::filesystem::copy_file(file, std::filesystem::path(keep) / "debug-panel.png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
}

}  // namespace

/*
 * Checks text measurement with a real font file, the layout built on it, and the screen size and
 * density handed from the device to the engine. The font tests share a fixture that opens the
 * default font and skips them where that file is absent. Settings, the current measurer and the
 * device info are reached through process-wide accessors, so what a test changes there is put back
 * for the ones that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Widgets.h"
#include "platform/DeviceInfo.h"
#include "platform/FontMeasurer.h"
#include "platform/Settings.h"

namespace {

using platform::FontMeasurer;

constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class FontMeasurerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(FontMeasurer::kDefaultFontFile))
      GTEST_SKIP() << "fonts-dejavu-core is not installed";
    measurer = FontMeasurer::Open(FontMeasurer::kDefaultFontFile);
    ASSERT_TRUE(measurer);
  }
  // Runs even when SetUp skips, where measurer is still null, so it must not use it. The settings
  // and the current measurer outlive a test and would otherwise carry over into the next one.
  void TearDown() override {
    platform::Settings::Instance().Reset();
    engine::TextMeasurer::SetCurrent(nullptr);
  }
  std::shared_ptr<FontMeasurer> measurer;
};

TEST_F(FontMeasurerTest, TheRealFontMeasuresProportionallyAndScalesWithTheSize) {
  const float narrow = measurer->Width("", 20, U"iiii");
  const float wide = measurer->Width("", 20, U"WWWW");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 2 * narrow);
  EXPECT_NEAR(2 * wide, measurer->Width("", 40, U"WWWW"), 0.5f);
  const float line = measurer->LineHeight("", 20);
  EXPECT_GT(line, 20);  // DejaVu's lines are a little more than an em apart
  EXPECT_LT(line, 30);
  EXPECT_EQ(0, measurer->Width("", 20, U""));
  // A size that is not a number gives width 0, so it cannot spread as NaN through the sums of a
  // layout.
  EXPECT_EQ(0, measurer->Width("", std::numeric_limits<float>::quiet_NaN(), U"x"));
  // A name with a file of its own: the monospaced face gives both letters one width.
  if (std::filesystem::exists(kMono)) {
    // The name passed to Width is the end of the settings key: mono is looked up as ui_font.mono.
    platform::Settings::Instance().Set("ui_font.mono", kMono);
    EXPECT_NEAR(measurer->Width("mono", 20, U"iiii"), measurer->Width("mono", 20, U"WWWW"), 0.5f);
  }
}

TEST_F(FontMeasurerTest, TextsLaidOutByTheRealFontStayInTheirBox) {
  engine::TestHost host;
  engine::ScopedTextMeasurer scoped(measurer);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* rt = engine::GameObject::Create("Label", canvas)->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta({120, 200});
  auto* text = rt->gameObject()->AddComponent<engine::TextMeshText>();
  text->SetFontSize(20);
  // The escaped bytes are three Hangul syllables in UTF-8, so the text mixes markup, Latin letters
  // and Korean.
  text->SetText("<color=red>Halvane</color> heroes \xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4 fight room by room");
  const auto laid = text->Layout();
  EXPECT_GT(laid.lines.size(), 2u);
  for (const auto& line : laid.lines) EXPECT_LE(line.width, 120.001f) << line.utf8();
  EXPECT_NEAR(laid.lineHeight * laid.lines.size(), text->preferredHeight(), 1e-3f);
  // Tags take no width: only the x between them counts.
  text->SetText("<color=red>x</color>");
  EXPECT_FLOAT_EQ(measurer->Width("", 20, U"x"), text->preferredWidth());
}

TEST_F(FontMeasurerTest, AFontThatDoesNotOpenLeavesTheEstimateInPlace) {
  std::string error;
  EXPECT_FALSE(FontMeasurer::Open("/nonexistent/font.ttf", &error));
  EXPECT_NE(std::string::npos, error.find("/nonexistent/font.ttf"));
  platform::Settings::Instance().Set("ui_font", "/nonexistent/font.ttf");
  // Comparing addresses shows that a failed install leaves the very same measurer current, while
  // the later one replaces it.
  engine::TextMeasurer* before = &engine::TextMeasurer::Current();
  EXPECT_FALSE(platform::InstallFontMeasurer(&error));
  EXPECT_EQ(before, &engine::TextMeasurer::Current());
  platform::Settings::Instance().Clear("ui_font");
  EXPECT_TRUE(platform::InstallFontMeasurer());
  EXPECT_NE(before, &engine::TextMeasurer::Current());
}

TEST(DeviceScreenTest, TheEngineScreenTakesTheDevicesSizeAndDensity) {
  engine::TestHost host;
  platform::DeviceInfo& device = platform::DeviceInfo::Instance();
  device.Reset();
  EXPECT_EQ(320, device.ScreenDpi());
  platform::Settings::Instance().Set("screen_dpi", "480");
  EXPECT_EQ(480, device.ScreenDpi());
  platform::Settings::Instance().Set("screen_dpi", "lots");
  EXPECT_EQ(320, device.ScreenDpi());
  device.SetScreenSize(1536, 2048);
  // The unreadable setting is still in place here, and the density set on the device wins over it.
  device.SetScreenDpi(264);
  device.ApplyToEngineScreen();
  EXPECT_EQ(1536, engine::Screen::width());
  EXPECT_EQ(2048, engine::Screen::height());
  EXPECT_EQ(264, engine::Screen::dpi());
  device.Reset();
  platform::Settings::Instance().Reset();
}

}  // namespace

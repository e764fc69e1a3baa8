/*
 * Feeds steps to a SequentialProgressBar and reads back its slider, percent line and text line.
 * SetTotalCount gives the maximum, and SetProgressText brings the step into range before it shows
 * it. With the log switch on, the bar shows the count and the step's name; with it off, the
 * percent and a localized tip picked by a random draw. The draws come from a list that the tests
 * fill before a call, while the texts and the switch are shared state that the fixture sets up
 * anew for each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/AppSwitch.h"
#include "common/GameUtilsRandom.h"
#include "core/ScriptedRandom.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "platform/Localization.h"
#include "support/TestSupport.h"
#include "ui/framework/SequentialProgressBar.h"

namespace halvane {
namespace {

// A bar with its three parts, the content's texts in English, and scripted tip draws.
class ProgressBarTest : public ::testing::Test {
 protected:
  // Reset comes first so that a second call within a test starts from nothing too. A failed ASSERT
  // leaves only this helper, not the test that called it.
  static void LoadTexts() {
    platform::Localization& texts = platform::Localization::Instance();
    texts.Reset();
    std::string error;
    ASSERT_TRUE(texts.LoadDirectory(testsupport::SourceDir() / "content" / "localization", &error)) << error;
    ASSERT_TRUE(texts.SetCurrentLanguage("English"));
  }
  void SetUp() override {
    LoadTexts();
    engine::GameObject* object = engine::GameObject::Create("SequentialProgressBar");
    bar = object->AddComponent<SequentialProgressBar>();
    bar->slider = engine::GameObject::Create("Slider", object)->AddComponent<engine::Slider>();
    bar->perText = engine::GameObject::Create("Text_Percent", object)->AddComponent<engine::TextMeshText>();
    bar->whatText = engine::GameObject::Create("Text_What", object)->AddComponent<engine::TextMeshText>();
  }
  void TearDown() override { platform::Localization::Instance().Reset(); }
  // A missing tip becomes "?", which differs from the empty line the bar shows for a missing text,
  // so a comparison of the two fails instead of passing.
  static std::string Tip(int32_t n) {
    return platform::Localization::Instance()
        .GetTranslation("LoadingBar_Text_" + std::to_string(n))
        .value_or("?");
  }

  engine::TestHost host;
  // Declared before the ScopedRandom that points to it, so it is built earlier and destroyed
  // later.
  testing::ScriptedEngineRandom draws;
  GameUtils::ScopedRandom random{nullptr, nullptr, &draws};
  AppSwitch::Scoped switches{false};
  SequentialProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, ALogBuildShowsTheStepOfTheMaximumAndTheStepsName) {
  AppSwitch::SetIsLog(true);
  bar->SetTotalCount(15);
  draws.ints = {3};
  // Step 20 of 15 is held at 15, giving 15/15 and 100.00%; the -4 below is raised to 0.
  bar->SetProgressText(20, "Core / Load");
  EXPECT_FLOAT_EQ(1.0f, bar->slider->value());
  EXPECT_EQ("15/15 (100.00%)", bar->perText->text());
  EXPECT_EQ("Core / Load", bar->whatText->text());
  draws.ints = {5};
  bar->SetProgressText(-4, "StartLoader / Wait one frame");
  EXPECT_FLOAT_EQ(0.0f, bar->slider->value());
  EXPECT_EQ("0/15 (0.00%)", bar->perText->text());
}

TEST_F(ProgressBarTest, AReleaseBuildShowsThePercentAndATipUnlikeTheLastOne) {
  bar->SetTotalCount(8);
  draws.ints = {6};
  bar->SetProgressText(2, "Core / Init");
  EXPECT_EQ("25.00%", bar->perText->text());
  EXPECT_EQ(Tip(6), bar->whatText->text());
  // The draws repeat the tip shown until one differs.
  draws.ints = {6, 6, 1};
  bar->SetProgressText(3, "Core / ManagedStart_0");
  EXPECT_FLOAT_EQ(0.375f, bar->slider->value());
  EXPECT_EQ("37.50%", bar->perText->text());
  // The bar remembers the number of the tip shown and compares later draws with it. Here two sixes
  // are passed over and the 1 is taken.
  EXPECT_EQ(1, bar->whatLoadingNum);
  EXPECT_EQ(Tip(1), bar->whatText->text());
  EXPECT_NE(Tip(6), Tip(1));
  // A hundred draws of the same tip keep it rather than loop for ever.
  draws.ints.assign(100, 1);
  bar->SetProgressText(4, "Core / ManagedStart_1");
  // An empty list shows that the hundred equal draws were used up before the bar gave up and kept
  // its tip.
  EXPECT_TRUE(draws.ints.empty());
  EXPECT_EQ(Tip(1), bar->whatText->text());
}

TEST_F(ProgressBarTest, ATipBeforeTheTextsAreLoadedLeavesTheLineEmptyRatherThanShowItsKey) {
  // The boot's first steps run before the texts are loaded.
  platform::Localization::Instance().Reset();
  bar->SetTotalCount(20);
  draws.ints = {8};
  bar->SetProgressText(2, "EventSystem / Load");
  EXPECT_EQ("10.00%", bar->perText->text());
  EXPECT_EQ("", bar->whatText->text());
  // Once they are, the next step shows its tip.
  LoadTexts();
  // The 4 differs from the 8 drawn before, so a single draw is enough.
  draws.ints = {4};
  bar->SetProgressText(5, "Localization / Load");
  EXPECT_EQ(Tip(4), bar->whatText->text());
}

TEST_F(ProgressBarTest, ABarWithoutStepsCountsAsOneStepInsteadOfDividingByZero) {
  for (const bool log : {false, true}) {
    for (const int32_t max : {0, -3}) {
      SCOPED_TRACE(std::to_string(max) + (log ? " log" : " release"));
      AppSwitch::SetIsLog(log);
      bar->SetTotalCount(max);
      // Queues the number after the current tip's, wrapped to 0 past the last, so the first draw
      // already differs and one value suffices.
      draws.ints = {(bar->whatLoadingNum + 1) % SequentialProgressBar::TipCount};
      bar->SetProgressText(5, "InGame / Load");
      EXPECT_FLOAT_EQ(0.0f, bar->slider->value());
      // The step 5 comes out as 0, and the log line still prints the maximum as it was given, for
      // example "0/-3 (0.00%)".
      EXPECT_EQ(log ? "0/" + std::to_string(max) + " (0.00%)" : "0.00%", bar->perText->text());
    }
  }
}

TEST_F(ProgressBarTest, EveryTipReadsInEveryLanguage) {
  const platform::Localization& texts = platform::Localization::Instance();
  // The number of languages is fixed here, so adding or removing one means changing this line.
  ASSERT_EQ(8u, texts.Languages().size());
  for (int32_t n = 0; n < SequentialProgressBar::TipCount; ++n) {
    for (const std::string& language : texts.Languages()) {
      SCOPED_TRACE("LoadingBar_Text_" + std::to_string(n) + " in " + language);
      const std::optional<std::string> tip =
          texts.GetTranslation("LoadingBar_Text_" + std::to_string(n), language);
      ASSERT_TRUE(tip);
      // size() counts bytes, not characters, so text in a multi-byte script passes with fewer
      // letters.
      EXPECT_GT(tip->size(), 10u);
    }
  }
}

}  // namespace
}  // namespace halvane

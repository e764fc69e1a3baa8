// The toast, the feature-opened notice and the feature locks over the content's popup root and
// texts: fades on real time, hide timers, restarts, and the unlock rules read from the player's
// progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PopUpHubFixture.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "hub/SystemOpenInfo.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"

namespace halvane {
namespace {

using GameDefine::SystemDisplyType;
using GameDefine::SystemOpenCheckType;

// Builds a rule row without its key, which AddRule fills in when it registers the row. Tests of
// the bare rule can use it as it is.
std::shared_ptr<MSP_SystemOpen> Rule(SystemOpenCheckType check, std::vector<int32_t> stage, int32_t heroLV,
                                     SystemDisplyType display = SystemDisplyType::Tooltip,
                                     std::string text = "Description_SystemOpen_Shop") {
  auto rule = std::make_shared<MSP_SystemOpen>();
  rule->CheckType = static_cast<int32_t>(check);
  rule->StageLV = std::move(stage);
  rule->HeroLV = heroLV;
  rule->DisplayType = static_cast<int32_t>(display);
  rule->DescriptionText = base::Text(std::move(text));
  return rule;
}

// A stage rule {chapter, stage} opens in a later chapter, or in the same chapter once that stage
// is cleared. A hero rule needs a level above its number, so 10 opens at 11. A rule that uses the
// stage stays shut when its list has fewer than two entries, and for the "or" check this holds
// even if the level alone would pass.
TEST(SystemOpenInfoTest, TheRuleOpensFromTheClearedStageAndThePassedLevel) {
  struct Case {
    SystemOpenCheckType check;
    std::vector<int32_t> stage;
    int32_t heroLV;
    int32_t chapter, cleared, level;
    bool open;
  };
  using C = SystemOpenCheckType;
  const Case cases[] = {
      // A new player has cleared chapter 1, stage 0.
      {C::StageLevel, {1, 0}, 0, 1, 0, 1, true},
      {C::StageLevel, {1, 1}, 0, 1, 0, 1, false},
      {C::StageLevel, {2, 0}, 0, 1, 0, 1, false},
      // A later chapter opens whatever its stage.
      {C::StageLevel, {2, 9}, 0, 3, 2, 1, true},
      {C::StageLevel, {3, 2}, 0, 3, 2, 1, true},
      {C::StageLevel, {3, 3}, 0, 3, 2, 1, false},
      {C::StageLevel, {3}, 0, 9, 9, 99, false},
      // The level must be passed.
      {C::HeroLevel, {}, 10, 1, 0, 10, false},
      {C::HeroLevel, {}, 10, 1, 0, 11, true},
      {C::StageOrHeroLevel, {5, 1}, 10, 2, 3, 11, true},
      {C::StageOrHeroLevel, {5, 1}, 10, 2, 3, 10, false},
      {C::StageOrHeroLevel, {5, 1}, 10, 5, 1, 1, true},
      {C::StageOrHeroLevel, {}, 10, 9, 9, 99, false},
      {C::StageAndHeroLevel, {2, 1}, 5, 3, 0, 6, true},
      {C::StageAndHeroLevel, {2, 1}, 5, 3, 0, 5, false},
      {C::StageAndHeroLevel, {2, 1}, 5, 2, 0, 6, false},
      {C::StageAndHeroLevel, {2}, 5, 9, 9, 99, false},
      {C::None, {1, 0}, 0, 9, 9, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToString(c.check) + " at (" + std::to_string(c.chapter) + ", " +
                 std::to_string(c.cleared) + ") level " + std::to_string(c.level));
    const SystemOpenInfo info(Rule(c.check, c.stage, c.heroLV));
    EXPECT_EQ(c.open, info.CheckToOpen(c.chapter, c.cleared, c.level));
  }
  // An info made without a rule stays closed whatever the progress.
  EXPECT_FALSE(SystemOpenInfo().CheckToOpen(9, 9, 99));
}

// Holds the helpers for notices and lock overlays. Both get the same short timings: a fade-in of
// 0.2 s, a hold of 1 s and a fade-out of 0.3 s. One full cycle is thus 1.5 s, and the run lengths
// in the tests are chosen around these edges.
class NoticesTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the store is taken from the core it prepares.
    PopUpHubTest::SetUp();
    store = core->userSecureDataManager.Get();
    ASSERT_NE(nullptr, store);
  }
  // Opens the popup and shortens its timings, but starts no message. The durations must be set
  // before Show, which starts the fade and the hide timer.
  UI_Information* Toast(std::string_view name = UI_Information::Name) {
    auto* toast = popUps->ShowAndGet<UI_Information>(name, true);
    EXPECT_NE(nullptr, toast);
    if (toast) {
      toast->duration_fadein = 0.2f;
      toast->duration_show = 1.0f;
      toast->duration_fadeout = 0.3f;
    }
    return toast;
  }
  // The text's alpha stands for the progress of the fade: 0 at rest, the requested strength during
  // the hold.
  static float TextAlpha(const FadingNotice* notice) { return notice->viewText->color.a; }

  // A lock overlay of the key with its three parts, made inactive; enable it to start it.
  UI_Level_Lock* Lock(SystemOpenKey key) {
    engine::GameObject* object = engine::GameObject::Create("Lock");
    // Inactive first, so that the key, the parts and the durations are in place when enabling
    // starts the overlay.
    object->SetActive(false);
    auto* lock = object->AddComponent<UI_Level_Lock>();
    lock->_systemOpenKey = key;
    lock->levelText = engine::GameObject::Create("Text_Level", object)->AddComponent<engine::TextMeshText>();
    lock->image_bg = engine::GameObject::Create("Image_Bg", object)->AddComponent<engine::Image>();
    lock->image_lock = engine::GameObject::Create("Image_Lock", object)->AddComponent<engine::Image>();
    lock->duration_fadein = 0.2f;
    lock->duration_show = 1.0f;
    lock->duration_fadeout = 0.3f;
    return lock;
  }
  // Registers the rule under the name of its key, replacing a row already there. Call it before
  // the lock is enabled, because the lock loads its rule at that point.
  void AddRule(SystemOpenKey key, std::shared_ptr<MSP_SystemOpen> rule) {
    rule->Key = EnumToString(key);
    core->mspManager->Rows<MSP_SystemOpen>()[EnumToString(key)] = std::move(rule);
  }
  static float LockAlpha(const UI_Level_Lock* lock) { return lock->levelText->color.a; }

  UserSecureDataManager* store = nullptr;
};

// The second Show comes at 0.1 s and restarts the count. From there the hold ends at 1.0 s, the
// fade-out at 1.3 s and the timer at 1.5 s. The timer still includes the fade-in that the restart
// skips, so the toast stays open, fully transparent, for the last 0.2 s.
TEST_F(NoticesTest, ASecondShowWhileFadingRestartsAtThePeakAndHidesAFullCycleAfterIt) {
  UI_Information* toast = Toast();
  toast->Show("Description_SystemOpen_Notavailable", 1);
  Run(0.1);
  EXPECT_GT(TextAlpha(toast), 0.2f);
  EXPECT_LT(TextAlpha(toast), 0.8f);  // half way into the fade-in
  toast->Show("UI_Common_Comingsoon", 1);
  EXPECT_EQ("Coming soon", Shown(toast->viewText.Get()));
  EXPECT_FLOAT_EQ(1, TextAlpha(toast));  // at the peak at once, no second fade-in
  Run(0.95);
  EXPECT_FLOAT_EQ(1, TextAlpha(toast));  // the full hold again
  Run(0.4);
  EXPECT_FLOAT_EQ(0, TextAlpha(toast));  // faded out after hold and fade-out...
  EXPECT_TRUE(Open(UI_Information::Name));
  Run(0.2);  // ...and closed once the timer's fade-in, hold and fade-out have passed
  EXPECT_FALSE(Open(UI_Information::Name));
}

TEST_F(NoticesTest, AReplacedCompletionNeverRunsAndAnyOtherHideCancelsTheTimer) {
  int first = 0, second = 0;
  UI_Information* toast = Toast();
  toast->Show("UI_Common_Comingsoon", 1, [&] { ++first; });
  Run(0.5);
  toast->Show("UI_Common_Comingsoon", 1, [&] { ++second; });
  // Runs past both due times, 1.5 s for the first show and 2.0 s for the second, so a completion
  // that was only delayed would be counted too.
  Run(2);
  EXPECT_EQ(0, first);
  EXPECT_EQ(1, second);
  EXPECT_FALSE(Open(UI_Information::Name));

  toast = Toast();
  toast->Show("UI_Common_Comingsoon", 0.5f, [&] { ++first; });
  // The popup is closed from outside before its timer is due; the completion belongs to the timer
  // and is dropped with it.
  popUps->HideAll();
  Run(2);
  EXPECT_EQ(0, first);
  // Shown again it fades in from rest, not from a restart.
  toast = Toast();
  toast->Show("UI_Common_Comingsoon", 1);
  // The hide has also cleared the fading state. Had it survived, this Show would start at full
  // strength as a restart does.
  EXPECT_FLOAT_EQ(0, TextAlpha(toast));
}

// Show closes the popup called Name and Show_Top the one called TopName, whichever instance the
// call is made on. Calling Show on the top toast therefore closes the bottom one and leaves the
// top one open.
TEST_F(NoticesTest, TheOperationNotTheTemplateNamesThePopupTheTimerCloses) {
  UI_Information* bottom = Toast();
  UI_Information* top = Toast(UI_Information::TopName);
  ASSERT_NE(bottom, top);
  top->Show("UI_Common_Comingsoon", 1);
  // Just over the full cycle of 1.5 s, so the timer has fired.
  Run(1.6);
  EXPECT_FALSE(Open(UI_Information::Name));
  EXPECT_TRUE(Open(UI_Information::TopName));
  top->Show_Top("UI_Common_Comingsoon", 1, {3});
  Run(1.6);
  EXPECT_FALSE(Open(UI_Information::TopName));
}

TEST_F(NoticesTest, APausedGameStillFadesAndClosesTheToast) {
  UI_Information* toast = Toast();
  // With game time stopped, only fades and timers that run on real time can move on.
  engine::Time::SetTimeScale(0);
  toast->Show("UI_Common_Comingsoon", 0.8f);
  // At 0.6 s the fade-in is over and the hold lasts until 1.2 s, so the alpha is steady when it is
  // read.
  Run(0.6);
  // A fresh fade stops at the blend of the peak strength.
  EXPECT_NEAR(0.8f, TextAlpha(toast), 0.01f);
  // The background's peak is its own colour's alpha scaled by the requested strength, so it keeps
  // its proportion to the text.
  EXPECT_NEAR(0.8f * toast->color_bg_fadeout.a, toast->image_bg->color.a, 0.01f);
  Run(1);
  EXPECT_FALSE(Open(UI_Information::Name));
}

TEST_F(NoticesTest, ParamsFillThePlaceholdersTheyHave) {
  UI_Information* toast = Toast();
  // One value for two placeholders: the first is filled and the second stays visible in the text.
  toast->ShowParams("Description_SystemOpen_Shop", 1, std::vector<std::string>{"7"});
  EXPECT_EQ("Clear stage 7-{[1]} to unlock the shop.", Shown(toast->viewText.Get()));
  // The third value has no placeholder and is ignored.
  toast->ShowParams("Description_SystemOpen_Shop", 1, std::vector<std::string>{"7", "3", "9"});
  EXPECT_EQ("Clear stage 7-3 to unlock the shop.", Shown(toast->viewText.Get()));
  toast->Show("Description_SystemOpen_Shop", 1, {2, 4});
  EXPECT_EQ("Clear stage 2-4 to unlock the shop.", Shown(toast->viewText.Get()));
  // An unknown text key shows the missing-key text instead of failing or leaving the previous
  // message.
  toast->Show("No_Such_Key", 1);
  EXPECT_EQ(GameUtils::MissingKeyText("No_Such_Key"), Shown(toast->viewText.Get()));
}

TEST_F(NoticesTest, TheOpenedNoticeHoldsForItsShowTimeAndClosesAfterBothFades) {
  auto* notice = popUps->ShowAndGet<UI_Level_Open_Info>(UI_Level_Open_Info::Name, true);
  ASSERT_NE(nullptr, notice);
  int done = 0;
  // The times given here are a fade of 0.5 s and a hold of 2 s. The fade time counts at both ends,
  // so the notice closes at 0.5 + 2 + 0.5 = 3 s.
  notice->Show_Duration("UI_Common_Comingsoon", 1, 0.5f, 2, [&] { ++done; });
  Run(0.6);
  EXPECT_FLOAT_EQ(1, TextAlpha(notice));
  // Now at 2.4 s, shortly before the hold ends at 2.5 s.
  Run(1.8);
  EXPECT_FLOAT_EQ(1, TextAlpha(notice));
  // At 2.9 s the notice is still open and the completion has not run; the next step crosses 3 s.
  Run(0.5);
  EXPECT_TRUE(Open(UI_Level_Open_Info::Name));
  EXPECT_EQ(0, done);
  Run(0.15);
  EXPECT_FALSE(Open(UI_Level_Open_Info::Name));
  EXPECT_EQ(1, done);
}

// A tap on a closed feature does two things: the toast gives the unlock condition at once, and the
// overlay flashes its own short text after a delay. Once the rule is met, the same call opens no
// toast.
TEST_F(NoticesTest, ALockedTooltipTapShowsTheConditionInTheToastAndFlashesTheOverlay) {
  AddRule(SystemOpenKey::SystemOpen_Shop, Rule(SystemOpenCheckType::StageLevel, {1, 2}, 0));
  UI_Level_Lock* lock = Lock(SystemOpenKey::SystemOpen_Shop);
  lock->gameObject()->SetActive(true);
  lock->TryCheckAndShowAction(true);
  auto* toast = popUps->Get<UI_Information>(UI_Information::Name);
  ASSERT_NE(nullptr, toast);
  EXPECT_EQ("Clear stage 1-2 to unlock the shop.", Shown(toast->viewText.Get()));
  EXPECT_EQ("", Shown(lock->levelText.Get()));  // the flash waits 0.1 s
  Run(0.15);
  EXPECT_EQ("Locked", Shown(lock->levelText.Get()));
  EXPECT_GT(LockAlpha(lock), 0);
  Run(2.5);
  EXPECT_FALSE(Open(UI_Information::Name));
  EXPECT_FLOAT_EQ(0, LockAlpha(lock));

  // Progress opens it: the same tap passes.
  store->SetData("MaxClearedStage", 2);
  EXPECT_TRUE(lock->TryGetSystemOpen()->CheckToOpen());
  lock->TryCheckAndShowAction(true);
  EXPECT_FALSE(Open(UI_Information::Name));
}

// The first flash starts at 0.1 s and the second tap, at 0.2 s, brings another at 0.3 s. That one
// starts fully shown, holds until 1.3 s and has faded out by 1.6 s.
TEST_F(NoticesTest, TwoTapsInOneFlashHoldAgainFromFullyShown) {
  AddRule(SystemOpenKey::SystemOpen_Shop, Rule(SystemOpenCheckType::StageLevel, {1, 2}, 0));
  UI_Level_Lock* lock = Lock(SystemOpenKey::SystemOpen_Shop);
  lock->gameObject()->SetActive(true);
  lock->OnClicked_Button();
  Run(0.2);  // flash at 0.1 s, half way into its fade-in
  EXPECT_GT(LockAlpha(lock), 0);
  EXPECT_LT(LockAlpha(lock), 1);
  lock->OnClicked_Button();
  Run(0.12);
  // This is 0.02 s after the second flash began; a fade-in played again from the start would have
  // barely begun.
  EXPECT_FLOAT_EQ(1, LockAlpha(lock));  // no second fade-in
  Run(0.95);
  EXPECT_FLOAT_EQ(1, LockAlpha(lock));  // the full hold again
  Run(0.35);
  EXPECT_FLOAT_EQ(0, LockAlpha(lock));
}

// Each check type hands different values to the text: stage and level for the combined checks, the
// level alone for a hero rule, and no values for None. Placeholders without a value stay as they
// are, which makes incomplete rules visible.
TEST_F(NoticesTest, TwoTestRulesAndShortStageListsShowTheirConditionOnATimedToast) {
  struct Case {
    SystemOpenKey key;
    std::shared_ptr<MSP_SystemOpen> rule;
    std::string text;
  };
  const Case cases[] = {
      {SystemOpenKey::SystemOpen_Upgrade,
       Rule(SystemOpenCheckType::StageAndHeroLevel, {1, 3}, 10, SystemDisplyType::Tooltip,
            "Description_SystemOpen_Upgrade"),
       "Clear stage 1-3 and pass level 10 to unlock hero advance."},
      {SystemOpenKey::SystemOpen_Ingame_002,
       Rule(SystemOpenCheckType::StageOrHeroLevel, {1, 4}, 20, SystemDisplyType::Tooltip,
            "Description_SystemOpen_Ingame_002"),
       "Clear stage 1-4 or pass level 20 to unlock the pub."},
      // A malformed stage rule shows what it has and reads nothing past its list.
      {SystemOpenKey::SystemOpen_Shop, Rule(SystemOpenCheckType::StageLevel, {4}, 0),
       "Clear stage 4-{[1]} to unlock the shop."},
      {SystemOpenKey::SystemOpen_Dissolution,
       Rule(SystemOpenCheckType::HeroLevel, {}, 15, SystemDisplyType::Tooltip,
            "Description_SystemOpen_Dissolution"),
       "Reach level 15 to unlock hero dissolution."},
      // A rule that never opens still says its text, and its toast still closes.
      {SystemOpenKey::SystemOpen_Survey_01, Rule(SystemOpenCheckType::None, {1, 5}, 0),
       "Clear stage {[0]}-{[1]} to unlock the shop."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumToString(c.key));
    // The rule goes in before the lock is made and enabled, so each lock finds the row of its own
    // key.
    AddRule(c.key, c.rule);
    UI_Level_Lock* lock = Lock(c.key);
    lock->gameObject()->SetActive(true);
    lock->TryCheckAndShowAction(true);
    auto* toast = popUps->Get<UI_Information>(UI_Information::Name);
    ASSERT_NE(nullptr, toast);
    EXPECT_EQ(c.text, Shown(toast->viewText.Get()));
    // Long enough for the toast to close, so that the next case cannot pass on the text of this
    // one.
    Run(3);
    EXPECT_FALSE(Open(UI_Information::Name));  // the toast never stays for the run
    engine::Destroy(lock->gameObject());
  }
}

// With this display type the lock shows no message. It switches the listed objects off while the
// feature is closed and on when it opens, and a tap evaluates the rule again.
TEST_F(NoticesTest, AnUnVisibleLockSwitchesItsObjectsWithTheFeatureAndSaysNothing) {
  AddRule(SystemOpenKey::SystemOpen_BattlePass,
          Rule(SystemOpenCheckType::StageLevel, {1, 1}, 0, SystemDisplyType::UnVisible));
  UI_Level_Lock* lock = Lock(SystemOpenKey::SystemOpen_BattlePass);
  engine::GameObject* content = engine::GameObject::Create("BattlePassButton");
  // Listed before the lock is enabled, since enabling already applies the closed state to the
  // objects.
  lock->_disbleObjects.emplace_back(content);
  lock->gameObject()->SetActive(true);
  EXPECT_FALSE(content->activeSelf());
  store->SetData("MaxClearedStage", 1);
  lock->TryCheckAndShowAction(true);
  EXPECT_TRUE(content->activeSelf());
  // Longer than the 0.1 s a flash waits, so a pending message would have appeared by now.
  Run(0.3);
  EXPECT_FALSE(Open(UI_Information::Name));
  EXPECT_EQ("", Shown(lock->levelText.Get()));
}

// Enabling a lock that has a rule loads the rule without any text, while a lock whose key has no
// row announces itself as coming soon on each enabling.
TEST_F(NoticesTest, OnlyAKeyWithoutARuleIsComingSoonAndTheMessageEndsWithTheOverlay) {
  AddRule(SystemOpenKey::SystemOpen_Shop, Rule(SystemOpenCheckType::StageLevel, {1, 2}, 0));
  // Enabled before anything asked for its rule: it loads it and stays quiet.
  UI_Level_Lock* loaded = Lock(SystemOpenKey::SystemOpen_Shop);
  loaded->gameObject()->SetActive(true);
  ASSERT_NE(nullptr, loaded->_systemOpen);
  Run(0.2);
  EXPECT_EQ("", Shown(loaded->levelText.Get()));

  UI_Level_Lock* missing = Lock(SystemOpenKey::SystemOpen_Survey_02);
  // Removes any row the content may have for this key before the lock is first enabled and looks
  // for it.
  core->mspManager->Rows<MSP_SystemOpen>().erase("SystemOpen_Survey_02");
  for (int enable = 0; enable < 2; ++enable) {
    // The text is emptied on each pass, so the second pass proves that enabling again writes the
    // message anew.
    missing->levelText->SetText({});
    missing->gameObject()->SetActive(false);
    missing->gameObject()->SetActive(true);
    Run(0.15);
    EXPECT_EQ("Coming soon", Shown(missing->levelText.Get()));
  }
  EXPECT_FALSE(missing->TryGetSystemOpen());

  // A tap's message pending when the overlay goes does nothing (and touches nothing gone).
  loaded->TryCheckAndShowAction(true);
  // Destroyed right after the tap, while the flash is still in its 0.1 s wait. The toast belongs
  // to the popup hub and not to the overlay, so it outlives it.
  engine::Destroy(loaded->gameObject());
  Run(0.3);
  EXPECT_TRUE(Open(UI_Information::Name));  // the toast of the tap runs on
}

}  // namespace
}  // namespace halvane

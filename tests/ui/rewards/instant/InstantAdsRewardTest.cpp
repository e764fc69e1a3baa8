// The instant ad reward: the count per chapter, the icon's countdown, the popup against the local
// server (no video: nothing; a video's reward: the server's grant and its counters), and the pub
// bonus button's loops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "engine/animation/Animator.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "hub/ShopLinks.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/DrawnPopUps.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/rewards/instant/UI_PopUp_Instance_Ads_Reward.h"
#include "window/GameWindow.h"

namespace halvane {
namespace instantadstest {

using popuptest::Row;
using popuptest::WriteSchema;

// The same key ties three places together: the value of the Reward_Base_Instant_AdsKey row, the
// key of a Game_Base row, and the ending of the per-ad counters the device saves. A change here
// moves all three at once.
constexpr const char* AdKey = "Game_Base_AD_Movie_InstantReward";

// Chapters count from 1 and the first argument is a ceiling. Chapter 3 picks the third entry, 20,
// which is cut to 15, while chapter 2 picks 10 and stays below the ceiling.
TEST(InstantAdsRules, TheCountFollowsTheChapterUpToTheHighest) {
  const std::vector<int32_t> counts{5, 10, 20, 40};
  EXPECT_EQ(15, InstantAds::RewardCount(15, counts, 3));
  EXPECT_EQ(5, InstantAds::RewardCount(15, counts, 1));
  EXPECT_EQ(10, InstantAds::RewardCount(15, counts, 2));
  EXPECT_EQ(15, InstantAds::RewardCount(15, counts, 9));  // past the list: its last entry, capped
  EXPECT_EQ(5, InstantAds::RewardCount(15, counts, 0));   // no chapter below the first
  // With no list at all the ceiling itself is the count.
  EXPECT_EQ(15, InstantAds::RewardCount(15, {}, 3));
}

// 299 is 4 * 60 + 59. The hours field appears at exactly 3600, and a negative time reads as zero,
// so a late tick cannot show a minus sign.
TEST(InstantAdsRules, TheTimeReadsMinutesAndSecondsAndHoursFromOneHourOn) {
  EXPECT_EQ("04 : 59", InstantAds::TimeText(299));
  EXPECT_EQ("59 : 59", InstantAds::TimeText(3599));
  EXPECT_EQ("01 : 00 : 00", InstantAds::TimeText(3600));
  EXPECT_EQ("00 : 00", InstantAds::TimeText(0));
  EXPECT_EQ("00 : 00", InstantAds::TimeText(-3));
}

// A video that is always ready, so the client's own ad check lets the lobby's buttons appear.
struct ReadyVideo final : RewardedVideoLink {
  bool IsAvailable_Video() const override { return true; }
};

// Gives the client and the loopback server the same reward and ad rows, logs in, and puts the
// account in chapter 3. With the list below that makes 20, capped at 15, which is why the tests
// expect 15 throughout.
class InstantAdsLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    const auto reward = [&](const char* key, int32_t value, const char* text, std::vector<int32_t> list) {
      auto row = Row<MSP_Reward_Base>(key);
      row->Var_int = value;
      row->Var_string = std::string(text);
      row->Var_list_int = std::move(list);
      rewards[key] = row;
    };
    reward("Reward_Base_Instant_AdsKey", 0, AdKey, {});
    reward("Reward_Base_Instant_RewardItem", 15, "Item_ETC_Gold", {5, 10, 20, 40});
    reward("Reward_Base_Instant_HoldingTime", 300, "", {});
    reward("Reward_Base_Instant_CoolTime", 600, "", {});
    reward("Reward_Base_Instant_GetCoolTime", 1800, "", {});
    reward("Reward_Base_Instant_MaxCount", 5, "", {});
    for (const char* key : {AdKey, "Game_Base_AD_Movie_MainMenuADBox_0"}) {
      ads[key] = Row<MSP_Game_Base>(key);
      ads[key]->Var_2 = std::vector<int32_t>{3, 2, 60};
    }
    etc["Item_ETC_Gold"] = Row<MSP_Item_ETC>("Item_ETC_Gold");
    etc["Item_ETC_Gold"]->ItemIcon = std::string("Items/Icon_Gold");
    content = temp.path() / "content";
    // The reward and ad tables are on disk before the server starts. The item table is handed to
    // the client only.
    WriteSchema(content, rewards);
    WriteSchema(content, ads);
    // A fatal failure inside a helper returns from that helper alone. The wrapper makes SetUp stop
    // as well, so the lines after it do not run on a half-built hub.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    core->mspManager->Set_Reward_Base(rewards);
    core->mspManager->Set_Game_Base(ads);
    core->mspManager->Set_Item_ETC(etc);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The idle-hunting chapter, as the server keeps it and the device learnt it.
    core->userSecureDataManager->SetData("AutoRewardChapter", 3);
    server->Requests().WithStore([&](server::AccountStore& s) {
      s.SetPlayerData(account, "AutoRewardChapter", "3");
      return 0;
    });
  }
  void TearDown() override {
    // Cleared here as well as at the end of a test, because a failed ASSERT leaves the test early
    // and the link would go on pointing at a video object on that test's stack.
    RewardedVideoLink::SetInstance(nullptr);
    LoopbackPopUpTest::TearDown();
  }

  // Shows the popup and then pumps the host until SetView's asynchronous work is done. Returns
  // null if the object or its link component is absent or the wait runs out, so callers assert on
  // the result first.
  UI_PopUp_Instance_Ads_Reward* OpenFromLobby() {
    engine::GameObject* object = popUps->ShowObject(UI_PopUp_Instance_Ads_Reward::Name, true);
    auto* link = object ? object->GetComponent<InstantAdsPopupLink>() : nullptr;
    if (!link) return nullptr;
    auto showing = link->SetView();
    if (!::nettest::PumpUntil(host, [&] { return showing.IsCompleted(); })) return nullptr;
    host.Step();
    return object->GetComponent<UI_PopUp_Instance_Ads_Reward>();
  }
  // Walks from the node up to the root, putting each name in front. The slash is left out for the
  // first name, so the path ends in the node's own name with nothing after it.
  static std::string PathOf(const engine::Transform* node) {
    std::string path;
    for (const engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // The path is relative to the popup, while the driver is given the full path from the root. A
  // node that is not found gives false without a tap, and the host steps either way so that a
  // tap's effects can be seen.
  bool TapNode(engine::Component* popup, const std::string& path) {
    engine::Transform* node = popup->transform()->Find(path);
    engine::UiDriver finger;
    const bool reached = node && finger.Tap(PathOf(node));
    host.Step();
    return reached;
  }

  testsupport::TempDir temp;
  SchemaDictionary<MSP_Reward_Base> rewards;
  SchemaDictionary<MSP_Game_Base> ads;
  SchemaDictionary<MSP_Item_ETC> etc;
};

TEST_F(InstantAdsLoopbackTest, WithoutAVideoThePopupHidesAndNothingIsGranted) {
  UI_PopUp_Instance_Ads_Reward* popup = OpenFromLobby();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ("Watch a video to receive x 15.", Shown(popup->Descript.Get()));
  EXPECT_EQ("Item_ETC_Gold", popup->getItem.Key.str());
  EXPECT_EQ(15, popup->getItem.Count);
  // A fresh account has used none of its rewards, so the show button is up and the exhausted one
  // is not.
  EXPECT_TRUE(popup->Btn_ShowAds->activeSelf());
  EXPECT_FALSE(popup->Btn_ExhaustedAds->activeSelf());
  ASSERT_TRUE(TapNode(popup, "Panel/Btn_ShowAds"));
  // The ad service has no video ready: the popup is gone and no reward comes.
  EXPECT_FALSE(Open(UI_PopUp_Instance_Ads_Reward::Name));
  // Gives a grant time to arrive; without the wait, the checks for its absence could pass too
  // early.
  Run(0.5);
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_EQ("", ServerValue("Instance_Ads_Reward_MaxCountDay"));
  EXPECT_EQ(0, core->userSecureDataManager->GetData_Int("Instance_Ads_Reward_MaxCountDay", 0));
}

TEST_F(InstantAdsLoopbackTest, AVideosRewardClaimsTheItemAndKeepsTheServersCounters) {
  UI_PopUp_Instance_Ads_Reward* popup = OpenFromLobby();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(TapNode(popup, "Panel/Btn_ShowAds"));
  // The video pays out.
  ASSERT_TRUE(core->appLovinMaxManager->AfterAdsAction);
  // Calling the stored action by hand stands in for a video that ran to its end. The tap before it
  // has to leave that action set.
  core->appLovinMaxManager->AfterAdsAction();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_EQ("15", ServerValue("Item_ETC_Gold"));
  auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  // Checked as an assertion because the next line indexes the first entry.
  ASSERT_TRUE(list && list->itemData().size() == 1);
  EXPECT_EQ(15, list->itemData()[0]->Count);
  UserSecureDataManager& store = *core->userSecureDataManager;
  ::nettest::PumpUntil(host, [&] { return store.GetData_Int("Instance_Ads_Reward_MaxCountDay", 0) == 1; });
  // The wait above drops its result, since the counters may land after the item popup. If it times
  // out, this line reports the value that was found.
  EXPECT_EQ(1, store.GetData_Int("Instance_Ads_Reward_MaxCountDay", 0));
  // Equal to the server's own value, which shows the device keeps the answered time and not one
  // from its own clock.
  EXPECT_EQ(ServerValue("Instance_Ads_Reward_Get_Time"),
            std::to_string(store.GetData_Long("Instance_Ads_Reward_Get_Time", 0)));
  EXPECT_EQ(1, store.GetData_Int(std::string("AdShowedCount_") + AdKey, 0));
  EXPECT_NE(0, store.GetData_Long(std::string("AdLatestShowedTimeTicks_") + AdKey, 0));

  // A second video inside the cool-down is refused: no reward, the counters are kept as answered.
  popUps->Hide(UI_PopUp_Common_GetItems::Name);
  // Calls the request directly, without the button or a video, so the refusal comes from the claim
  // itself.
  auto again = popup->RequestAdsReward();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return again.IsCompleted(); }));
  // This tells something only because the first claim's popup was hidden before the second
  // request.
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  // A second grant would make this 30.
  EXPECT_EQ("15", ServerValue("Item_ETC_Gold"));
  EXPECT_EQ(1, store.GetData_Int("Instance_Ads_Reward_MaxCountDay", 0));
}

TEST_F(InstantAdsLoopbackTest, TheIconCountsTheHoldingTimeDownAndThenHides) {
  const struct {
    int32_t holding;
    const char* afterOneSecond;
  } cases[] = {{300, "04 : 59"}, {3600, "59 : 59"}, {3601, "01 : 00 : 00"}};
  // The cases sit on both sides of the hour. After one second 3600 has become 3599 and drops the
  // hours field, while 3601 has become 3600 and still shows it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holding);
    core->mspManager->Reward_Base()["Reward_Base_Instant_HoldingTime"]->Var_int = c.holding;
    auto object = engine::GameObject::Create("InstanceAdsIcon");
    // Kept inactive until the fields are wired, so that the activation below finds them set. The
    // sprite and count are checked right after it, with no host step between.
    object->SetActive(false);
    auto* icon = object->AddComponent<UI_PopUp_Instance_Ads_Reward_Icon>();
    auto image = engine::GameObject::Create("Icon");
    auto count = engine::GameObject::Create("Count");
    auto time = engine::GameObject::Create("Time");
    icon->Icon = image->AddComponent<engine::Image>();
    icon->RewardCount_Text = count->AddComponent<engine::TextMeshText>();
    icon->TimeCount_Text = time->AddComponent<engine::TextMeshText>();
    object->SetActive(true);
    // The item row holds Items/Icon_Gold; the icon puts the Icons/ folder in front.
    EXPECT_EQ("Icons/Items/Icon_Gold", icon->Icon->sprite());
    EXPECT_EQ("15", Shown(icon->RewardCount_Text.Get()));
    Run(1.0);
    EXPECT_EQ(c.afterOneSecond, Shown(icon->TimeCount_Text.Get()));
    host.engine().Destroy(object);
    host.Step();
  }
  // Past the holding time the icon hides and shows the full time for its next showing.
  core->mspManager->Reward_Base()["Reward_Base_Instant_HoldingTime"]->Var_int = 2;
  auto object = engine::GameObject::Create("InstanceAdsIcon");
  object->SetActive(false);
  auto* icon = object->AddComponent<UI_PopUp_Instance_Ads_Reward_Icon>();
  auto time = engine::GameObject::Create("Time");
  // Only the time text is wired here, so the icon also has to work with its image and count fields
  // unset.
  icon->TimeCount_Text = time->AddComponent<engine::TextMeshText>();
  object->SetActive(true);
  Run(2.5);
  // With a holding time of 2 the icon is still up at 2.5 seconds and gone by 3.5. It hides on a
  // tick after the count has run out, not at the moment it reaches zero.
  EXPECT_TRUE(object->activeSelf());
  Run(1.0);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ("00 : 02", Shown(icon->TimeCount_Text.Get()));
}

TEST_F(InstantAdsLoopbackTest, TheBonusButtonAppearsOnlyWithAVideoAndCountsItsLoopsDown) {
  engine::GameObject* made = engine::Instantiate("UI/Lobby/MainMenu");
  ASSERT_NE(nullptr, made);
  engine::Transform* node = made->transform()->Find("SafeArea/ui_BonusRewardButton");
  ASSERT_NE(nullptr, node);
  auto* button = node->GetComponent<UI_BonusRewardButton>();
  ASSERT_NE(nullptr, button);
  // No video ready: the button stays away.
  button->StartAppear_MainMenu();
  EXPECT_FALSE(node->gameObject()->activeSelf());
  ReadyVideo ready;
  // The link keeps a plain pointer to this local object, so it is reset before the test ends.
  RewardedVideoLink::SetInstance(&ready);
  button->StartAppear_MainMenu();
  ASSERT_TRUE(node->gameObject()->activeSelf());
  engine::Animator* animator = button->animator.Get();
  ASSERT_NE(nullptr, animator);
  // The first value is read before any animation event, so it is the count the button sets as it
  // appears.
  std::vector<int32_t> loops{animator->GetInteger(UI_BonusRewardButton::LoopParameter)};
  for (int i = 0; i < 3; ++i) {
    button->AnimEvent_AddLoop();
    loops.push_back(animator->GetInteger(UI_BonusRewardButton::LoopParameter));
  }
  // Two loops count down to 0, and a further event stays at 0 instead of going negative. The extra
  // parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ((std::vector<int32_t>{2, 1, 0, 0}), loops);
  // A tap opens the pub roulette and hides the button.
  node->GetComponent<engine::Button>()->onClick.Invoke();
  host.Step();
  EXPECT_TRUE(Open("UI_PopUp_Pub_Ads"));
  EXPECT_FALSE(node->gameObject()->activeSelf());
  RewardedVideoLink::SetInstance(nullptr);
}

TEST_F(InstantAdsLoopbackTest, ThePopupIsDrawnInsideTheWindow) {
  // The last argument, 0, leaves a driver already set in the environment alone. It has to come
  // before the window opens, as the video driver is picked then.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  UI_PopUp_Instance_Ads_Reward* popup = OpenFromLobby();
  ASSERT_NE(nullptr, popup);
  popuptest::ExpectPanelsDrawnInside(host, *window, {popup}, "instantads");
}

}  // namespace instantadstest
}  // namespace halvane

// The pub roulette: its ad key, the ad, ad-free and no-ad views, the spin that grants first and
// lands on the granted slot, the reward popup and its two closes, a spin cut short by a hide, a
// refused item prize, and the map's opener with a completion appended while it is open.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/heroes/InGameOwners.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubLinks.h"
#include "hub/ShopLinks.h"
#include "platform/Localization.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/UI_PopUp_Pub_Ads.h"
#include "window/GameWindow.h"
#include "world/maps/MapLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {
namespace {

using PubPairs = std::vector<std::pair<int32_t, int32_t>>;

constexpr const char* PubChapterOneKey = "Game_Base_AD_Movie_PubChapter1";
constexpr const char* PubDefaultKey = "Game_Base_AD_Movie_PubBonus";

// The card manager's pub offer, scripted; every card taken is kept.
class PubCards final : public ShotSelectManagerLink {
 public:
  PubPairs offer;
  std::vector<std::string> chosen;
  void ResetAll() override {}
  PubPairs GetRandomCards_OverlappedReach(const PubPairs&, int32_t) override { return {}; }
  bool SelectCardByIndex(int32_t kind, int32_t index) override {
    chosen.push_back(std::to_string(kind) + "/" + std::to_string(index));
    return true;
  }
  PubPairs GetAvailableCards_PubBonus_Ad(int32_t count) override {
    return PubPairs(offer.begin(),
                    offer.begin() + std::min<size_t>(offer.size(), static_cast<size_t>(count)));
  }
};

// The server's answers, scripted and kept.
class PubServer final : public PubRouletteServerLink {
 public:
  bool canShow = true;
  bool grant = true;
  std::vector<std::string> rewards;
  engine::Task<bool> CheckCanShowAD(std::string) override { co_return canShow; }
  engine::Task<bool> GetRewardItem(std::string adKey, std::string dataKey) override {
    rewards.push_back(adKey + " " + dataKey);
    co_return grant;
  }
  engine::Task<bool> ReportAdView(std::string adKey) override {
    views.push_back(adKey);
    co_return count;
  }
  bool count = true;
  std::vector<std::string> views;
};

struct PubVideo final : RewardedVideoLink {
  bool ready = true;
  bool IsAvailable_Video() const override { return ready; }
};

class PubStageManager final : public StageManagerLink {
 public:
  std::shared_ptr<StageDataSet> stageData() const override { return data; }
  void SetStageData(std::shared_ptr<StageDataSet> stage) override { data = std::move(stage); }
  std::shared_ptr<StageDataSet> data;
};

class PubRouletteTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    CoreTemplateManagers().shotSelectManager = [this](engine::GameObject& root) -> ShotSelectManagerLink* {
      cards = root.AddComponent<PubCards>();
      return cards;
    };
    PopUpHubTest::SetUp();
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    // The back key works over the lobby.
    AddRoot<hubtest::MainMenuFake>("MainMenu");
    MSPManager& balance = *core->mspManager;
    SchemaDictionary<MSP_Game_Base> ads;
    for (const char* key : {PubChapterOneKey, PubDefaultKey, UI_PopUp_Pub_Ads::LobbyAdKey}) {
      ads[key] = std::make_shared<MSP_Game_Base>();
      ads[key]->Key = key;
      ads[key]->Var_2 = std::vector<int32_t>{1, 3, 60};  // one tick of three views a day
    }
    balance.Set_Game_Base(ads);
    SchemaDictionary<MSP_ChoiceBuff_Base> constants;
    for (const auto& [key, adKey] : std::map<std::string, std::string>{
             {"ChoiceBuff_Base_Chapter1_PubBonus_AD_MovieID", PubChapterOneKey},
             {"ChoiceBuff_Base_Default_PubBonus_AD_MovieID", PubDefaultKey}}) {
      constants[key] = std::make_shared<MSP_ChoiceBuff_Base>();
      constants[key]->Key = key;
      constants[key]->Var_2 = adKey;
    }
    balance.Set_ChoiceBuff_Base(constants);
    SchemaDictionary<MSP_Buff_Choice> buffs;
    for (int32_t i = 1; i <= 9; ++i) {
      auto row = std::make_shared<MSP_Buff_Choice>();
      row->Key = "Buff_Choice_" + std::to_string(i);
      row->Index = i;
      row->NameText_Key = base::Text(row->Key.str());
      row->DescriptionText_Key = base::Text(row->Key.str() + "_Description");
      row->Icon = base::Text("Icons/" + row->Key.str());
      buffs[row->Key.str()] = row;
    }
    balance.Set_Buff_Choice(buffs);
    SchemaDictionary<MSP_Item_Choice_Boss> items;
    for (int32_t i = 1; i <= 2; ++i) {
      auto row = std::make_shared<MSP_Item_Choice_Boss>();
      row->Key = "Item_Choice_Boss_" + std::to_string(i);
      row->Index = i;
      row->ItemID = std::string("Item_ETC_Potion");
      row->ItemCount = i + 1;
      items[row->Key.str()] = row;
    }
    balance.Set_Item_Choice_Boss(items);
    SchemaDictionary<MSP_Item_ETC> etc;
    etc["Item_ETC_Potion"] = std::make_shared<MSP_Item_ETC>();
    etc["Item_ETC_Potion"]->Key = "Item_ETC_Potion";
    etc["Item_ETC_Potion"]->ItemIcon = std::string("Potion");
    etc["Item_ETC_Potion"]->NameText_Key = std::string("Item_ETC_Potion_Name");
    balance.Set_Item_ETC(etc);
    cards->offer = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}, {1, 2}, {1, 1}, {1, 2}};
    RewardedVideoLink::SetInstance(&video);
    PubRouletteServerLink::registered = &server;
    mapBefore = MapLinks::screens;
    MapLinks::screens = &InGameMapScreens::Link();
    InstallSelectShotScreens();
    // The hub's first frame starts its managers (the back key's list starts empty then).
    Run(0.01);
  }
  void TearDown() override {
    MapLinks::screens = mapBefore;
    PubRouletteServerLink::registered = nullptr;
    RewardedVideoLink::SetInstance(nullptr);
    InGameLink::SetInstance(nullptr);
    CoreTemplateManagers().shotSelectManager = nullptr;
    PopUpHubTest::TearDown();
  }
  UI_PopUp_Pub_Ads* OpenPub(std::function<void()> onComplete = nullptr) {
    EXPECT_TRUE(MapLinks::screens->OpenPubRoulette(std::move(onComplete)));
    Run(0.01);
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Pub_Ads::Name);
    return open ? open->GetComponent<UI_PopUp_Pub_Ads>() : nullptr;
  }
  UI_PopUp_Pub_GetReward* Reward() {
    engine::GameObject* open = popUps->GetOpen(UI_PopUp_Pub_GetReward::Name);
    return open ? open->GetComponent<UI_PopUp_Pub_GetReward>() : nullptr;
  }
  // A stage root of the chapter; switched off when asked.
  void RunningStage(int32_t chapter, bool active = true) {
    engine::GameObject* object = engine::GameObject::Create("Stage");
    object->SetActive(false);
    auto* root = object->AddComponent<InGame>();
    auto* owner = object->AddComponent<PubStageManager>();
    root->stageManager = owner;
    InGameLink::SetInstance(root);
    auto stage = std::make_shared<StageDataSet>();
    stage->chapterLevel = chapter;
    owner->SetStageData(stage);
    object->SetActive(active);
  }
  static bool IsOn(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // Which of the four buttons the view shows, in their order.
  static std::string Buttons(const UI_PopUp_Pub_Ads& pub) {
    std::string shown;
    for (const auto& [name, button] :
         std::vector<std::pair<const char*, const engine::Ref<engine::GameObject>*>>{
             {"free ", &pub.Button_Free},
             {"ads ", &pub.Button_Ads},
             {"without-ads ", &pub.Button_WithoutAds},
             {"close ", &pub.Button_Close}})
      if (IsOn(*button)) shown += name;
    return shown;
  }
  static std::vector<std::pair<int32_t, int32_t>> Slots(const UI_PopUp_Pub_Ads& pub) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& slot : pub.itemList)
      out.push_back(slot ? slot->data : std::pair<int32_t, int32_t>{-9, -9});
    return out;
  }
  static std::string PathOf(engine::GameObject* object) {
    std::string path = object->name();
    for (engine::Transform* up = object->transform()->parent(); up; up = up->parent())
      path = up->gameObject()->name() + "/" + path;
    return path;
  }
  // Every prize the same: the spin's landing is known.
  void OfferOnly(std::pair<int32_t, int32_t> prize) { cards->offer.assign(9, prize); }

  PubCards* cards = nullptr;
  PubServer server;
  PubVideo video;
  MapScreensLink* mapBefore = nullptr;
};

TEST_F(PubRouletteTest, TheAdKeyFollowsTheRunningStagesChapterRowElseTheDefaultAndTheLobbyKeyOutside) {
  struct Case {
    int32_t chapter;  // 0: no stage root
    bool active;
    const char* key;
  };
  for (const Case& c : {Case{0, true, UI_PopUp_Pub_Ads::LobbyAdKey}, Case{1, true, PubChapterOneKey},
                        Case{3, true, PubDefaultKey}, Case{1, false, UI_PopUp_Pub_Ads::LobbyAdKey}}) {
    InGameLink::SetInstance(nullptr);
    if (c.chapter > 0) RunningStage(c.chapter, c.active);
    EXPECT_EQ(c.key, UI_PopUp_Pub_Ads::PickAdKey()) << "chapter " << c.chapter << " active " << c.active;
  }
}

TEST_F(PubRouletteTest, TheNinePrizesFillEverySlotInAnOrderTheSeedRepeats) {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> wheels;
  for (int run = 0; run < 2; ++run) {
    GameUtils::SeedSysRand(7);
    UI_PopUp_Pub_Ads* pub = OpenPub();
    ASSERT_NE(nullptr, pub);
    ASSERT_EQ(9u, pub->itemList.size());
    wheels.push_back(Slots(*pub));
    popUps->Hide(UI_PopUp_Pub_Ads::Name);
  }
  EXPECT_EQ(wheels[0], wheels[1]);
  // The slots, in their new order, hold the offer in its own order.
  EXPECT_EQ(cards->offer, wheels[0]);
}

TEST_F(PubRouletteTest, WithoutAVideoThePrizesShowWithTheReasonAndACloseAndTheViewComesBackWhenOneIsReady) {
  video.ready = false;
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  EXPECT_EQ("close ", Buttons(*pub));
  EXPECT_EQ(cards->offer, Slots(*pub));
  EXPECT_EQ(
      platform::Localization::Instance().GetTranslation("UI_Shop_Item_CanNotBuy_Ad_Mediation").value_or("?"),
      Shown(pub->textCollect.Get()));
  // A press of the ad button left over from the earlier view does nothing.
  pub->Click_AdButton();
  EXPECT_TRUE(server.rewards.empty());
  EXPECT_FALSE(pub->nowAnimating);
  video.ready = true;
  Run(1.05);
  EXPECT_EQ("ads ", Buttons(*pub));
  EXPECT_NE(std::string::npos, Shown(pub->textCollect.Get()).find('3'));
}

TEST_F(PubRouletteTest, ASpinStartedBeforeTheAdPollFiresIsNotReLaidUnderTheWheel) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  video.ready = false;
  OfferOnly({0, 6});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  ASSERT_EQ("close ", Buttons(*pub));
  // A video becomes ready and the button is pressed before the poll's next second.
  video.ready = true;
  pub->Click_AdButton();
  ASSERT_TRUE(pub->nowAnimating);
  OfferOnly({1, 1});
  Run(pub->animationDuration + 0.1);
  UI_PopUp_Pub_GetReward* reward = Reward();
  ASSERT_NE(nullptr, reward);
  EXPECT_EQ("Icons/Buff_Choice_6", reward->image_icon->sprite());
  EXPECT_EQ((std::vector<std::string>{"3/6"}), cards->chosen);
  EXPECT_TRUE(server.rewards.empty());
}

TEST_F(PubRouletteTest, AServerThatRefusesTheVideoGivesTheNoAdView) {
  server.canShow = false;
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  EXPECT_EQ("close ", Buttons(*pub));
}

TEST_F(PubRouletteTest, AnAdFreeSpinCountsAViewGrantsTheBuffFirstAndLandsOnItsSlot) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  OfferOnly({0, 4});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  EXPECT_EQ("without-ads ", Buttons(*pub));
  ASSERT_TRUE(engine::UiDriver().Tap(PathOf(pub->Button_WithoutAds.Get())));
  // Granted before the wheel turns; the card choice's kind of a buff card is 3.
  EXPECT_EQ((std::vector<std::string>{"3/4"}), cards->chosen);
  EXPECT_EQ(1, core->GetAdsViewData(UI_PopUp_Pub_Ads::LobbyAdKey)->showedCount);
  EXPECT_TRUE(pub->nowAnimating);
  EXPECT_TRUE(IsOn(pub->touchBlock));
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  // The highlight is on one slot at a time while it circles.
  for (int step = 0; step < 4; ++step) {
    Run(pub->animationDuration / 5);
    int selected = 0;
    for (const auto& slot : pub->itemList) selected += slot->IsSelected() ? 1 : 0;
    EXPECT_EQ(1, selected) << "step " << step;
  }
  Run(pub->animationDuration / 5 + 0.1);
  EXPECT_FALSE(pub->nowAnimating);
  EXPECT_FALSE(IsOn(pub->touchBlock));
  UI_PopUp_Pub_GetReward* reward = Reward();
  ASSERT_NE(nullptr, reward);
  EXPECT_EQ("Icons/Buff_Choice_4", reward->image_icon->sprite());
  // The pub behind offers the next spin with the views left.
  EXPECT_EQ("without-ads ", Buttons(*pub));
  EXPECT_NE(std::string::npos, Shown(pub->textCollect.Get()).find('2'));
  EXPECT_TRUE(server.rewards.empty());
  // The buff card's view was reported to the server, which keeps the day's count.
  EXPECT_EQ((std::vector<std::string>{UI_PopUp_Pub_Ads::LobbyAdKey}), server.views);
}

TEST_F(PubRouletteTest, ABuffSpinWhoseViewTheServerDoesNotCountGrantsNothing) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  server.count = false;
  OfferOnly({0, 4});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  EXPECT_EQ(1u, server.views.size());
  EXPECT_TRUE(cards->chosen.empty());
  EXPECT_FALSE(pub->nowAnimating);
  Run(pub->animationDuration + 0.1);
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  EXPECT_TRUE(Open(UI_PopUp_Pub_Ads::Name));
}

TEST_F(PubRouletteTest, AVideoSpinStartsAfterTheAdAndHidesThePause) {
  OfferOnly({0, 2});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  EXPECT_EQ("ads ", Buttons(*pub));
  pub->Click_AdButton();
  EXPECT_TRUE(cards->chosen.empty());
  ASSERT_TRUE(core->appLovinMaxManager->AfterAdsAction);
  popUps->Show("UI_Pause");
  std::exchange(core->appLovinMaxManager->AfterAdsAction, nullptr)();
  EXPECT_FALSE(Open("UI_Pause"));
  EXPECT_EQ((std::vector<std::string>{"3/2"}), cards->chosen);
  EXPECT_TRUE(pub->nowAnimating);
  EXPECT_EQ((std::vector<std::string>{UI_PopUp_Pub_Ads::LobbyAdKey}), server.views);
}

TEST_F(PubRouletteTest, AnItemPrizeIsAskedOfTheServerWithThePubsKeyAndNamedWithItsCount) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  RunningStage(3);
  OfferOnly({1, 2});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  EXPECT_EQ((std::vector<std::string>{std::string(PubDefaultKey) + " Item_Choice_Boss_2"}), server.rewards);
  // The item's grant counts the view itself.
  EXPECT_TRUE(server.views.empty());
  EXPECT_TRUE(cards->chosen.empty());
  Run(pub->animationDuration + 0.1);
  UI_PopUp_Pub_GetReward* reward = Reward();
  ASSERT_NE(nullptr, reward);
  EXPECT_EQ("Icons/Potion", reward->image_icon->sprite());
  EXPECT_EQ(" x3", Shown(reward->text_name.Get()).substr(Shown(reward->text_name.Get()).size() - 3));
}

TEST_F(PubRouletteTest, ARefusedItemPrizeIsNotAnnouncedAndThePubOffersItsViewAgain) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  server.grant = false;
  OfferOnly({1, 1});
  UI_PopUp_Pub_Ads* pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  ASSERT_EQ(1u, server.rewards.size());
  EXPECT_FALSE(pub->nowAnimating);
  EXPECT_FALSE(IsOn(pub->touchBlock));
  Run(pub->animationDuration + 0.1);
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  EXPECT_TRUE(Open(UI_PopUp_Pub_Ads::Name));
  EXPECT_EQ("without-ads ", Buttons(*pub));
}

TEST_F(PubRouletteTest, TheCloseIsRefusedMidSpinAndAHideMidSpinLeavesAPubThatCloses) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  int completions = 0;
  UI_PopUp_Pub_Ads* pub = OpenPub([&] { ++completions; });
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  Run(0.2);
  pub->Click_CloseButton();
  core->backKeyManager->BackKeyProcess();
  EXPECT_TRUE(Open(UI_PopUp_Pub_Ads::Name));
  EXPECT_EQ(0, completions);
  // Something else hides the pub mid-spin: the next opening is not stuck.
  popUps->Hide(UI_PopUp_Pub_Ads::Name);
  EXPECT_FALSE(pub->nowAnimating);
  Run(pub->animationDuration);
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  pub = OpenPub();
  ASSERT_NE(nullptr, pub);
  EXPECT_FALSE(IsOn(pub->touchBlock));
  pub->Click_CloseButton();
  EXPECT_FALSE(Open(UI_PopUp_Pub_Ads::Name));
}

TEST_F(PubRouletteTest, TheRewardsBackKeyLeavesThePubOpenAndItsCloseButtonClosesBothOnce) {
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  int completions = 0;
  UI_PopUp_Pub_Ads* pub = OpenPub([&] { ++completions; });
  ASSERT_NE(nullptr, pub);
  pub->Click_AdButton();
  Run(pub->animationDuration + 0.1);
  ASSERT_TRUE(Open(UI_PopUp_Pub_GetReward::Name));
  core->backKeyManager->BackKeyProcess();
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  EXPECT_TRUE(Open(UI_PopUp_Pub_Ads::Name));
  EXPECT_EQ("without-ads ", Buttons(*pub));
  EXPECT_EQ(0, completions);
  pub->Click_AdButton();
  Run(pub->animationDuration + 0.1);
  UI_PopUp_Pub_GetReward* reward = Reward();
  ASSERT_NE(nullptr, reward);
  ASSERT_TRUE(engine::UiDriver().Tap(PathOf(reward->gameObject()->FindChild("Button_Close"))));
  EXPECT_FALSE(Open(UI_PopUp_Pub_GetReward::Name));
  EXPECT_FALSE(Open(UI_PopUp_Pub_Ads::Name));
  EXPECT_EQ(1, completions);
}

TEST_F(PubRouletteTest, TheBackKeyOnThePubClosesItAndAnEncounterAppendedWhileOpenRunsAfterTheOpeners) {
  std::vector<std::string> order;
  ASSERT_NE(nullptr, OpenPub([&] { order.push_back("opener"); }));
  EXPECT_TRUE(MapLinks::screens->CheckIsView(std::string(UI_PopUp_Pub_Ads::Name)));
  EXPECT_TRUE(MapLinks::screens->AppendOnComplete(std::string(UI_PopUp_Pub_Ads::Name),
                                                  [&] { order.push_back("encounter"); }));
  core->backKeyManager->BackKeyProcess();
  EXPECT_FALSE(Open(UI_PopUp_Pub_Ads::Name));
  EXPECT_EQ((std::vector<std::string>{"opener", "encounter"}), order);
  EXPECT_FALSE(MapLinks::screens->CheckIsView(std::string(UI_PopUp_Pub_Ads::Name)));
  EXPECT_FALSE(MapLinks::screens->AppendOnComplete(std::string(UI_PopUp_Pub_Ads::Name), [] {}));
}

TEST_F(PubRouletteTest, InAutomaticPlayTheCountdownClosesThePub) {
  RunningStage(1);
  InGame::Instance()->AutoType = GameDefine::AutomaticCombatType::CombatAndSelect;
  int completions = 0;
  UI_PopUp_Pub_Ads* pub = OpenPub([&] { ++completions; });
  ASSERT_NE(nullptr, pub);
  EXPECT_TRUE(pub->Text_CountDown->gameObject()->activeSelf());
  Run(4.5);
  EXPECT_TRUE(Open(UI_PopUp_Pub_Ads::Name));
  Run(1.6);
  EXPECT_FALSE(Open(UI_PopUp_Pub_Ads::Name));
  EXPECT_EQ(1, completions);
}

TEST_F(PubRouletteTest, TheWindowDrawsTheNineSlotsAndOnlyTheSpinButtonTheViewNeeds) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  core->userSecureDataManager->SetUserADFree(GameDefine::ADFreeType::Reward);
  ASSERT_NE(nullptr, OpenPub());
  for (int i = 0; i < 10; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "pub.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // The colour a little inside the node's lower left corner, clear of its label.
  auto pixel = [&](const std::string& path) {
    const auto rect = engine::UiDriver::ScreenRect(path);
    EXPECT_TRUE(rect) << path;
    const int x = rect ? static_cast<int>(rect->x + 6) : 0;
    // Screen rectangles count from the bottom, the picture's rows from the top.
    const int y = rect ? picture->h - 1 - static_cast<int>(rect->y + 6) : 0;
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const std::string pub = "Core/UIPopUpManager/SafeArea/UI_PopUp_Pub_Ads/";
  // The ad-free button's orange where both spin buttons sit: the ad button stays hidden.
  const auto spin = pixel(pub + "Button_WithoutAds");
  EXPECT_GT(spin[0], 150);
  EXPECT_LT(spin[2], 100);
  // Every slot is drawn with the same frame colour.
  const auto slot = pixel(pub + "Slots/Slot_0");
  for (int i = 1; i < 9; ++i) EXPECT_EQ(slot, pixel(pub + "Slots/Slot_" + std::to_string(i))) << i;
  EXPECT_NE(slot, spin);
  SDL_FreeSurface(picture);
}

}  // namespace
}  // namespace halvane

// The line-up's start on the content's templates and the real popup manager: the guards in their
// order, the power and inventory warnings, what each answer of the enter request leaves behind,
// and the double-speed button with its offer. No server answers here: a start that gets past
// every guard reaches the enter request, which reports it cannot be sent; the answers are handed
// to the screen as the request's callback would.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StageSchemas.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/stage_start/StageEntryPopups.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "window/GameWindow.h"

namespace halvane {
namespace stageentrytest {

using Code = NetworkDefine::ResponseCode;

RecordPtr<MSP_HeroData> Hero(int32_t index) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Index = index;
  hero->Key = base::Text("Costume_" + std::to_string(index));
  hero->UniqueID = base::Text("u" + std::to_string(index));
  hero->Grade = 1;
  hero->Level = 1;
  return hero;
}

// A rewarded-ad service whose video is always ready and grants its reward at once.
class GrantingAds final : public AppLovinMaxManagerLink {
 public:
  void Init() override {}
  bool IsAvailable_Video() const override { return ready; }
  void ShowRewardedAd() override {
    ++shown;
    if (auto act = AfterAdsAction) act();
  }
  bool ready = true;
  int shown = 0;
};

class StageEntryTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallStageStartScreens();
    Register("PopUpPools/" + std::string(UI_Popup_MiniShop_HalvaneLink::Name),
             [](engine::GameObject& root) { root.AddComponent<UI_Popup_MiniShop_HalvaneStandIn>(); });
    Register("PopUpPools/" + std::string(HeroDescriptionLink::PopUpName),
             [](engine::GameObject& root) { root.AddComponent<HeroDescriptionStandIn>(); });
    MSPManager& balance = *core->mspManager;
    for (auto [key, value] : {std::pair<const char*, int32_t>{"Game_Base_Energy_ChargeMaxCount", 60},
                              {"Game_Base_Energy_ChargeDelayTime", 300},
                              {UI_PopUp_StageStartPrepare::X2SpeedAdKey, 30}}) {
      auto row = std::make_shared<MSP_Game_Base>();
      row->Key = base::Text(key);
      row->Var_0 = value;
      row->Var_2 = std::vector<int32_t>{3, 2, 30};
      balance.SetRow(key, row);
    }
    auto stage = std::make_shared<MSP_NormalStage>();
    stage->Key = base::Text("Chapter1_Stage1");
    stage->UseTicket = 5;
    SchemaDictionary<MSP_NormalStage> stages;
    stages["Chapter1_Stage1"] = stage;
    balance.Set_NormalStage(stages);
    SchemaDictionary<MSP_Inventory> tabs;
    for (const char* key : {"Inventory_0", "Inventory_1"}) {
      auto tab = std::make_shared<MSP_Inventory>();
      tab->Key = base::Text(key);
      tab->BaseInventoryCount = 100;
      tabs[key] = tab;
    }
    balance.Set_Inventory(tabs);
    store = core->userSecureDataManager.Get();
    store->SetData("Item_ETC_Energy", 60);
    Core::HeroSet heroes;
    for (int32_t i = 0; i < 5; ++i) heroes[i] = Hero(i);
    core->SetHeroesDataSet(heroes);
    Team({0, -1, -1, -1, -1});
    host.Step();
  }
  void TearDown() override {
    if (InGamePrepare* preview = InGamePrepare::Instance())
      engine::Engine::Get().DestroyImmediate(preview->gameObject());
    InGamePrepare::SetInstance(nullptr);
    PopUpHubTest::TearDown();
  }
  void Team(std::vector<int32_t> team) { store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(), team); }
  // The card on show with the stage's package, as the line-up finds it when started.
  void Card(int32_t weaponMax, int32_t armorMax) {
    ASSERT_TRUE(popUps->Show(UI_PopUp_StageStart::Name));
    auto* card = popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name);
    ASSERT_NE(nullptr, card);
    MSP_PackageData_StageBalanceData package;
    package.Weapon_Max_Count = weaponMax;
    package.Armor_Max_Count = armorMax;
    card->OnStagePackage(package);
  }
  void Weapons(int32_t count) {
    Core::EquipmentSet tabs;
    for (int32_t i = 0; i < count; ++i) tabs[0][i] = std::make_shared<MSP_ItemData>();
    core->SetEquipmentDataSet(tabs);
  }
  UI_PopUp_StageStartPrepare* OpenLineUp(std::function<void()> completion = nullptr) {
    if (!completion) completion = [this] { ++completions; };
    StageLineUpLink::Current().SetViewAsync(1, 1, std::move(completion)).Forget();
    host.Step();
    auto* lineUp = popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
    if (lineUp) lineUp->onEnterAnswered = [this](Code, const std::optional<RES_InGame_EnterStage_v2>&) { ++sent; };
    return lineUp;
  }
  static std::string PathOf(engine::Transform* node) {
    std::string path;
    for (engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // Taps a node of the popup on show by its path under the popup, through the event system.
  bool Tap(std::string_view popUp, const std::string& node) {
    engine::GameObject* root = popUps->GetOpen(popUp);
    if (!root) return false;
    engine::Transform* t = root->transform()->Find(node);
    auto* button = t && t->gameObject()->activeInHierarchy() ? t->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->interactable) return false;
    button->onClick.Invoke();
    const bool tapped = true;
    host.Step();
    return tapped;
  }
  bool TapStart() { return Tap(UI_PopUp_StageStartPrepare::Name, "Panel/Button_Start"); }
  UI_Popup_MiniShop_HalvaneStandIn* Shop() {
    return popUps->Get<UI_Popup_MiniShop_HalvaneStandIn>(UI_Popup_MiniShop_HalvaneLink::Name);
  }
  static RES_InGame_EnterStage_v2 Answer(bool success, double energy) {
    RES_InGame_EnterStage_v2 body;
    body.isSuccess = success;
    body.Item_ETC_Energy = energy;
    body.LatestEnergyChargingTicks = 638000000000000000;
    return body;
  }

  UserSecureDataManager* store = nullptr;
  int completions = 0;
  int sent = 0;
};

TEST_F(StageEntryTest, TheGuardsStopTheStartInTheirOrderAndTheButtonTakesPressesAgain) {
  Card(0, 0);
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  ASSERT_NE(nullptr, lineUp->btn_StartButton.Get());

  // One short of the cost opens the energy page with its hint and sends nothing.
  store->SetData("Item_ETC_Energy", 4);
  ASSERT_TRUE(TapStart());
  ASSERT_NE(nullptr, Shop());
  EXPECT_EQ((std::vector<std::string>{"SetView_HeartShop(true)"}), Shop()->calls);
  EXPECT_EQ(0, sent);
  EXPECT_TRUE(lineUp->btn_StartButton->interactable);
  popUps->Hide(UI_Popup_MiniShop_HalvaneLink::Name);

  // Exactly the cost passes.
  store->SetData("Item_ETC_Energy", 5);
  lineUp->OnStartButtonClicked();
  host.Step();
  EXPECT_EQ(1, sent);

  // A model still loading, or a team without a hero: ignored without a word.
  lineUp->heroLoading[2] = true;
  lineUp->OnStartButtonClicked();
  lineUp->heroLoading[2] = false;
  Team({-1, -1, -1, -1, -1});
  lineUp->OnStartButtonClicked();
  host.Step();
  EXPECT_EQ(1, sent);
  EXPECT_FALSE(Open(UI_Information::Name));
  EXPECT_TRUE(lineUp->btn_StartButton->interactable);

  // The only hero in slot 3 is a team.
  Team({-1, -1, -1, 3, -1});
  lineUp->OnStartButtonClicked();
  host.Step();
  EXPECT_EQ(2, sent);
  EXPECT_TRUE(lineUp->btn_StartButton->interactable);
}

TEST_F(StageEntryTest, EnemiesAboveOneAndAHalfTimesTheTeamAskFirst) {
  AddRoot<hubtest::MainMenuFake>("MainMenu");  // the back key works over the lobby
  Card(0, 0);
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  struct Case {
    float hero, enemy;
    bool warned;
  };
  for (const Case& c : {Case{1000, 1500, false}, Case{1000, 1501, true}, Case{0, 0, false}, Case{0, 100, true}}) {
    lineUp->heroPowers = {c.hero, 0, 0, 0, 0};
    lineUp->enemyPowers = {0, 0, c.enemy, 0, 0};
    const int before = sent;
    lineUp->OnStartButtonClicked();
    host.Step();
    EXPECT_EQ(c.warned, Open(UI_PopUp_StageStartPrepare_PowerWarning::Name)) << c.hero << " vs " << c.enemy;
    EXPECT_EQ(c.warned ? before : before + 1, sent) << c.hero << " vs " << c.enemy;
    if (!c.warned) continue;
    EXPECT_FALSE(lineUp->btn_StartButton->interactable) << "disabled while the warning is open";
    // The back key closes it and gives the button back; nothing is sent.
    core->backKeyManager->BackKeyProcess();
    host.Step();
    EXPECT_FALSE(Open(UI_PopUp_StageStartPrepare_PowerWarning::Name));
    EXPECT_TRUE(lineUp->btn_StartButton->interactable);
    EXPECT_EQ(before, sent);
  }

  // Start anyway: the numbers as the warning shows them, then the entry.
  lineUp->heroPowers = {1234, 0, 0, 0, 0};
  lineUp->enemyPowers = {2500, 0, 0, 0, 0};
  lineUp->OnStartButtonClicked();
  auto* warning =
      popUps->Get<UI_PopUp_StageStartPrepare_PowerWarning>(UI_PopUp_StageStartPrepare_PowerWarning::Name);
  ASSERT_NE(nullptr, warning);
  EXPECT_EQ("1,234", Shown(warning->text_heroPower.Get()));
  EXPECT_EQ("2,500", Shown(warning->text_enemyPower.Get()));
  const int before = sent;
  ASSERT_TRUE(Tap("UI_PopUp_StageStartPrepare_PowerWarning", "Panel/Button_Start"));
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_StageStartPrepare_PowerWarning::Name));
  EXPECT_EQ(before + 1, sent);

  // Level up: the warning goes and the first team hero opens in the hero detail.
  lineUp->OnStartButtonClicked();
  ASSERT_TRUE(Tap("UI_PopUp_StageStartPrepare_PowerWarning", "Panel/Button_LevelUp"));
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_StageStartPrepare_PowerWarning::Name));
  EXPECT_TRUE(Open(HeroDescriptionLink::PopUpName));
  EXPECT_EQ(before + 1, sent);
  EXPECT_TRUE(lineUp->btn_StartButton->interactable);
}

TEST_F(StageEntryTest, TooLittleRoomForTheStagesDropsWarnsAndSendsNothing) {
  Card(5, 0);
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  Weapons(95);  // 95 + 5 is not below the 100 places
  lineUp->OnStartButtonClicked();
  host.Step();
  EXPECT_TRUE(Open(UI_PopUp_StageStart_InventoryWarning::Name));
  EXPECT_EQ(0, sent);
  EXPECT_TRUE(lineUp->btn_StartButton->interactable);
  // The sell button asks for the bulk sell by name; with none made yet nothing breaks.
  ASSERT_TRUE(Tap("UI_PopUp_StageStart_InventoryWarning", "Panel/Button_Sell"));
  host.Step();
  EXPECT_TRUE(Open(UI_PopUp_StageStart_InventoryWarning::Name));
  ASSERT_TRUE(Tap("UI_PopUp_StageStart_InventoryWarning", "Panel/Button_Close"));
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_StageStart_InventoryWarning::Name));

  Weapons(94);
  lineUp->OnStartButtonClicked();
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_StageStart_InventoryWarning::Name));
  EXPECT_EQ(1, sent);
}

TEST_F(StageEntryTest, EachAnswerOfTheEnterRequestLeavesWhatItShould) {
  Card(0, 0);
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  core->InGameDropData_Temp["Old"] = {1, 2};

  // A failed call changes nothing.
  lineUp->OnEnterStageAnswer(Code::ConnectionFail, std::nullopt, {0, -1, -1, -1, -1});
  EXPECT_EQ(60, store->GetData_Int("Item_ETC_Energy", 0));
  EXPECT_TRUE(Open(UI_PopUp_StageStartPrepare::Name));

  // A refusal stores the server's energy and opens the energy page; the screen stays.
  lineUp->OnEnterStageAnswer(Code::Success, Answer(false, 3), {0, -1, -1, -1, -1});
  EXPECT_EQ("3", store->GetData("Item_ETC_Energy").str());
  EXPECT_EQ(638000000000000000, store->GetData_Long("LatestEnergyChargingTicks", 0));
  ASSERT_NE(nullptr, Shop());
  EXPECT_EQ((std::vector<std::string>{"SetView_HeartShop(true)"}), Shop()->calls);
  EXPECT_TRUE(Open(UI_PopUp_StageStartPrepare::Name));
  EXPECT_EQ(0, completions);
  EXPECT_TRUE(core->InGameDropData_Temp.contains("Old"));
  popUps->Hide(UI_Popup_MiniShop_HalvaneLink::Name);

  // Admitted with an empty slot: the flag is left alone, the empty drop lists still replace the
  // old ones, card and line-up close and the lobby's completion runs once.
  lineUp->OnEnterStageAnswer(Code::Success, Answer(true, 55), {0, -1, -1, -1, -1});
  EXPECT_EQ("55", store->GetData("Item_ETC_Energy").str());
  EXPECT_FALSE(store->GetFirstHeroFullSetData());
  EXPECT_TRUE(core->InGameDropData_Temp.empty());
  EXPECT_FALSE(Open(UI_PopUp_StageStart::Name));
  EXPECT_FALSE(Open(UI_PopUp_StageStartPrepare::Name));
  EXPECT_EQ(1, completions);

  // A full team of five sets the flag.
  lineUp->OnEnterStageAnswer(Code::Success, Answer(true, 50), {0, 1, 2, 3, 4});
  EXPECT_TRUE(store->GetFirstHeroFullSetData());
}

TEST_F(StageEntryTest, TheDefaultCompletionStoresTheStageAndClosesEveryPopup) {
  popUps->Show(UI_PopUp_StageStart::Name);
  UI_PopUp_StageStartPrepare::DefaultCompletion(1, 3)();
  const GameDefine::DifficultyType difficulty = store->GetStageDifficulty(GameDefine::StageType::Normal);
  EXPECT_EQ(1, store->GetChapterLevel(difficulty));
  EXPECT_EQ(3, store->GetStageLevel(difficulty));
  EXPECT_TRUE(store->GetisGameInit());
  EXPECT_FALSE(popUps->IsViewPopUps());
}

class DoubleSpeedTest : public StageEntryTest {
 protected:
  void SetUp() override {
    StageEntryTest::SetUp();
    host.clock().SetUtc(base::DateTime(2026, 3, 2, 12, 0, 0, 0, base::DateTimeKind::Utc));
    ads = engine::GameObject::Create("ads")->AddComponent<GrantingAds>();
    core->appLovinMaxManager = ads;
  }
  void Minutes(int32_t minutes) {
    auto row = std::make_shared<MSP_Game_Base>(*core->mspManager->Game_Base().at(UI_PopUp_StageStartPrepare::X2SpeedAdKey));
    row->Var_0 = minutes;
    core->mspManager->SetRow(UI_PopUp_StageStartPrepare::X2SpeedAdKey, row);
  }
  bool Enabled(UI_PopUp_StageStartPrepare* lineUp) {
    return lineUp->x2speed_enabled->activeSelf() && !lineUp->x2speed_disabled->activeSelf();
  }
  GrantingAds* ads = nullptr;
};

TEST_F(DoubleSpeedTest, ARewardOpensTheWindowAndItsCountdownClosesItOnTheMinute) {
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  ASSERT_NE(nullptr, lineUp->x2speed_button.Get());
  EXPECT_TRUE(lineUp->x2speed_button->activeSelf());
  EXPECT_FALSE(Enabled(lineUp));
  EXPECT_EQ("x2 Off", Shown(lineUp->x2speed_text.Get()));

  // Closed: the press opens the offer, whose text names the window's minutes.
  ASSERT_TRUE(Tap("UI_PopUp_StageStartPrepare", "Panel/Button_X2Speed"));
  host.Step();
  auto* offer = popUps->Get<UI_PopUp_StageStart_GetX2Speed>(UI_PopUp_StageStart_GetX2Speed::Name);
  ASSERT_NE(nullptr, offer);
  EXPECT_NE(std::string::npos, Shown(offer->text.Get()).find("30 minutes")) << Shown(offer->text.Get());

  // The reward at 12:00:00: the window opens and the offer goes.
  host.clock().SetUtc(base::DateTime(2026, 3, 2, 12, 0, 0, 0, base::DateTimeKind::Utc));
  UI_PopUp_StageStart_GetX2Speed::Reward();
  EXPECT_FALSE(Open(UI_PopUp_StageStart_GetX2Speed::Name));
  EXPECT_EQ(host.clock().UtcNow().Ticks(), store->GetLatestGetX2SpeedTicks());
  EXPECT_TRUE(Enabled(lineUp));
  host.Step(1.0);
  EXPECT_EQ("x2 29:59", Shown(lineUp->x2speed_text.Get()));
  // Open, a press does nothing (pressed between frames, so the countdown keeps its beat).
  lineUp->OnX2SpeedButtonClicked();
  EXPECT_FALSE(Open(UI_PopUp_StageStart_GetX2Speed::Name));
  host.clock().SetUtc(base::DateTime(2026, 3, 2, 12, 29, 58, 0, base::DateTimeKind::Utc));
  host.Step(1.0);
  EXPECT_EQ("x2 00:01", Shown(lineUp->x2speed_text.Get()));
  host.Step(1.0);  // 12:30:00
  EXPECT_FALSE(Enabled(lineUp));
  EXPECT_EQ("x2 Off", Shown(lineUp->x2speed_text.Get()));
  // After it closed, the press offers again.
  ASSERT_TRUE(Tap("UI_PopUp_StageStartPrepare", "Panel/Button_X2Speed"));
  EXPECT_TRUE(Open(UI_PopUp_StageStart_GetX2Speed::Name));
}

TEST_F(DoubleSpeedTest, AWindowOfAnHourOrMoreKeepsItsHoursInTheMinutes) {
  Minutes(75);
  UI_PopUp_StageStart_GetX2Speed::Reward();  // granted while the line-up is closed
  host.clock().AdvanceSeconds(1);
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  EXPECT_TRUE(Enabled(lineUp));
  EXPECT_EQ("x2 74:59", Shown(lineUp->x2speed_text.Get()));
}

TEST_F(DoubleSpeedTest, NoVideoReadyToastsAndTheTripleSpeedOwnerSeesNoButton) {
  ads->ready = false;
  popUps->Show(UI_PopUp_StageStart_GetX2Speed::Name);
  ASSERT_TRUE(Tap("UI_PopUp_StageStart_GetX2Speed", "Panel/Button_Confirm"));
  host.Step();
  auto* toast = popUps->Get<UI_Information>(UI_Information::Name);
  ASSERT_NE(nullptr, toast);
  EXPECT_EQ("No video is ready. Try again later.", Shown(toast->viewText.Get()));
  EXPECT_EQ(0, ads->shown);
  EXPECT_EQ(0, store->GetLatestGetX2SpeedTicks());
  EXPECT_TRUE(Open(UI_PopUp_StageStart_GetX2Speed::Name));

  store->SetData("ShopItemBuyInfo_Shop_3xSpeed_Package", base::Text(R"({"buyCount":1})"));
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  host.Step();
  EXPECT_FALSE(lineUp->x2speed_button->activeSelf());
}

// The power warning over the line-up as the window draws it: its three buttons inside the canvas
// and drawn over its panel, and the line-up's double-speed button beside the start.
TEST_F(StageEntryTest, ThePowerWarningIsDrawnOverTheLineUp) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  UI_PopUp_StageStartPrepare* lineUp = OpenLineUp();
  ASSERT_NE(nullptr, lineUp);
  lineUp->heroPowers = {1000, 0, 0, 0, 0};
  lineUp->enemyPowers = {2000, 0, 0, 0, 0};
  lineUp->OnStartButtonClicked();
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "power-warning.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const auto pixel = [&](float x, float y) {
    const int px = static_cast<int>(x), py = picture->h - 1 - static_cast<int>(y);
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch + px * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  engine::GameObject* root = popUps->GetOpen(UI_PopUp_StageStartPrepare_PowerWarning::Name);
  ASSERT_NE(nullptr, root);
  const std::string base = PathOf(root->transform());
  const auto panel = engine::UiDriver::ScreenRect(base + "/Panel");
  ASSERT_TRUE(panel);
  for (const char* name : {"Button_Close", "Button_LevelUp", "Button_Start"}) {
    const auto button = engine::UiDriver::ScreenRect(base + "/Panel/" + name);
    ASSERT_TRUE(button) << name;
    EXPECT_GE(button->x, panel->x) << name;
    EXPECT_LE(button->x + button->width, panel->x + panel->width) << name;
    EXPECT_NE(pixel(button->x + 4, button->y + button->height / 2),
              pixel(button->x + 4, button->y + button->height + 4))
        << name << " is drawn over the panel";
  }
  const auto x2 = engine::UiDriver::ScreenRect(PathOf(lineUp->transform()) + "/Panel/Button_X2Speed");
  const auto start = engine::UiDriver::ScreenRect(PathOf(lineUp->transform()) + "/Panel/Button_Start");
  ASSERT_TRUE(x2 && start);
  EXPECT_GE(x2->x, start->x + start->width) << "the double-speed button sits beside the start";
  EXPECT_LE(x2->x + x2->width, static_cast<float>(picture->w));
  SDL_FreeSurface(picture);
}

}  // namespace stageentrytest
}  // namespace halvane

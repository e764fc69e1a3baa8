// The hero detail's level-up against the local server on loopback: a hold raises one level after
// another on the press trigger's beat and sends them in one request, a shortage stops it, "+N"
// goes through the promotion popup, and a refused level-up shows the server's level and amounts
// again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StatusCatalogue.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/heroes/UI_PopUp_Heroes_Promotion.h"

namespace halvane {
namespace herolevelup {

using popuptest::WriteSchema;

using Detail = UI_PopUp_Heroes_HeroDescription;

class HeroLevelUpLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    // One starting hero of grade 1 (at most level 30); each level costs 10 material 0 and 100
    // gold, and no material 1.
    auto costume = std::make_shared<MSP_Costume>();
    costume->Key = base::Text("Costume_1_1001");
    costume->IsDefault = 1;
    costume->Grade = 1;
    costume->NameText_Key = base::Text("Name_Costume_1_1001");
    costumes["Costume_1_1001"] = costume;
    auto levels = std::make_shared<MSP_Hero_Base>();
    levels->Key = base::Text("Hero_Base_MaxLevel");
    levels->Var_1 = std::vector<int32_t>{1};
    levels->Var_2 = std::vector<int32_t>{30};
    bases["Hero_Base_MaxLevel"] = levels;
    for (int level = 1; level < 30; ++level) {
      const std::string key = "Hero_EXP_LV" + std::to_string(level);
      auto row = std::make_shared<MSP_Hero_EXP>();
      row->Key = base::Text(key);
      row->Hero_Exp_0_Cnt = 10;
      row->Gold_Cnt = 100;
      costs[key] = row;
    }
    content = temp.path() / "content";
    WriteSchema(content, costumes);
    WriteSchema(content, bases);
    WriteSchema(content, costs);
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Hero_Base(bases);
    core->mspManager->Set_Hero_EXP(costs);
    core->mspManager->Set_Hero_Skill(SchemaDictionary<MSP_Hero_Skill>{});
    // The level-up opens once stage 1-1 is cleared, as here.
    SchemaDictionary<MSP_SystemOpen> rules;
    auto levelUp = std::make_shared<MSP_SystemOpen>();
    levelUp->Key = base::Text("SystemOpen_Levelup");
    levelUp->CheckType = 1;
    levelUp->StageLV = std::vector<int32_t>{1, 1};
    levelUp->DisplayType = 1;
    rules["SystemOpen_Levelup"] = levelUp;
    core->mspManager->Set_SystemOpen(rules);
    core->userSecureDataManager->SetData("MaxClearedStage", 1);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    InstallHeroScreens();
    catalogue.emplace();
    catalogue->AddGameStats();
    auto heroes = client->LoadHeroDataset(true);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    ASSERT_EQ(1u, core->HeroesDataSet().size());
  }
  void TearDown() override {
    Detail::showStatusChanges = nullptr;
    catalogue.reset();
    LoopbackPopUpTest::TearDown();
  }

  // The hero at `level` with these amounts, on the server and (as last read) in the client.
  void Seed(int32_t level, const std::string& exp0, const std::string& gold,
            const std::string& clientExp0 = "") {
    server->Requests().WithStore([&](server::AccountStore& s) {
      for (auto record : s.PlayerRecords(account, server::HeroRecord)) {
        auto hero = serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data));
        hero->Level = level;
        record.data = base::Base64Encode(serialization::Encode(*hero));
        s.SetPlayerRecord(account, server::HeroRecord, record);
      }
      s.SetPlayerData(account, "Item_ETC_Hero_Exp_0", exp0);
      s.SetPlayerData(account, "Item_ETC_Gold", gold);
    });
    core->HeroesDataSet().begin()->second->Level = level;
    core->userSecureDataManager->SetData("Item_ETC_Hero_Exp_0",
                                         std::stof(clientExp0.empty() ? exp0 : clientExp0));
    core->userSecureDataManager->SetData("Item_ETC_Gold", std::stof(gold));
  }
  Detail* OpenDetail() {
    auto* detail = popUps->ShowAndGet<Detail>(Detail::Name, true);
    if (!detail) return nullptr;
    detail->SetView(core->HeroesDataSet().begin()->second, false, 0);
    Settle();
    return detail;
  }
  int32_t ServerLevel() {
    return server->Requests().WithStore([&](server::AccountStore& s) {
      for (const auto& record : s.PlayerRecords(account, server::HeroRecord))
        return serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data))->Level;
      return 0;
    });
  }
  std::string ServerData(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or("<none>"); });
  }
  static int Requests(const engine::LogCapture& log, std::string_view protocol) {
    const std::string line = "#SignalRManager# [Request] " + std::string(protocol) + "\n";
    int count = 0;
    for (const engine::LogCapture::Line& l : log.Lines()) count += l.text.starts_with(line) ? 1 : 0;
    return count;
  }
  // Until no request is out: a reply can start another (a refusal reads the hero set again).
  // A level-up sent without the overlay is waited for by its answer, not by a count of frames,
  // which a quick server or a loaded machine can each outrun.
  void Settle() {
    const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
    for (int round = 0; round < 3; ++round) {
      ::nettest::PumpUntil(
          host, [&] { return (!overlay || !overlay->NowLoading()) && !(client && client->CallsInFlight()); });
      for (int i = 0; i < 5; ++i) host.Step();
    }
  }
  bool Tap(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    return true;
  }

  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Hero_Base> bases;
  SchemaDictionary<MSP_Hero_EXP> costs;
  std::optional<testing::StatusCatalogue> catalogue;
  engine::PointerEventData finger;
};

TEST_F(HeroLevelUpLoopbackTest, AHoldRaisesOnTheTriggersBeatAndSendsOneRequestAtThePromotionLevel) {
  Seed(5, "1000", "10000");
  Detail* detail = OpenDetail();
  ASSERT_TRUE(detail && detail->pressTrigger);
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  std::vector<std::string> shown;
  detail->pressTrigger->OnPointerDown(finger);
  shown.push_back(detail->text_LevelTop->text());
  for (int step = 0; step < 4; ++step) {
    Run(step == 0 ? 0.55 : 0.3);  // 0.55, 0.85, 1.15, 1.45 s after the press
    shown.push_back(detail->text_LevelTop->text());
  }
  EXPECT_EQ((std::vector<std::string>{"Lv : 6", "Lv : 7", "Lv : 8", "Lv : 9", "Lv : 10"}), shown);
  EXPECT_EQ(0, Requests(log, "OutGame_Hero_LevelUp_n"));
  Run(0.3);  // 1.75 s: the promotion level stops the hold
  Settle();
  EXPECT_TRUE(Open(UI_PopUp_Heroes_Promotion::Name));
  detail->pressTrigger->OnPointerUp(finger);
  Settle();
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_LevelUp_n"));
  EXPECT_EQ(0, Requests(log, "OutGame_Hero_LevelUp"));
  EXPECT_EQ(10, ServerLevel());
  EXPECT_EQ("950", ServerData("Item_ETC_Hero_Exp_0"));
  EXPECT_FLOAT_EQ(950, core->userSecureDataManager->GetData_Float("Item_ETC_Hero_Exp_0", 0));
}

TEST_F(HeroLevelUpLoopbackTest, MaterialRunningOutStopsTheHoldSendsWhatWasRaisedAndTheReleaseNothing) {
  Seed(1, "30", "10000");
  Detail* detail = OpenDetail();
  ASSERT_TRUE(detail && detail->pressTrigger);
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  detail->pressTrigger->OnPointerDown(finger);
  Run(1.0);  // three levels, then the fourth step finds material 0 short
  Settle();
  EXPECT_TRUE(Open(UI_PopUp_CurrencyLack::Name));
  detail->pressTrigger->OnPointerUp(finger);
  Settle();
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_LevelUp_n"));
  EXPECT_EQ(0, Requests(log, "OutGame_Hero_LevelUp"));
  EXPECT_EQ(4, ServerLevel());
  EXPECT_EQ("0", ServerData("Item_ETC_Hero_Exp_0"));
  EXPECT_EQ("Lv : 4", detail->text_LevelTop->text());

  // Short from the start: nothing raised, nothing sent.
  popUps->Hide(UI_PopUp_CurrencyLack::Name);
  detail->pressTrigger->OnPointerDown(finger);
  detail->pressTrigger->OnPointerUp(finger);
  Settle();
  EXPECT_TRUE(Open(UI_PopUp_CurrencyLack::Name));
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_LevelUp_n"));
  EXPECT_EQ(0, Requests(log, "OutGame_Hero_LevelUp"));
  EXPECT_EQ("Lv : 4", detail->text_LevelTop->text());
}

TEST_F(HeroLevelUpLoopbackTest, ARefusedLevelUpShowsTheServersLevelAndAmountsAgain) {
  // The client believes in more material than the server holds.
  Seed(3, "25", "10000", "1000");
  Detail* detail = OpenDetail();
  ASSERT_TRUE(detail && detail->pressTrigger);
  detail->pressTrigger->OnPointerDown(finger);
  Run(0.9);  // three levels raised locally
  EXPECT_EQ("Lv : 6", detail->text_LevelTop->text());
  detail->pressTrigger->OnPointerUp(finger);
  // The refusal, then the hero set and the amounts read again.
  EXPECT_TRUE(::nettest::PumpUntil(host, [&] {
    return detail->text_LevelTop->text() == "Lv : 3" &&
           core->userSecureDataManager->GetData_Float("Item_ETC_Hero_Exp_0", 0) == 25;
  }));
  EXPECT_EQ(3, ServerLevel());
  EXPECT_EQ("25", ServerData("Item_ETC_Hero_Exp_0"));
  EXPECT_EQ(3, core->HeroesDataSet().begin()->second->Level);
  EXPECT_FLOAT_EQ(25, core->userSecureDataManager->GetData_Float("Item_ETC_Hero_Exp_0", 0));
  EXPECT_EQ("Lv : 3", detail->text_LevelTop->text());
}

// A single tap the server refuses: the level and amounts come back, and once the reload is in
// the network overlay is down, forced or not, so the screen takes touches again.
TEST_F(HeroLevelUpLoopbackTest, ARefusedTapReloadsAndLeavesNoOverlayUp) {
  Seed(3, "5", "10000", "1000");
  Detail* detail = OpenDetail();
  ASSERT_TRUE(detail && detail->pressTrigger);
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  detail->pressTrigger->OnPointerDown(finger);
  detail->pressTrigger->OnPointerUp(finger);
  EXPECT_EQ("Lv : 4", detail->text_LevelTop->text());
  EXPECT_TRUE(::nettest::PumpUntil(host, [&] {
    return detail->text_LevelTop->text() == "Lv : 3" &&
           core->userSecureDataManager->GetData_Float("Item_ETC_Hero_Exp_0", 0) == 5;
  }));
  Settle();
  Run(0.5);  // past the overlay's hide delay
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_LevelUp"));
  EXPECT_EQ(0, Requests(log, "OutGame_Hero_LevelUp_n"));
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_GetDataset"));
  EXPECT_EQ(3, ServerLevel());
  EXPECT_EQ("5", ServerData("Item_ETC_Hero_Exp_0"));
  const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
  ASSERT_NE(nullptr, overlay);
  EXPECT_FALSE(overlay->NowLoading());
  EXPECT_FALSE(overlay->forceSemiLoading);
  EXPECT_EQ(0u, overlay->RegisteredCount());
  EXPECT_FALSE(overlay->semiLoading && overlay->semiLoading->activeSelf());
  EXPECT_FALSE(overlay->UI && overlay->UI->activeSelf());
}

TEST_F(HeroLevelUpLoopbackTest, TheMaximumButtonOffersWhatIsAffordableAndSendsThoseLevels) {
  Seed(11, "35", "10000");
  Detail* detail = OpenDetail();
  ASSERT_TRUE(detail && detail->pressTrigger);
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  detail->pressTrigger->OnPointerDown(finger);
  detail->pressTrigger->OnPointerUp(finger);
  Settle();
  ASSERT_EQ(12, ServerLevel());
  // After the local level the "+N" button offers what the rest pays for.
  detail->SetView_LevelUpMax();
  EXPECT_EQ("+2", detail->text_MaxLevelUp->text());
  EXPECT_TRUE(detail->obj_LevelUpPanel_MaxLevelUpButton->activeSelf());
  Run(3.6);
  EXPECT_FALSE(detail->obj_LevelUpPanel_MaxLevelUpButton->activeSelf());
  // The client's costume gains 10 HP a level, so the stat-change lines can tell the levels apart.
  SchemaDictionary<MSP_Status_Type> types;
  auto hp = std::make_shared<MSP_Status_Type>();
  hp->Key = base::Text("Status_Type_HP");
  hp->UseVar = std::vector<int32_t>{0};
  hp->UIMultiplicationRatio = 1;
  types["Status_Type_HP"] = hp;
  core->mspManager->Set_Status_Type(types);
  auto growing = std::make_shared<MSP_Costume>(*costumes.at("Costume_1_1001"));
  growing->StatusTypes = std::vector<base::Text>{};
  growing->StatusTypesInc = std::vector<base::Text>{base::Text("Status_Type_HP")};
  growing->StatusTypes10 = std::vector<base::Text>{};
  for (base::Text* column : {&growing->Status_Var0, &growing->Status_Var1, &growing->StatusTypes10_Var0,
                             &growing->StatusTypes10_Var1})
    *column = base::Text("[[], []]");
  growing->StatusInc_Var0 = base::Text(R"([["10"], ["10"]])");
  growing->StatusInc_Var1 = base::Text(R"([["0"], ["0"]])");
  growing->StatusTypes10_BonusRate = base::Text(R"([["0"], ["0"]])");
  SchemaDictionary<MSP_Costume> clientCostumes;
  clientCostumes["Costume_1_1001"] = growing;
  core->mspManager->Set_Costume(clientCostumes);
  std::vector<std::pair<float, float>> gains;  // HP before and after, per stat-change list
  const auto hpOf = [](const StatusValueLists& lists) {
    for (const auto& [type, values] : lists)
      if (type && type->Key.str() == "Status_Type_HP" && !values.empty()) return values[0];
    return -1.0f;
  };
  Detail::showStatusChanges = [&](const StatusValueLists& before, const StatusValueLists& after) {
    gains.emplace_back(hpOf(before), hpOf(after));
  };

  detail->OnUpgradeButtonClicked_Max();
  auto* promotion = popUps->Get<UI_PopUp_Heroes_Promotion>(UI_PopUp_Heroes_Promotion::Name);
  ASSERT_NE(nullptr, promotion);
  EXPECT_EQ(2, promotion->_level);
  ASSERT_TRUE(Tap(promotion->gameObject(), "Panel/Button_LevelUp"));
  EXPECT_TRUE(Open(UI_PopUp_Heroes_Promotion_Result::Name));
  Settle();
  ::nettest::PumpUntil(host, [&] { return !gains.empty(); });
  Detail::showStatusChanges = nullptr;
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_LevelUp_n"));
  EXPECT_EQ(14, ServerLevel());
  EXPECT_TRUE(Open(UI_PopUp_Heroes_Promotion_Result::Name));
  // One list of what the two levels gave: from level 12 to level 14.
  EXPECT_EQ((std::vector<std::pair<float, float>>{{120.0f, 140.0f}}), gains);
}

TEST_F(HeroLevelUpLoopbackTest, APromotionTheServerRefusesHidesTheResultShownAhead) {
  // The server holds less material than the client shows.
  Seed(20, "5", "10000", "100");
  Detail* detail = OpenDetail();
  ASSERT_NE(nullptr, detail);
  UI_PopUp_Heroes_Promotion* promotion = nullptr;
  detail->OnUpgradeButtonClicked();
  promotion = popUps->Get<UI_PopUp_Heroes_Promotion>(UI_PopUp_Heroes_Promotion::Name);
  ASSERT_TRUE(promotion && Open(UI_PopUp_Heroes_Promotion::Name));
  ASSERT_TRUE(Tap(promotion->gameObject(), "Panel/Button_LevelUp"));
  EXPECT_TRUE(Open(UI_PopUp_Heroes_Promotion_Result::Name));
  EXPECT_TRUE(::nettest::PumpUntil(host, [&] {
    return !Open(UI_PopUp_Heroes_Promotion_Result::Name) &&
           core->userSecureDataManager->GetData_Float("Item_ETC_Hero_Exp_0", 0) == 5;
  }));
  EXPECT_EQ(20, ServerLevel());
  EXPECT_EQ("Lv : 20", detail->text_LevelTop->text());
  EXPECT_FLOAT_EQ(5, core->userSecureDataManager->GetData_Float("Item_ETC_Hero_Exp_0", 0));
}

}  // namespace herolevelup
}  // namespace halvane

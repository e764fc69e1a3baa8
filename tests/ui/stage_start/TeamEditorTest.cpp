// The team and formation editors over the content's templates, the real popup manager and the
// local server on loopback: the grid's cells and rows, placing and its one-hero-per-costume rule,
// the main-hero warning, the automatic choice and the save that the server keeps before the
// caller's completion runs; the camp grid's default and stored positions, a drag that swaps two
// heroes and the save of exactly the team's orders.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/camera/Projection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/stage_start/StageEntryPopups.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"
#include "window/GameWindow.h"

namespace halvane {
namespace teameditortest {

using popuptest::WriteSchema;

using Team = UI_PopUp_StageStart_SelectHero;
using Camp = UI_PopUp_StageStart_SelectCamp;
using Position = Camp::Position;

RecordPtr<MSP_HeroData> Hero(int32_t index, const std::string& key, int32_t grade = 1, int32_t level = 1) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->Index = index;
  hero->Key = base::Text(key);
  hero->UniqueID = base::Text("u" + std::to_string(index));
  hero->Grade = grade;
  hero->Level = level;
  return hero;
}

TEST(TeamEditorRulesTest, AutoChoiceTakesTheStrongestOfEachCostumeAndKeepsEqualsInOrder) {
  UI_PopUp_Heroes::HeroSet heroes;
  // Power is the level here; two of A, two of B (equal), one of C.
  heroes.insert_or_assign(4, Hero(4, "A", 1, 10));
  heroes.insert_or_assign(2, Hero(2, "B", 1, 20));
  heroes.insert_or_assign(7, Hero(7, "A", 1, 30));
  heroes.insert_or_assign(1, Hero(1, "B", 1, 20));
  heroes.insert_or_assign(9, Hero(9, "C", 1, 5));
  const auto byLevel = [](const MSP_HeroData& hero) { return static_cast<float>(hero.Level); };
  EXPECT_EQ((std::array<int32_t, 5>{7, 2, 9, -1, -1}), Team::AutoTeam(heroes, byLevel));
  EXPECT_EQ((std::array<int32_t, 5>{-1, -1, -1, -1, -1}), Team::AutoTeam({}, byLevel));
  // More than five costumes: the five strongest.
  for (int32_t i = 10; i < 14; ++i) heroes.insert_or_assign(i, Hero(i, "K" + std::to_string(i), 1, 100 + i));
  EXPECT_EQ((std::array<int32_t, 5>{13, 12, 11, 10, 7}), Team::AutoTeam(heroes, byLevel));
}

TEST(TeamEditorRulesTest, ShownMatchLeansTowardsTheEditorsOwnValue) {
  EXPECT_FLOAT_EQ(0.44f, Team::ShownMatch(0.44f, 1.0f));
  EXPECT_FLOAT_EQ(0.25f, Team::ShownMatch(0.44f, 0.25f));
  EXPECT_NEAR(0.345f, Team::ShownMatch(0.44f, 0.625f), 1e-6);
}

TEST(CampRulesTest, SlotsAndPositionsMapBothWaysAndStaleMapsFallBackToTheDefaults) {
  EXPECT_EQ((Position{-2, -2}), Camp::SlotPosition(0));
  EXPECT_EQ((Position{2, -2}), Camp::SlotPosition(4));
  EXPECT_EQ((Position{0, 0}), Camp::SlotPosition(12));
  EXPECT_EQ((Position{2, 2}), Camp::SlotPosition(24));
  for (int32_t s = 0; s < 25; ++s) EXPECT_EQ(s, Camp::PositionSlot(Camp::SlotPosition(s))) << s;
  EXPECT_EQ(std::nullopt, Camp::PositionSlot({3, 0}));
  EXPECT_EQ(std::nullopt, Camp::PositionSlot({0, -3}));

  bool cleared = true;
  auto laid = Camp::Layout(3, UserSecureDataManager::DefaultCampCells(), &cleared);
  EXPECT_FALSE(cleared);
  EXPECT_EQ((std::map<int32_t, Position>{{0, {0, 0}}, {1, {-1, 0}}, {2, {1, 0}}}), laid);

  // Saved for three (one of them where the defaults put order 3), a team of five.
  base::OrderedMap<int32_t, Position> saved;
  saved.insert_or_assign(0, Position{-2, 0});
  saved.insert_or_assign(1, Position{0, -2});
  saved.insert_or_assign(2, Position{1, 1});
  laid = Camp::Layout(5, saved, &cleared);
  EXPECT_TRUE(cleared);
  EXPECT_EQ((std::map<int32_t, Position>{{0, {-2, 0}}, {1, {0, -2}}, {2, {1, 1}}, {3, {-2, 0}}, {4, {2, 0}}}), laid);
  // A position off the grid counts as missing.
  saved.insert_or_assign(1, Position{5, 0});
  laid = Camp::Layout(3, saved, &cleared);
  EXPECT_TRUE(cleared);
  EXPECT_EQ((Position{-1, 0}), laid.at(1));
  EXPECT_EQ((Position{1, 0}), laid.at(2));
}

class TeamEditorTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    SchemaDictionary<MSP_Inventory> rows;
    auto row = std::make_shared<MSP_Inventory>();
    row->Key = base::Text("Inventory_3");
    row->BaseInventoryCount = 23;
    row->BuyInventoryCount = 5;
    rows["Inventory_3"] = row;
    SchemaDictionary<MSP_Inventory_Base> warnings;
    auto warning = std::make_shared<MSP_Inventory_Base>();
    warning->Key = base::Text("Inventory_Base_FullWarning");
    warning->Var_0 = 0.9f;
    warnings["Inventory_Base_FullWarning"] = warning;
    SchemaDictionary<MSP_Costume> costumes;
    for (const char* key : {"A", "B", "C", "D", "E"}) {
      auto costume = std::make_shared<MSP_Costume>();
      costume->Key = base::Text(key);
      costume->Grade = 1;
      costumes[key] = costume;
    }
    content = temp.path() / "content";
    WriteSchema(content, rows);
    WriteSchema(content, warnings);
    WriteSchema(content, costumes);
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    core->mspManager->Set_Costume(costumes);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    InstallStageStartScreens();
    store = core->userSecureDataManager.Get();
    // The server's own heroes of the new account are none of the test's.
    server->Requests().WithStore([&](server::AccountStore& s) {
      for (const auto& record : s.PlayerRecords(account, server::HeroRecord)) firstFree = std::max(firstFree, record.slot + 1);
    });
  }
  // The heroes, as the account on the server and the hub's set hold them.
  void Heroes(const std::vector<RecordPtr<MSP_HeroData>>& list) {
    Core::HeroSet heroes;
    server->Requests().WithStore([&](server::AccountStore& s) {
      for (const auto& hero : list)
        s.SetPlayerRecord(account, server::HeroRecord,
                          {0, hero->Index, base::Base64Encode(serialization::Encode(*hero))});
    });
    for (const auto& hero : list) heroes[hero->Index] = hero;
    core->SetHeroesDataSet(heroes);
  }
  void StoredTeam(const std::vector<int32_t>& team) { store->SetCurrentHeroTeam(0, team); }
  std::string ServerData(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or("<none>"); });
  }
  std::string LocalData(const std::string& key) { return store->GetData(key).str(); }
  Team* OpenTeam(std::function<void()> onComplete = nullptr) {
    auto* team = popUps->ShowAndGet<Team>(Team::Name, true);
    if (!team) return nullptr;
    team->SetView(std::move(onComplete));
    if (!::nettest::PumpUntil(host, [team] { return team->_slotCount >= 0; })) return nullptr;
    host.Step();
    return team;
  }
  bool Tap(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t && t->gameObject()->activeInHierarchy() ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    host.Step();
    return true;
  }
  std::vector<int32_t> Working(const Team& team) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < Team::TeamSize; ++i) out.push_back(team.getList.count(i) ? team.getList.at(i) : -99);
    return out;
  }
  bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // A layout takes a frame and the store's reads (on the store's own thread, so a loaded machine
  // takes more frames for them); no request goes out.
  bool LaidOut(const Camp& camp) {
    for (int i = 0; i < 3000 && !camp.laidOut; ++i) {
      host.Step();
      if (!camp.laidOut) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return camp.laidOut;
  }

  UserSecureDataManager* store = nullptr;
  int32_t firstFree = 0;
};

TEST_F(TeamEditorTest, TheGridHasACellPerHeroSlotAndTheArrowsWalkItsOrder) {
  std::vector<RecordPtr<MSP_HeroData>> list;
  const char* keys[] = {"A", "B", "C", "D", "E", "A", "B"};
  const int32_t grades[] = {1, 3, 2, 3, 1, 5, 2};
  for (int32_t i = 0; i < 7; ++i) list.push_back(Hero(firstFree + i, keys[i], grades[i]));
  Heroes(list);
  StoredTeam({firstFree, -1, -1, -1, -1});
  Team* team = OpenTeam();
  ASSERT_NE(nullptr, team);
  EXPECT_EQ("7/23", Shown(team->text_count.Get()));
  ASSERT_EQ(5, team->CellDataSet.Count());
  EXPECT_EQ(3, team->CellDataSet.Item(4).Count());
  int32_t heroes = 0, empty = 0;
  for (int32_t r = 0; r < team->CellDataSet.Count(); ++r)
    for (int32_t c = 0; c < team->CellDataSet.Item(r).Count(); ++c) {
      const bool hero = static_cast<bool>(team->CellDataSet.Item(r).Item(c));
      EXPECT_TRUE(hero ? empty == 0 : true) << "heroes come first";
      (hero ? heroes : empty) += 1;
    }
  EXPECT_EQ(7, heroes);
  EXPECT_EQ(16, empty);
  // Grade order, equal grades in the set's order.
  const int32_t f = firstFree;
  EXPECT_EQ((std::vector<int32_t>{f + 5, f + 1, f + 3, f + 2, f + 6, f + 0, f + 4}), team->heroIndexList);
  EXPECT_TRUE(Active(team->Btn_Sort_Grade));
  EXPECT_FALSE(Active(team->Btn_Sort_Level));
  EXPECT_EQ(f + 1, team->ReturnHeroIndex(f + 5, true));
  EXPECT_EQ(f + 4, team->ReturnHeroIndex(f + 5, false));
  EXPECT_EQ(f + 5, team->ReturnHeroIndex(f + 4, true));
  EXPECT_EQ(77, team->ReturnHeroIndex(77, true));
  EXPECT_EQ(86.83333f, team->GetCellViewSize(*team->ScrollView, 0));
  EXPECT_EQ(140.0f, team->GetCellViewSize(*team->ScrollView, 4));

  // The hero detail from the panel: its arrows walk the grid; its close redraws the team slots,
  // where a hero no longer owned turns into an empty slot.
  using Detail = UI_PopUp_Heroes_HeroDescription;
  ASSERT_TRUE(team->OnHeroCellClicked(core->HeroesDataSet().at(f + 5), nullptr));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/SelectHeroPanel/Btn_Info"));
  auto* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_NE(nullptr, detail);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return detail->index == f + 5; }));
  detail->OnArrowButtonClicked(true);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return detail->index == f + 1; }));
  detail->OnArrowButtonClicked(false);
  detail->OnArrowButtonClicked(false);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return detail->index == f + 4; }));
  team->getList[1] = 999;
  popUps->Hide(Detail::Name);
  EXPECT_EQ(-1, team->getList[1]);
}

TEST_F(TeamEditorTest, PlacingKeepsOneHeroPerCostumeSwapsAndSavesBeforeTheCompletion) {
  const int32_t f = firstFree;
  // A and its twin A', B, C; stored: A in 0, B in 1, C in 3, and a hero no longer owned in 4.
  Heroes({Hero(f, "A"), Hero(f + 1, "A"), Hero(f + 2, "B"), Hero(f + 3, "C")});
  StoredTeam({f, f + 2, -1, f + 3, 99});
  std::vector<int32_t> seenByCompletion;
  Team* team = OpenTeam([&] { seenByCompletion = store->GetCurrentHeroTeam(); });
  ASSERT_NE(nullptr, team);
  EXPECT_EQ((std::vector<int32_t>{f, f + 2, -1, f + 3, -1}), Working(*team));
  EXPECT_TRUE(team->heroList[0]->gameObject()->activeSelf());
  EXPECT_FALSE(team->heroList[4]->gameObject()->activeSelf());

  // The twin tapped in the grid, put in: into an empty slot the toast; onto A it replaces A.
  ASSERT_TRUE(team->OnHeroCellClicked(core->HeroesDataSet().at(f + 1), nullptr));
  EXPECT_TRUE(Active(team->obj_SelectHeroPanel));
  EXPECT_TRUE(Active(team->btn_Select));
  EXPECT_FALSE(Active(team->btn_Release));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/SelectHeroPanel/Btn_Select"));
  EXPECT_TRUE(team->CheckSelect());
  EXPECT_FALSE(Active(team->obj_SelectHeroPanel));
  EXPECT_TRUE(Active(team->btn_HeroSet[2]));
  EXPECT_TRUE(Active(team->btn_HeroChange[0]));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot2/Btn_Set"));
  EXPECT_TRUE(Open(UI_Information::Name));
  EXPECT_EQ((std::vector<int32_t>{f, f + 2, -1, f + 3, -1}), Working(*team));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot0/Btn_Change"));
  EXPECT_EQ((std::vector<int32_t>{f + 1, f + 2, -1, f + 3, -1}), Working(*team));
  EXPECT_FALSE(team->CheckSelect());

  // A team member picked from slot 1 onto filled slot 3 swaps them; then out of slot 0.
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot1"));
  EXPECT_TRUE(Active(team->btn_HeroRelease[1]));
  EXPECT_FALSE(Active(team->btn_HeroChange[1]));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot3/Btn_Change"));
  EXPECT_EQ((std::vector<int32_t>{f + 1, f + 3, -1, f + 2, -1}), Working(*team));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot0"));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot0/Btn_Release"));
  EXPECT_EQ((std::vector<int32_t>{-1, f + 3, -1, f + 2, -1}), Working(*team));

  // Without a main hero the close warns and stays; nothing reaches the server.
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Close"));
  EXPECT_TRUE(Open(UI_PopUp_StageStart_MainHeroWarning::Name));
  EXPECT_TRUE(Open(Team::Name));
  EXPECT_EQ("<none>", ServerData("CurrentHeroTeam_0"));
  popUps->Hide(UI_PopUp_StageStart_MainHeroWarning::Name);

  // The automatic choice: one hero of each of the three costumes (equal powers: the set's
  // order), then the save; the completion already reads the kept team.
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Auto"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return team->_slotCount >= 0 && Working(*team)[0] == f; }));
  EXPECT_EQ((std::vector<int32_t>{f, f + 2, f + 3, -1, -1}), Working(*team));
  EXPECT_EQ(LocalData("CurrentHeroTeam_0"), "[" + std::to_string(f) + "," + std::to_string(f + 2) + ",-1," +
                                                std::to_string(f + 3) + ",99]");
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Close"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(Team::Name); }));
  const std::string saved = "[" + std::to_string(f) + "," + std::to_string(f + 2) + "," + std::to_string(f + 3) + ",-1,-1]";
  EXPECT_EQ(saved, ServerData("CurrentHeroTeam_0"));
  EXPECT_EQ(saved, LocalData("CurrentHeroTeam_0"));
  EXPECT_EQ((std::vector<int32_t>{f, f + 2, f + 3, -1, -1}), seenByCompletion);
}

TEST_F(TeamEditorTest, TheBackKeyCancelsPlacingFirstThenHidesAndTheSaveGoesOn) {
  const int32_t f = firstFree;
  AddRoot<hubtest::MainMenuFake>("MainMenu");  // the back key answers in the lobby
  Heroes({Hero(f, "A"), Hero(f + 1, "B")});
  StoredTeam({f, -1, -1, -1, -1});
  Team* team = OpenTeam();
  ASSERT_NE(nullptr, team);
  ASSERT_TRUE(team->OnHeroCellClicked(core->HeroesDataSet().at(f + 1), nullptr));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/SelectHeroPanel/Btn_Select"));
  ASSERT_TRUE(team->CheckSelect());
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(team->CheckSelect());
  EXPECT_TRUE(Open(Team::Name));
  ASSERT_TRUE(team->OnHeroCellClicked(core->HeroesDataSet().at(f + 1), nullptr));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/SelectHeroPanel/Btn_Select"));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Slots/Slot3/Btn_Set"));
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(Open(Team::Name));
  const std::string saved = "[" + std::to_string(f) + ",-1,-1," + std::to_string(f + 1) + ",-1]";
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return LocalData("CurrentHeroTeam_0") == saved; }));
  EXPECT_EQ(saved, ServerData("CurrentHeroTeam_0"));
}

TEST_F(TeamEditorTest, TheTempleCardsButtonsOpenTheEditors) {
  const int32_t f = firstFree;
  Heroes({Hero(f, "A"), Hero(f + 1, "B")});
  StoredTeam({f, f + 1, -1, -1, -1});
  int done = 0;
  TempleHeroScreensLink::Current().OpenTeam([&] { ++done; });
  auto* team = popUps->Get<Team>(Team::Name);
  ASSERT_NE(nullptr, team);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return team->_slotCount >= 0; }));
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Close"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(Team::Name); }));
  EXPECT_EQ(1, done);
  TempleHeroScreensLink::Current().OpenCamp({core->HeroesDataSet().at(f + 1)});
  auto* camp = popUps->Get<Camp>(Camp::Name);
  ASSERT_NE(nullptr, camp);
  ASSERT_TRUE(LaidOut(*camp));
  ASSERT_EQ(1u, camp->heroList.size());
  EXPECT_EQ(core->HeroesDataSet().at(f + 1), camp->heroList[0]->data());
}

TEST_F(TeamEditorTest, WithoutHeroesTheCloseSavesFiveEmptySlots) {
  if (firstFree > 0) GTEST_SKIP() << "the server gave the new account heroes of its own";
  core->SetHeroesDataSet({});
  StoredTeam({3, -1, -1, -1, -1});
  Team* team = OpenTeam();
  ASSERT_NE(nullptr, team);
  EXPECT_TRUE(team->text_inventoryEmpty->activeSelf());
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Close"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(Team::Name); }));
  EXPECT_FALSE(Open(UI_PopUp_StageStart_MainHeroWarning::Name));
  EXPECT_EQ("[-1,-1,-1,-1,-1]", ServerData("CurrentHeroTeam_0"));
  EXPECT_EQ("[-1,-1,-1,-1,-1]", LocalData("CurrentHeroTeam_0"));
}

TEST_F(TeamEditorTest, TheFormationStartsFromTheDefaultsSwapsByDragAndSavesTheTeamsOrders) {
  const int32_t f = firstFree;
  Heroes({Hero(f, "A"), Hero(f + 1, "B"), Hero(f + 2, "C"), Hero(f + 3, "D"), Hero(f + 4, "E")});
  StoredTeam({f, -1, f + 1, f + 2, -1});
  Team* team = OpenTeam();
  ASSERT_NE(nullptr, team);
  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Camp"));
  auto* camp = popUps->Get<Camp>(Camp::Name);
  ASSERT_NE(nullptr, camp);
  ASSERT_TRUE(LaidOut(*camp));
  ASSERT_EQ(25u, camp->slotList.size());
  ASSERT_EQ(3u, camp->heroList.size());
  EXPECT_EQ((std::map<int32_t, Position>{{0, {0, 0}}, {1, {-1, 0}}, {2, {1, 0}}}), camp->campData);
  EXPECT_EQ(core->HeroesDataSet().at(f + 1), camp->heroList[1]->data());
  for (size_t i = 0; i < camp->heroList.size(); ++i)
    EXPECT_EQ(i == 0, camp->heroList[i]->leaderIcon->activeSelf()) << i;

  // The leader dragged onto order 1's cell: cells and positions change places.
  engine::Instantiate(UiFrameworkTemplates::EventSystem);  // drops are found as a finger finds them
  engine::UiDriver::LayoutAll();
  const auto centre = [](engine::Component* part) {
    return part->GetComponent<engine::RectTransform>()->screenRect().center();
  };
  const auto drag = [&](engine::Component* from, base::Vector2 to) {
    engine::PointerEventData data;
    data.eventSystem = engine::FindObjectOfType<engine::EventSystem>(true);
    data.pointerCurrentRaycast = from->gameObject();
    data.position = centre(from);
    camp->OnPointerDown(data);
    data.position = to;
    camp->OnDrag(data);
    camp->OnPointerUp(data);
  };
  drag(camp->heroList[0].Get(), centre(camp->heroList[1].Get()));
  EXPECT_EQ((std::map<int32_t, Position>{{0, {-1, 0}}, {1, {0, 0}}, {2, {1, 0}}}), camp->campData);
  EXPECT_TRUE(camp->heroList[0]->leaderIcon->activeSelf());
  // Order 2 onto the top-left slot; then dropped outside the grid it stays there.
  drag(camp->heroList[2].Get(), centre(camp->slotList[0].Get()));
  EXPECT_EQ((Position{-2, -2}), camp->campData.at(2));
  drag(camp->heroList[2].Get(), base::Vector2(1, 1));
  EXPECT_EQ((Position{-2, -2}), camp->campData.at(2));

  // Undo lays out the stored (default) positions again; the moves are made again and saved.
  ASSERT_TRUE(Tap(camp->gameObject(), "Panel/Button_Undo"));
  ASSERT_TRUE(LaidOut(*camp));
  EXPECT_EQ((Position{1, 0}), camp->campData.at(2));
  engine::UiDriver::LayoutAll();
  drag(camp->heroList[2].Get(), centre(camp->slotList[0].Get()));
  ASSERT_TRUE(Tap(camp->gameObject(), "Panel/Button_Save"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(Camp::Name); }));
  const std::string saved = R"({"0":{"Item1":0,"Item2":0},"1":{"Item1":-1,"Item2":0},"2":{"Item1":-2,"Item2":-2}})";
  EXPECT_EQ(saved, ServerData("CurrentCampData_0"));
  EXPECT_EQ(saved, LocalData("CurrentCampData_0"));

  // Saved for three, a team of five: orders 3 and 4 take the defaults and the stored map goes.
  ASSERT_EQ(camp, popUps->ShowAndGet<Camp>(Camp::Name, true));
  camp->SetView({core->HeroesDataSet().at(f), core->HeroesDataSet().at(f + 1), core->HeroesDataSet().at(f + 2),
                 core->HeroesDataSet().at(f + 3), core->HeroesDataSet().at(f + 4)});
  ASSERT_TRUE(LaidOut(*camp));
  EXPECT_EQ((Position{-2, -2}), camp->campData.at(2));
  EXPECT_EQ((Position{-2, 0}), camp->campData.at(3));
  EXPECT_EQ((Position{2, 0}), camp->campData.at(4));
  EXPECT_EQ("", LocalData("CurrentCampData_0"));
  // Closing keeps the server's layout as it was.
  ASSERT_TRUE(Tap(camp->gameObject(), "Panel/Button_Close"));
  EXPECT_FALSE(Open(Camp::Name));
  EXPECT_EQ(saved, ServerData("CurrentCampData_0"));
}

// The window draws both editors: a filled team slot shows its hero cell where an empty one shows
// the slot's own plate, and a camp slot holding a hero differs from an empty one.
TEST_F(TeamEditorTest, TheWindowDrawsTheTeamSlotsAndTheCampGrid) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  const int32_t f = firstFree;
  Heroes({Hero(f, "A", 3), Hero(f + 1, "B", 2), Hero(f + 2, "C", 1)});
  StoredTeam({f, f + 1, f + 2, -1, -1});
  Team* team = OpenTeam();
  ASSERT_NE(nullptr, team);
  const auto shoot = [&](const std::string& name) -> SDL_Surface* {
    for (int i = 0; i < 5; ++i) {
      window->PumpEvents(host.engine());
      host.Step(0.01);
      window->DrawFrame();
    }
    const std::filesystem::path file = temp.path() / (name + ".png");
    if (!window->SaveScreenshot(file, &error)) return nullptr;
    if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(file, std::string(keep) + "." + name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    SDL_Surface* picture = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    return picture;
  };
  // The colour at a node's centre (screen pixels, y up).
  const auto at = [](SDL_Surface* picture, engine::Component* part) {
    const base::Vector2 c = part->GetComponent<engine::RectTransform>()->screenRect().center();
    const int px = std::clamp(static_cast<int>(c.x * static_cast<float>(picture->w) / engine::Screen::width()), 0,
                              picture->w - 1);
    const int py = std::clamp(
        picture->h - 1 - static_cast<int>(c.y * static_cast<float>(picture->h) / engine::Screen::height()), 0,
        picture->h - 1);
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch + px * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  SDL_Surface* picture = shoot("team");
  ASSERT_NE(nullptr, picture);
  engine::GameObject* slot4 = team->gameObject()->transform()->Find("Panel/Slots/Slot4")->gameObject();
  EXPECT_NE(at(picture, team->heroList[0].Get()), at(picture, slot4->transform()));
  SDL_FreeSurface(picture);

  ASSERT_TRUE(Tap(team->gameObject(), "Panel/Button_Camp"));
  auto* camp = popUps->Get<Camp>(Camp::Name);
  ASSERT_NE(nullptr, camp);
  ASSERT_TRUE(LaidOut(*camp));
  picture = shoot("camp");
  ASSERT_NE(nullptr, picture);
  EXPECT_NE(at(picture, camp->slotList[12].Get()), at(picture, camp->slotList[0].Get()));
  SDL_FreeSurface(picture);
}

}  // namespace teameditortest
}  // namespace halvane

// A Normal stage entered as a player enters it (the lobby's stage card, the road into the stage
// with the HUD over the local server): a stage row that limits play to 10 s runs out on the HUD's
// timer, fails as timed out and reports the loss; a select-shot NPC in the room opens the card
// choice over the paused stage, and a tapped card joins the run's saved cards; a first room with
// two exits offers the route choice after its clear, and the tapped room is the one that loads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "LobbyByHand.h"
#include "StageCardDriver.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "data/balance/GameBaseKey.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/StageSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/Task.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/tilemap/TileSet.h"
#include "engine/tilemap/TileWord.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/StageFloorPass.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "ui/ingame/UI_Popup_SelectShot_BinGo.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "world/maps/MapExits.h"
#include "world/maps/MapNPCs.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileMapSerializer.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageResultData.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* StageKey = "Chapter1_Stage1";
constexpr int32_t LimitSeconds = 10;
constexpr double FrameSeconds = 1.0 / 64.0;

// The answer the local server stored for the last request of a protocol; empty when none.
std::string LastAnswer(const fs::path& data, int protocol) {
  sqlite3* db = nullptr;
  const std::string file = (data / "server" / "halvane-server.sqlite3").string();
  std::string json;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT json FROM applied_requests WHERE protocol = ?1 ORDER BY applied_ticks DESC "
            "LIMIT 1",
            -1, &query, nullptr) == SQLITE_OK) {
      sqlite3_bind_int(query, 1, protocol);
      if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
        json = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return json;
}

int Carried(const fs::path& data, int protocol) {
  sqlite3* db = nullptr;
  const std::string file = (data / "server" / "halvane-server.sqlite3").string();
  int count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM applied_requests WHERE protocol = ?1", -1, &query,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_int(query, 1, protocol);
      if (sqlite3_step(query) == SQLITE_ROW) count = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return count;
}

class ProgramTimeOut : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  ProgramTimeOut() {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~ProgramTimeOut() override {
    StageStartCardStandIn::Instance().ClearCalls();
    StageStartCardStandIn::Instance().completion = nullptr;
    stagecard::Reset();
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  int Run(const app::ProgramHooks& hooks) {
    std::string dataDir = data.string();
    std::vector<std::string> args = {"halvane", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }

  // Frames on the device clock until done holds, each after the server's answers that are in.
  static bool Frames(engine::Engine& engine, const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
      engine.Tick();
    }
    return done();
  }

  // The stage card's start from the lobby, then frames until the road has built the stage.
  static bool EnterFromLobby(engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    if (!lobby) return false;
    stagecard::Reset();
    // The card's start, then the line-up's: its entry opens the stage on the server (the
    // result report claims that entry) and its completion starts the road.
    lobby->OnStartButtonClicked(true, 1, 1).Forget();
    if (!Frames(engine, [] { return stagecard::StartedFromLineUp(); })) return false;
    if (!Frames(engine, [] { return stagecard::CurrentEntry().answers > 0; })) return false;
    const auto& answer = stagecard::CurrentEntry().answer;
    if (!answer || !answer->isSuccess) return false;
    return Frames(engine, [&] {
      InGame* game = InGame::Instance();
      return !lobby->IsRoadRunning() && game && game->isInitialized;
    });
  }

  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
};

// Play on a hand-moved clock: the wall clock goes on from today's time and the monotonic one from
// where the device's stood, so nothing the road started jumps.
class PlayClock {
 public:
  explicit PlayClock(engine::Engine& engine) : engine_(engine), clock_(engine::Clock().UtcNow()) {
    const base::DateTime utc = clock_.UtcNow();
    clock_.AdvanceSeconds(engine::Clock().MonotonicSeconds());
    clock_.SetUtc(utc);
    scoped_.emplace(clock_);
  }
  // One frame of 1/64 s, after the server's answers that are in.
  void Frame() {
    engine_.Dispatcher()->WaitForWork(std::chrono::milliseconds(1));
    clock_.AdvanceSeconds(FrameSeconds);
    simulated += FrameSeconds;
    engine_.Tick();
  }
  // Frames until done holds, at most `seconds` of them.
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / FrameSeconds) && !done(); ++i) Frame();
    return done();
  }
  double simulated = 0;

 private:
  engine::Engine& engine_;
  engine::ManualClock clock_;
  std::optional<engine::ScopedClock> scoped_;
};

// The stage row as the road's packages left it, with its play limits set to 10 s.
void LimitTheRow() {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return;
  auto& rows = core->mspManager->Rows<MSP_NormalStage>();
  const auto row = rows.find(StageKey);
  if (row != rows.end() && row->second)
    row->second->PlayLimitTime = std::vector<int32_t>{LimitSeconds, LimitSeconds};
}

TEST_F(ProgramTimeOut, ATenSecondStageEnteredFromTheLobbyFailsAsTimedOutAndReportsTheLoss) {
  bool entered = false, reported = false;
  bool hudTimerStarted = false;
  float hudLimit = 0;
  std::string lastTimerText, stored;
  double failedAt = -1, played = 0;
  StageResultType resultType = StageResultType::None;
  bool resultFail = false, stageFailed = false;
  std::optional<NetworkDefine::ResponseCode> reportCode;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby);
    // Every step after the packages came sees the row limited, whichever step builds the stage.
    lobby->onStep = [](int32_t, std::string_view) { LimitTheRow(); };
    entered = EnterFromLobby(engine);
    ASSERT_TRUE(entered);
    OutGame* hud = OutGame::Instance();
    ASSERT_TRUE(hud && hud->Top() && hud->Top()->uI_Top_StageInfo);
    UI_Top_StageInfo* timer = hud->Top()->uI_Top_StageInfo.Get();

    PlayClock clock(engine);
    UI_PopUp_GameResult* result = nullptr;
    for (int frame = 0; frame < 64 * 60; ++frame) {
      clock.Frame();
      const double simulated = clock.simulated;
      if (timer->HasStageTimer) {
        hudTimerStarted = true;
        hudLimit = timer->maxSecond;
      }
      if (timer->Text_StageTimer) lastTimerText = timer->Text_StageTimer->text();
      StageManager* owner = StageManager::Current();
      if (failedAt < 0 && owner && owner->StageProgressCondition == GameDefine::StageProgressCondition::Fail)
        failedAt = simulated;
      result = UI_PopUp_GameResult::LastSetUp();
      if (result && result->RunningRefresh().IsCompleted()) break;
    }
    ASSERT_TRUE(result);
    reported = result->RunningRefresh().IsCompleted();
    reportCode = result->reportCode;
    resultFail = result->isFail;
    if (result->_stageResultData) resultType = result->_stageResultData->resultType;
    if (StageManager* owner = StageManager::Current())
      stageFailed = owner->StageProgressCondition == GameDefine::StageProgressCondition::Fail;
    if (Core* core = Core::Instance(); core && core->userSecureDataManager)
      stored = core->userSecureDataManager->GetData("InGameResultData").str();
    played = clock.simulated;
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(entered);
  EXPECT_TRUE(hudTimerStarted);
  EXPECT_FLOAT_EQ(static_cast<float>(LimitSeconds), hudLimit);
  EXPECT_EQ("<color=#FF0E0E>00:00</color>", lastTimerText);
  // The limit counts from the stage's set-up; the fail comes with the count-down's last tick.
  EXPECT_GT(failedAt, 0);
  EXPECT_LE(failedAt, LimitSeconds + 0.5) << "played " << played;
  EXPECT_TRUE(stageFailed);
  EXPECT_EQ(StageResultType::Fail_TimeOut, resultType);
  EXPECT_TRUE(resultFail);
  ASSERT_TRUE(reported);
  EXPECT_EQ(NetworkDefine::ResponseCode::Success, reportCode);
  // One report of the loss: the server's answer grants no level and opens no stage.
  EXPECT_EQ(1, Carried(data, 1101));
  const nlohmann::json answer = nlohmann::json::parse(LastAnswer(data, 1101), nullptr, false);
  ASSERT_TRUE(answer.is_object()) << LastAnswer(data, 1101);
  EXPECT_EQ(0, answer.value("UserLevel_Current", -1)) << answer.dump();
  EXPECT_EQ(0, answer.value("MaxClearedStage", -1)) << answer.dump();
  EXPECT_FALSE(answer.value("isFirstClear", true)) << answer.dump();
  // The stored result holds the room's play time: the first room, up to the limit.
  const nlohmann::json record = nlohmann::json::parse(stored, nullptr, false);
  ASSERT_TRUE(record.is_object()) << stored;
  ASSERT_TRUE(record.contains("playedTimeTicks")) << stored;
  const nlohmann::json& rooms = record["playedTimeTicks"];
  ASSERT_TRUE(rooms.is_object() && rooms.contains("1_1")) << stored;
  const double seconds = rooms["1_1"].get<double>() / 1e7;
  EXPECT_GT(seconds, LimitSeconds - 3) << stored;
  EXPECT_LE(seconds, LimitSeconds + 0.5) << stored;
}

TEST_F(ProgramTimeOut, ASelectShotNpcOpensTheChoiceOverThePausedStageAndATappedCardIsSaved) {
  bool entered = false, opened = false, pausedWhileOpen = false, closed = false, resumed = false;
  bool npcGone = false;
  std::string shotsBefore, shotsAfter, selectable;
  int32_t offered = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    entered = EnterFromLobby(engine);
    ASSERT_TRUE(entered);
    Core* core = Core::Instance();
    ASSERT_TRUE(core && core->userSecureDataManager && core->uiPopUpManager);
    UserSecureDataManager& store = *core->userSecureDataManager;
    PlayClock clock(engine);
    // Into play: the room loaded, the stage in progress.
    ASSERT_TRUE(clock.Until(
        [] {
          StageManager* owner = StageManager::Current();
          InGame* game = InGame::Instance();
          return owner && game && !game->IsTransiting() &&
                 owner->StageProgressCondition == GameDefine::StageProgressCondition::Progress;
        },
        20));
    shotsBefore = store.GetData("CurrentShotData_v2").str();

    // A select-shot NPC of the room, met by the hero.
    engine::GameObject* object = engine::GameObject::Create("Map_Object_NPC_SelectShot");
    auto* npc = object->AddComponent<EncounterNPC>();
    npc->NpcType = ZF_TileProperty_Type::Map_Object_NPC_SelectShot;
    npc->SelectShotCount = 1;
    npc->IsActive = true;
    engine::Ref<EncounterNPC> npcRef(npc);
    npc->ActionEncounterNPC();
    clock.Frame();
    engine::GameObject* open = core->uiPopUpManager->GetOpen(UI_AbilityPopup::Name);
    opened = open != nullptr;
    ASSERT_TRUE(opened);
    auto* popup = open->GetComponent<UI_AbilityPopup>();
    ASSERT_TRUE(popup);
    offered = static_cast<int32_t>(popup->_dataList.size());
    ASSERT_GT(offered, 0);
    pausedWhileOpen = engine::Time::timeScale() == 0;
    // The cards turn up on real time; then the first is tapped.
    clock.Until([] { return false; }, 1);
    UI_AbilityPopup_Card* card = popup->_cardList[0]->Item(0);
    ASSERT_TRUE(card);
    auto* button = card->GetComponent<engine::Button>();
    ASSERT_TRUE(button);
    button->Press();
    clock.Frame();
    closed = !core->uiPopUpManager->CheckIsView(UI_AbilityPopup::Name);
    selectable = store.GetData("ShotSelectableList").str();
    shotsAfter = store.GetData("CurrentShotData_v2").str();
    // The NPC fades out and play goes on.
    resumed = clock.Until([] { return engine::Time::timeScale() == 1; }, 5);
    npcGone = clock.Until([&] { return !npcRef || !npcRef->gameObject()->activeSelf(); }, 5);
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(entered);
  EXPECT_TRUE(opened);
  EXPECT_EQ(5, offered) << "three cards of the draw and the two boss cards";
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(selectable.empty()) << selectable;
  EXPECT_FALSE(shotsAfter.empty());
  EXPECT_NE(shotsBefore, shotsAfter) << "the tapped card joins the run's saved cards";
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(npcGone);
}

// Keys held in the current frame, set by the test.
class BoardKeys final : public engine::InputSource {
 public:
  std::set<engine::Key> held;
  bool IsHeld(engine::Key key) const override { return held.contains(key); }
};

TEST_F(ProgramTimeOut, ASelectShotNpcOfCountThreeOpensTheBoardAndTwelvePicksJoinTheRunsCards) {
  bool entered = false, opened = false, pausedWhileOpen = false, closed = false, resumed = false;
  bool rewarded = true;
  int keyPicks = 0, picks = 0;
  std::string shotsBefore, shotsAfter, selectable;
  auto keys = std::make_shared<BoardKeys>();
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    entered = EnterFromLobby(engine);
    ASSERT_TRUE(entered);
    Core* core = Core::Instance();
    ASSERT_TRUE(core && core->userSecureDataManager && core->uiPopUpManager);
    UserSecureDataManager& store = *core->userSecureDataManager;
    PlayClock clock(engine);
    ASSERT_TRUE(clock.Until(
        [] {
          StageManager* owner = StageManager::Current();
          InGame* game = InGame::Instance();
          return owner && game && !game->IsTransiting() &&
                 owner->StageProgressCondition == GameDefine::StageProgressCondition::Progress;
        },
        20));
    shotsBefore = store.GetData("CurrentShotData_v2").str();
    engine::InputActions::Current().SetSource(keys);
    // An offer interrupted on this board, as the restarted app finds it: the cells to be picked
    // hold cards of their own, so no pick blocks another (the sample cards have few levels).
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (const auto& [key, row] : core->mspManager->Shot_Type()) rows.emplace_back(0, row->Index);
    for (const auto& [key, row] : core->mspManager->Shot_Flight()) rows.emplace_back(1, row->Index);
    for (const auto& [key, row] : core->mspManager->Shot_Bullet()) rows.emplace_back(2, row->Index);
    for (const auto& [key, row] : core->mspManager->Buff_Choice()) rows.emplace_back(3, row->Index);
    ASSERT_GT(rows.size(), 12u);
    const std::vector<int> order = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13};
    std::vector<int32_t> kinds(25), indexes(25);
    for (size_t cell = 0, spare = 12; cell < 25; ++cell) {
      const auto at = std::find(order.begin(), order.end(), static_cast<int>(cell));
      const size_t row = at != order.end() ? static_cast<size_t>(at - order.begin())
                                           : 12 + (spare++ - 12) % (rows.size() - 12);
      kinds[cell] = rows[row].first;
      indexes[cell] = rows[row].second;
    }
    store.SetShotSelectableList(kinds, indexes);

    engine::GameObject* object = engine::GameObject::Create("Map_Object_NPC_SelectShot");
    auto* npc = object->AddComponent<EncounterNPC>();
    npc->NpcType = ZF_TileProperty_Type::Map_Object_NPC_SelectShot;
    npc->SelectShotCount = 3;
    npc->IsActive = true;
    npc->ActionEncounterNPC();
    clock.Frame();
    engine::GameObject* open = core->uiPopUpManager->GetOpen(UI_Popup_SelectShot_BinGo::Name);
    opened = open != nullptr;
    ASSERT_TRUE(opened);
    auto* board = open->GetComponent<UI_Popup_SelectShot_BinGo>();
    ASSERT_TRUE(board);
    pausedWhileOpen = engine::Time::timeScale() == 0;
    ASSERT_TRUE(clock.Until([&] { return !board->nowAnimating; }, 5)) << "the cells stop on real time";
    // The keys 1 to 3 press the first three cells, the buttons nine more: three columns four
    // cells deep, so no line is completed.
    for (engine::Key key : {engine::Key::Keypad1, engine::Key::Keypad2, engine::Key::Keypad3}) {
      keys->held.insert(key);
      clock.Frame();
      keys->held.erase(key);
      clock.Frame();
    }
    keyPicks = static_cast<int>(board->selectList.size());
    for (int cell : {3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 21, 22, 23}) {
      if (!core->uiPopUpManager->CheckIsView(UI_Popup_SelectShot_BinGo::Name)) break;
      if (std::find(board->selectList.begin(), board->selectList.end(), cell) != board->selectList.end())
        continue;
      board->ButtonSlotItems[static_cast<size_t>(cell)]->GetComponent<engine::Button>()->Press();
      clock.Frame();
    }
    picks = static_cast<int>(board->selectList.size());
    closed = !core->uiPopUpManager->CheckIsView(UI_Popup_SelectShot_BinGo::Name);
    rewarded = core->uiPopUpManager->CheckIsView(UI_Popup_GetShot_BinGo::Name);
    selectable = store.GetData("ShotSelectableList").str();
    shotsAfter = store.GetData("CurrentShotData_v2").str();
    resumed = clock.Until([] { return engine::Time::timeScale() == 1; }, 5);
    engine::InputActions::Current().SetSource(nullptr);
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(entered);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_EQ(3, keyPicks);
  EXPECT_EQ(12, picks);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(rewarded) << "no line, no reward";
  EXPECT_TRUE(selectable.empty()) << selectable;
  EXPECT_NE(shotsBefore, shotsAfter) << "the picked cards join the run's saved cards";
  EXPECT_TRUE(resumed);
}

// ---- the route choice -------------------------------------------------------------------------

using TileKind = ZF_TileProperty_Type;
using TileKey = ZF_TilerProperty_Parameter;

// The sample content's rooms have no exit tile; the test brings one of its own.
constexpr const char* RoutePortalTemplate = "RouteTest/Portal";
constexpr uint16_t RoutePortalTile = 4000;
constexpr const char* RouteLeft = "Route_Left";
constexpr const char* RouteRight = "Route_Right";

// The default room of a Normal stage with its hero-out tile turned into two exits, to the left
// room (way 0) and to the right one (way 1): its clear asks for the way on instead of winning.
std::optional<MSP_TileDataSet> WithTwoExits(const MSP_TileDataSet& room) {
  if (!room.TileTypeMap) return std::nullopt;
  const auto out = room.TileTypeMap->find(static_cast<int32_t>(TileKind::Map_Object_Hero_Out));
  if (out == room.TileTypeMap->end() || !out->second || out->second->empty()) return std::nullopt;
  std::vector<RecordPtr<MSP_Tile>> tiles = base::Items(room.TileData);
  const int32_t at = out->second->front();
  if (at < 0 || static_cast<size_t>(at) >= tiles.size() || !tiles[static_cast<size_t>(at)])
    return std::nullopt;
  const MSP_Tile& heroOut = *tiles[static_cast<size_t>(at)];
  auto exit = [&](int32_t x, const char* target, int32_t way) {
    auto property = std::make_shared<MSP_TileProperty>();
    property->Type = static_cast<int32_t>(TileKind::Map_Object_Stage_Load);
    base::OrderedMap<int32_t, base::Text> parameters;
    parameters.insert_or_assign(static_cast<int32_t>(TileKey::Stage_Load_Map), base::Text(target));
    parameters.insert_or_assign(static_cast<int32_t>(TileKey::Stage_Load_MapIndex),
                                base::Text(std::to_string(way)));
    parameters.insert_or_assign(
        static_cast<int32_t>(TileKey::Stage_Load_Type),
        base::Text(std::to_string(static_cast<int32_t>(GameDefine::StageLoadType::MapID_Jump))));
    property->Parameters = parameters;
    auto tile = std::make_shared<MSP_Tile>();
    tile->X = x;
    tile->Y = heroOut.Y;
    engine::TileWord word;
    word.id = RoutePortalTile;
    tile->Data = word.Encode();
    tile->Property = property;
    return tile;
  };
  const int32_t x = heroOut.X;
  tiles[static_cast<size_t>(at)] = exit(x - 6, RouteLeft, 0);
  tiles.push_back(exit(x + 6, RouteRight, 1));
  MSP_TileDataSet changed = room;
  changed.TileData = tiles;
  base::OrderedMap<int32_t, base::List<int32_t>> kinds = *room.TileTypeMap;
  kinds.erase(static_cast<int32_t>(TileKind::Map_Object_Hero_Out));
  kinds.insert_or_assign(static_cast<int32_t>(TileKind::Map_Object_Stage_Load),
                         std::vector<int32_t>{at, static_cast<int32_t>(tiles.size() - 1)});
  changed.TileTypeMap = kinds;
  return changed;
}

// Every step of the road after the balance came sees the default room with two exits, once.
void GiveTheDefaultRoomTwoExits(std::optional<MSP_TileDataSet>& original) {
  Core* core = Core::Instance();
  if (original || !core || !core->mspManager) return;
  auto& rows = core->mspManager->Game_Base();
  const auto row = rows.find(std::string(GameBaseKey::MapData_NormalStageDefault));
  if (row == rows.end() || !row->second) return;
  const std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(row->second->Var_5.str());
  std::optional<MSP_TileDataSet> room = bytes ? serialization::Decode<MSP_TileDataSet>(*bytes) : std::nullopt;
  if (!room) return;
  const std::optional<MSP_TileDataSet> changed = WithTwoExits(*room);
  if (!changed) return;
  row->second->Var_5 = base::Text(base::Base64Encode(serialization::Encode(*changed)));
  original = std::move(room);
}

// The exits' tile in the stage's room tile set, before the first room is laid out.
void AddThePortalTile() {
  StageManager* owner = StageManager::Current();
  TileMapSerializer* serializer = owner ? owner->TileMapSerializer.Get() : nullptr;
  if (!serializer || !serializer->deserialize_tileset ||
      serializer->deserialize_tileset->Contains(RoutePortalTile))
    return;
  auto tiles = std::make_shared<engine::TileSet>(*serializer->deserialize_tileset);
  tiles->SetTile(RoutePortalTile, RoutePortalTemplate);
  serializer->deserialize_tileset = tiles;
}

std::string NodePath(const engine::GameObject* node) {
  std::string path = node->name();
  for (const engine::Transform* up = node->transform()->parent(); up; up = up->parent())
    path = up->gameObject()->name() + "/" + path;
  return path;
}

TEST_F(ProgramTimeOut, AFirstRoomWithTwoExitsOffersTheRouteChoiceAfterItsClearAndTheTappedRoomLoads) {
  // The exit tile's template, for this run only.
  struct PortalTemplate {
    PortalTemplate() {
      engine::TemplateRegistry::Global().Register(RoutePortalTemplate, [](engine::GameObject& root) {
        root.AddComponent<TileProperty_Component>();
        root.AddComponent<MapLoadObject>();
      });
    }
    ~PortalTemplate() { engine::TemplateRegistry::Global().Unregister(RoutePortalTemplate); }
  } portalTemplate;
  std::optional<MSP_TileDataSet> original;
  bool entered = false, twoExits = false, offered = false, tapped = false, loaded = false;
  size_t selectable = 0;
  int32_t selected = -2;
  int32_t wayTaken = -1;
  std::string firstRoom, loadedRoom;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby);
    lobby->onStep = [&](int32_t, std::string_view) {
      GiveTheDefaultRoomTwoExits(original);
      AddThePortalTile();
    };
    entered = EnterFromLobby(engine);
    ASSERT_TRUE(entered);
    ASSERT_TRUE(original) << "the default room has no hero-out tile to turn into exits";
    Core* core = Core::Instance();
    ASSERT_TRUE(core && core->uiPopUpManager && core->userSecureDataManager);
    PlayClock clock(engine);
    ASSERT_TRUE(clock.Until(
        [] {
          StageManager* owner = StageManager::Current();
          InGame* game = InGame::Instance();
          return owner && game && !game->IsTransiting() &&
                 owner->StageProgressCondition == GameDefine::StageProgressCondition::Progress;
        },
        20));
    StageManager* owner = StageManager::Current();
    std::shared_ptr<StageDataSet> stage = owner->stageData();
    ASSERT_TRUE(stage);
    firstRoom = stage->CurrentMapData;
    twoExits = owner->GetCurrentMapWayCount() == 2;

    // The floor: the first room on line 1, the two rooms its exits lead to on line 2 (the left
    // and the right slot), each a copy of the default room as the content has it.
    auto floor = std::make_shared<MSP_PackageData_FloorMapData>();
    serialization::StringGrid grid(3, 2);
    grid.At(1, 0) = base::Text(firstRoom);
    grid.At(0, 1) = base::Text(RouteLeft);
    grid.At(2, 1) = base::Text(RouteRight);
    floor->minimapRoom = grid;
    floor->firstRoomKey = base::Text(firstRoom);
    base::OrderedMap<std::string, RecordPtr<MSP_TileDataSet>> rooms;
    rooms.insert_or_assign(firstRoom, stage->GetMapData(firstRoom));
    for (const char* name : {RouteLeft, RouteRight}) {
      auto room = std::make_shared<MSP_TileDataSet>(*original);
      room->BG = stage->GetMapData(firstRoom) ? stage->GetMapData(firstRoom)->BG : base::Text();
      rooms.insert_or_assign(name, room);
      stage->AddMapdatas(name, room);
    }
    floor->data = rooms;
    owner->FloorDatas[StageManager::GetFloorDataKey(*stage)] = floor;
    owner->AddMapData(2, 0, RouteLeft);
    owner->AddMapData(2, 1, RouteRight);

    // The room's clear: after the clear wait the route choice opens with the two rooms to pick.
    owner->ClearStage();
    UI_PopUp_MiniMap_SelectWay* choice = nullptr;
    offered = clock.Until(
        [&] {
          engine::GameObject* open = core->uiPopUpManager->GetOpen(UI_PopUp_MiniMap_SelectWay::Name);
          choice = open ? open->GetComponent<UI_PopUp_MiniMap_SelectWay>() : nullptr;
          return choice && choice->minimapNodeItems.size() == 2;
        },
        10);
    ASSERT_TRUE(offered);
    selectable = choice->minimapNodeItems.size();
    MinimapNodeItem* right = nullptr;
    for (const auto& [way, node] : choice->minimapNodeItems)
      if (way == 1) right = node.Get();
    ASSERT_TRUE(right);
    // The right room, tapped as a finger would through the event system.
    engine::UiDriver finger;
    tapped = finger.Tap(NodePath(right->gameObject()));
    clock.Frame();
    selected = choice->selected;
    // The hero reaches the opened way on (the trigger's own step, without walking there).
    StageMap* room = StageManager::CurrentMap();
    ASSERT_TRUE(room);
    MapLoadObject* way = nullptr;
    for (engine::Transform* tile : room->GetObjectsFromType(TileKind::Map_Object_Stage_Load))
      if (auto* portal = tile->gameObject()->GetComponent<MapLoadObject>(); portal && portal->IsActive)
        way = portal;
    ASSERT_TRUE(way) << "no way on was opened";
    room->CurrentLoadObject = way;
    way->TryLoad();
    loaded = clock.Until(
        [&] {
          StageManager* now = StageManager::Current();
          InGame* game = InGame::Instance();
          return now && game && !game->IsTransiting() && now->stageData() &&
                 now->stageData()->CurrentMapData == RouteRight &&
                 now->StageProgressCondition == GameDefine::StageProgressCondition::Progress;
        },
        20);
    if (StageManager* now = StageManager::Current(); now && now->stageData())
      loadedRoom = now->stageData()->CurrentMapData;
    const StageFloorPass taken = core->userSecureDataManager->GetStageFloorPass();
    if (const auto f = taken.datas.find(stage->floorLevel); f != taken.datas.end())
      if (const auto line = f->second.find(2); line != f->second.end()) wayTaken = line->second.index;
  };
  ASSERT_EQ(0, Run(hooks));
  ASSERT_TRUE(entered);
  EXPECT_TRUE(twoExits);
  EXPECT_TRUE(offered);
  EXPECT_EQ(2u, selectable);
  EXPECT_TRUE(tapped);
  EXPECT_EQ(1, selected);
  EXPECT_TRUE(loaded) << "the room loaded is " << loadedRoom;
  EXPECT_EQ(RouteRight, loadedRoom);
  EXPECT_EQ(1, wayTaken) << "the path records the right room on line 2";
}

}  // namespace
}  // namespace halvane

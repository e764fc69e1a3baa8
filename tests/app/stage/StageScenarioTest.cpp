// Chapter1_Stage1 played the way `halvane --test-stage` plays it, inside this process: the boot
// against the local server on loopback, the entry with the saved team, the fight on the run's
// hand-moved clock, one seed. The run's objects are read before the engine stops: the party, the
// room's monsters, the links the chain goes through, the store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/DeviceClock.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/camera/Camera.h"

#include "LobbyByHand.h"
#include "app/Program.h"
#include "battle/actors/ActorAILinks.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/actors/SummonLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillLinks.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "boot/AddressableAssetManager.h"
#include "boot/BootServices.h"
#include "boot/StartLoader.h"
#include "core/GameUtilsTime.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "hub/HubStandIns.h"
#include "hub/ShopLinks.h"
#include "net/InstantDeviceID.h"
#include "net/SignalRManager.h"
#include "save/SaveJson.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/ingame/GameResultScreen.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/SpectateCamera.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "ui/ingame/UI_LeftArea.h"
#include "ui/ingame/UI_Pause.h"
#include "ui/ingame/UI_SkillAndPotion.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/data/UI_TopLink.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameLoadLinks.h"
#include "world/stage/flow/StageClearLinks.h"
#include "world/stage/flow/StageDropLinks.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// What the run left behind for the checks, read while its objects are still up.
struct Seen {
  int exit = -1;
  std::vector<int32_t> savedTeam;
  std::vector<int32_t> partyTeam;  // the heroes' data indexes, in party order
  int32_t spawned = -1;
  int32_t killed = -1;
  std::vector<std::string> missingLinks;  // links of the chain that are unset or stand-ins
  std::string stageLoadCheck;
  std::string resultData;
  std::string starClear;
  std::string gold;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A hub reference the chain reaches: unset, or a recording stand-in of an unbuilt subsystem.
template <class T>
void CheckHub(std::vector<std::string>& missing, const char* name, const engine::Ref<T>& ref) {
  if (!ref) {
    missing.push_back(std::string("hub.") + name + " unset");
  } else if (dynamic_cast<const RecordingStandIn*>(ref.Get())) {
    missing.push_back(std::string("hub.") + name + " is a stand-in");
  }
}

void CheckLink(std::vector<std::string>& missing, const char* name, const void* link) {
  if (!link) missing.push_back(std::string(name) + " unset");
}

// A slot that always holds something: its registered object, or a stand-in when none registered.
template <class T>
void CheckStandIn(std::vector<std::string>& missing, const char* name, const T& held) {
  if (dynamic_cast<const RecordingStandIn*>(&held)) missing.push_back(std::string(name) + " is a stand-in");
}

// A screen slot on the road: unset, a recording stand-in, or the neutral base that opens nothing.
template <class Base>
void CheckScreenSlot(std::vector<std::string>& missing, const std::string& name, const Base* slot) {
  if (!slot) {
    missing.push_back(name + " unset");
  } else if (dynamic_cast<const RecordingStandIn*>(slot)) {
    missing.push_back(name + " is a stand-in");
  } else if (typeid(*slot) == typeid(Base)) {
    missing.push_back(name + " is neutral");
  }
}

// The screens the stage's road goes through while it is played: the load chain's, the stage
// owner's, the map's and the clear flow's slots, the HUD's roots and the lobby's.
std::vector<std::string> ScreenSlotsOnTheRoad() {
  std::vector<std::string> missing;
  CheckScreenSlot(missing, "InGameLoadScreens", &InGameLoadScreens::Current());
  CheckScreenSlot(missing, "StageOwnerLinks::screens", StageOwnerLinks::screens);
  CheckScreenSlot(missing, "MapLinks::screens", MapLinks::screens);
  CheckScreenSlot(missing, "StageClearScreensLink", StageClearScreensLink::registered);
  CheckScreenSlot(missing, "OutGame", OutGameLink::Instance());
  const UI_TopLink* top = UI_TopLink::Instance();
  CheckScreenSlot(missing, "UI_TopLink", top);
  if (dynamic_cast<const RecordingUI_Top*>(top)) missing.push_back("UI_TopLink is the recording bar");
  CheckScreenSlot(missing, "MainMenuLink", MainMenuLink::Instance());
  CheckScreenSlot(missing, "HeroLinks::hud", HeroLinks::hud);
  CheckScreenSlot(missing, "MonsterStageLinks::hud", MonsterStageLinks::hud);
  // The boot's lobby object is the real lobby, not the empty one of a build without it.
  engine::GameObject* lobby = StartLoader::FindServiceObject(EmptyMainMenu::ObjectName);
  const auto* boot = lobby ? lobby->GetComponent<MainMenuBootLink>() : nullptr;
  if (!boot || dynamic_cast<const EmptyMainMenu*>(boot)) missing.push_back("the lobby is EmptyMainMenu");
  return missing;
}

void LookAround(Seen& seen) {
  Core* core = Core::Instance();
  InGame* game = InGame::Instance();
  if (!core || !game) return;
  auto& missing = seen.missingLinks;
  CheckHub(missing, "signalRManager", core->signalRManager);
  CheckHub(missing, "userSecureDataManager", core->userSecureDataManager);
  CheckHub(missing, "mspManager", core->mspManager);
  CheckHub(missing, "uiPopUpManager", core->uiPopUpManager);
  CheckHub(missing, "inGamePools", core->inGamePools);
  CheckHub(missing, "shotSelectManager", core->shotSelectManager);
  CheckHub(missing, "addressableAssetManager", core->addressableAssetManager);
  CheckHub(missing, "appLovinMaxManager", core->appLovinMaxManager);
  CheckHub(missing, "localNotificationManager", core->localNotificationManager);
  CheckLink(missing, "RewardedVideoLink", RewardedVideoLink::Instance());
  CheckHub(missing, "root.playerManager", game->playerManager);
  CheckHub(missing, "root.monsterManager", game->monsterManager);
  CheckHub(missing, "root.stageManager", game->stageManager);
  CheckHub(missing, "root.skillManager", game->skillManager);
  CheckHub(missing, "root.gameEffectManager", game->gameEffectManager);
  CheckHub(missing, "root.gameResultManager", game->gameResultManager);
  CheckHub(missing, "root.aiObjectManager", game->aiObjectManager);
  CheckLink(missing, "ActorLinks::stage", ActorLinks::stage);
  CheckLink(missing, "ActorLinks::aggro", ActorLinks::aggro);
  CheckLink(missing, "ActorLinks::presentation", ActorLinks::presentation);
  CheckLink(missing, "ActorBuffLinks::buff", ActorBuffLinks::buff);
  CheckLink(missing, "HeroLinks::stage", HeroLinks::stage);
  CheckLink(missing, "HeroLinks::hud", HeroLinks::hud);
  CheckLink(missing, "HeroLinks::cards", HeroLinks::cards);
  CheckLink(missing, "HeroLinks::battle", HeroLinks::battle);
  CheckLink(missing, "MonsterStageLinks::stage", MonsterStageLinks::stage);
  CheckLink(missing, "MonsterStageLinks::hud", MonsterStageLinks::hud);
  CheckLink(missing, "MonsterStageLinks::manager", MonsterStageLinks::manager);
  CheckLink(missing, "SkillLinks::hero", SkillLinks::hero);
  CheckLink(missing, "SkillLinks::stage", SkillLinks::stage);
  CheckLink(missing, "SkillLinks::shots", SkillLinks::shots);
  CheckLink(missing, "SkillLinks::hud", SkillLinks::hud);
  CheckLink(missing, "ShotLinks::stage", ShotLinks::stage);
  CheckLink(missing, "StageOwnerLinks::screens", StageOwnerLinks::screens);
  CheckLink(missing, "StageOwnerLinks::waves", StageOwnerLinks::waves);
  CheckLink(missing, "StageClearScreensLink::registered", StageClearScreensLink::registered);
  CheckLink(missing, "AppEventLink", AppEventLink::Instance());
  CheckStandIn(missing, "InGameLoadScreens", InGameLoadScreens::Current());
  // (The stage owner's drops, clear follow-up, room NPCs and next loads are the game's own code;
  // their slots only let a test take them over, so they are not walked.)
  CheckLink(missing, "StageDropLinks::effects", StageDropLinks::effects);
  CheckLink(missing, "MapLinks::stage", MapLinks::stage);
  CheckLink(missing, "MapLinks::root", MapLinks::root);
  CheckLink(missing, "MapLinks::presentation", MapLinks::presentation);
  CheckLink(missing, "MapLinks::footPrints", MapLinks::footPrints);
  CheckLink(missing, "MapLinks::screens", MapLinks::screens);
  CheckLink(missing, "MapLinks::monsters", MapLinks::monsters);
  CheckLink(missing, "MapLinks::shots", MapLinks::shots);
  CheckLink(missing, "SkillLinks::summon", SkillLinks::summon);
  CheckLink(missing, "SkillLinks::mark", SkillLinks::mark);
  CheckLink(missing, "SkillLinks::guideLines", SkillLinks::guideLines);
  CheckLink(missing, "SkillLinks::behaviour", SkillLinks::behaviour);
  CheckLink(missing, "SkillLinks::potions", SkillLinks::potions);
  CheckLink(missing, "SkillVolumeLinks::placement", SkillVolumeLinks::placement);
  CheckLink(missing, "SkillVolumeLinks::effects", SkillVolumeLinks::effects);
  CheckLink(missing, "ShotLinks::guideLines", ShotLinks::guideLines);
  CheckLink(missing, "ShotLinks::explosion", ShotLinks::explosion);
  CheckLink(missing, "ShotLinks::followUp", ShotLinks::followUp);
  CheckLink(missing, "SummonLinks::link", SummonLinks::link);
  CheckLink(missing, "ActorMotionLinks::motion", ActorMotionLinks::motion);
  CheckLink(missing, "ActorAILinks::stage", ActorAILinks::stage);
  CheckLink(missing, "MonsterStageLinks::assets", MonsterStageLinks::assets);
  CheckLink(missing, "MainMenuLink", MainMenuLink::Instance());
  CheckLink(missing, "AnimationEvent::cues", AnimationEvent::cues);
  CheckHub(missing, "root.indicatorManager", game->indicatorManager);

  UserSecureDataManager& store = *core->userSecureDataManager;
  seen.savedTeam = store.GetCurrentHeroTeam();
  if (auto* party = dynamic_cast<PlayerManager*>(game->playerManager.Get()))
    for (const auto& hero : party->players)
      if (hero) seen.partyTeam.push_back(hero->HeroDataIndex);
  if (auto* monsters = dynamic_cast<MonsterManager*>(game->monsterManager.Get())) {
    seen.spawned = monsters->AllMonsterAmount;
    seen.killed = monsters->KillMonsterAmount;
  }
  seen.stageLoadCheck = store.GetData("StageLoadCheck").str();
  seen.resultData = store.GetData("InGameResultData").str();
  seen.starClear = store.GetData("StageStarClearData_Chapter1_Stage1").str();
  seen.gold = store.GetData("Item_ETC_Gold").str();
}

using testsupport::StageLines;

std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

// The items of one drop or reward line ("Item_ETC_Gold x14, Item_ETC_Diamond x2"), added up.
void AddItems(std::map<std::string, double>& into, const std::string& list) {
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    const size_t x = item.rfind(" x");
    if (x == std::string::npos) continue;
    const size_t start = item.find_first_not_of(' ');
    into[item.substr(start, x - start)] += std::stod(item.substr(x + 2));
  }
}

// How many requests of a protocol the local server carried out, from its request log.
int Carried(const fs::path& data, int protocol) {
  sqlite3* db = nullptr;
  const std::string file = (data / "server" / "halvane-server.sqlite3").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_stmt* query = nullptr;
  int count = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM applied_requests WHERE protocol = ?1", -1, &query,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_int(query, 1, protocol);
    if (sqlite3_step(query) == SQLITE_ROW) count = sqlite3_column_int(query, 0);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return count;
}

// One number the local server's store answers (-1 when it cannot be read); `write` opens it for
// writing, for a statement that changes it.
int64_t Sql(const fs::path& data, const std::string& statement, bool write = false) {
  sqlite3* db = nullptr;
  const std::string file = (data / "server" / "halvane-server.sqlite3").string();
  if (sqlite3_open_v2(file.c_str(), &db, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_stmt* query = nullptr;
  int64_t value = -1;
  if (sqlite3_prepare_v2(db, statement.c_str(), -1, &query, nullptr) == SQLITE_OK) {
    const int step = sqlite3_step(query);
    if (step == SQLITE_ROW) value = sqlite3_column_int64(query, 0);
    if (step == SQLITE_DONE) value = sqlite3_changes(db);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return value;
}

// The kill lines of stage 1-1: its first floor's five, then its second floor's six, the count
// starting again on the new floor.
std::vector<std::string> TwoFloorsOfKills() {
  return {"1", "2", "3", "4", "5", "0", "1", "2", "3", "4", "5", "6"};
}

// Runs the program on its own, as a player would; its output lands in `out`. Without a key, the
// run takes the lobby's road (`--lobby-start`).
int RunProgram(const fs::path& data, const fs::path& out, const std::string& key, int seed = 7) {
  const std::string command =
      std::string(HALVANE_PROGRAM) + " --data-dir " + data.string() + " --seed " + std::to_string(seed) +
      (key.empty() ? " --lobby-start" : " --test-stage " + key) + " > " + out.string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program in this process; its stage lines land in `lines`. Without a key, the run takes
// the lobby's road from its start button (`--lobby-start`).
Seen PlayStage(const fs::path& data, const fs::path& lines, const std::string& key,
               const app::ProgramHooks& extra = {}) {
  Seen seen;
  const std::string dataDir = data.string();
  std::vector<std::string> args = {"halvane", "--data-dir", dataDir, "--seed", "7"};
  if (key.empty()) {
    args.push_back("--lobby-start");
  } else {
    args.insert(args.end(), {"--test-stage", key});
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::FILE* out = std::fopen(lines.string().c_str(), "w");
  if (!out) return seen;
  app::ProgramHooks hooks = extra;
  hooks.stageOut = out;
  hooks.afterStage = [&](int code) {
    seen.exit = code;
    LookAround(seen);
    if (extra.afterStage) extra.afterStage(code);
  };
  const int code =
      app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  std::fclose(out);
  if (seen.exit < 0) seen.exit = code;
  return seen;
}

// Frames after the run, on a hand-moved clock that goes on from the device's: a request out holds
// the world until its answer is in, as the run's own frames do. True once `done` holds.
bool FramesUntil(const std::function<bool()>& done, int frames = 900) {
  engine::Engine& engine = engine::Engine::Get();
  const double monotonic = engine::Clock().MonotonicSeconds();
  engine::ManualClock clock(engine::Clock().UtcNow() -
                            base::TimeSpan(std::llround(monotonic * base::TimeSpan::TicksPerSecond)));
  clock.AdvanceSeconds(monotonic);
  engine::ScopedClock scoped(clock);
  Core* hub = Core::Instance();
  const auto* client = hub ? dynamic_cast<const SignalRManager*>(hub->signalRManager.Get()) : nullptr;
  const std::shared_ptr<engine::MainThreadQueue> queue = engine.Dispatcher();
  for (int frame = 0; frame < frames && !done(); ++frame) {
    for (int waited = 0; waited < 5000 && client && client->CallsInFlight(); ++waited) {
      queue->WaitForWork(std::chrono::milliseconds(1));
      queue->Drain();
    }
    clock.AdvanceSeconds(1.0 / 30);
    engine.Tick();
  }
  return done();
}

class StageScenario : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The content of the source tree and the balance copies this build tree made from it.
    ::setenv("HALVANE_CONTENT_DIR", (testsupport::SourceDir() / "content").c_str(), 1);
    ::setenv("HALVANE_RESOURCES_DIR", HALVANE_BUILD_DIR "/content/resources", 1);
    ::setenv("HALVANE_CONFIG", (testsupport::SourceDir() / "config" / "halvane.conf").c_str(), 1);
  }
  testsupport::TempDir temp_;
};

TEST_F(StageScenario, Chapter1Stage1IsPlayedFromTheSavedTeamToItsWinAndWonAgainAsARepeat) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "stage.txt";
  const Seen seen = PlayStage(data, linesFile, "Chapter1_Stage1");
  const std::string text = ReadAll(linesFile);
  const std::vector<std::string> lines = StageLines(text);
  EXPECT_EQ(0, seen.exit) << text;
  // The party is the saved team.
  std::vector<int32_t> team;
  for (int32_t index : seen.savedTeam)
    if (index >= 0) team.push_back(index);
  ASSERT_FALSE(team.empty()) << text;
  EXPECT_EQ(team, seen.partyTeam) << text;
  // Two floors of the default room: the first's spawners bring three and two monsters, the
  // second's three and two and a chest; hits lower their HP and every death counts, each floor's
  // count starting again.
  EXPECT_EQ(6, seen.spawned) << text;
  EXPECT_EQ(seen.spawned, seen.killed) << text;
  EXPECT_FALSE(WithPrefix(lines, "Hit: ").empty()) << text;
  EXPECT_EQ(WithPrefix(lines, "Kills: "), TwoFloorsOfKills()) << text;
  // The monsters fight back: their hits reach the hero, who still stands at the end.
  EXPECT_FALSE(WithPrefix(lines, "Hurt: ").empty()) << text;
  EXPECT_EQ(WithPrefix(lines, "Party: ").size(), team.size()) << text;
  for (const std::string& hero : WithPrefix(lines, "Party: "))
    EXPECT_GT(std::stod(hero.substr(hero.find(" HP ") + 4)), 0) << hero;
  // Play, the clear, the Win, in that order.
  std::vector<std::string> states;
  for (const std::string& state : WithPrefix(lines, "State: "))
    states.push_back(state.substr(0, state.find(' ')));
  EXPECT_EQ(states, (std::vector<std::string>{"Progress", "Clear", "Load", "Progress", "Clear"})) << text;
  EXPECT_EQ(WithPrefix(lines, "Win: "), (std::vector<std::string>{"Chapter1_Stage1"})) << text;
  EXPECT_EQ(WithPrefix(lines, "Report: "), (std::vector<std::string>{"first clear"})) << text;
  // One entry and one report reached the server.
  EXPECT_EQ(1, Carried(data, 1100));
  EXPECT_EQ(1, Carried(data, 1101));
  // The result holds the kills and the items of the killed spawners' lists.
  const nlohmann::json result = nlohmann::json::parse(seen.resultData, nullptr, false);
  ASSERT_TRUE(result.is_object()) << seen.resultData;
  EXPECT_EQ(5 + seen.killed, result.value("killCount", -1));
  // The damage the controlled hero dealt, hit by hit as the run printed it, is the stored one;
  // the hits the party took are there too.
  double printed = 0;
  for (const std::string& hits : WithPrefix(lines, "Damage: +")) printed += std::stod(hits);
  EXPECT_GT(printed, 0) << text;
  EXPECT_NEAR(printed, result.value("damage", -1.0), 1e-9 * printed) << seen.resultData;
  EXPECT_GT(result.value("damageReceived", -1.0), 0) << seen.resultData;
  std::map<std::string, double> dropped;
  for (const std::string& list : WithPrefix(lines, "Drop list ")) {
    const size_t colon = list.find(": ");
    const std::string id = list.substr(0, colon);
    const std::vector<std::string> taken = WithPrefix(lines, "Drops taken: ");
    if (std::find(taken.begin(), taken.end(), id) != taken.end()) AddItems(dropped, list.substr(colon + 2));
  }
  EXPECT_FALSE(WithPrefix(lines, "Drops taken: ").empty()) << text;
  std::map<std::string, double> kept;
  const nlohmann::json items = result.value("totalItemTemp", nlohmann::json::object());
  for (const auto& [key, count] : items.items()) kept[key] = count.get<double>();
  EXPECT_EQ(dropped, kept) << seen.resultData;
  // The report's gold is the account's (a new account starts without), the stars are kept and
  // the load check was written by this run.
  std::map<std::string, double> rewards;
  for (const std::string& list : WithPrefix(lines, "Rewards: ")) AddItems(rewards, list);
  EXPECT_GT(rewards["Item_ETC_Gold"], 0) << text;
  EXPECT_EQ(std::to_string(static_cast<int>(rewards["Item_ETC_Gold"])), seen.gold) << text;
  EXPECT_FALSE(seen.starClear.empty());
  EXPECT_FALSE(seen.stageLoadCheck.empty());
  // Every link of the chain is the running game's own.
  std::string list;
  for (const std::string& link : seen.missingLinks) list += link + "; ";
  EXPECT_TRUE(seen.missingLinks.empty()) << list;

  // The same seed on a fresh data folder, as its own process, prints the same stage line for
  // line: the entry, drop lists, every hit, kill and state at its second, the report, rewards
  // and the stored keys, the played time included.
  const fs::path again = temp_.path() / "again";
  const fs::path againOut = temp_.path() / "again.txt";
  const std::string command = std::string(HALVANE_PROGRAM) + " --data-dir " + again.string() +
                              " --seed 7 --test-stage Chapter1_Stage1 > " + againOut.string() +
                              " 2>/dev/null";
  EXPECT_EQ(0, std::system(command.c_str()));
  EXPECT_EQ(lines, StageLines(ReadAll(againOut)));

  // Once more on the first run's folder: the stage is won again, as a repeat clear.
  const fs::path repeatOut = temp_.path() / "repeat.txt";
  const std::string repeat = std::string(HALVANE_PROGRAM) + " --data-dir " + data.string() +
                             " --seed 7 --test-stage Chapter1_Stage1 > " + repeatOut.string() +
                             " 2>/dev/null";
  EXPECT_EQ(0, std::system(repeat.c_str()));
  const std::vector<std::string> repeated = StageLines(ReadAll(repeatOut));
  EXPECT_EQ(WithPrefix(repeated, "Report: "), (std::vector<std::string>{"repeat clear"}));
  EXPECT_EQ(2, Carried(data, 1100));
  EXPECT_EQ(2, Carried(data, 1101));
}

// The lines of a lobby-start run from its first screen on, without the log's.
std::vector<std::string> RoadLines(const std::string& text) {
  std::vector<std::string> out;
  bool started = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    started = started || line.rfind("Screen: ", 0) == 0;
    if (started && line.rfind("E ", 0) != 0 && line.rfind("W ", 0) != 0 && line.rfind("I ", 0) != 0)
      out.push_back(line);
  }
  return out;
}

MainMenu_UI_ChapterItem* ChapterPage(int32_t chapter) {
  MainMenu* lobby = MainMenu::Instance();
  MainMenu_UI_Chapter* carousel = lobby ? lobby->ui_Chapter.Get() : nullptr;
  if (!carousel) return nullptr;
  const auto page = carousel->chapterItems.find(chapter);
  return page == carousel->chapterItems.end() ? nullptr : page->second.Get();
}

MainMenu_UI_Chapter_StageButton* StageNode(MainMenu_UI_ChapterItem* page, const std::string& key) {
  engine::Transform* found = page && page->Content ? page->Content->Find(key) : nullptr;
  return found ? found->gameObject()->GetComponent<MainMenu_UI_Chapter_StageButton>() : nullptr;
}

// A new player's road: the lobby's start button, the stage card, the line-up, the fight with its
// HUD, the result and Accept back to the lobby, all by taps on the running screens.
TEST_F(StageScenario, ANewPlayerGoesFromTheLobbysStartThroughStageOneToTheResultAndBack) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "road.txt";
  const auto active = [](const engine::Component* component) {
    return component && component->gameObject() && component->gameObject()->activeInHierarchy();
  };
  std::vector<std::string> labels;
  bool markerOnFirst = false, looked = false, lobbyOff = false, hudOn = false, timerSet = false;
  std::vector<int32_t> teamInBar, savedTeam;
  float timerSeconds = -1;
  int32_t rowLimit = -2;
  // (Checked in play: back in the lobby the switched-off world's own parts leave their slots.)
  std::vector<std::string> slotsDuringPlay, linksDuringPlay;
  int32_t notices = 0, lastRing = -1;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine&) {
    MainMenu_UI_ChapterItem* page = ChapterPage(1);
    MainMenu_UI_Chapter_StageButton* first = StageNode(page, "Chapter1_Stage1");
    markerOnFirst = first && first->Effect && first->Effect->activeSelf();
    if (MainMenu* lobby = MainMenu::Instance())
      lobby->onStep = [&](int32_t, std::string_view label) { labels.emplace_back(label); };
  };
  hooks.onStageFrame = [&](double) {
    OutGame* hud = OutGame::Instance();
    if (!looked) {
      looked = true;
      MainMenu* lobby = MainMenu::Instance();
      lobbyOff = lobby && !active(lobby);
      hudOn = active(hud) && active(InGame::Instance());
      if (lobby) lobby->onStep = nullptr;
      slotsDuringPlay = ScreenSlotsOnTheRoad();
      Seen during;
      LookAround(during);
      linksDuringPlay = during.missingLinks;
      savedTeam = Core::Instance()->userSecureDataManager->GetCurrentHeroTeam();
      if (hud && hud->ui_HeroInfoView)
        for (size_t i = 0; i < savedTeam.size(); ++i) {
          Item_HeroInfoView* item = hud->ui_HeroInfoView->Slot(static_cast<int32_t>(i));
          auto* hero =
              item && item->gameObject()->activeSelf() ? dynamic_cast<Player*>(item->owner.Get()) : nullptr;
          teamInBar.push_back(hero ? hero->HeroDataIndex : -1);
        }
      UI_Top_StageInfo* info = hud && hud->Top() ? hud->Top()->uI_Top_StageInfo.Get() : nullptr;
      timerSet = info && info->HasStageTimer;
      timerSeconds = info ? info->maxSecond : -1;
      if (const std::shared_ptr<StageDataSet> stage = InGame::stageData();
          stage && stage->playLimitTime && !stage->playLimitTime->empty())
        rowLimit = stage->playLimitTime->front();
    }
    UI_LeftArea* area = hud ? hud->LeftArea() : nullptr;
    UI_LeftNoticeList* drops = area ? area->ui_DropNoticeList.Get() : nullptr;
    if (drops && drops->ItemNoticeIndex != lastRing && drops->ItemNoticeIndex >= 0) {
      lastRing = drops->ItemNoticeIndex;
      ++notices;
    }
  };
  bool lobbyBack = false, rootsOff = false, flew = false, consumed = false, landed = false, markerLeft = true,
       markerOnSecond = false;
  std::string goldShown, goldStored, maxCleared;
  int32_t firstNodeStars = -1;
  hooks.afterStage = [&](int) {
    MainMenu* lobby = MainMenu::Instance();
    UserSecureDataManager* store = Core::Instance()->userSecureDataManager.Get();
    lobbyBack = active(lobby);
    rootsOff = !active(InGame::Instance()) && !active(OutGame::Instance());
    if (lobby && lobby->ui_Top && lobby->ui_Top->Text_Gold) goldShown = lobby->ui_Top->Text_Gold->text();
    goldStored = store->GetData("Item_ETC_Gold").str();
    maxCleared = store->GetData("MaxClearedStage").str();
    MainMenu_UI_ChapterItem* page = ChapterPage(1);
    if (MainMenu_UI_Chapter_StageButton* first = StageNode(page, "Chapter1_Stage1")) {
      firstNodeStars = 0;
      for (const auto& star : first->Stars) firstNodeStars += star && star->activeSelf() ? 1 : 0;
      markerLeft = first->Effect && first->Effect->activeSelf();
    }
    const MainMenu_UI_Chapter_StageButton* second = StageNode(page, "Chapter1_Stage2");
    markerOnSecond = second && second->Effect && second->Effect->activeSelf();
    // The won stars fly from node 1 once: the marker that starts the flight is used up.
    flew = page && ((page->ClearAniStar && page->ClearAniStar->activeSelf()) ||
                    (page->EndingPos && page->EndingPos->activeSelf()));
    consumed = !store->GetNewStageStarClearData("Chapter1_Stage1");
    landed = page && FramesUntil([&] { return page->EndingPos && page->EndingPos->activeSelf(); });
  };
  const Seen seen = PlayStage(data, linesFile, "", hooks);
  const std::string text = ReadAll(linesFile);
  const std::vector<std::string> lines = RoadLines(text);
  EXPECT_EQ(0, seen.exit) << text;
  EXPECT_TRUE(markerOnFirst);
  // One line per screen, in the road's order.
  EXPECT_EQ(WithPrefix(lines, "Screen: "),
            (std::vector<std::string>{
                "MainMenu (marker on Chapter1_Stage1)", "UI_PopUp_StageStart (Chapter1_Stage1)",
                "UI_PopUp_StageStartPrepare (Chapter1_Stage1)", "OutGame (the HUD; the lobby off)",
                "UI_PopUp_GameResult (win ribbon, \"Chapter 1 - Stage 1\", 3 reward cells)",
                "MainMenu (back; marker on Chapter1_Stage2)"}))
      << text;
  EXPECT_EQ(1, Carried(data, 1100));
  EXPECT_EQ(1, Carried(data, 1101));
  // The first entry's sixteen loading steps, then the HUD over the stage with the saved team in
  // the party bar and the stage row's play limit in the timer.
  EXPECT_EQ(16u, labels.size()) << text;
  ASSERT_TRUE(looked) << text;
  EXPECT_TRUE(lobbyOff);
  EXPECT_TRUE(hudOn);
  EXPECT_EQ(savedTeam, teamInBar);
  EXPECT_TRUE(timerSet);
  EXPECT_GT(rowLimit, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(rowLimit), timerSeconds);
  // Every monster of both floors dies, and each drop taken that carries items adds its notice.
  EXPECT_EQ(WithPrefix(lines, "Kills: "), TwoFloorsOfKills()) << text;
  int32_t carrying = 0;
  for (const std::string& id : WithPrefix(lines, "Drops taken: "))
    for (const std::string& list : WithPrefix(lines, "Drop list " + id + ": "))
      carrying += list != "nothing" ? 1 : 0;
  EXPECT_GT(carrying, 0) << text;
  EXPECT_EQ(carrying, notices) << text;
  EXPECT_EQ(WithPrefix(lines, "Win: "), (std::vector<std::string>{"Chapter1_Stage1"})) << text;
  // The result's cells are the report's rewards, one a key.
  std::map<std::string, double> rewards;
  for (const std::string& list : WithPrefix(lines, "Rewards: ")) AddItems(rewards, list);
  EXPECT_EQ(3u, rewards.size()) << text;
  // Back in the lobby: both roots off, the stored gold on the top bar, node 1's stars, the marker
  // moved on, the flight played once.
  EXPECT_TRUE(lobbyBack);
  EXPECT_TRUE(rootsOff);
  EXPECT_EQ(goldStored, goldShown);
  EXPECT_EQ(std::to_string(static_cast<int>(rewards["Item_ETC_Gold"])), goldStored);
  EXPECT_EQ(3, firstNodeStars);
  EXPECT_FALSE(markerLeft);
  EXPECT_TRUE(markerOnSecond);
  EXPECT_TRUE(flew);
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(landed);
  EXPECT_EQ("1", maxCleared);
  // No link or screen slot of the road is unset, neutral or a stand-in while the stage is played.
  std::string list;
  for (const std::string& slot : slotsDuringPlay) list += slot + "; ";
  for (const std::string& link : linksDuringPlay) list += link + "; ";
  EXPECT_TRUE(slotsDuringPlay.empty() && linksDuringPlay.empty()) << list;

  // As its own process on a fresh folder, the same seed prints the same road line for line; a
  // second run on that folder quick-starts the marked stage 2.
  const auto run = [&](const fs::path& folder, const fs::path& out) {
    const std::string command = std::string(HALVANE_PROGRAM) + " --data-dir " + folder.string() +
                                " --seed 7 --lobby-start > " + out.string() + " 2>/dev/null";
    return std::system(command.c_str());
  };
  const fs::path again = temp_.path() / "again";
  EXPECT_EQ(0, run(again, temp_.path() / "again.txt"));
  // The stored result's played times among them: the server runs on the run's clock too.
  EXPECT_EQ(lines, RoadLines(ReadAll(temp_.path() / "again.txt")));
  EXPECT_EQ(0, run(again, temp_.path() / "next.txt"));
  const std::vector<std::string> next = RoadLines(ReadAll(temp_.path() / "next.txt"));
  EXPECT_EQ(WithPrefix(next, "Win: "), (std::vector<std::string>{"Chapter1_Stage2"}))
      << ReadAll(temp_.path() / "next.txt");
  EXPECT_EQ(WithPrefix(next, "Screen: ").back(), "MainMenu (back; marker on Chapter1_Stage3)");
}

// The run goes into the stage through the lobby's own road, as a player's first start does: the
// sixteen named steps of the first entry (the run state reset among them), and once play runs the
// lobby and its loading canvas are off, the in-game and HUD roots on and the lobby initialised.
TEST_F(StageScenario, TheRunEntersTheStageThroughTheLobbysFirstEntry) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "stage.txt";
  std::vector<std::string> labels;
  bool looked = false, lobbyOff = false, canvasOff = false, rootsOn = false, initialized = false;
  const auto active = [](const engine::Component* component) {
    return component && component->gameObject() && component->gameObject()->activeInHierarchy();
  };
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine&) {
    if (MainMenu* lobby = MainMenu::Instance())
      lobby->onStep = [&](int32_t, std::string_view label) { labels.emplace_back(label); };
  };
  hooks.onStageFrame = [&](double) {
    if (looked) return;
    looked = true;
    MainMenu* lobby = MainMenu::Instance();
    if (!lobby) return;
    lobbyOff = !active(lobby);
    canvasOff = lobby->canvasTr && !lobby->canvasTr->gameObject()->activeSelf();
    rootsOn = active(InGame::Instance()) && active(OutGame::Instance());
    initialized = lobby->isInitialized();
    lobby->onStep = nullptr;
  };
  const Seen seen = PlayStage(data, linesFile, "Chapter1_Stage1", hooks);
  const std::string text = ReadAll(linesFile);
  EXPECT_EQ(0, seen.exit) << text;
  ASSERT_EQ(16u, labels.size()) << text;
  EXPECT_EQ("인게임 통합 로딩 1", labels[0]);
  EXPECT_EQ("초기화 설정", labels[1]);
  EXPECT_EQ("InGame ManagedStart / InitBase 호출", labels[8]);
  EXPECT_EQ(0u, labels[15].rfind("MainMenu / End / ", 0)) << labels[15];
  EXPECT_TRUE(looked);
  EXPECT_TRUE(lobbyOff);
  EXPECT_TRUE(canvasOff);
  EXPECT_TRUE(rootsOn);
  EXPECT_TRUE(initialized);
}

// The HUD is up through the run: its party bar shows the saved team's portraits, a monster's hit
// lowers the controlled hero's bar, and the camera-mode hook spawns the spectator camera bounded
// by the current room and despawns it again.
TEST_F(StageScenario, TheHudShowsTheSavedTeamItsHitsAndTheSpectatorCamera) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "stage.txt";
  std::vector<std::string> expectedPortraits, shownPortraits;
  float lowestBar = 1;
  bool bound = false, spawned = false, despawned = false;
  SpectateCamera::Boundaries bounds, expected;
  // The spectator camera, switched on and off again in one frame of play, over the room of then.
  const auto spectate = [&] {
    InGame* game = InGame::Instance();
    auto* party = game ? dynamic_cast<PlayerManager*>(game->playerManager.Get()) : nullptr;
    StageMap* room = StageManager::CurrentMap();
    if (!party || !room) return;
    game->Test_ChangeCameraMode();
    engine::Camera2DController* camera = party->spectateCamera.Get();
    if (auto* view = camera ? camera->gameObject()->GetComponent<SpectateCamera>() : nullptr) {
      spawned = camera->gameObject()->activeInHierarchy();
      bounds = {camera->topBoundary, camera->bottomBoundary, camera->leftBoundary, camera->rightBoundary};
      expected = SpectateCamera::BoundsFor(room->FinalOffset, room->Width(), room->Height(), view->size);
    }
    game->Test_ChangeCameraMode();
    despawned = !party->spectateCamera && camera && !camera->gameObject()->activeSelf();
  };
  // The portraits as the last frame of play shows them (the queued loads land on later frames).
  const auto portraits = [&] {
    expectedPortraits.clear();
    shownPortraits.clear();
    OutGame* hud = OutGame::Instance();
    Core* core = Core::Instance();
    if (!hud || !hud->ui_HeroInfoView || !core) return;
    UI_HeroInfoView& bar = *hud->ui_HeroInfoView;
    const std::vector<int32_t> team = core->userSecureDataManager->GetCurrentHeroTeam();
    for (size_t i = 0; i < team.size() && i < bar.HeroViewItems.size(); ++i) {
      if (team[i] < 0) continue;
      const auto& hero = core->_HeroesDataSet->UserData.at(team[i]);
      const auto& costume = core->mspManager->Rows<MSP_Costume>().at(hero->Key.str());
      expectedPortraits.push_back(costume->Illust_Ingame_Icon.str());
      Item_HeroInfoView* item = bar.Slot(static_cast<int32_t>(i));
      shownPortraits.push_back(item && item->gameObject()->activeSelf() ? item->Img_Hero->sprite()
                                                                        : "hidden");
    }
  };
  app::ProgramHooks hooks;
  hooks.onStageFrame = [&](double) {
    portraits();
    OutGame* hud = OutGame::Instance();
    Player* hero = dynamic_cast<Player*>(InGame::player());
    if (!hud || !hud->ui_HeroInfoView || !hero) return;
    if (Item_HeroInfoView* item = hud->ui_HeroInfoView->Slot(hero->actorIndex);
        item && item->owner.Get() == hero) {
      bound = true;
      lowestBar = std::min(lowestBar, item->Slider_HeroHP->value());
      if (lowestBar < 1 && !spawned) spectate();
    }
  };
  const Seen seen = PlayStage(data, linesFile, "Chapter1_Stage1", hooks);
  const std::string text = ReadAll(linesFile);
  EXPECT_EQ(0, seen.exit) << text;
  ASSERT_FALSE(expectedPortraits.empty()) << text;
  EXPECT_EQ(shownPortraits, expectedPortraits);
  EXPECT_TRUE(bound);
  EXPECT_LT(lowestBar, 1) << text;
  EXPECT_TRUE(spawned);
  EXPECT_FLOAT_EQ(bounds.top, expected.top);
  EXPECT_FLOAT_EQ(bounds.bottom, expected.bottom);
  EXPECT_FLOAT_EQ(bounds.left, expected.left);
  EXPECT_FLOAT_EQ(bounds.right, expected.right);
  EXPECT_GT(bounds.top, bounds.bottom);
  EXPECT_TRUE(despawned);
}

// A start buff the stored start record of a Normal stage names (the buff booster on, its skill
// listed) is cast on the controlled hero when the stage has loaded: it is on once play starts,
// for its own time, and the run still wins.
TEST_F(StageScenario, AStoredStartBuffIsOnTheControlledHeroOncePlayStarts) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "stage.txt";
  static constexpr const char* kBuff = "Hero_Skill_StartBuff_Might";
  app::ProgramHooks hooks;
  hooks.afterBoot = [] {
    NormalStageStartData start;
    start.isBoosterOn = {false, false, true};
    start.BoosterBuffInfo = {SaveJson::Json(), SaveJson::Json(), SaveJson::Json(),
                             SaveJson::Json::array({kBuff})};
    Core::Instance()->userSecureDataManager->SetCurrentNormalStageStartInfo(start);
  };
  bool checked = false;
  bool onHero = false, raised = false;
  float duration = 0, left = 0;
  hooks.onStageFrame = [&](double) {
    InGame* game = InGame::Instance();
    auto* owner = game ? dynamic_cast<StageManager*>(game->stageManager.Get()) : nullptr;
    AIActor* hero = InGame::player();
    if (checked || !owner || !hero || game->IsTransiting() ||
        owner->StageProgressCondition != GameDefine::StageProgressCondition::Progress)
      return;
    checked = true;
    onHero = hero->IsActivatingDuration(kBuff);
    raised = hero->CheckHasBuffStatus("Status_Type_ATK_Base_Rate");
    for (const auto& item : hero->durationDatas)
      if (item && item->key == kBuff && !item->EndLess) {
        duration = item->duration;
        left = static_cast<float>((item->endTime - GameUtils::GetGameTime()).TotalSeconds());
      }
  };
  const Seen seen = PlayStage(data, linesFile, "Chapter1_Stage1", hooks);
  const std::string text = ReadAll(linesFile);
  EXPECT_EQ(0, seen.exit) << text;
  ASSERT_TRUE(checked) << text;
  EXPECT_TRUE(onHero) << text;
  EXPECT_TRUE(raised) << text;
  EXPECT_FLOAT_EQ(60, duration);
  EXPECT_GT(left, 50);
  EXPECT_LE(left, 60);
}

// The now of the machine, in ticks, for the server's stamps.
int64_t NowTicks() { return engine::SystemClock().UtcNow().Ticks(); }

TEST_F(StageScenario, EnergySpentStaysSpentAndTheEntryCarriesTodaysTime) {
  const fs::path data = temp_.path() / "data";
  const fs::path out = temp_.path() / "out.txt";
  ASSERT_EQ(0, RunProgram(data, out, "Chapter1_Stage1")) << ReadAll(out);
  EXPECT_EQ(WithPrefix(StageLines(ReadAll(out)), "Entry: admitted, energy 55").size(), 1u) << ReadAll(out);
  const int64_t opened = Sql(data, "SELECT opened_ticks FROM stage_entries ORDER BY entry_id DESC LIMIT 1");
  EXPECT_LT(std::llabs(opened - NowTicks()), int64_t{600} * 10'000'000) << opened;
  ASSERT_EQ(0, RunProgram(data, out, "Chapter1_Stage1")) << ReadAll(out);
  EXPECT_EQ(WithPrefix(StageLines(ReadAll(out)), "Entry: admitted, energy 50").size(), 1u) << ReadAll(out);
  // A bar short of the stage's cost: the entry is refused, says why and costs nothing.
  ASSERT_EQ(1, Sql(data, "UPDATE player_data SET value = '4' WHERE key = 'Item_ETC_Energy'", true));
  EXPECT_EQ(1, RunProgram(data, out, "Chapter1_Stage1"));
  const std::vector<std::string> lines = StageLines(ReadAll(out));
  EXPECT_EQ(WithPrefix(lines, "Entry: refused (energy 4 is short of the stage's cost)").size(), 1u)
      << ReadAll(out);
  EXPECT_TRUE(WithPrefix(lines, "Win: ").empty());
  EXPECT_EQ(2, Sql(data, "SELECT count(*) FROM stage_entries"));
  // The lobby's road is refused for the same reason (its line-up asks no server for an entry the
  // energy cannot pay), not for a connection it did not lose.
  EXPECT_EQ(1, RunProgram(data, out, ""));
  const std::vector<std::string> road = StageLines(ReadAll(out));
  EXPECT_EQ(WithPrefix(road, "Entry: refused (energy 4 is short of the stage's cost)").size(), 1u)
      << ReadAll(out);
  EXPECT_TRUE(WithPrefix(road, "Connection: lost").empty()) << ReadAll(out);
  EXPECT_EQ(2, Sql(data, "SELECT count(*) FROM stage_entries"));
}

// The bottom bar, the notices and the pause on the HUD of a real run: the controlled hero's skill
// icon charges and shines once ready, every drop taken adds its notice line, and the top bar's
// pause button opens "UI_Pause", under which the stage stands still until its resume button; the
// run still goes on to its win.
TEST_F(StageScenario, TheSkillIconChargesTheNoticesFollowTheDropsAndThePauseHoldsTheStage) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "stage.txt";
  bool charged = false, shone = false;
  int32_t noticesShown = 0, lastRing = -1;
  bool pausedOnce = false, pauseOpen = false, resumed = false, heldStill = true;
  int32_t pausedFrames = 0;
  float scaleWhilePaused = -1, scaleAfter = -1;
  base::Vector3 heroAtPause;
  app::ProgramHooks hooks;
  hooks.onStageFrame = [&](double seconds) {
    OutGame* hud = OutGame::Instance();
    Core* core = Core::Instance();
    auto* hero = dynamic_cast<Player*>(InGame::player());
    if (!hud || !core || !hero) return;
    auto* bar = dynamic_cast<UI_SkillAndPotion*>(hud->SkillAndPotion());
    Item_SkillIcon* icon = bar ? bar->IconAt(hero->actorIndex) : nullptr;
    // The pause: opened from the top bar once, held for a second of frames, then resumed.
    if (pauseOpen) {
      ++pausedFrames;
      if (InGame::player() != hero || engine::Time::timeScale() != 0) heldStill = false;
      const base::Vector3 at = hero->transform()->position();
      if (at.x != heroAtPause.x || at.y != heroAtPause.y) heldStill = false;
      if (pausedFrames < 64) return;
      engine::GameObject* open = core->uiPopUpManager->GetOpen(UI_Pause::Name);
      if (auto* pause = open ? open->GetComponent<UI_Pause>() : nullptr) pause->ButtonClicked();
      pauseOpen = false;
      resumed = !core->uiPopUpManager->CheckIsView(UI_Pause::Name);
      scaleAfter = engine::Time::timeScale();
      return;
    }
    if (!pausedOnce && seconds >= 3 && hud->Top()) {
      pausedOnce = true;
      hud->Top()->OnPauseButtonClicked();
      pauseOpen = core->uiPopUpManager->CheckIsView(UI_Pause::Name);
      scaleWhilePaused = engine::Time::timeScale();
      heroAtPause = hero->transform()->position();
      return;
    }
    if (icon && icon->Image_Cooldown && icon->Image_Cooldown->gameObject()->activeSelf() &&
        icon->Image_Cooldown->fillAmount() < 1 && icon->Image_Cooldown->fillAmount() > 0)
      charged = true;
    if (icon && charged && icon->disposable.IsDisposed() && !icon->Image_Cooldown->gameObject()->activeSelf())
      shone = true;
    // The notices: a new ring position each time a drop is taken.
    UI_LeftArea* area = hud->LeftArea();
    UI_LeftNoticeList* drops = area ? area->ui_DropNoticeList.Get() : nullptr;
    if (drops && drops->ItemNoticeIndex != lastRing && drops->ItemNoticeIndex >= 0) {
      lastRing = drops->ItemNoticeIndex;
      if (!drops->currnetItemDropNotices.empty()) ++noticesShown;
    }
  };
  const Seen seen = PlayStage(data, linesFile, "Chapter1_Stage1", hooks);
  const std::string text = ReadAll(linesFile);
  EXPECT_EQ(0, seen.exit) << text;
  EXPECT_TRUE(charged);
  EXPECT_TRUE(shone);
  EXPECT_GT(noticesShown, 0) << text;
  ASSERT_TRUE(pausedOnce);
  EXPECT_EQ(scaleWhilePaused, 0);
  EXPECT_GE(pausedFrames, 64);
  EXPECT_TRUE(heldStill);
  EXPECT_TRUE(resumed);
  EXPECT_LT(0.0f, scaleAfter);
}

// A tap on the ready icon casts the controlled hero's skill: the running result counts the use,
// the first-use guide is done, the icon charges again, and the hero fights on to the stage's win.
TEST_F(StageScenario, ATapOnTheReadySkillIconCastsItAndTheRunningResultCountsIt) {
  const fs::path data = temp_.path() / "data";
  const fs::path linesFile = temp_.path() / "stage.txt";
  bool tapped = false, chargingAgain = false;
  std::string skillKey;
  int32_t usesBefore = -1, usesAfter = -1, firstUse = -1;
  const auto uses = [](const std::string& key) {
    const Data_InGameResult result = Core::Instance()->userSecureDataManager->GetGameResultData();
    const auto it = result.useHeroSkill.find(key);
    return it == result.useHeroSkill.end() ? 0 : static_cast<int32_t>(it->second);
  };
  app::ProgramHooks hooks;
  hooks.onStageFrame = [&](double) {
    OutGame* hud = OutGame::Instance();
    auto* hero = dynamic_cast<Player*>(InGame::player());
    auto* bar = hud ? dynamic_cast<UI_SkillAndPotion*>(hud->SkillAndPotion()) : nullptr;
    Item_SkillIcon* icon = bar && hero ? bar->IconAt(hero->actorIndex) : nullptr;
    if (!icon || !icon->GetSkillData()) return;
    if (tapped) {
      if (!icon->disposable.IsDisposed() && icon->Image_Cooldown->gameObject()->activeSelf())
        chargingAgain = true;
      return;
    }
    // Tapped on each ready frame until the hero can cast (not in a safe room, not mid-clip).
    if (!icon->disposable.IsDisposed() || icon->Image_Cooldown->gameObject()->activeSelf()) return;
    skillKey = icon->GetSkillData()->key;
    const int32_t before = uses(skillKey);
    bar->OnSkillButtonClicked_0(hero->actorIndex);
    const int32_t after = uses(skillKey);
    if (after == before) return;
    tapped = true;
    usesBefore = before;
    usesAfter = after;
    firstUse = Core::Instance()->userSecureDataManager->GetInGameTutorial("SkillFirstUseGuide");
  };
  const Seen seen = PlayStage(data, linesFile, "Chapter1_Stage1", hooks);
  const std::string text = ReadAll(linesFile);
  ASSERT_TRUE(tapped) << text;
  EXPECT_EQ(usesAfter, usesBefore + 1) << skillKey;
  EXPECT_EQ(firstUse, 1);
  EXPECT_TRUE(chargingAgain);
  // The cast hands the hero back to its fight: nothing it shows (the costume icon over the hero)
  // may hold the stage behind a popup, and the room is cleared well before the stage's limit.
  EXPECT_EQ(0, seen.exit) << text;
  EXPECT_EQ(WithPrefix(StageLines(text), "Win: ").size(), 1u) << text;
  EXPECT_TRUE(WithPrefix(StageLines(text), "Time out: ").empty()) << text;
}

TEST_F(StageScenario, AStageTheAccountHasNotOpenedIsRefusedAtEntry) {
  const fs::path data = temp_.path() / "data";
  const fs::path out = temp_.path() / "out.txt";
  EXPECT_EQ(1, RunProgram(data, out, "Chapter1_Stage2"));
  const std::vector<std::string> lines = StageLines(ReadAll(out));
  // The refusal says why: the server's reason comes with it.
  EXPECT_EQ(WithPrefix(lines, "Entry: refused (Fail: Chapter1_Stage2 is locked: Chapter1_Stage1 has no star)")
                .size(),
            1u)
      << ReadAll(out);
  EXPECT_TRUE(WithPrefix(lines, "Win: ").empty());
  EXPECT_EQ(0, Sql(data, "SELECT count(*) FROM stage_entries"));
  EXPECT_EQ("60", std::to_string(Sql(data, "SELECT value FROM player_data WHERE key = 'Item_ETC_Energy'")));
}

// The chapter's temple floor, a stage row past the stages the chapter lists, opens with the
// chapter: a new account enters it from the temple board's road.
TEST_F(StageScenario, ANewAccountEntersTheChaptersTempleFloor) {
  const fs::path data = temp_.path() / "data";
  const fs::path out = temp_.path() / "out.txt";
  RunProgram(data, out, "Chapter1_Stage8");
  const std::vector<std::string> lines = StageLines(ReadAll(out));
  EXPECT_EQ(WithPrefix(lines, "Entry: admitted, energy 55").size(), 1u) << ReadAll(out);
  EXPECT_EQ(WithPrefix(lines, "Temple result: ").size(), 1u) << ReadAll(out);
  EXPECT_EQ(1, Sql(data, "SELECT count(*) FROM stage_entries"));
}

// Two runs on one folder at once: the second entry closes the first, so at most one report is
// accepted, and a run whose report was refused does not claim a win.
TEST_F(StageScenario, ARunWhoseReportIsRefusedExitsWithoutAWin) {
  const fs::path data = temp_.path() / "data";
  const fs::path out = temp_.path() / "first.txt";
  ASSERT_EQ(0, RunProgram(data, out, "Chapter1_Stage1")) << ReadAll(out);  // the account exists
  const fs::path a = temp_.path() / "a.txt", b = temp_.path() / "b.txt";
  const fs::path aCode = temp_.path() / "a.code", bCode = temp_.path() / "b.code";
  const std::string run = std::string(HALVANE_PROGRAM) + " --data-dir " + data.string() +
                          " --seed 7 --test-stage Chapter1_Stage1";
  const std::string both = "(" + run + " > " + a.string() + " 2>/dev/null; echo $? > " + aCode.string() +
                           ") & (" + run + " > " + b.string() + " 2>/dev/null; echo $? > " + bCode.string() +
                           ") & wait";
  ASSERT_EQ(0, std::system(both.c_str()));
  for (const auto& [lines, code] : {std::pair{a, aCode}, std::pair{b, bCode}}) {
    const std::vector<std::string> printed = StageLines(ReadAll(lines));
    const int exit = std::stoi(ReadAll(code));
    const bool refused = !WithPrefix(printed, "Report: refused").empty();
    const bool won = !WithPrefix(printed, "Win: ").empty();
    if (refused) {
      EXPECT_NE(0, exit) << ReadAll(lines);
    }
    EXPECT_EQ(won, exit == 0) << ReadAll(lines);
    EXPECT_FALSE(won && refused) << ReadAll(lines);
  }
}

// The fail road in a child process of its own (the program keeps process-wide state): the party
// goes down, or the play limit runs out; the resurrection is declined, the loss is reported and
// accepted, and the run ends in a Lose with exit 1.
class StageLoss : public StageScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(StageLoss, EndsInALoseWithItsReportAccepted) {
  const bool timeOut = GetParam();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this body again: it takes the folder of the parent.
  const char* inherited = std::getenv("HALVANE_LOSS_DIR");
  const fs::path dir = inherited ? fs::path(inherited) : temp_.path();
  ::setenv("HALVANE_LOSS_DIR", dir.c_str(), 1);
  const fs::path data = dir / "data";
  const fs::path lines = dir / "stage.txt";
  EXPECT_EXIT(
      {
        app::ProgramHooks hooks;
        bool downed = false;
        if (timeOut) {
          hooks.stagePlayLimit = 2;
        } else {
          hooks.onStageFrame = [&downed](double seconds) {
            InGame* game = InGame::Instance();
            if (downed || seconds < 3 || !game || !InGame::player()) return;
            downed = true;
            game->Test_Dead();
          };
        }
        std::_Exit(PlayStage(data, lines, "Chapter1_Stage1", hooks).exit);
      },
      ::testing::ExitedWithCode(1), "");
  ::unsetenv("HALVANE_LOSS_DIR");
  const std::string text = ReadAll(lines);
  const std::vector<std::string> printed = StageLines(text);
  EXPECT_TRUE(WithPrefix(printed, "Win: ").empty()) << text;
  EXPECT_EQ(WithPrefix(printed, "Lose: "),
            (std::vector<std::string>{timeOut ? "Chapter1_Stage1 (time out)"
                                              : "Chapter1_Stage1 (the party is down)"}))
      << text;
  EXPECT_EQ(WithPrefix(printed, "Report: "), (std::vector<std::string>{"defeat accepted (Success)"})) << text;
  EXPECT_EQ(WithPrefix(printed, "Time out: ").size(), timeOut ? 1u : 0u) << text;
  EXPECT_EQ(1, Carried(data, 1101));
  // A loss grants nothing and keeps no stars.
  EXPECT_EQ(0,
            Sql(data, "SELECT count(*) FROM player_data WHERE key = 'StageStarClearData_Chapter1_Stage1'"));
}

INSTANTIATE_TEST_SUITE_P(PartyDownOrTimeOut, StageLoss, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TimeOut" : "PartyDown"; });

// The sample chapter's content check: every stage of chapter 1 on seeds 1 to 10, each on a copy
// of one account that has opened them all (a star on every stage before) with a full energy bar,
// so each run meets the content as a new team does. Each run ends in a Win or a Lose through the
// stage's own rules; the starting team always clears stage 1 and now and then the boss; the temple
// floor ends in its temple result, now and then a win. The report lists wins, losses, clear times and HP
// left.
TEST_F(StageScenario, EveryStageOfTheSampleChapterEndsInAWinOrALoseOnTenSeeds) {
  const fs::path account = temp_.path() / "account";
  const fs::path first = temp_.path() / "first.txt";
  ASSERT_EQ(0, RunProgram(account, first, "Chapter1_Stage1")) << ReadAll(first);
  for (int stage = 1; stage <= 7; ++stage)
    ASSERT_EQ(1, Sql(account,
                     "INSERT OR REPLACE INTO player_data (user_id, key, value) SELECT user_id, "
                     "'StageStarClearData_Chapter1_Stage" +
                         std::to_string(stage) + "', '[0]' FROM accounts",
                     true));
  ASSERT_EQ(1, Sql(account, "UPDATE player_data SET value = '60' WHERE key = 'Item_ETC_Energy'", true));

  struct Tally {
    int wins = 0, losses = 0;
    std::string times, hp;
  };
  std::map<std::string, Tally> tallies;
  // The build runs each stage's ten seeds as a ctest entry of its own (HALVANE_CHAPTER_STAGES), so
  // the check takes the time of its slowest stage instead of all six in a row.
  std::vector<std::string> stages = {"Chapter1_Stage1", "Chapter1_Stage2", "Chapter1_Stage3",
                                     "Chapter1_Stage4", "Chapter1_Stage5", "Chapter1_Stage8"};
  if (const char* only = std::getenv("HALVANE_CHAPTER_STAGES"); only && *only) {
    const std::string wanted = std::string(",") + only + ",";
    std::erase_if(stages,
                  [&](const std::string& key) { return wanted.find("," + key + ",") == std::string::npos; });
    ASSERT_FALSE(stages.empty()) << "HALVANE_CHAPTER_STAGES names no stage of the chapter: " << only;
  }
  for (const std::string& key : stages) {
    for (int seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(key + " seed " + std::to_string(seed));
      const fs::path data = temp_.path() / "run";
      fs::remove_all(data);
      fs::copy(account, data, fs::copy_options::recursive);
      const fs::path out = temp_.path() / "run.txt";
      const int exit = RunProgram(data, out, key, seed);
      const std::string text = ReadAll(out);
      const std::vector<std::string> lines = StageLines(text);
      const bool won = WithPrefix(lines, "Win: ") == std::vector<std::string>{key};
      const std::vector<std::string> lost = WithPrefix(lines, "Lose: " + key);
      EXPECT_NE(won, lost.size() == 1) << text;
      EXPECT_EQ(won ? 0 : 1, exit) << text;
      EXPECT_TRUE(WithPrefix(lines, "halvane: --test-stage: no result").empty()) << text;
      // However long the run, the connection holds: the server's pings come on real time.
      EXPECT_TRUE(WithPrefix(lines, "Connection: lost").empty()) << text;
      const bool temple = key == "Chapter1_Stage8";
      EXPECT_EQ(temple, !WithPrefix(lines, "Temple result: ").empty()) << text;
      // The temple's result records the board's try as cleared exactly when the floor was won.
      if (temple) {
        EXPECT_EQ(std::vector<std::string>{won ? "tried yes, cleared yes" : "tried yes, cleared no"},
                  WithPrefix(lines, "Temple record: "))
            << text;
      }
      EXPECT_EQ(temple, text.find(", a temple floor)") != std::string::npos) << text;
      Tally& tally = tallies[key];
      (won ? tally.wins : tally.losses) += 1;
      std::string end;
      for (const std::string& state : WithPrefix(lines, "State: "))
        if (state.rfind("Clear", 0) == 0 || state.rfind("Fail", 0) == 0) end = state;
      EXPECT_FALSE(end.empty()) << text;
      tally.times += " " + (end.empty() ? std::string("?") : end.substr(end.find(" at ") + 4));
      for (const std::string& hero : WithPrefix(lines, "Party: "))
        tally.hp += " " + hero.substr(hero.find(" HP ") + 4, hero.find(" of ") - hero.find(" HP ") - 4);
      if (WithPrefix(lines, "Party: ").empty()) tally.hp += " 0";
    }
  }
  for (const std::string& key : stages) {
    const Tally& tally = tallies[key];
    std::printf("%s: %d wins, %d losses; ended at%s; HP left%s\n", key.c_str(), tally.wins, tally.losses,
                tally.times.c_str(), tally.hp.c_str());
  }
  const auto played = [&](const char* key) {
    return std::find(stages.begin(), stages.end(), key) != stages.end();
  };
  if (played("Chapter1_Stage1")) {
    EXPECT_EQ(10, tallies["Chapter1_Stage1"].wins);
  }
  if (played("Chapter1_Stage5")) {
    EXPECT_GE(tallies["Chapter1_Stage5"].wins, 1);
  }
  // The temple floor's AI-driven party finds and fights the room's monsters by itself.
  if (played("Chapter1_Stage8")) {
    EXPECT_GE(tallies["Chapter1_Stage8"].wins, 1);
  }
}

}  // namespace
// After a won first clear the result screen leads on: Accept returns to the lobby (with the
// level-up popup when the report raised the level), Next returns and opens the next stage's card;
// either way the stars the server granted are kept.
struct ResultRoad {
  bool shown = false, nextOffered = false, levelRose = false, arrived = false, levelUpShown = false,
       resultClosed = false;
  Seen seen;
  std::string text;
};

ResultRoad LeaveTheResult(const fs::path& root, bool next) {
  ResultRoad road;
  bool cardStandIn = false;
  app::ProgramHooks hooks;
  hooks.afterStage = [&](int) {
    Core* hub = Core::Instance();
    UI_PopUp_GameResult* result = UI_PopUp_GameResult::LastSetUp();
    auto* view = result ? result->gameObject()->GetComponent<UI_PopUp_GameResultView>() : nullptr;
    if (!hub || !view) return;
    road.shown = hub->uiPopUpManager->CheckIsView(UI_PopUp_GameResult::PopUpName);
    road.nextOffered = view->_nextButton && view->_nextButton->activeSelf();
    road.levelRose = result->LevelUpRewardData &&
                     result->LevelUpRewardData->LV_After > result->LevelUpRewardData->LV_before;
    if (next) {
      // The stage card is the lobby's; where its screen is not built yet, a bare popup of its
      // name stands for it.
      if (!engine::TemplateRegistry::Global().Contains("PopUpPools/UI_PopUp_StageStart")) {
        cardStandIn = true;
        engine::TemplateRegistry::Global().Register(
            "PopUpPools/UI_PopUp_StageStart",
            [](engine::GameObject& root) { root.AddComponent<UIPopUpVisible>(); });
      }
      view->OnClicked_NextButton();
      road.arrived = FramesUntil([&] { return hub->uiPopUpManager->CheckIsView("UI_PopUp_StageStart"); });
    } else {
      view->OnClicked_AcceptButton();
      road.arrived = FramesUntil([&] {
        // The stage's world is kept for the next entry, switched off.
        MainMenu* lobby = MainMenu::Instance();
        InGame* stage = InGame::Instance();
        return lobby && lobby->gameObject()->activeInHierarchy() &&
               (!stage || !stage->gameObject()->activeInHierarchy());
      });
      road.levelUpShown = hub->uiPopUpManager->CheckIsView("UI_PopUp_Levelup_Reward");
    }
    road.resultClosed = !hub->uiPopUpManager->CheckIsView(UI_PopUp_GameResult::PopUpName);
  };
  road.seen = PlayStage(root / "data", root / "stage.txt", "Chapter1_Stage1", hooks);
  road.text = ReadAll(root / "stage.txt");
  // Later programs in this process start from a clean card: neither its calls nor the bare
  // popup standing for it outlive this run.
  if (cardStandIn) engine::TemplateRegistry::Global().Unregister("PopUpPools/UI_PopUp_StageStart");
  StageStartCardStandIn::Instance().ClearCalls();
  StageStartCardStandIn::Instance().completion = nullptr;
  return road;
}

TEST_F(StageScenario, AcceptOnTheResultScreenReturnsToTheLobby) {
  const ResultRoad road = LeaveTheResult(temp_.path(), false);
  EXPECT_EQ(0, road.seen.exit) << road.text;
  EXPECT_TRUE(road.shown);
  EXPECT_TRUE(road.nextOffered);
  EXPECT_TRUE(road.arrived);
  EXPECT_TRUE(road.resultClosed);
  EXPECT_EQ(road.levelRose, road.levelUpShown);
  EXPECT_FALSE(road.seen.starClear.empty()) << road.text;
}

TEST_F(StageScenario, NextOnTheResultScreenOpensTheNextStagesCard) {
  const ResultRoad road = LeaveTheResult(temp_.path(), true);
  EXPECT_EQ(0, road.seen.exit) << road.text;
  EXPECT_TRUE(road.shown);
  EXPECT_TRUE(road.nextOffered);
  EXPECT_TRUE(road.arrived);
  EXPECT_TRUE(road.resultClosed);
  EXPECT_FALSE(road.seen.starClear.empty()) << road.text;
}

}  // namespace halvane

namespace halvane {

// The energy under the result's Next is what the server holds when the result comes, charges
// that came due during the run included, as after a run resumed long after its entry: not the
// count the entry left, which is all the store knows of.
TEST_F(StageScenario, TheResultShowsTheEnergyTheServerHoldsWithTheChargesDueSinceTheEntry) {
  const fs::path data = temp_.path() / "data";
  const std::string database = (data / "server" / server::GameServer::DatabaseFileName).string();
  bool aged = false;
  std::string shown;
  app::ProgramHooks hooks;
  hooks.onStageFrame = [&](double) {
    // Once play runs, past the entry: the entry as if it had been made two charges and a bit ago,
    // with 40 left.
    const StageManager* owner = StageManager::Current();
    auto* identity = InstantDeviceID::FromCore();
    if (aged || !identity || !owner ||
        owner->StageProgressCondition != GameDefine::StageProgressCondition::Progress)
      return;
    aged = true;
    server::AccountStore accounts(database);
    const int32_t account = identity->GetUniqueID();
    const int64_t entered =
        std::stoll(accounts.PlayerData(account, "LatestEnergyChargingTicks").value_or("0"));
    const int64_t charge = 300 * base::TimeSpan::TicksPerSecond;  // Game_Base_Energy_ChargeDelayTime
    accounts.SetPlayerData(account, "Item_ETC_Energy", "40");
    accounts.SetPlayerData(account, "LatestEnergyChargingTicks",
                           std::to_string(entered - 2 * charge - charge / 2));
  };
  hooks.afterStage = [&](int) {
    UI_PopUp_GameResult* result = UI_PopUp_GameResult::LastSetUp();
    auto* view = result ? result->gameObject()->GetComponent<UI_PopUp_GameResultView>() : nullptr;
    if (view && view->_nextStageEnergy) shown = view->_nextStageEnergy->text();
  };
  const Seen seen = PlayStage(data, temp_.path() / "stage.txt", "Chapter1_Stage1", hooks);
  ASSERT_EQ(0, seen.exit) << ReadAll(temp_.path() / "stage.txt");
  ASSERT_TRUE(aged);
  // 40 and the two charges due; stage 2 costs 5 in the sample content.
  EXPECT_EQ("42 / 5", shown);
}

}  // namespace halvane

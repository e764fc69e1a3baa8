// Chapter1_Stage1 played the way `halvane --test-stage` plays it, inside this process: the boot
// against the local server on loopback, the entry with the saved team, the fight on the run's
// hand-moved clock, one seed. The run's objects are read before the engine stops: the party, the
// room's monsters, the links the chain goes through, the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "battle/actors/ActorLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillLinks.h"
#include "boot/AddressableAssetManager.h"
#include "core/hub/Core.h"
#include "core/hub/HubStandIns.h"
#include "data/save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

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

// The later UI subsystems' screens and HUD, which may stay unset in a headless run, and the two
// references still to wire.
const std::set<std::string> LaterScreens = {
    "HeroLinks::hud unset",
    "MonsterStageLinks::hud unset",
    "SkillLinks::hud unset",
    // Not wired in the running game yet (the effects layer's manager, and the summons' manager,
    // which the stage wiring makes beside the root without setting the root's reference).
    "hub.root.gameEffectManager unset",
    "hub.root.aiObjectManager unset",
};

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
}

// Runs the program in this process; its stage lines land in `lines`.
Seen PlayStage(const fs::path& data, const fs::path& lines, const std::string& key) {
  Seen seen;
  const std::string dataDir = data.string();
  std::vector<std::string> args = {"halvane", "--data-dir", dataDir, "--seed", "7", "--test-stage", key};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::FILE* out = std::fopen(lines.string().c_str(), "w");
  if (!out) return seen;
  app::ProgramHooks hooks;
  hooks.stageOut = out;
  hooks.afterStage = [&](int code) {
    seen.exit = code;
    LookAround(seen);
  };
  const int code = app::RunProgram(static_cast<int>(args.size()), argv.data(), hooks);
  std::fclose(out);
  if (seen.exit < 0) seen.exit = code;
  return seen;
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

TEST_F(StageScenario, Chapter1Stage1FromTheSavedTeamToItsRoom) {
  const fs::path lines = temp_.path() / "stage.txt";
  const Seen seen = PlayStage(temp_.path() / "data", lines, "Chapter1_Stage1");
  const std::string text = ReadAll(lines);
  // The party is the saved team.
  std::vector<int32_t> team;
  for (int32_t index : seen.savedTeam)
    if (index >= 0) team.push_back(index);
  ASSERT_FALSE(team.empty()) << text;
  EXPECT_EQ(team, seen.partyTeam) << text;
  // The room's spawners: three and two monsters and a chest.
  EXPECT_EQ(6, seen.spawned) << text;
  EXPECT_NE(std::string::npos, text.find("Entry: admitted")) << text;
  EXPECT_NE(std::string::npos, text.find("State: Progress")) << text;
  // Every link of the chain is the running game's own, but for the later screens.
  std::vector<std::string> unexpected;
  for (const std::string& link : seen.missingLinks)
    if (!LaterScreens.contains(link)) unexpected.push_back(link);
  std::string list;
  for (const std::string& link : unexpected) list += link + "; ";
  EXPECT_TRUE(unexpected.empty()) << list;
}

}  // namespace
}  // namespace halvane

// The stage test scene run by the program after the boot: its stage loads without a lobby, and
// the monster panel's immediate-mode buttons, clicked where they are drawn, act on the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "battle/heroes/Player.h"
#include "common/AppSwitch.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/TestSceneTabs.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/camera/Projection.h"
#include "engine/fsm/StateMachine.h"
#include "engine/ui/Gui.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {
namespace {

class ProgramTestSceneTest : public programtest::ProgramTest {
 protected:
  int RunScene(const app::ProgramHooks& hooks, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"halvane", "--data-dir", data.string(), "--seed", "7", "--test-scene"};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return app::RunProgram(static_cast<int>(args.size()), argv.data(), app::WithoutLobbyTutorials(hooks));
  }
  // A mouse click at the middle of a control's rectangle (top-left origin), pressed and released
  // over two frames as the event system passes the pointer on.
  static void Click(engine::Engine& engine, const engine::Rect& rect) {
    const base::Vector2 at{rect.x + rect.width / 2, engine::Screen::height() - (rect.y + rect.height / 2)};
    engine::Gui::NotePointer(0, at, true);
    engine.Tick();
    engine::Gui::NotePointer(0, at, false);
    engine.Tick();
  }
  static std::vector<Monster*> Live() {
    std::vector<Monster*> live;
    InGame* root = InGame::Instance();
    auto* monsters = root ? dynamic_cast<MonsterManager*>(root->monsterManager.Get()) : nullptr;
    if (monsters)
      for (const auto& monster : monsters->monsterList_)
        if (monster && monster->isAlive) live.push_back(monster.Get());
    return live;
  }
  AppSwitch::Scoped logBuild{true};
};

TEST_F(ProgramTestSceneTest, TheMonsterPanelsButtonsSpawnTheDummyAndKillTheRoomForTheHero) {
  std::FILE* lines = std::tmpfile();
  app::ProgramHooks hooks;
  hooks.stageOut = lines;
  bool checked = false;
  hooks.afterStage = [&](int code) {
    ASSERT_EQ(0, code);
    engine::Engine& engine = *engine::Engine::Current();
    InGame* root = InGame::Instance();
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(InGame::IsTestScene());
    engine::GameObject* object = engine::GameObject::Find(MonsterTestPanelLink::ObjectName);
    ASSERT_NE(nullptr, object);
    auto* panel = object->GetComponent<InGameTestButton_Monster>();
    EXPECT_EQ(panel, root->InGameTestButton_Monster.Get());
    EXPECT_NE(nullptr, object->GetComponent<InGameTestButton_Obstacles>());
    for (engine::Component* panel : std::vector<engine::Component*>{
             object->GetComponent<InGameTestButton_Skill>(), object->GetComponent<InGameTestButton_Shot>(),
             object->GetComponent<InGameTestButton_Stage>(), object->GetComponent<InGameTestButton_Status>(),
             object->GetComponent<InGameTestButton_Hero>()})
      EXPECT_NE(nullptr, panel);
    // The debug panel lists the panels' and the inspector's commands.
    ASSERT_NE(nullptr, DebugPanel::Instance().Find(TestSceneTabName));
    ASSERT_NE(nullptr, DebugPanel::Instance().Find(StatusTabName));
    EXPECT_NE(nullptr, DebugPanel::Instance().Find(TestSceneTabName)->FindAction("SpawnBossMonster"));
    EXPECT_NE(nullptr, DebugPanel::Instance().Find(StatusTabName)->FindAction("ShowCalculatedStatus"));
    auto* hero = dynamic_cast<Player*>(InGame::player());
    ASSERT_NE(nullptr, hero);
    // The loaded stage heads the hero's line with the status panel's heading.
    EXPECT_EQ("HeroStat: \nAllStat: \n", root->Text_TestStatusHero.value_or("none"));

    // "Spawn Dummy": the boss comes with its AI on, and half a second later it is off.
    const std::vector<Monster*> before = Live();
    ASSERT_FALSE(before.empty());
    Click(engine, InGameTestButton_Monster::SpawnDummyRect);
    std::vector<Monster*> live = Live();
    ASSERT_EQ(before.size() + 1, live.size());
    Monster* boss = nullptr;
    for (Monster* monster : live)
      if (std::find(before.begin(), before.end(), monster) == before.end()) boss = monster;
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ("Mon_Boss_Fire_0", boss->Key);
    // Its AI starts once it is set up, and the dummy stands still from half a second on.
    const double clicked = engine::Time::time();
    bool wasOn = false;
    Frames(engine, [&] {
      wasOn = wasOn || (boss->aiAgent && boss->aiAgent->enabled());
      return engine::Time::time() >= clicked + 0.6;
    });
    EXPECT_TRUE(wasOn);
    EXPECT_TRUE(boss->IsInitialized);
    ASSERT_TRUE(boss->aiAgent);
    EXPECT_FALSE(boss->aiAgent->enabled());

    // A hit shows the monster's stats in the target line.
    boss->StartBeHitEffect();
    ASSERT_TRUE(root->Text_TestStatusTarget.has_value());
    EXPECT_EQ(0u, root->Text_TestStatusTarget->rfind("TargetStat: \n", 0)) << *root->Text_TestStatusTarget;

    // "Kill All Monsters": every monster of the room dies, each a kill of the hero's.
    const int32_t kills = hero->killCount;
    Click(engine, InGameTestButton_Monster::KillAllRect);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(kills + static_cast<int32_t>(live.size()), hero->killCount);
    checked = true;
  };
  EXPECT_EQ(0, RunScene(hooks));
  EXPECT_TRUE(checked);
  std::rewind(lines);
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, lines)) out += buffer;
  std::fclose(lines);
  EXPECT_NE(std::string::npos, out.find("Test scene: Chapter1_Stage1 loaded")) << out;
  for (const char* button : {"Kill All Monsters", "AI Off", "Spawn Dummy", "AutoFire", "SetBaseShot"})
    EXPECT_NE(std::string::npos, out.find(button)) << out;
}

TEST_F(ProgramTestSceneTest, TheWindowDrawsTheSceneWithThePanelsButtons) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path picture = temp.path() / "test-scene.png";
  std::vector<engine::Gui::Item> drawn;
  app::ProgramHooks hooks;
  hooks.stageOut = std::tmpfile();
  hooks.afterStage = [&](int) { drawn = engine::Gui::LastFrame(); };
  EXPECT_EQ(0, RunScene(hooks, {"--window", "--screenshot", picture.string(), "--screenshot-frame", "30"}));
  std::fclose(hooks.stageOut);
  EXPECT_TRUE(std::filesystem::exists(picture));
  std::vector<std::string> captions;
  for (const engine::Gui::Item& item : drawn) captions.push_back(item.text);
  for (const char* button : {"Kill All Monsters", "AI Off", "Spawn Dummy", "AutoFire", "SetBaseShot"})
    EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), button)) << button;
  if (const char* keep = std::getenv("HALVANE_KEEP_PICTURE"))
    std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace halvane

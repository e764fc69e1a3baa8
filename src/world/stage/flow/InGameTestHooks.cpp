// The in-stage test hooks: test mode, the stand-alone test scene's start and loads, and the
// operations of the debug panels on the hero and the actors. Nothing of the release game depends
// on them; their settings' defaults are in force there.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "engine/Templates.h"
#include "engine/fsm/StateMachine.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/MemoryPool.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/StageMap.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

using GameDefine::DifficultyType;
using GameDefine::MonsterGrade;

namespace {

// Runs a stage from test tooling: it answers whether test mode is on, boots a scene that was
// started without the lobby, and reloads or alters a stage that is running. Start launches
// TestStart, which sets up the stage, then its items, then the completion actions, and last begins
// the map load. The LoadStage_Test overloads go through the items, actions and load in the same
// order, but behind a closed screen. Callbacks that may run later hold an engine::Ref to the root
// and test it before use. The kill and toggle hooks act at once and do nothing when the hero or
// manager they need is absent.
StageManager* Owner(const InGame& root) { return dynamic_cast<StageManager*>(root.stageManager.Get()); }
PlayerManager* Party(const InGame& root) { return dynamic_cast<PlayerManager*>(root.playerManager.Get()); }
MonsterManager* Monsters(const InGame& root) {
  return dynamic_cast<MonsterManager*>(root.monsterManager.Get());
}
// The cast gives null both when there is no controlled actor and when that actor is not a Player,
// so one null test at the caller covers both cases.
Player* Hero() { return dynamic_cast<Player*>(InGame::player()); }
// Null while no hub exists; the load hooks then skip writing the save but still do their load.
UserSecureDataManager* Store() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

// The monsters of the manager's list that `pick` chooses, then (when the hero exists) the heroes
// of other teams, each killed through its test death.
template <class Pick>
void KillMonsters(const InGame& root, Pick pick, bool enemyHeroes) {
  // Holds references rather than raw pointers, since one death may take another gathered actor
  // with it; the last loop tests each again before its turn. The shared base type lets monsters
  // and heroes go through one list, monsters first.
  std::vector<engine::Ref<AIActor>> doomed;
  if (MonsterManager* monsters = Monsters(root))
    for (const engine::Ref<Monster>& monster : monsters->monsterList_)
      if (monster && pick(*monster)) doomed.emplace_back(monster.Get());
  // The heroes are not shown to `pick`: a caller that filters monsters by grade still kills the
  // heroes of other teams when it passes true.
  if (enemyHeroes && InGame::player())
    if (PlayerManager* party = Party(root))
      for (const engine::Ref<Player>& hero : party->players)
        if (hero && hero->teamIndex != InGame::PlayerTeamIndex) doomed.emplace_back(hero.Get());
  // Deaths change the lists: the doomed are gathered first.
  for (const engine::Ref<AIActor>& actor : doomed)
    if (actor) actor->Test_Dead();
}

// Middle bosses count as bosses. TestBossDead and TestAllDeadExceptBoss share this test, so
// between them they cover the monster list with no overlap and no gap.
bool IsBossGrade(MonsterGrade grade) {
  return grade == MonsterGrade::MiddleBoss || grade == MonsterGrade::Boss || grade == MonsterGrade::RaidBoss;
}

}  // namespace

// ---- test mode ---------------------------------------------------------------------------------

bool InGame::IsTest() {
  const InGame* root = Instance();
  return root && root->_IsTest;
}

// Test mode alone is not enough: with the main menu present the stage was entered from the lobby,
// and Start must leave it alone.
bool InGame::IsTestScene() { return IsTest() && !MainMenuLink::Instance(); }

// The root's test mode, or the combat link's when one is set.
bool InGameActorStage::IsTest() const { return InGame::IsTest() || (combat && combat->IsTest()); }
// Either source is enough. The root's flag is the one TestOnInvincibleHero switches.
bool InGameActorStage::TestInvincible() const {
  const InGame* root = InGame::Instance();
  return (root && root->TestInvincible) || (combat && combat->TestInvincible());
}

// This getter and the three after it fall back to their literals only while no root exists: range
// 2, delay 0.3, bullet speed 2 and speed 2. An existing root answers with its own field, even when
// that is zero.
float InGame::TestHeroAttackRange() { return Instance() ? Instance()->_TestHeroAttackRange : 2; }
float InGame::TestHeroAttackDelay() { return Instance() ? Instance()->_TestHeroAttackDelay : 0.3f; }
float InGame::TestHeroBulletSpeed() { return Instance() ? Instance()->_TestHeroBulletSpeed : 2; }
float InGame::TestHeroSpeed() { return Instance() ? Instance()->_TestHeroSpeed : 2; }

void InGame::Start() {
  if (!IsTestScene()) return;
  // The scene's test panels sit on one object beside the root.
  if (!InGameTestButton_Monster)
    if (engine::GameObject* panels = engine::GameObject::Find(MonsterTestPanelLink::ObjectName))
      InGameTestButton_Monster = panels->GetComponent<MonsterTestPanelLink>();
  // Nobody awaits the task, so Start returns while TestStart may still be suspended; TestStart has
  // to guard itself against the root's end.
  TestStart().Forget();
}

// ---- test-mode start and loads -----------------------------------------------------------------

engine::Task<void> InGame::TestStart() {
  // The in-game scene started on its own brings the hub the boot would have made.
  if (!Core::Instance()) {
    if (engine::GameObject* made = engine::Instantiate(CoreTemplatePath)) {
      if (Core* hub = made->GetComponent<Core>()) hub->Init();
    } else {
      // The failure is logged and the start goes on without a hub, which is why the hub is tested
      // for null wherever these hooks use it.
      GameUtils::Error(std::string("GamePlay TestStart: no hub template ") + std::string(CoreTemplatePath));
    }
  }
  MemoryPool::Register();
  GameUtils::Log("GamePlay / TestStart ()");
  AggroSystem::ClearAggroData();
  StageManager* owner = Owner(*this);
  if (owner) owner->SetCutoff(owner->maxCutOff);
  if (clearDrawOrders) clearDrawOrders();
  // Taken before the await, because the root may be destroyed while the coroutine is suspended.
  // After it resumes, members may be touched only once `self` has tested true.
  engine::Ref<InGame> self(this);
  // With an owner, a failed InitTest ends the start before items or map are touched. Without one
  // there is nothing to set up and the start goes straight on.
  if (owner) {
    const bool built = co_await owner->InitTest();
    if (!self) co_return;
    if (!built) co_return;
  }
  Init_Items();
  SetCompleteAction_Test();
  // Comes last: a load that finished at once would otherwise find the completion actions not yet
  // set.
  StartLoadMap_Stage();
}

void InGame::SetCompleteAction_Test() {
  // The party-loaded hand-on is the chain's own (the monsters' spawn start).
  SetCompleteActions(PartyStep::Load, LoadedStep::Test, nullptr);
}

// For later loads in the same scene: the party is reset instead of loaded, while the loaded step
// stays the same as in SetCompleteAction_Test.
void InGame::SetCompleteAction_TestNext() { SetCompleteActions(PartyStep::Reset, LoadedStep::Test, nullptr); }

void InGame::AllLoadComplete_Test() {
  isInitialized = true;
  engine::Ref<InGame> self(this);
  OpenScreen(InGameTransitionType::UpDown, [self] {
    InGame* root = self.Get();
    if (!root) return;
    // Ends the transition before control and AI come on; the LoadStage_Test overloads refuse to
    // start while IsTransiting answers true.
    root->EndTransition();
    root->SetHeroControl(true);
    if (MonsterManager* monsters = Monsters(*root)) monsters->StartMonsterAI();
    // The status panel's heading; without the panel the hero's line shows its HP.
    if (StatusTestPanelLink* status = StatusTestPanelLink::registered)
      root->SetText_Hero(status->HeroStatusText());
    else if (Player* hero = Hero())
      root->SetText_Hero(base::Format("HP {0} / {1}", hero->hp, hero->maxHp));
  });
}

void InGame::LoadStage_Test(GameDefine::StageType type, int32_t chapter, int32_t level) {
  // A call during a transition is dropped, not queued.
  if (IsTransiting()) return;
  SetTransitionType(InGameTransitionType::UpDown);
  SetHeroControl(false);
  engine::Ref<InGame> self(this);
  CloseScreen(InGameTransitionType::UpDown, [self, type, chapter, level] {
    InGame* root = self.Get();
    if (!root) return;
    root->Init_Stage(true);
    StageManager* owner = Owner(*root);
    // Shared by both paths below: called directly without an owner, or after the owner's setup has
    // succeeded. It tests the root again because an await may lie between the screen's callback
    // and this step.
    auto next = [self] {
      InGame* again = self.Get();
      if (!again) return;
      again->Init_Items();
      again->SetCompleteAction_TestNext();
      again->StartLoadMap_Stage();
    };
    if (!owner) return next();
    // The coroutine lambda captures nothing and takes its state as by-value parameters. The lambda
    // object is a temporary that dies at the end of this statement, so captures would dangle once
    // the coroutine suspends, while parameters live in its frame.
    [](engine::Task<bool> setUp, decltype(next) then) -> engine::Task<void> {
      const bool built = co_await std::move(setUp);
      if (built) then();
    }(owner->InitTestStage(type, chapter, level), std::move(next))
                                                             .Forget();
  });
}

// None of the three arguments is used and no owner setup is awaited, so the whole chain runs
// inside the screen's callback, on the stage data the owner already holds.
void InGame::LoadStage_Test(GameDefine::StageType /*type*/, GameDefine::DungeonType /*dungeon*/,
                            int32_t /*level*/) {
  if (IsTransiting()) return;
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide("UI_Dungeon");
  SetTransitionType(InGameTransitionType::UpDown);
  SetHeroControl(false);
  engine::Ref<InGame> self(this);
  CloseScreen(InGameTransitionType::UpDown, [self] {
    InGame* root = self.Get();
    if (!root) return;
    root->Init_Stage(true);
    root->Init_Items();
    root->SetCompleteAction_TestNext();
    root->StartLoadMap_Stage();
  });
}

void InGame::Test_InGameReload() {
  // Written before InitBase is called, so a setup that reads the saved level finds 1.
  if (UserSecureDataManager* store = Store())
    store->SetStageLevel(store->GetStageDifficulty(GameDefine::StageType::Normal), 1);
  if (clearDrawOrders) clearDrawOrders();
  StageManager* owner = Owner(*this);
  engine::Ref<InGame> self(this);
  // Starts the monsters' spawn directly instead of going through StartLoadMap_Stage, and therefore
  // uses the completion actions of a next map.
  auto reload = [self] {
    InGame* root = self.Get();
    if (!root) return;
    root->Init_Items();
    root->SetCompleteAction_NextMap();
    if (MonsterManager* monsters = Monsters(*root)) monsters->StartSpawn();
  };
  if (!owner) return reload();
  [](engine::Task<bool> setUp, decltype(reload) then) -> engine::Task<void> {
    // The answer is not looked at: the reload follows whether the setup gave true or false, unlike
    // in LoadStage_Test.
    co_await std::move(setUp);
    then();
  }(owner->InitBase(GameDefine::StageType::Normal), std::move(reload))
                                                             .Forget();
}

void InGame::Test_LoadNextFloor() {
  StageManager* owner = Owner(*this);
  if (!owner) return;
  // Set before TryPassNext, so a check of the flag there sees the exit as reached. The pass is
  // tried even without a current map.
  if (owner->currentMap) owner->currentMap->IsOnExitSpecificCollider = true;
  owner->TryPassNext(StageManager::LoadType::MapID_Fade, "", 0);
}

void InGame::Test_LoadStage_Map() {
  LoadStage_NormalMap_WithAD(GameDefine::StageType::Normal, TestChapterLevel, TestStageLevel);
  if (UserSecureDataManager* store = Store())
    store->SetStageLevel(store->GetStageDifficulty(GameDefine::StageType::Normal), TestStageLevel);
}

void InGame::Test_LoadStage_ChapterMap() {
  const std::shared_ptr<StageDataSet> running = stageData();
  const int32_t chapter = running ? running->chapterLevel : TestChapterLevel;
  // Stages count from 1 within a chapter, hence the minus one: a chapter starting at stage 21 with
  // TestStageLevel 3 gives 21 + 3 - 1 = 23, and TestStageLevel 1 gives 21 itself.
  const int32_t level = StageDataUtils::GetChapterStartStage(chapter) + TestStageLevel - 1;
  LoadStage_NormalMap_WithAD(GameDefine::StageType::Normal, chapter, level);
  if (UserSecureDataManager* store = Store())
    store->SetStageLevel(store->GetStageDifficulty(GameDefine::StageType::Normal), level);
}

void InGame::Test_GetStageStartLevel() {
  GameUtils::Log(
      base::Format("Test_GetStageStartLevel {0}", StageDataUtils::GetStageStartLevel(TestStageLevel)));
}

void InGame::TestOpenAllDifficulty() {
  UserSecureDataManager* store = Store();
  if (!store) return;
  // The bound is inclusive: with a highest difficulty of 2, the values 0, 1 and 2 are opened.
  for (int32_t d = 0; d <= static_cast<int32_t>(StageDataUtils::CurrentMaxDifficulty); ++d)
    store->SetStageDifficultyOpen(GameDefine::StageType::Normal, static_cast<DifficultyType>(d));
}

// ---- hero hooks --------------------------------------------------------------------------------

void InGame::Test_UpdatePlayerFly() {
  // Flips even when no hero is there to apply it to, so the next call flips it back.
  TestFly = !TestFly;
  if (Player* hero = Hero()) UpdateActorFlight(*hero, TestFly);
}

void InGame::Test_Dead() {
  Player* hero = Hero();
  // A hero who can still be resurrected is left alone. Otherwise the hero dies as his own killer.
  if (!hero || hero->CheckCanResurrect()) return;
  hero->OnDead(hero);
}

void InGame::Test_OnHit() {
  // Asks for a third of the full HP, not of what is left: with maxHp 300 it is 100 on each call.
  if (Player* hero = Hero()) hero->ReduceHP(GameDefine::HitType::Critical, hero, hero->maxHp / 3);
}

void InGame::Test_AutoMoveOnOff() {
  Player* hero = Hero();
  if (!hero || !hero->playerController) return;
  PlayerController& controller = *hero->playerController;
  // Must read autoMove before the next line flips it. The two then end up opposite: from autoMove
  // true, the obstacle check becomes true and autoMove false.
  hero->CheckObstaclesToFire = controller.autoMove;
  controller.autoMove = !controller.autoMove;
  AutoType = controller.autoMove ? GameDefine::AutomaticCombatType::CombatAndSelect
                                 : GameDefine::AutomaticCombatType::Combat;
}

void InGame::Test_ApplyTimeFaster() {
  Test_CheckTimeFaster = !Test_CheckTimeFaster;
  TimeFasterType =
      Test_CheckTimeFaster ? GameDefine::TimeFasterType::TimeFaster : GameDefine::TimeFasterType::Normal;
  TimeScale = Test_CheckTimeFaster ? Test_TimeFasterValue : 1.0f;
  // The factor passed is 1 for both settings; the chosen speed is in TimeScale, which is set
  // beforehand.
  if (Core* hub = Core::Instance()) hub->SetTimeScale(GameDefine::TimeScaleType::InGame, 1);
}

void InGame::SetText_Hero(std::string_view text) {
  // Written only when the text exists. The text "HP 40 / 120" comes out as "HeroStat:" with the HP
  // on the line below.
  if (Text_TestStatusHero) Text_TestStatusHero = "HeroStat: \n" + std::string(text);
}

void InGame::SetText_Target(std::string_view text) {
  if (Text_TestStatusTarget) Text_TestStatusTarget = "TargetStat: \n" + std::string(text);
}

// ---- actor hooks -------------------------------------------------------------------------------

void InGame::Test_MonsterAIOnOff() {
  MonsterManager* monsters = Monsters(*this);
  if (!monsters || monsters->monsterList_.empty() || !monsters->monsterList_.front()) return;
  const engine::fsm::StateMachineOwner* agent = monsters->monsterList_.front()->aiAgent.Get();
  // The first monster decides for the whole manager, so monsters in mixed states all get the same
  // request. A first monster without an agent counts as off, and the AI is switched on.
  monsters->SetAIOnOff(!(agent && agent->enabled()));
}

void InGame::TestAllDead() {
  KillMonsters(
      *this, [](const Monster&) { return true; }, true);
}

void InGame::TestBossDead() {
  KillMonsters(
      *this, [](const Monster& m) { return IsBossGrade(m.monsterGrade); }, true);
}

void InGame::TestAllDeadExceptBoss() {
  KillMonsters(
      *this, [](const Monster& m) { return !IsBossGrade(m.monsterGrade); }, true);
}

void InGame::Test_KillAllAllies() {
  Player* hero = Hero();
  PlayerManager* party = Party(*this);
  if (!hero || !party) return;
  // Gathered before the first death, since deaths can change the party's list. Unlike KillMonsters
  // this goes through OnDead with the hero as killer, so it needs a hero.
  std::vector<engine::Ref<Player>> allies;
  for (const engine::Ref<Player>& other : party->players)
    if (other && other.Get() != hero && other->teamIndex == PlayerTeamIndex) allies.push_back(other);
  for (const engine::Ref<Player>& ally : allies)
    if (ally) ally->OnDead(hero);
}

void InGame::Test_KillAllEnemies() {
  Player* hero = Hero();
  PlayerManager* party = Party(*this);
  if (!hero || !party) return;
  std::vector<engine::Ref<Player>> enemies;
  for (const engine::Ref<Player>& other : party->players)
    if (other && other->teamIndex != PlayerTeamIndex) enemies.push_back(other);
  for (const engine::Ref<Player>& enemy : enemies)
    if (enemy) enemy->OnDead(hero);
}

void InGame::Test_ChangeCameraMode() {
  PlayerManager* party = Party(*this);
  if (!party) return;
  using Mode = PlayerManager::CameraMode;
  // Only Spectate leads back to Normal. A mode other than these two goes to Spectate, and a second
  // call would not restore it.
  party->SetCameraMode(party->playerCameraMode == Mode::Spectate ? Mode::Normal : Mode::Spectate);
}

}  // namespace halvane

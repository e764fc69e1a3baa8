/*
 * Runs one stage's progress: it tests whether the room is cleared or the party lost, starts waves,
 * lets the hero leave for the next room and picks that room's stage data. Deaths enter through the
 * TryClear and TryFail methods, which move StageProgressCondition once their tests pass. Leaving
 * ends in PassNextStepStart, which uses up a callback that has to be set anew for each passage.
 * Room-bound state is reset by SetCurrentMap, while the chapter and stage numbers are static
 * caches over the user data store. Screens, NPCs and wave spawning are reached through
 * StageOwnerLinks, whose pointers may be null.
 */
#include "world/stage/flow/StageManager.h"

#include <charconv>
#include <exception>
#include <string_view>
#include <vector>

#include "base/ExactCast.h"
#include "base/Format.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/EnginePhysicsQueries.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "platform/CrashReporter.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/MapExits.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileRecords.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterWaves.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameStageWiring.h"
#include "world/stage/flow/StageOwnerLinks.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

using GameDefine::MonsterGrade;
using GameDefine::StageClearCondition;
using GameDefine::StageType;
using Kind = ZF_TileProperty_Type;

namespace {

UserSecureDataManager* Store() { return StageDataLinks::Instance().UserData(); }

Player* ControlledPlayer() { return dynamic_cast<Player*>(InGame::player()); }

// Three grades count as a boss here. CheckClear_Monster uses this to skip the boss test when the
// monster that died was an ordinary one.
bool IsBossGrade(MonsterGrade grade) {
  return grade == MonsterGrade::MiddleBoss || grade == MonsterGrade::Boss || grade == MonsterGrade::RaidBoss;
}

// A collider's object or one of its parents carries T.
template <class T>
bool Carries(const PhysicsCollider& collider) {
  engine::GameObject* object = EnginePhysicsQueries::GameObjectOf(collider);
  return object && object->GetComponentInParent<T>(true) != nullptr;
}

// Accepts the text only when all of it is one number that fits int32_t: "12" gives 12, while "12a"
// stops before its end and gives nothing, as do an empty text, a leading plus sign and an
// overflowing number.
std::optional<int32_t> ParseDecimal(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// ---- the room maps' view ---------------------------------------------------------------------

bool StageManagerMapStage::TryNextStep() { return owner_.TryNextStep(); }
// The maps pass the load type as a plain integer, which is cast without a range check. A value
// that matches none of the types TryPassNext handles makes it return false.
bool StageManagerMapStage::TryPassNext(int32_t stageLoadType, const std::string& id, int32_t mapIndex) {
  return owner_.TryPassNext(static_cast<GameDefine::StageLoadType>(stageLoadType), id, mapIndex);
}
float StageManagerMapStage::StageMapScale() const { return owner_.StageMapScale; }
// The maps get the room's game object, not its StageMap, and null while no room is set.
engine::GameObject* StageManagerMapStage::CurrentMap() const {
  StageMap* room = owner_.currentMap.Get();
  return room ? room->gameObject() : nullptr;
}
engine::GameObject* StageManagerMapStage::PreviousMap() const {
  StageMap* room = owner_.previousMap.Get();
  return room ? room->gameObject() : nullptr;
}
base::Vector3 StageManagerMapStage::GetCurrentMapRandomPosition_ExceptObstacles(int32_t offset) {
  return StageManager::GetCurrentMapRandomPosition_ExceptObstacles(offset);
}
base::Vector3 StageManagerMapStage::GetRandomPosition_ExceptStageObstacle() {
  return StageManager::GetRandomPosition_ExceptStageObstacle();
}
base::Vector3 StageManagerMapStage::GetRandomPosition_ExceptAIActor() {
  return StageManager::GetRandomPosition_ExceptAIActor();
}
TileMapSerializer* StageManagerMapStage::GetTileMapSerializer() const {
  return owner_.TileMapSerializer.Get();
}
engine::Transform* StageManagerMapStage::ObstacleParent() const { return owner_.Obstacle_Parent.Get(); }
engine::Transform* StageManagerMapStage::EffectsParent() const {
  InGame* root = InGame::Instance();
  return root ? root->gameEffectsTransform.Get() : nullptr;
}

// ---- life ----------------------------------------------------------------------------------------

void StageManager::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(
      TemplatePath, [](engine::GameObject& root) { root.AddComponent<StageManager>(); });
}

// The in-game root's own manager comes first. The registered one answers only when there is no
// root or its slot holds no StageManager, so static callers must still expect null.
StageManager* StageManager::Current() {
  if (InGame* root = InGame::Instance()) {
    if (auto* mine = base::ExactOrDynamicCast<StageManager>(root->stageManager.Get())) return mine;
  }
  return registered;
}

// Stage data handed over before Awake is kept. The empty set made here only spares later code a
// null and is not published as the running stage's data.
void StageManager::Awake() {
  if (!stageData_) stageData_ = std::make_shared<StageDataSet>();
  // A slot a test's stand-in holds is left alone.
  if (!MapLinks::stage) MapLinks::stage = &mapStage;
}

// Each shared slot is cleared only if it still points at this manager's own object. A successor
// may have filled the slots before this one is destroyed, and an unconditional reset would wipe
// its entries.
void StageManager::OnDestroy() {
  if (MapLinks::stage == &mapStage) MapLinks::stage = nullptr;
  if (registered == this) registered = nullptr;
  if (stageData_ && RunningStageData::Get() == stageData_) RunningStageData::Clear();
}

// Publishes the same shared object it stores, which is what lets OnDestroy recognise its own data
// by comparing pointers.
void StageManager::SetStageData(std::shared_ptr<StageDataSet> stage) {
  stageData_ = std::move(stage);
  RunningStageData::Set(stageData_);
}

// The loaded data decides as long as it names a type. A set whose type is still None, or no set,
// leaves the answer to the in-game root, and None is the result without a root.
GameDefine::StageType StageManager::RunningStageType() const {
  if (stageData_ && stageData_->stageType != StageType::None) return stageData_->stageType;
  const InGame* root = InGame::Instance();
  return root ? root->StageType : StageType::None;
}

bool StageManager::IsTransiting() const {
  const InGame* root = InGame::Instance();
  return root && root->IsTransiting();
}

// ---- progress state ------------------------------------------------------------------------------

bool StageManager::CheckStageProgressCondition(Condition condition) const {
  if (condition == Condition::Clear) return StageProgressCondition == Condition::Progress;
  if (StageProgressCondition == Condition::Progress) return true;
  return StageProgressCondition == Condition::Clear && RunningStageType() != StageType::BattleRoyal;
}

// ---- clear tests ---------------------------------------------------------------------------------

void StageManager::TryClear_Monster(const Monster* mon) {
  if (CheckClear_Monster(mon)) ClearStage();
}

// Despite its name this is more than a query: when the current wave is dead and another remains,
// it starts that wave and returns false. Such a room never reaches the tests below in the same
// call. While wave monsters still live, the code falls through, so a boss condition can clear the
// room before its wave is finished.
bool StageManager::CheckClear_Monster(const Monster* mon) {
  const MonsterManager* monsters = MonsterManager::Current();
  const PlayerManager* party = PlayerManager::Current();
  const bool monstersDead = !monsters || monsters->CheckAllDead();
  const bool enemiesDead = !party || party->CheckAllDead();
  const StageClearCondition clearType = stageData_ ? stageData_->stageClearType : StageClearCondition::None;
  if (CheckHasWave() && CheckClearCurrentWave()) {
    if (CheckClearAllWave()) {
      InGame::InGameLog(base::Format("StageManager CheckWaveClear {0}", EnumToString(clearType)));
      return true;
    }
    CheckLoadNextWave();
    return false;
  }
  // A Normal condition needs both sides empty, the monsters and the enemy heroes kept by the party
  // manager. A missing manager counts as having nobody left.
  if (clearType == StageClearCondition::Normal && monstersDead && enemiesDead) {
    if (AppSwitch::IsLog())
      GameUtils::Log(base::Format("StageManager CheckClear {0}", EnumToString(clearType)));
    return true;
  }
  // A null monster means the caller has no particular death in mind, so the boss test runs anyway.
  // It asks only for the grade the clear condition names, and lesser monsters may still be alive.
  if (stageData_ && stageData_->CheckBossStage() && (!mon || IsBossGrade(mon->monsterGrade))) {
    const MonsterGrade grade = StageDataUtils::GetMonsterGradeFromClearCondition(clearType);
    if (!monsters || monsters->CheckAllDead(grade)) {
      if (AppSwitch::IsLog())
        GameUtils::Log(base::Format("StageManager CheckClear {0}", EnumToString(clearType)));
      InGame::SetNormalBattleBGM();
      return true;
    }
  }
  return false;
}

// Without a player in the in-game root nothing is tested, since missing managers would otherwise
// count as everybody dead and clear the stage.
void StageManager::TryClear_Player(const Player* plr) {
  if (InGame::player() && CheckClear_Player(plr)) ClearStage();
}

// The clear condition is only logged here. The result rests on both managers reporting all dead,
// whichever hero was passed in.
bool StageManager::CheckClear_Player(const Player* /*plr*/) {
  const PlayerManager* party = PlayerManager::Current();
  const MonsterManager* monsters = MonsterManager::Current();
  const StageClearCondition clearType = stageData_ ? stageData_->stageClearType : StageClearCondition::None;
  InGame::InGameLog(base::Format("StageManager CheckClear_Player {0} [{1}/{2}]", EnumToString(clearType),
                                 party ? party->DeadEnemyAmount() : 0, party ? party->AllEnemyAmount : 0));
  return (!party || party->CheckAllDead()) && (!monsters || monsters->CheckAllDead());
}

// Clears without looking at monsters or heroes, for callers that have already decided.
void StageManager::TryClear_Stage() { ClearStage(); }

// ClearStage is the clear flow's (StageManagerClear.cpp).

// ---- waves ---------------------------------------------------------------------------------------

bool StageManager::CheckHasWave() const {
  const StageMap* room = currentMap.Get();
  return room && room->CheckHasTile(Kind::Map_Object_MobSpawnWaveManager);
}

bool StageManager::CheckClearCurrentWave() const {
  const MonsterManager* monsters = MonsterManager::Current();
  return !monsters || monsters->CheckAllDead();
}

// CurrentWave counts from zero: with three waves it is 2 during the last one, and 3 == 2 + 1
// holds.
bool StageManager::CheckLastWave() {
  StageWaveManagerLink* manager = CurrentWaveManager();
  if (!manager) {
    GameUtils::Error("StageManager CheckLastWave: the room has no wave manager");
    return false;
  }
  return manager->WaveCount() == CurrentWave + 1;
}

bool StageManager::CheckClearAllWave() { return CheckLastWave() && CheckClearCurrentWave(); }

// Only asks the spawner for the next wave. CurrentWave is not advanced here, so the spawning side
// has to keep it in step or CheckLastWave would go on comparing with the old number.
void StageManager::CheckLoadNextWave() {
  if (CheckLastWave()) return;
  if (StageOwnerLinks::waves) StageOwnerLinks::waves->StartSpawn_NextWave();
}

// Looked up on first use and then kept until SetCurrentMap resets it. A room that yields no
// manager is searched again at each call.
StageWaveManagerLink* StageManager::CurrentWaveManager() {
  if (!currentWaveManager_) SetWaveManager();
  return currentWaveManager_.Get();
}

// Takes the first tile that leads to a manager and ignores later ones. A ready
// StageWaveManagerLink is preferred, and only without one is a MobSpawnWaveCount added next to the
// monsters' manager. Because the result is cached, that component is not added again by later
// calls in the same room.
void StageManager::SetWaveManager() {
  StageMap* room = currentMap.Get();
  if (!room || !room->CheckHasTile(Kind::Map_Object_MobSpawnWaveManager)) return;
  for (const auto& [parameters, transform] :
       room->GetPropertiesFromType(Kind::Map_Object_MobSpawnWaveManager)) {
    (void)parameters;
    if (!transform) continue;
    if (auto* manager = transform->gameObject()->GetComponentInChildren<StageWaveManagerLink>(true)) {
      currentWaveManager_ = manager;
      return;
    }
    // The monsters' wave manager gets its count beside it.
    if (auto* waves = transform->gameObject()->GetComponentInChildren<MobSpawnWaveManagerObject>(true)) {
      auto* count = waves->gameObject()->AddComponent<MobSpawnWaveCount>();
      count->manager = waves;
      currentWaveManager_ = count;
      return;
    }
  }
}

// The zero-based index of the last wave, not their number: three waves give 2. Without a manager
// it is -1, which a room with zero waves would give too.
int32_t StageManager::MaxWave() {
  StageWaveManagerLink* manager = CurrentWaveManager();
  if (!manager) {
    GameUtils::Error("StageManager MaxWave: the room has no wave manager");
    return -1;
  }
  return manager->WaveCount() - 1;
}

// ---- fail ----------------------------------------------------------------------------------------

void StageManager::TryFail_Player(const Player* /*plr*/) {
  const InGame* root = InGame::Instance();
  PlayerManagerLink* party = root ? root->playerManager.Get() : nullptr;
  if (party) {
    for (const engine::Ref<AIActor>& hero : party->playerList()) {
      const AIActor* actor = hero.Get();
      if (actor && actor->teamIndex == InGame::PlayerTeamIndex && actor->isAlive) return;
    }
  }
  FailStage();
}

// Entered once per stage at most while the condition stays Fail, since the guard refuses a second
// failure. Nothing happens without the hub or during a transition between rooms.
void StageManager::FailStage() {
  if (!Core::Instance() || IsTransiting() || !CheckStageProgressCondition(Condition::Fail)) return;
  const StageType type = RunningStageType();
  InGame::InGameLog(base::Format("StageManager FailStage {0}", EnumToString(type)));
  // Set before any screen, animation or callback is started, so that a further death reported by
  // one of them is turned away by the guard above.
  StageProgressCondition = Condition::Fail;
  if (StageOwnerLinks::screens) StageOwnerLinks::screens->PauseStageTimer(true);
  Player* hero = ControlledPlayer();
  if (hero && hero->playerController) hero->playerController->SetAreaOnOff(false);
  StartGetItems();

  // offer leads to the resurrection request, offerA makes the give-up add its step to failAction,
  // and flag is handed to the request screen unchanged. Only Normal sets offerA, and only
  // EndlessTower lowers flag.
  bool offer = false, offerA = false, flag = true;
  switch (type) {
    case StageType::Normal:
      if (UserSecureDataManager* store = Store()) store->SetStageFailCheck(true, normalStageLevel());
      // Kept for later and run by GiveUp when the retreat ends. It raises a stage number below 1
      // to 1 and leaves others as they are.
      failAction = [] {
        if (normalStageLevel() < 1) set_normalStageLevel(1);
      };
      offer = offerA = true;
      break;
    case StageType::Dungeon:
      offer = true;
      break;
    case StageType::Raid:
      if (MonsterManager* monsters = MonsterManager::Current()) monsters->SetInvincible(true);
      offer = true;
      break;
    case StageType::EndlessTower:
      offer = true;
      flag = false;
      break;
    // These types offer no resurrection. The defeat result waits for the death animation's
    // callback, or comes at once when there is no hero to animate.
    case StageType::Square:
    case StageType::BattleRoyal:
    case StageType::Temple:
      if (hero) {
        hero->ShowDeadAnimation(DeadAnimationSeconds, [] {
          if (StageOwnerLinks::screens) StageOwnerLinks::screens->ShowDefeatResult();
        });
      } else if (StageOwnerLinks::screens) {
        StageOwnerLinks::screens->ShowDefeatResult();
      }
      break;
    default:
      break;
  }
  if (offer) {
    if (hero) hero->SetDestinationHear();
    if (UserSecureDataManager* store = Store()) store->SetStageHeroCurrentHP(0.0f, 0);
    // The animation may call back after this manager is gone, so the callback holds a Ref and
    // tests it instead of capturing this.
    engine::Ref<StageManager> self(this);
    auto run = [self, offerA, flag] {
      if (self) self->ResurrectionOffer(offerA, flag);
    };
    if (hero) {
      hero->ShowDeadAnimation(DeadAnimationSeconds, run);
    } else {
      // Without a hero the offer runs inside this call. With no screens registered either, the
      // whole give-up is then finished before the drop counts below are removed.
      run();
    }
  }
  if (stageData_) StageDataUtils::RemoveStageDropCount(*stageData_, ItemDropType::Supporter);
}

// The condition is read again because the death animation has played since the failure, and a
// player who went to the main menu meanwhile must not get the offer.
void StageManager::ResurrectionOffer(bool offerA, bool flag) {
  if (StageProgressCondition == Condition::MainMenu) return;
  engine::Ref<StageManager> self(this);
  auto giveUp = [self, offerA] {
    if (self) self->GiveUp(offerA);
  };
  if (StageOwnerLinks::screens) {
    StageOwnerLinks::screens->ShowResurrectionRequest(giveUp, flag);
  } else {
    // No resurrection screen (a headless run): the offer ends as declined, which shows the
    // defeat result (and sends its report) before the give-up.
    GameUtils::Warning("StageManager: no resurrection screen; the offer ends as declined");
    if (GameResultManagerLink* results = InGame::GameResultManager())
      results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail), true);
    giveUp();
  }
}

// Ends the stage after a declined offer. The work is split between failAction, run when the
// retreat bubble closes, and the reset of the hero's death animation, whose moment depends on
// offerA.
void StageManager::GiveUp(bool offerA) {
  Player* hero = ControlledPlayer();
  engine::Ref<Player> heroRef(hero);
  auto dieOff = [heroRef] {
    if (heroRef && heroRef->animationController) heroRef->animationController->SetParameters_Die(false);
  };
  if (offerA) {
    // The stored action is moved into the new one so that both run in order, first the old step
    // and then the animation reset. With offerA false the reset happens right away and failAction
    // stays as it was.
    auto previous = std::move(failAction);
    failAction = [previous, dieOff] {
      if (previous) previous();
      dieOff();
    };
  } else {
    dieOff();
  }
  // The party's forced follow does nothing.
  engine::Ref<StageManager> self(this);
  auto onEnd = [self] {
    if (self && self->failAction) self->failAction();
  };
  // A false result means that no bubble was added and nobody will call onEnd later, so it is run
  // here. Otherwise the give-up would never finish.
  if (!StageOwnerLinks::screens ||
      !StageOwnerLinks::screens->AddRetreatBubble(hero, RetreatBubbleSeconds, onEnd))
    onEnd();
}

// ---- card offer ----------------------------------------------------------------------------------

void StageManager::StartSelectLevelSkill(int32_t currentStage, std::function<void()> action) {
  StageScreensLink* screens = StageOwnerLinks::screens;
  const int32_t tens = currentStage % 10;
  if (tens == 3 || tens == 6 || tens == 9) {
    if (screens) return screens->ShowSelectShot(std::move(action));
  } else {
    const int32_t thirties = currentStage % 30;
    if (thirties == 0) {
      if (screens) return screens->ShowSelectShotClearFinalBoss(std::move(action));
    } else if (thirties == 10 || thirties == 20) {
      // Two ClearBoss (16) cards to choose from, no advert button.
      if (screens) return screens->ShowAbilityPopup(2, true, 16, false, std::move(action));
    }
  }
  if (action) action();
}

// ---- leaving the room ----------------------------------------------------------------------------

bool StageManager::TryPassNext(LoadType stageLoadType, const std::string& id, int32_t mapIndex) {
  if (StageMap* room = currentMap.Get()) room->NextMapIndex = mapIndex;
  if (stageLoadType == LoadType::StageID || stageLoadType == LoadType::MapID_Jump ||
      stageLoadType == LoadType::MapID_Fade)
    return TryNextStep(stageLoadType, id);
  return false;
}

// The gate that the ways out of a room pass through. The type and id are remembered before the
// tests, so an attempt that comes too early still leaves them for TryNextStep_Check to repeat.
bool StageManager::TryNextStep(LoadType loadType, const std::string& id) {
  StageMap* room = currentMap.Get();
  if (!room) return false;
  room->RecentNextLoadType = loadType;
  room->RecentNextID = id;
  // Either the room reports its player as despawned, or it has an automatic exit, where -1 stands
  // for none, together with a current load object.
  const bool ready = room->CheckIsDespawnPlayer() || (room->autoOutIndex != -1 && room->CurrentLoadObject);
  UserSecureDataManager* store = Store();
  const bool inPub = store && store->GetStageLoadData().IsPub;
  // The room's own NPC tiles answer; a registered NPC link (tools, tests) may add its own.
  const bool npcShown =
      room->CheckViewAllNPC() || (StageOwnerLinks::npcs && StageOwnerLinks::npcs->CheckViewAllNPC(*room));
  // NPCs hold the hero back everywhere but in a pub, where the store's load data lifts that
  // condition. Readiness is needed in both cases.
  if (!ready || (!inPub && npcShown)) return false;
  return PassNextStepStart(loadType, id);
}

// With an exit at hand the portal does the work, and its answer is returned; a room on such an
// exit without a load object gives false. Away from an exit the plain NextStage type with an empty
// id goes through the gate.
bool StageManager::TryNextStep() {
  StageMap* room = currentMap.Get();
  if (room && (room->IsOnExitSpecificCollider || (room->autoOutIndex != -1 && room->CurrentLoadObject))) {
    bool passed = false;
    if (MapLoadObject* portal = room->CurrentLoadObject.Get()) passed = portal->TryLoad();
    InGame::InGameLog(base::Format("StageClearManager TryNextStep Type:{0} ID:{1}",
                                   EnumToString(room->RecentNextLoadType), room->RecentNextID));
    return passed;
  }
  return TryNextStep(LoadType::NextStage, std::string());
}

// Differs from TryNextStep in that it doesn't call the portal: it repeats the last remembered type
// and id through the gate.
bool StageManager::TryNextStep_Check() {
  StageMap* room = currentMap.Get();
  if (room && (room->IsOnExitSpecificCollider || (room->autoOutIndex != -1 && room->CurrentLoadObject)))
    return TryNextStep(room->RecentNextLoadType, room->RecentNextID);
  return TryNextStep(LoadType::NextStage, std::string());
}

bool StageManager::CheckCurrentMapDespawnPlayer() const {
  const StageMap* room = currentMap.Get();
  return room && room->CheckIsDespawnPlayer();
}

// Each callback serves one passage, so a second call before a new one is set returns false.
bool StageManager::PassNextStepStart(LoadType loadType, const std::string& id) {
  if (!PassNextStepAction) return false;
  // Moved out and cleared before the call, so a callback that stores a successor for the next room
  // doesn't have it wiped afterwards.
  auto action = std::move(PassNextStepAction);
  PassNextStepAction = nullptr;
  action(loadType, id);
  if (InGame* root = InGame::Instance()) {
    // The monsters start only when the transition is complete. Their manager is looked up at that
    // moment, because the one present now may belong to the room being left.
    root->AddTransitionCompleteAction([] {
      if (MonsterManager* monsters = MonsterManager::Current()) monsters->StartMonsterAI();
    });
  }
  return true;
}

bool StageManager::PassNextStepComplete(std::function<void()> /*OnComplete*/) {
  if (PlayerManager* party = PlayerManager::Current()) {
    // The new room's fight starts at once: the controlled hero fires on its own.
    if (Player* hero = party->controlled())
      if (PlayerShotManagerLink* shots = hero->playerShotManager.Get()) shots->set_autoFire(true);
    party->SetAllPlayerHP();
  }
  return true;
}

// ---- next stage data -----------------------------------------------------------------------------

std::shared_ptr<StageDataSet> StageManager::SetNextStageData(StageType stageType, int32_t stage,
                                                             const StageLoadData& loadData) {
  // A LastStage tile overrides the request: the saved normal chapter and stage numbers are loaded
  // instead of the given stage. The load comes before the next difficulty is opened, which is the
  // running one's enumerator plus one.
  StageMap* room = currentMap.Get();
  if (room && room->CheckHasTile(Kind::Map_Object_LastStage)) {
    std::shared_ptr<StageDataSet> next =
        StageDataSet::LoadStage(stageType, normalChapterLevel(), normalStageLevel());
    if (UserSecureDataManager* store = Store()) {
      const StageType running = RunningStageType();
      const auto difficulty = stageData_ ? stageData_->difficultyType : GameDefine::DifficultyType::Normal;
      store->SetStageDifficultyOpen(running, static_cast<GameDefine::DifficultyType>(ToInt(difficulty) + 1));
    }
    return next;
  }
  // Coming out of a pub after a cleared stage, the type to load is taken from the load data, and
  // only this path lets stages be skipped.
  if (loadData.IsStageCleared && stageType == StageType::Pub && loadData.IsPub)
    return GetNextStageData(loadData.loadStageType, GetNextStageLevel(stage), true);
  return GetNextStageData(stageType, stage, false);
}

// The room's floor data may name the next stage; def is the answer in every unclear case. With a
// single load tile whose id is "12" the result is 12. No tile, more than one, or a Stage_Load_Next
// parameter gives def, the last even if an id stands beside it.
int32_t StageManager::GetNextStageLevel(int32_t def) const {
  StageMap* room = currentMap.Get();
  if (!room) return def;
  Kind kind = Kind::Map_Object_Stage_Load;
  // The ordinary load tile has precedence, and the pub's is looked at only when the room has none.
  if (!room->CheckHasTile(kind)) {
    kind = Kind::Map_Object_Stage_Load_Pub;
    if (!room->CheckHasTile(kind)) return def;
  }
  const auto tiles = room->GetPropertiesFromType(kind);
  if (tiles.size() != 1 || !tiles.front().first) return def;
  const TileProperty_Component::ParamDict& parameters = *tiles.front().first;
  if (parameters.contains(ZF_TilerProperty_Parameter::Stage_Load_Next)) return def;
  const auto it = parameters.find(ZF_TilerProperty_Parameter::Stage_Load_ID);
  if (it == parameters.end()) return def;
  if (const std::optional<int32_t> level = ParseDecimal(it->second)) return *level;
  // Floor data that names no stage number must not strand the hero in the room.
  GameUtils::Error(
      base::Format("StageManager GetNextStageLevel: Stage_Load_ID \"{0}\" is not a stage number; {1} is used",
                   it->second, def));
  return def;
}

std::shared_ptr<StageDataSet> StageManager::GetNextStageData(StageType stageType, int32_t def,
                                                             bool checkSkip) {
  // A skip grants the mop-up reward for the range from def to the next boss stage. The reward
  // needs the old def, so def is replaced only afterwards.
  if (checkSkip && StageDataUtils::CheckNormalStageSkip()) {
    const int32_t last = StageDataUtils::GetNextBossNormalStage(def);
    if (StageOwnerLinks::screens)
      StageOwnerLinks::screens->ShowInformation("UI_Tooltip_InGamePortal_Description", 0.8f);
    if (Core* core = Core::Instance()) core->GetNormalStageMopupReward(normalChapterLevel(), def, last);
    def = last;
  }
  return StageDataSet::LoadStage(stageType, normalChapterLevel(), GetNextStageLevel(def));
}

// ---- floor position ------------------------------------------------------------------------------

bool StageManager::CheckLastLine() const {
  const int32_t floors =
      stageData_ && stageData_->floorMapDatas ? static_cast<int32_t>(stageData_->floorMapDatas->size()) : 0;
  // A floor without a record (every Normal floor is its one default room) is one line, the
  // stage's last only on its last floor: on an earlier floor the boss condition of a boss stage
  // would come too soon, and a floor with no boss could never be cleared.
  if (!CurrentFloorData || !CurrentFloorData->minimapRoom)
    return !stageData_ || stageData_->floorLevel >= floors;
  if (!stageData_) return false;
  return floors == stageData_->floorLevel && CurrentFloorData->minimapRoom->cols == stageData_->lineLevel &&
         stageData_->stageType == StageType::Normal;
}

// ---- stage numbers -------------------------------------------------------------------------------

int32_t StageManager::normalChapterLevel() {
  if (_normalChapterLevel == 0 || StageManagerFlags::NeedUpdateChapter) {
    StageManagerFlags::NeedUpdateChapter = false;
    if (UserSecureDataManager* store = Store())
      _normalChapterLevel = store->GetChapterLevel(store->GetStageDifficulty(StageType::Normal));
  }
  return _normalChapterLevel;
}

// Changes the cached number only; the store keeps its own, which returns at the next forced read.
void StageManager::set_normalChapterLevel(int32_t value) { _normalChapterLevel = value; }

int32_t StageManager::normalStageLevel() {
  if (_normalStageLevel == 0 || StageManagerFlags::NeedUpdateStage) {
    StageManagerFlags::NeedUpdateStage = false;
    if (UserSecureDataManager* store = Store())
      _normalStageLevel = store->GetStageLevel(store->GetStageDifficulty(StageType::Normal));
  }
  return _normalStageLevel;
}

// Writes through to the store first and to the cache after it, so a failed write leaves the old
// number and the same value can be tried again. Exceptions end here and are only reported.
void StageManager::set_normalStageLevel(int32_t value) {
  if (value == _normalStageLevel) return;
  UserSecureDataManager* store = Store();
  try {
    if (!store) throw std::runtime_error("no user data store");
    store->SetStageLevel(store->GetStageDifficulty(StageType::Normal), value);
    // The cache holds what was stored, so the same number written again stores nothing.
    _normalStageLevel = value;
  } catch (const std::exception& e) {
    const bool noHub = Core::Instance() == nullptr;
    // The key's text is two answers, hub missing and store missing, followed by the error. With a
    // hub but no store it reads "FalseTrueno user data store".
    platform::CrashReporter::Instance().SetCustomKey(
        "StageManager normalStageLevel",
        std::string(noHub ? "True" : "False") + (store ? "False" : "True") + e.what());
    GameUtils::LogException(e);
  }
}

int32_t StageManager::GetStageLevel(GameDefine::DifficultyType difficulty) {
  UserSecureDataManager* store = Store();
  return store ? store->GetStageLevel(difficulty) : 0;
}

void StageManager::SetStageLevel(GameDefine::DifficultyType difficulty, int32_t level) {
  if (UserSecureDataManager* store = Store()) store->SetStageLevel(difficulty, level);
}

// The in-game root owns this number. Without one the getter gives -1 and the setter drops the
// value.
int32_t StageManager::dungeonFloorLevel() {
  const InGame* root = InGame::Instance();
  return root ? root->dungeonFloorLevel : -1;
}

void StageManager::set_dungeonFloorLevel(int32_t value) {
  if (InGame* root = InGame::Instance()) root->dungeonFloorLevel = value;
}

// ---- random positions ----------------------------------------------------------------------------

StageMap* StageManager::CurrentMap() {
  StageManager* owner = Current();
  return owner ? owner->currentMap.Get() : StageMap::CurrentMap();
}

// The first room becomes its own predecessor, so previousMap is filled from the start. The wave
// manager and the wave number belong to the old room and must be dropped here, or the new room's
// clear tests would count against them.
void StageManager::SetCurrentMap(StageMap* stageMap) {
  previousMap = currentMap ? currentMap.Get() : stageMap;
  currentMap = stageMap;
  currentWaveManager_.Reset();
  CurrentWave = 0;
}

engine::BoxCollider* StageManager::boxCollider() {
  StageMap* room = CurrentMap();
  return room ? room->BoxCollider.Get() : nullptr;
}

namespace {

// Both steps may fail, the room's box and its physics view, and both end at the origin with an
// error in the log. The test decides which colliders a point has to keep clear of.
base::Vector3 RoomPointAwayFrom(const char* what, const ColliderTest& carries) {
  engine::BoxCollider* box = StageManager::boxCollider();
  PhysicsCollider* view = box ? EnginePhysicsQueries::Shared().View(box) : nullptr;
  if (!view) {
    GameUtils::Error(base::Format("StageManager {0}: no current room; the origin is used", what));
    return {};
  }
  return GameUtils::RandomPositionInBoxExceptCollision(*view, StageManager::RandomPositionRadius, carries);
}

base::Vector2 BoxPointAwayFrom(const char* what, const ColliderTest& carries) {
  engine::Collider2D* box = StageManager::collider2D.Get();
  PhysicsCollider* view = box ? EnginePhysicsQueries::Shared().View(box) : nullptr;
  if (!view) {
    GameUtils::Error(base::Format("StageManager {0}: no 2D room box; the origin is used", what));
    return {};
  }
  return GameUtils::RandomPosition2DInBoxExceptCollision(*view, StageManager::RandomPositionRadius, carries);
}

}  // namespace

base::Vector3 StageManager::GetRandomPosition_ExceptAIActor() {
  return RoomPointAwayFrom("GetRandomPosition_ExceptAIActor", Carries<Player>);
}

// The test answers true for whatever collider it is given, so here obstacles are not told apart
// from other colliders.
base::Vector3 StageManager::GetRandomPosition_ExceptStageObstacle() {
  return RoomPointAwayFrom("GetRandomPosition_ExceptStageObstacle",
                           [](const PhysicsCollider&) { return true; });
}

base::Vector3 StageManager::GetMonsterRandomPosition_FromStageMap(int32_t /*monsterGrade*/,
                                                                  int32_t /*index*/) {
  return GetRandomPosition_ExceptStageObstacle();
}

base::Vector2 StageManager::GetRandomPosition2D_ExceptAIActor() {
  return BoxPointAwayFrom("GetRandomPosition2D_ExceptAIActor", Carries<Player>);
}

// Unlike the 3D version, only colliders whose object or parents carry a NavObstacle2D count as
// obstacles.
base::Vector2 StageManager::GetRandomPosition2D_ExceptStageObstacle() {
  return BoxPointAwayFrom("GetRandomPosition2D_ExceptStageObstacle", Carries<engine::NavObstacle2D>);
}

// Two draws in separate statements, x first, so the random source advances in a fixed order.
base::Vector2 StageManager::GetRandomScale() {
  EngineRandomSource& random = GameUtils::EngineRandom();
  const float x = random.Range(0.1f, 1.0f);
  const float y = random.Range(0.1f, 1.0f);
  return {x, y};
}

// Any point of the room's rectangle, with no look at obstacles. The centre is the grid's centre
// plus the room's offset in x and z, and the height is always GroundY.
base::Vector3 StageManager::GetCurrentMapRandomPosition() {
  StageMap* room = CurrentMap();
  if (!room) {
    GameUtils::Error("StageManager GetCurrentMapRandomPosition: no current room; the origin is used");
    return {};
  }
  StageManager* owner = Current();
  const base::Vector3 centre = (owner ? owner->GridGrapth_Center : base::Vector3{}) +
                               base::Vector3{room->FinalOffset.x, 0, room->FinalOffset.z};
  // The half extent is cut to a whole number: a width of 15 gives 7.5 and then 7, so x lies within
  // 7 of the centre.
  const auto hx = static_cast<float>(static_cast<int32_t>(room->Width() * 0.5f));
  const auto hz = static_cast<float>(static_cast<int32_t>(room->Height() * 0.5f));
  EngineRandomSource& random = GameUtils::EngineRandom();
  const float x = random.Range(centre.x - hx, centre.x + hx);
  const float z = random.Range(centre.z - hz, centre.z + hz);
  return {x, GroundY, z};
}

base::Vector3 StageManager::GetCurrentMapRandomPosition_ExceptObstacles(int32_t offset) {
  StageMap* room = CurrentMap();
  if (!room || !room->mspTileDataSet) {
    GameUtils::Error(
        "StageManager GetCurrentMapRandomPosition_ExceptObstacles: no current room; the origin is used");
    return {};
  }
  const std::vector<base::Vector3> nodes =
      TileRecords::GetPlaceableNodes(*room->mspTileDataSet, room->MapStartPos(), offset);
  if (nodes.empty()) {
    GameUtils::Error("ZFTileDataSet GetPlaceableNodes Count 0!");
    return {};
  }
  // Relies on RandomRange leaving out its upper bound: with five nodes the valid indices are 0 to
  // 4. The empty list has to be handled before this, as it has no valid index.
  return nodes[static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(nodes.size())))];
}

// The position comes back unchanged when no grid is active or no node is found, so callers can't
// tell from the result that it was not snapped.
base::Vector3 StageManager::GetNearestAstarPos(const base::Vector3& position) {
  const engine::PathGrid* grid = engine::PathGrid::Active();
  if (!grid) return position;
  const engine::NearestNode nearest = grid->GetNearest(position);
  return nearest.found ? nearest.position : position;
}

}  // namespace halvane

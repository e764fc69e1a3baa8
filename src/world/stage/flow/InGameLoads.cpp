// The in-game root's load entry points and per-load resets: each change of stage, floor, step or
// room checks the transition state, marks the stage as loading, clears what the last one left,
// awaits the stage owner's set-up and starts the map build that the completion chain finishes.
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameLoadLinks.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// Null when there is no hub or its pool link is empty, so each caller tests it: ResetEffects then
// only switches objects off, and Init_Projectiles does nothing.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// A copy of the direct children, empty for a null parent. Callers loop over the copy because
// despawning or re-parenting while counting up to childCount would skip entries.
std::vector<engine::Ref<engine::GameObject>> ChildrenOf(engine::Transform* parent) {
  std::vector<engine::Ref<engine::GameObject>> children;
  if (!parent) return children;
  for (int32_t i = 0; i < parent->childCount(); ++i) children.emplace_back(parent->GetChild(i)->gameObject());
  return children;
}

// Null both when no stage manager is set and when the one set is of another type. The load bodies
// turn that null into an exception, so it ends in RecoverLoad.
StageManager* Owner(const InGame& root) { return dynamic_cast<StageManager*>(root.stageManager.Get()); }

UserSecureDataManager* Store() { return StageDataLinks::Instance().UserData(); }

using Condition = GameDefine::StageProgressCondition;

// Without an owner this does nothing and raises no error; the load goes on and stops at the owner
// test in its body.
void SetProgress(const InGame& root, Condition condition) {
  if (StageManager* owner = Owner(root)) owner->StageProgressCondition = condition;
}

// The caller's close action, then the stage-start count toward the interstitial-ad rule.
InGame::LoadAction WithAdCount(InGame::LoadAction closeTransition) {
  // The returned action is never empty, even around a null closeTransition, so whoever receives it
  // may call it without a test.
  return [closeTransition = std::move(closeTransition)] {
    if (closeTransition) closeTransition();
    if (Core* hub = Core::Instance()) hub->CheckInterstitialAd();
  };
}

}  // namespace

// The screens a stage will certainly open are made with its load, not in its frames, where the
// first of each (its template read and its objects built) would cost a frame a hitch: the end
// screen of a Normal or Pub stage, and the ability choice at each floor change of a Normal stage
// of more than one floor.
void InGame::PrepareStageScreens() {
  Core* hub = Core::Instance();
  const GameDefine::StageType type = StageType;
  if (type != GameDefine::StageType::Normal && type != GameDefine::StageType::Pub) return;
  if (hub && hub->uiPopUpManager) hub->uiPopUpManager->Prepare(GameResultManager::GameResultPopUp);
  // The choice screen is prepared only when there is a floor to change to: a stage with 1 floor
  // map skips it, one with 3 prepares it. A missing stage or missing floor list counts as no floor
  // change.
  const std::shared_ptr<StageDataSet> stage = stageData();
  if (type == GameDefine::StageType::Normal && stage && stage->floorMapDatas &&
      stage->floorMapDatas->size() > 1)
    InGameLoadScreens::Current().PrepareAbilityChoice();
}

// ---- entry points --------------------------------------------------------------------------------

engine::Task<bool> InGame::LoadStage_NormalChapterMapImmediate(int32_t chapter, int32_t stage,
                                                               LoadAction closeTransition) {
  // During a transition the request is put off, not refused: the same arguments are kept for a
  // second call once the transition completes. The true returned here means only that the request
  // was taken, not that the stage has loaded.
  if (IsTransiting()) {
    engine::Ref<InGame> self(this);
    AddTransitionCompleteAction([self, chapter, stage, closeTransition] {
      if (self) self->LoadStage_NormalChapterMapImmediate(chapter, stage, closeTransition).Forget();
    });
    co_return true;
  }
  // closeTransition can be moved here because the put-off path above has already returned with its
  // own copy.
  engine::Task<bool> load =
      LoadStage_StageMapImmediate(GameDefine::StageType::Normal, chapter, stage, std::move(closeTransition));
  const bool done = co_await std::move(load);
  co_return done;
}

engine::Task<bool> InGame::LoadStage_StageMapImmediate(GameDefine::StageType type, int32_t chapter,
                                                       int32_t stage, LoadAction closeTransition) {
  // Tested again because this is also an entry of its own. It stands before every write below, so
  // a put-off request leaves the resurrection counts and the current chapter and stage as they are
  // until it really starts.
  if (IsTransiting()) {
    engine::Ref<InGame> self(this);
    AddTransitionCompleteAction([self, type, chapter, stage, closeTransition] {
      if (self) self->LoadStage_StageMapImmediate(type, chapter, stage, closeTransition).Forget();
    });
    co_return true;
  }
  // Both resurrection counts, the plain one and the ad one, start at 0 for the stage about to
  // load, not for the one still running. Without a store they are skipped and the load goes on.
  const std::string key = StageDataSet::StageKey(chapter, stage);
  if (UserSecureDataManager* store = Store()) {
    store->SetStageResurrectionCount(key, 0);
    store->SetStageResurrectionCount_AD(key, 0);
  }
  // Set before the load is built, since the map load takes its stage number back from StageManager
  // and the try event reads both numbers there when it is sent.
  StageManager::set_normalChapterLevel(chapter);
  StageManager::set_normalStageLevel(stage);
  // The try is counted against the stage that runs now, before this load replaces it.
  MapLoadPlan plan{"LoadStage_StageMapImmediate",
                   "InGameInitializer LoadStage_Map",
                   InGameTransitionType::UpDown,
                   false,
                   false,
                   true,
                   true,
                   &InGame::SetCompleteAction_NextMap};
  // Type and difficulty are copied now, because the close action runs later, in the map body. With
  // no running stage, the requested type and Normal difficulty are used.
  const std::shared_ptr<StageDataSet> running = stageData();
  const GameDefine::StageType triedType = running ? running->stageType : type;
  const GameDefine::DifficultyType difficulty =
      running ? running->difficultyType : GameDefine::DifficultyType::Normal;
  // The order when this runs is the try event, then the caller's action, then the ad count.
  // Chapter and stage are read at that moment, while type and difficulty are the values copied
  // above.
  LoadAction close = [closeTransition = WithAdCount(std::move(closeTransition)), triedType, difficulty] {
    // A stage try (1) on floor 1, to the analytics front.
    if (AppEventLink* events = AppEventLink::Instance())
      events->LogEvent_StageTryInfo(triedType, difficulty, StageManager::normalChapterLevel(),
                                    StageManager::normalStageLevel(), 1, 1);
    // Needs no null test, since WithAdCount has wrapped the caller's action.
    closeTransition();
  };
  // The task is held first: temporaries in an awaited expression are not safe with every compiler.
  engine::Task<bool> load =
      RunMapLoad(std::move(plan), type, chapter, StageManager::normalStageLevel(), std::move(close));
  const bool done = co_await std::move(load);
  co_return done;
}

// Unlike the immediate loads, a request made during a transition is dropped: nothing is queued and
// closeTransition does not run. This entry leaves the resurrection counts and StageManager's
// current chapter and stage alone.
void InGame::LoadStage_NormalMap_Wipe(GameDefine::StageType type, int32_t chapter, int32_t level,
                                      LoadAction closeTransition) {
  if (IsTransiting()) return;
  RunMapLoad({"LoadStage_NormalMap_Wipe", "InGameInitializer LoadStage_Map", InGameTransitionType::UpDown,
              true, false, true, true, &InGame::SetCompleteAction_NextMap},
             type, chapter, level, std::move(closeTransition))
      .Forget();
}

// The ad count travels inside the close action, so a request dropped during a transition is not
// counted.
void InGame::LoadStage_NormalMap_WithAD(GameDefine::StageType type, int32_t chapter, int32_t level,
                                        LoadAction closeTransition) {
  LoadStage_NormalMap_Wipe(type, chapter, level, WithAdCount(std::move(closeTransition)));
}

// Keeps the current chapter and takes only the level from the caller. It is dropped during a
// transition, whereas LoadStage_NormalPubMap waits for the transition to end.
void InGame::LoadStage_NormalPubMap_Out(GameDefine::StageType type, int32_t level,
                                        LoadAction closeTransition) {
  if (IsTransiting()) return;
  RunMapLoad({"LoadStage_NormalPubMap_Out", "InGameInitializer LoadStage_NormalPubMap",
              InGameTransitionType::Fade, true, true, true, false, &InGame::SetCompleteAction_NextStepFade},
             type, StageManager::normalChapterLevel(), level, std::move(closeTransition))
      .Forget();
}

// Put off during a transition and called again with the same arguments. The caller gets no answer,
// so it learns of the real start only when closeTransition runs.
void InGame::LoadStage_NormalPubMap(GameDefine::StageType type, int32_t level, LoadAction closeTransition) {
  if (IsTransiting()) {
    engine::Ref<InGame> self(this);
    AddTransitionCompleteAction([self, type, level, closeTransition] {
      if (self) self->LoadStage_NormalPubMap(type, level, closeTransition);
    });
    return;
  }
  // The chapter is read when the load really starts, so a put-off request uses the chapter current
  // at that time, not the one at the first call.
  RunMapLoad({"LoadStage_NormalPubMap", "InGameInitializer LoadStage_NormalPubMap",
              InGameTransitionType::Fade, true, true, false, false, &InGame::SetCompleteAction_NextPubMap},
             type, StageManager::normalChapterLevel(), level, std::move(closeTransition))
      .Forget();
}

// The common head of the stage and pub map loads. The result depends on the plan: without a screen
// close it is the body's own result; with one, true says only that the close was asked for, and
// the body runs later from the callback.
engine::Task<bool> InGame::RunMapLoad(MapLoadPlan plan, GameDefine::StageType type, int32_t chapter,
                                      int32_t level, LoadAction closeTransition) {
  InGameLog(plan.logLine);
  SetProgress(*this, Condition::Load);
  SetTransitionType(plan.kind);
  LockHero(plan.stopHero);
  if (!plan.closesScreen) {
    engine::Task<bool> body = RunMapBody(std::move(plan), type, chapter, level, std::move(closeTransition));
    const bool done = co_await std::move(body);
    co_return done;
  }
  engine::Ref<InGame> self(this);
  // Copied out before the call, because the lambda in the same call moves plan away and the order
  // in which arguments are evaluated is not fixed.
  const InGameTransitionType kind = plan.kind;
  // The lambda is mutable because it hands its captured plan and action on by move; it is
  // therefore good for one call only.
  CloseScreen(kind, [self, plan = std::move(plan), type, chapter, level, closeTransition]() mutable {
    // Nobody awaits this task, so the body deals with its own failures through RecoverLoad.
    if (self) self->RunMapBody(std::move(plan), type, chapter, level, std::move(closeTransition)).Forget();
  });
  co_return true;
}

// Runs the close action, the resets, the owner's set-up, the clearing of leftover objects, the
// completion action and the map start, in that order. An exception or a false set-up result leads
// to the single RecoverLoad call at the end.
engine::Task<bool> InGame::RunMapBody(MapLoadPlan plan, GameDefine::StageType type, int32_t chapter,
                                      int32_t level, LoadAction closeTransition) {
  // Tested after the wait: the root can be destroyed while the set-up runs, and then no member may
  // be touched.
  engine::Ref<InGame> self(this);
  bool done = false;
  std::string why = "the stage set-up failed";
  try {
    if (closeTransition) closeTransition();
    Init_Stage(plan.clearData);
    StageManager* owner = Owner(*this);
    // Thrown rather than returned, so that the text reaches RecoverLoad as the reason.
    if (!owner) throw std::runtime_error("no stage owner");
    engine::Task<bool> setUp = owner->InitStage_Map(type, chapter, level);
    done = co_await std::move(setUp);
    // With the root gone there is nothing left to recover, so this leaves without RecoverLoad.
    if (!self) co_return false;
    if (done) {
      // Done after the set-up and before the map start, so that nothing of the last stage is left
      // when the new map is built. Monsters, AI objects or projectiles spawned during the set-up
      // would be removed here too.
      Init_Items();
      (this->*plan.completion)(nullptr);
      if (plan.stageStart) {
        StartLoadMap_Stage();
      } else {
        StartLoadMap_Step();
      }
    }
  } catch (const std::exception& e) {
    why = e.what();
    // Needed because the set-up may already have answered true: if Init_Items then throws, done
    // goes from true back to false and the load is still recovered.
    done = false;
  }
  if (!done && self) RecoverLoad(plan.entry, why);
  co_return done;
}

// The floor change. The room id is ignored, since the next floor's map is drawn at random in
// RunFloorLoad. A request during a transition is dropped, and the work starts only once the screen
// has closed.
void InGame::LoadStage_NormalMap_Fade(GameDefine::StageType type, int32_t stage, std::string /*roomId*/,
                                      LoadAction closeTransition) {
  if (IsTransiting()) return;
  InGameLog("InGameInitializer LoadStage_NormalPubMap");
  SetProgress(*this, Condition::Load);
  SetTransitionType(InGameTransitionType::Fade);
  LockHero(true);
  engine::Ref<InGame> self(this);
  CloseScreen(InGameTransitionType::Fade, [self, type, stage, closeTransition] {
    if (self) self->RunFloorLoad(type, stage, closeTransition).Forget();
  });
}

// Its true result means that the floor is set up and the ability choice was asked for; the rooms
// may not have been started yet, as that waits for the player.
engine::Task<bool> InGame::RunFloorLoad(GameDefine::StageType type, int32_t stage,
                                        LoadAction closeTransition) {
  engine::Ref<InGame> self(this);
  bool done = false;
  std::string why = "the room set-up failed";
  try {
    if (closeTransition) closeTransition();
    if (OutGameLink* hud = OutGameLink::Instance()) hud->StageMoveIndicator_Hide();
    const std::shared_ptr<StageDataSet> running = stageData();
    StageManager* owner = Owner(*this);
    if (!running || !owner) throw std::runtime_error("no running stage or stage owner");
    // The line goes back to 1 and the floor moves on by 1 before the map key is drawn, so the draw
    // and the set-up work on the new floor's position.
    running->SetLineLevel(1);
    running->AddFloor(1);
    Init_Stage(true);
    running->CurrentFloorKey = running->GetRandomMapFloorData();
    GameEffectManager_StopAllSkillDirecting();
    engine::Task<RecordPtr<MSP_PackageData_FloorMapData>> floor =
        owner->LoadFloor(running, running->CurrentFloorKey.str());
    // Must finish before the room set-up, which is given CurrentMapData from the running stage.
    // LoadFloor's returned record itself is not used.
    co_await std::move(floor);
    if (!self) co_return false;
    // The owner is looked up again after each wait instead of keeping the pointer taken before it.
    engine::Task<bool> setUp = Owner(*this)->InitStage_Room(type, stage, running->CurrentMapData);
    done = co_await std::move(setUp);
    if (!self) co_return false;
    if (done) {
      // Tile-map floors wait for their rooms' drop lists before the choice; Normal ones ask none.
      if (StageDataUtils::CheckLoadTileMap(StageType)) {
        engine::Task<void> drops = Owner(*this)->LoadDropLists();
        co_await std::move(drops);
      }
      // Covers the drop-list wait above; when that was skipped, the test simply passes.
      if (!self) co_return false;
      UpdateLastLineClear();
      // Not awaited: the background loads alongside, and neither the choice nor the room build
      // waits for it.
      Owner(*this)->LoadAsyncBGCoroutine(running->floorBG).Forget();
      Init_Items();
      // The new floor's party step places the party without counting the room again, and on a
      // Normal stage the room start keeps the monster total: the last floor's count would stay
      // and the new floor, its kills counted from 0, could never be cleared. Its monsters are
      // gone with the old floor, so their count goes too.
      if (auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get()))
        monsters->InitAllMonsterCount();
      // Set before the choice is shown, because without a real screen ShowAbilityChoice may call
      // back at once and start the build inside that very call.
      SetCompleteAction_NextStepFade(nullptr);
      // The choice can stay open for long. The id is kept so that a choice completed after another
      // load has taken over does not start a build for the old one.
      const uint64_t id = loadId_;
      // The new floor's rooms are built only once the player has chosen.
      InGameLoadScreens::Current().ShowAbilityChoice([self, id] {
        if (self && self->IsCurrentLoad(id)) self->StartLoadMap_Step();
      });
    }
  } catch (const std::exception& e) {
    why = e.what();
    done = false;
  }
  if (!done && self) RecoverLoad("LoadStage_NormalMap_Fade", why);
  co_return done;
}

// Shares its body with LoadStage_Room, passing an empty room id that the step path does not read.
engine::Task<bool> InGame::LoadStage_Step(GameDefine::StageType type, int32_t level,
                                          LoadAction closeTransition) {
  engine::Task<bool> load = RunStepLoad(false, type, level, std::string(), std::move(closeTransition));
  const bool done = co_await std::move(load);
  co_return done;
}

engine::Task<bool> InGame::LoadStage_Room(GameDefine::StageType type, int32_t stage, std::string roomId,
                                          LoadAction closeTransition) {
  engine::Task<bool> load = RunStepLoad(true, type, stage, std::move(roomId), std::move(closeTransition));
  const bool done = co_await std::move(load);
  co_return done;
}

// Steps and rooms change without a CloseScreen call, so the body runs directly and is awaited.
// During a transition it answers true without loading and without running closeTransition.
engine::Task<bool> InGame::RunStepLoad(bool room, GameDefine::StageType type, int32_t level,
                                       std::string roomId, LoadAction closeTransition) {
  if (IsTransiting()) co_return true;
  engine::Ref<InGame> self(this);
  const char* entry = room ? "LoadStage_Room" : "LoadStage_Step";
  InGameLog(std::string("InGameInitializer ") + entry);
  SetProgress(*this, Condition::Load);
  SetTransitionType(InGameTransitionType::IsTransiting);
  bool done = false;
  std::string why = room ? "the room set-up failed" : "the stage set-up failed";
  try {
    if (room)
      if (OutGameLink* hud = OutGameLink::Instance()) hud->StageMoveIndicator_Hide();
    if (closeTransition) closeTransition();
    inGameTimeLogger.emplace(std::string("인게임 스탭 로드"), false, true);
    // A step change clears the store's stage load data; a room change keeps it.
    Init_Stage(!room);
    StageManager* owner = Owner(*this);
    if (!owner) throw std::runtime_error("no stage owner");
    // Only the chosen branch is evaluated, so roomId is moved from only for a room.
    engine::Task<bool> setUp =
        room ? owner->InitStage_Room(type, level, std::move(roomId)) : owner->InitStage_Step(type, level);
    done = co_await std::move(setUp);
    if (!self) co_return false;
    if (done) {
      // Comes after the set-up, since it asks the owner whether the stage now stands on its last
      // line.
      if (room) UpdateLastLineClear();
      Init_Items();
      if (room) {
        SetCompleteAction_NextRoom(nullptr);
        StartLoadMap_Room();
      } else {
        SetCompleteAction_NextStep(nullptr);
        StartLoadMap_Step();
      }
    }
  } catch (const std::exception& e) {
    why = e.what();
    done = false;
  }
  if (!done && self) RecoverLoad(entry, why);
  co_return done;
}

// On the last line, the running stage's clear condition is replaced by the one in its balance row.
// If the owner, the stage, the balance data or the row is missing, the condition stays as it was.
void InGame::UpdateLastLineClear() {
  StageManager* owner = Owner(*this);
  const std::shared_ptr<StageDataSet> running = stageData();
  if (!owner || !running || !owner->CheckLastLine()) return;
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return;
  // Rows are keyed by the stage level as text. The row's StageType number is cast straight to
  // StageClearCondition, so the table's numbers must follow that enum.
  auto& rows = balance->NormalStage();
  const auto it = rows.find(running->stageLevel.str());
  if (it != rows.end() && it->second)
    running->UpdateStageClearType(static_cast<GameDefine::StageClearCondition>(it->second->StageType));
}

// ---- map starts ------------------------------------------------------------------------------------

void InGame::StartLoadMap_Stage() {
  TimeCheck("");
  // Exceptions are logged here and go no further, so RunMapBody still counts the load as done and
  // does not call RecoverLoad for them.
  try {
    InGameLog("StartLoadMap_Stage()");
    StartStallWatch();
    StageManager* owner = Owner(*this);
    if (!owner) throw std::runtime_error("InGame StartLoadMap_Stage: no stage owner");
    // Before the map start, so that the cost of building these screens falls within the load.
    PrepareStageScreens();
    owner->LoadMapStageStart();
    // The ray effect is switched both ways at each stage start, so a changed effect setting takes
    // hold with the next stage.
    if (Obj_RayEffect) Obj_RayEffect->SetActive(!InGameLoadScreens::Current().CantShowETCEffect());
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  TimeCheck("StartLoadMap_Stage");
}

// Used by step loads, by map plans without a stage start and by the floor change once the choice
// is made. A missing owner is logged, not thrown, as the last of these callers runs outside any
// try block here.
void InGame::StartLoadMap_Step() {
  TimeCheck("");
  StartStallWatch();
  if (StageManager* owner = Owner(*this)) {
    owner->LoadMapStepStart();
  } else {
    GameUtils::Error("InGame StartLoadMap_Step: no stage owner");
  }
  TimeCheck("StartLoadMap_Step");
}

void InGame::StartLoadMap_Room() {
  TimeCheck("");
  StartStallWatch();
  if (StageManager* owner = Owner(*this)) {
    owner->LoadJumpMapStart();
  } else {
    GameUtils::Error("InGame StartLoadMap_Room: no stage owner");
  }
  TimeCheck("StartLoadMap_Room");
}

// ---- per-load resets -----------------------------------------------------------------------------

void InGame::ResetEffects() {
  // Taken as one list first: giving an object back changes its parent's children.
  std::vector<engine::Ref<engine::GameObject>> objects;
  // Parents that are not set add nothing to the list.
  for (engine::Transform* parent :
       {hitTexts.Get(), gameEffectsTransform.Get(), hitFX.Get(), projectileTransform.Get()})
    for (engine::Ref<engine::GameObject>& child : ChildrenOf(parent)) objects.push_back(std::move(child));
  InGamePoolsLink* pools = Pools();
  for (const engine::Ref<engine::GameObject>& ref : objects) {
    engine::GameObject* object = ref.Get();
    if (!object) continue;
    // Detached in both cases below. An object that is only switched off would otherwise stay under
    // its parent and be collected again at the next load.
    object->transform()->SetParent(nullptr);
    // Only objects the pool counts as spawned go back to it; others are hidden, not destroyed.
    if (pools && pools->IsSpawned(object->transform())) {
      pools->Despawn(object->transform());
    } else {
      object->SetActive(false);
    }
  }
}

// Called by every load body before the owner's set-up, so the set-up starts without the last
// stage's effects and aggro. clearData also resets the stored stage load data: floor and step
// changes pass true, room changes false.
void InGame::Init_Stage(bool clearData) {
  ResetEffects();
  AggroSystem::ClearAggroData();
  if (indicatorManager) indicatorManager->RemoveAllTarget();
  ClearInteractionUpdate_ExceptCurrentPlayer();
  if (clearData)
    if (UserSecureDataManager* store = StageDataLinks::Instance().UserData()) store->InitStageLoadData();
}

// ResetEffects has already emptied this parent before the set-up; this second pass takes what was
// added during the wait. Objects that are not from the pool are left as they are.
void InGame::Init_Projectiles() {
  InGamePoolsLink* pools = Pools();
  if (!pools) return;
  for (const engine::Ref<engine::GameObject>& ref : ChildrenOf(projectileTransform.Get()))
    if (engine::GameObject* object = ref.Get(); object && pools->IsSpawned(object->transform()))
      pools->Despawn(object->transform());
}

// Old monsters are despawned before the manager is initialised again. A failure is logged and held
// here, so the rest of Init_Items still runs and the load goes on.
void InGame::Init_Monster() {
  try {
    if (auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get())) {
      monsters->DespawnAll();
      monsters->Init();
    }
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("InGame Init_Monster: ") + e.what());
  }
}

void InGame::Init_AIObjects() {
  // The manager is looked up as a component on the linked manager's object, or on the root's own
  // object when no link is set. If neither holds one, nothing is despawned.
  engine::GameObject* holder = aiObjectManager ? aiObjectManager->gameObject() : gameObject();
  if (auto* objects = holder->GetComponent<AIObjectManager>()) objects->DespawnAll();
}

// Called once the set-up has succeeded and before the map start. The PvP AI data goes as well, so
// none of it carries over into the next map.
void InGame::Init_Items() {
  Init_AIObjects();
  Init_Monster();
  Init_Projectiles();
  PvPAIDatas.clear();
}

}  // namespace halvane

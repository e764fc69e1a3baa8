// The clear of a room and what follows it: the state, timer, HP and drops of the clear, the
// drops confirmed to the game server on tile-map stages, the way on opened in Normal and Pub
// rooms (a door, or the route choice when there are several exits) with the next step armed,
// the temple result, and the armed step itself: the won stage's result in the hero-out room, else
// the next room, floor or stage load.
#include <exception>
#include <string_view>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/StageMap.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/data/UI_TopLink.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageClearLinks.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageOwnerLinks.h"
#include "world/stage/flow/StageResultRecord.h"

namespace halvane {

using GameDefine::StageType;

namespace {

// These values only label the stage-try log event: the try value when a next stage is about to
// load, the win value when the hero-out room is finished.
constexpr int32_t TryTypeTry = 1, TryTypeWin = 2;

// May be null, so the callers test it and fall back to a default StageLoadData or skip the save
// step.
UserSecureDataManager* Store() { return StageDataLinks::Instance().UserData(); }

// Null both when there is no current player and when it is not a Player, so one null test at the
// caller covers both cases.
Player* ControlledPlayer() { return dynamic_cast<Player*>(InGame::player()); }

// The running root's own load entry points.
class RootNextLoads final : public StageNextLoadLink {
 public:
  engine::Task<bool> LoadStage_Step(StageType type, int32_t level,
                                    std::function<void()> closeTransition) override {
    // The root is looked up on each call and never stored, because this object is a function
    // static that can outlive any one root. Without a root the load reports false and
    // closeTransition is not called.
    InGame* root = InGame::Instance();
    if (!root) co_return false;
    engine::Task<bool> load = root->LoadStage_Step(type, level, std::move(closeTransition));
    const bool done = co_await std::move(load);
    co_return done;
  }
  engine::Task<bool> LoadStage_Room(StageType type, int32_t stage, std::string roomId,
                                    std::function<void()> closeTransition) override {
    InGame* root = InGame::Instance();
    if (!root) co_return false;
    engine::Task<bool> load =
        root->LoadStage_Room(type, stage, std::move(roomId), std::move(closeTransition));
    const bool done = co_await std::move(load);
    co_return done;
  }
  void LoadStage_NormalMap_Fade(StageType type, int32_t stage, std::string roomId,
                                std::function<void()> closeTransition) override {
    if (InGame* root = InGame::Instance())
      root->LoadStage_NormalMap_Fade(type, stage, std::move(roomId), std::move(closeTransition));
  }
};

// A registered loader (tests), else the running root's.
StageNextLoadLink* NextLoads() {
  // Built once, on the first call. The registered link is tested on each call, so a loader
  // registered later still takes over.
  static RootNextLoads rootLoads;
  return StageNextLoadLink::registered ? StageNextLoadLink::registered : &rootLoads;
}

// Null means either that there is no balance data or that the key has no row; callers cannot tell
// the two apart.
RecordPtr<MSP_NormalStage> NormalStageRow(std::string_view key) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return nullptr;
  const auto& rows = balance->NormalStage();
  const auto it = rows.find(std::string(key));
  return it == rows.end() ? nullptr : it->second;
}

void PauseSkillCoolTimer() {
  if (InGameLink* root = InGameLink::Instance()) root->PauseSkillCoolTimer(true, false);
}

void UpdateUserData(const StageDataSet* stage) {
  if (GameResultManagerLink* results = InGame::GameResultManager(); stage && results) results->UpdateUserData(*stage);
}

// The hero stops on the spot and the run's ability cards are forgotten.
void StopHeroAndResetCards() {
  if (Player* hero = ControlledPlayer(); hero && hero->navigationController)
    hero->navigationController->SetDestinationHear();
  if (Core* hub = Core::Instance(); hub && hub->shotSelectManager) hub->shotSelectManager->ResetAll();
}

// Copies the result values as they are at the time of the call. Without a result manager, or
// before it holds a result, record.result keeps its default. Star data is not filled in here; the
// normal win in ClearAction adds it.
StageResultRecord WinRecord(const std::shared_ptr<StageDataSet>& stage) {
  StageResultRecord record;
  record.kind = StageResultRecord::Kind::Win;
  record.stage = stage;
  if (GameResultManagerLink* results = InGame::GameResultManager())
    if (const Data_InGameResult* result = results->Result())
      record.result = *result;
  return record;
}

// Chapter and level come from the static normalChapterLevel and normalStageLevel, while type and
// difficulty come from the stage passed in. The caller must therefore have moved to the next stage
// before it logs a try for it. A null stage logs nothing.
void LogStageTry(const StageDataSet* stage, int32_t floor, int32_t tryType) {
  AppEventLink* events = AppEventLink::Instance();
  if (!events || !stage) return;
  events->LogEvent_StageTryInfo(stage->stageType, stage->difficultyType, StageManager::normalChapterLevel(),
                                StageManager::normalStageLevel(), floor, tryType);
}

// The real-time pause of the clear flow, during which other loads and clears are refused.
engine::Task<void> ClearWait(float seconds) {
  InGame* root = InGame::Instance();
  if (root) root->SetTransitionType(InGameTransitionType::IsTransiting);
  // Unscaled time keeps the pause running at its full length even if the game's time scale is
  // lowered or zero.
  co_await engine::Delay(seconds, engine::TimeKind::Unscaled);
  // The root is fetched again because it may have been replaced or destroyed during the wait; the
  // pointer from before the wait must not be used here.
  if (InGame* after = InGame::Instance()) after->SetTransitionType(InGameTransitionType::None);
}

// The second "_" piece of a stage key reads as an integer.
bool SecondPieceIsInteger(const std::string& id) {
  // Example: "12_34_5" has its underscores at 2 and 5, so the piece is "34" and passes. "12_34"
  // has no second underscore and the piece runs to the end. "12__5" gives an empty piece and
  // fails.
  const size_t first = id.find('_');
  if (first == std::string::npos) return false;
  const size_t next = id.find('_', first + 1);
  const std::string_view piece =
      std::string_view(id).substr(first + 1, next == std::string::npos ? next : next - first - 1);
  if (piece.empty()) return false;
  // One leading sign is allowed, but a sign alone fails. Only the characters are checked, not
  // whether the number fits an integer type.
  size_t at = piece[0] == '-' || piece[0] == '+' ? 1 : 0;
  if (at == piece.size()) return false;
  for (; at < piece.size(); ++at)
    if (piece[at] < '0' || piece[at] > '9') return false;
  return true;
}

}  // namespace

// Starts the clear without waiting: the caller gets control back while drops, waits and screens
// may still be pending.
void StageManager::ClearStage() { ClearStageAsync().Forget(); }

// Runs in a fixed order: gate, state and HP, item pickup, drop confirm, then the branch for the
// stage type. It completes for Normal and Pub once the next step is armed and tried, not once the
// next room is loaded.
engine::Task<void> StageManager::ClearStageAsync() {
  GameUtils::Log("ClearStage()");
  // The stand-alone test scene never ends its room.
  if (InGame::IsTestScene()) co_return;
  if (IsTransiting() && CheckStageProgressCondition(Condition::Clear)) {
    // A room whose last monster fell during a transition ends up cleared once it has ended.
    if (!clearAskedDuringTransition)
      if (InGame* root = InGame::Instance()) {
        // The flag keeps repeated clears within one transition from queueing more than one
        // callback.
        clearAskedDuringTransition = true;
        // The callback holds a Ref and not a bare this, since the manager may be gone when the
        // transition ends; Get then yields null and nothing happens.
        engine::Ref<StageManager> self(this);
        root->AddTransitionCompleteAction([self] {
          StageManager* owner = self.Get();
          if (!owner) return;
          // Lowered before the retry, so that a retry which meets another transition can queue
          // itself again.
          owner->clearAskedDuringTransition = false;
          owner->TryClear_Monster(nullptr);
        });
      }
    co_return;
  }
  // The case where both tests hold was handled above; what stops here is a transition with the
  // clear condition not met, or the condition failing on its own.
  if (IsTransiting() || !CheckStageProgressCondition(Condition::Clear)) co_return;
  // The task is usually started with Forget, so exceptions are logged here. The steps after the
  // throw are skipped, and StageProgressCondition stays at Clear.
  try {
    const StageType type = RunningStageType();
    if (AppSwitch::IsLog())
      InGame::InGameLog(base::Format("StageManager ClearStage {0}", EnumToString(type)));
    // Set before the first co_await, so code that runs while this task is suspended already sees
    // the room as cleared.
    StageProgressCondition = Condition::Clear;
    const bool tileMap = StageDataUtils::CheckLoadTileMap(type);
    if (tileMap)
      if (UI_TopLink* top = UI_TopLink::Instance()) {
        const int32_t lines = CurrentMaxLine();
        top->GameInfo_SetCurrentProgress(
            lines > 0 ? static_cast<float>(CurrentLine()) / static_cast<float>(lines) : 0);
      }
    if (StageOwnerLinks::screens) StageOwnerLinks::screens->PauseStageTimer(true);
    if (PlayerManager* party = PlayerManager::Current()) party->SetAllPlayerHP();
    if (Player* hero = ControlledPlayer(); hero && hero->playerController)
      hero->playerController->SetAreaOnOff(false);
    StartGetItems();
    if (tileMap) {
      // The way on opens only after this has completed. The list is emptied afterwards, so the
      // same monsters are not sent again with the next room; if the confirm throws, the IDs are
      // kept.
      co_await ConfirmFloorDrops(DropMonsterIDs);
      DropMonsterIDs.clear();
    }
    if (AppSwitch::IsLog())
      InGame::InGameLog(base::Format("StageManager ClearStage {0} PushServer_GetFloorDropItemConfirm 끝",
                                     EnumToString(type)));
    switch (type) {
      case StageType::Normal:
      case StageType::Pub:
        // A registered clear flow replaces the built-in one entirely and is not awaited. The
        // built-in one gets a null OnComplete, so code further down must test it before calling
        // it.
        if (StageOwnerLinks::clearFlow) {
          StageOwnerLinks::clearFlow->CheckLoadNextStageMap(static_cast<int32_t>(type), normalStageLevel());
        } else {
          co_await CheckLoadNextStageMap(type, normalStageLevel(), nullptr);
        }
        break;
      case StageType::Temple:
        co_await TempleResult();
        break;
      default:
        break;
    }
    // Reached for every stage type, including those the switch ignores, but only if no step above
    // has thrown.
    if (stageData_) StageDataUtils::RemoveStageDropCount(*stageData_, ItemDropType::Supporter);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// The saved data is copied before InitStageLoadData resets it, because IsStageCleared decides
// whether the user data still has to be updated. The result screen comes last, after the pause and
// after the hero has stopped.
engine::Task<void> StageManager::TempleResult() {
  PauseSkillCoolTimer();
  UserSecureDataManager* store = Store();
  const StageLoadData saved = store ? store->GetStageLoadData() : StageLoadData{};
  if (!saved.IsStageCleared) UpdateUserData(stageData_.get());
  if (store) store->InitStageLoadData();
  co_await ClearWait(clearWaitTime);
  StopHeroAndResetCards();
  if (StageClearScreensLink* screens = StageClearScreensLink::registered)
    screens->ShowTempleGameResult(WinRecord(stageData_));
}

// Opens the way on, updates the HUD and user data, then stores ClearAction as the armed step and
// tries it.
engine::Task<void> StageManager::CheckLoadNextStageMap(StageType stageType, int32_t stage,
                                                       std::function<void()> OnComplete) {
  if (AppSwitch::IsLog())
    InGame::InGameLog(
        base::Format("StageManager CheckLoadNextStageMap {0}", EnumToString(RunningStageType())));
  if (PlayerManager* party = PlayerManager::Current()) party->SetMainPlayerInvincible(true);
  // This pointer is used only up to the wait below; later code reads currentMap again, since the
  // room may change meanwhile.
  StageMap* room = currentMap.Get();
  const bool floorExit = CheckCurrentMapFadeOut();
  const bool heroOut = room && room->CheckIsDespawnPlayer();
  const int32_t exits = GetCurrentMapWayCount();
  // Without a fade-out exit, fewer than two exits open the door, even in a hero-out room. With two
  // or more, say three, the player chooses the route, unless it is a hero-out room. A fade-out
  // exit opens the door whatever the count, again unless it is a hero-out room. The remaining
  // cases open nothing here.
  if (room && !floorExit && exits < 2) {
    room->OpenDoor().Forget();
  } else if (room && !floorExit && !heroOut) {
    co_await engine::Delay(clearWaitTime, engine::TimeKind::Unscaled);
    const InGame* root = InGame::Instance();
    // Only this automatic mode asks for an immediate choice; without a root the flag is false.
    const bool immediate = root && root->AutoType == GameDefine::AutomaticCombatType::CombatAndSelect;
    if (StageClearScreensLink* screens = StageClearScreensLink::registered; screens && stageData_)
      screens->ShowSelectWay(*stageData_, immediate);
  } else if (room && floorExit && !heroOut) {
    room->OpenDoor().Forget();
  }
  UserSecureDataManager* store = Store();
  const StageLoadData saved = store ? store->GetStageLoadData() : StageLoadData{};
  if (StageMap* current = currentMap.Get()) current->SetAppearNPC_AfterClear(saved.npcEncounter);
  // On the last line the clear type is taken from the stage's table row. This must precede the HUD
  // call below, which shows stageClearType.
  if (stageData_ && CheckLastLine())
    if (const RecordPtr<MSP_NormalStage> row = NormalStageRow(stageData_->stageLevel.str()))
      stageData_->UpdateStageClearType(static_cast<GameDefine::StageClearCondition>(row->StageType));
  if (OutGameLink* hud = OutGameLink::Instance()) {
    const StageMap* current = currentMap.Get();
    hud->StageMoveIndicator_SetView(stageData_ ? static_cast<int32_t>(stageData_->stageClearType) : 0,
                                    current ? static_cast<int32_t>(current->NextMapDirection) : 0);
  }
  PauseSkillCoolTimer();
  // The saved copy dates from before the cleared mark is set further down, so a room already
  // marked as cleared does not update the user data a second time.
  if (!saved.IsStageCleared) UpdateUserData(stageData_.get());
  engine::Ref<StageManager> self(this);
  // The step can run much later, so it keeps a Ref to the manager and copies of its arguments. An
  // empty id becomes nullopt, and ClearAction runs detached.
  auto action = [self, stageType, stage, OnComplete](LoadType loadType, const std::string& id) {
    if (StageManager* owner = self.Get())
      owner
          ->ClearAction(stageType, stage, loadType,
                        id.empty() ? std::nullopt : std::optional<std::string>(id), OnComplete)
          .Forget();
  };
  // Must come before the step is tried: ClearAction resets this data, and marking it afterwards
  // could flag the next room's fresh data as cleared.
  if (store) store->SetStageLoadDataCleared(true);
  if (AppSwitch::IsLog()) InGame::InGameLog("StageManager PassNextStepAction 세팅");
  // Armed before TryNextStep, which would otherwise find no step or an old one.
  PassNextStepAction = std::move(action);
  TryNextStep();
}

// The hero-out test comes first and overrides loadType. Otherwise loadType picks the load, and
// OnComplete is passed on to it as closeTransition.
engine::Task<void> StageManager::ClearAction(StageType stageType, int32_t currentLevel, LoadType loadType,
                                             std::optional<std::string> id,
                                             std::function<void()> OnComplete) {
  UserSecureDataManager* store = Store();
  // Taken by value before any reset, because SetNextStageData below still needs the old contents.
  const StageLoadData saved = store ? store->GetStageLoadData() : StageLoadData{};
  if (CheckCurrentMapDespawnPlayer()) {
    // The hero-out room: the stage is won.
    if (store) store->InitStageLoadData();
    co_await ClearWait(clearWaitTime);
    LogStageTry(stageData_.get(), stageData_ ? stageData_->floorLevel : 1, TryTypeWin);
    // Chapter progress is recorded only when the stage just won is the last normal one of its
    // chapter.
    if (stageData_ && store &&
        StageDataUtils::CheckLastNormalOfChapter(stageData_->chapterLevel, stageData_->level)) {
      store->AddChapterClearCount(stageData_->difficultyType, normalChapterLevel());
      store->SetNormalChapterClear(stageData_->difficultyType, normalChapterLevel());
    }
    StopHeroAndResetCards();
    // Only Normal gets a result screen here. The screen receives OnComplete; if none is
    // registered, it is called directly so the caller is still told.
    if (stageType == StageType::Normal) {
      StageResultRecord record = WinRecord(stageData_);
      if (store && stageData_) record.starData = store->GetStageStarData(stageData_->stageLevel.str());
      if (StageClearScreensLink* screens = StageClearScreensLink::registered)
        screens->ShowGameResult(record, OnComplete);
      else if (OnComplete)
        OnComplete();
    }
    co_return;
  }
  switch (loadType) {
    case LoadType::NextStage: {
      // Must run first: the log below and the load both read the level through normalStageLevel,
      // which should already be that of the next stage.
      SetNextStageData(stageType, currentLevel, saved);
      if (store) store->InitStageLoadData();
      LogStageTry(stageData_.get(), 1, TryTypeTry);
      // Lets the current frame finish before the load starts.
      co_await engine::NextFrame();
      if (StageNextLoadLink* loads = NextLoads())
        co_await loads->LoadStage_Step(stageType, normalStageLevel(), OnComplete);
      break;
    }
    case LoadType::StageID: {
      if (store) store->InitStageLoadData();
      const std::string target = id.value_or(std::string());
      const RecordPtr<MSP_NormalStage> row = NormalStageRow(target);
      if (!row) break;
      if (!SecondPieceIsInteger(target)) {
        // The way on was used up by this step: arm it again so the hero is not stranded.
        GameUtils::Error("StageManager ClearAction: the stage target " + target +
                         " does not name a stage number");
        engine::Ref<StageManager> self(this);
        // Same captures as the step armed in CheckLoadNextStageMap, so another attempt comes back
        // here with whatever load type and id it is given.
        PassNextStepAction = [self, stageType, currentLevel, OnComplete](LoadType type,
                                                                         const std::string& next) {
          if (StageManager* owner = self.Get())
            owner
                ->ClearAction(stageType, currentLevel, type,
                              next.empty() ? std::nullopt : std::optional<std::string>(next), OnComplete)
                .Forget();
        };
        break;
      }
      if (row->DungeonType != 1) break;
      LogStageTry(stageData_.get(), 1, TryTypeTry);
      co_await engine::NextFrame();
      if (StageNextLoadLink* loads = NextLoads())
        co_await loads->LoadStage_Step(stageType, normalStageLevel(), OnComplete);
      break;
    }
    // Jump and fade loads go to StageType::Normal whatever the type of the cleared room, so a Pub
    // room leads back to a normal map.
    case LoadType::MapID_Jump: {
      if (store) store->InitStageLoadData();
      co_await engine::NextFrame();
      if (StageNextLoadLink* loads = NextLoads())
        co_await loads->LoadStage_Room(StageType::Normal, normalStageLevel(), id.value_or(std::string()),
                                       OnComplete);
      break;
    }
    case LoadType::MapID_Fade: {
      if (store) {
        // Uses the type of the room being left, not the Normal type loaded below.
        store->InitStageLevelRoom(stageType);
        store->InitStageLoadData();
      }
      co_await engine::NextFrame();
      if (StageNextLoadLink* loads = NextLoads())
        loads->LoadStage_NormalMap_Fade(StageType::Normal, normalStageLevel(), id.value_or(std::string()),
                                        OnComplete);
      break;
    }
    default:
      break;
  }
}

}  // namespace halvane

// The lobby's road into a stage: the unlock test, the stage card, the first entry that builds
// the in-game world in named steps behind the loading canvas, and the later entries that reuse it.
#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/shots/ShotSelectManager.h"
#include "boot/AddressableAssetManager.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/templates/DataTemplates.h"
#include "hub/Core.h"
#include "hub/OutGameScreensLink.h"
#include "net/ProtocolBodies.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "platform/AtomicFile.h"
#include "save/Data_StageStar.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/UI_Information.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

using GameDefine::StageType;

// StageKey(2, 5) gives "Chapter2_Stage5". The star records and the StageCnt lists are both matched
// on this exact text, so a change to the format has to reach them too.
std::string StageKey(int32_t chapter, int32_t stage) {
  return base::Format("Chapter{0}_Stage{1}", chapter, stage);
}

// Null when there is no Core or its slot is empty. Callers test the result at every use and look
// it up again after a wait instead of keeping the pointer.
UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// Also null when the slot holds something other than a SignalRManager; callers then skip their
// request and carry on.
SignalRManager* Client() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

bool LocalBalance() { return AppSwitch::CurrentDBType() == AppSwitch::DBType::Local; }

// The stat-change lines of a level-up or an equip belong to the lobby's screens: the fight starts
// without them (their queued lines wait for the next change shown).
void HideLobbyStatChanges() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (popUps && popUps->CheckIsView("UI_StatusImproved")) popUps->Hide("UI_StatusImproved");
}

// Accepts a null root, so the roads can switch the in-game and HUD roots without knowing whether
// they were ever built.
void SetRootActive(engine::Component* root, bool active) {
  if (root && root->gameObject()) root->gameObject()->SetActive(active);
}

void SetInGameDragThreshold() {
  if (DragThresholdController* drag = DragThresholdController::Instance()) drag->SetDragThreshold_ForInGame();
}

// Makes the root from its template under the name the screens look it up by, unless it exists.
void InstantiateRoot(std::string_view templatePath, const char* name) {
  if (engine::GameObject::Find(name)) return;
  // A failed road switches the roots off but does not destroy them, so a repeated first entry has
  // to keep the ones it finds here by name and not build a second set. Roots already being
  // destroyed do not count in this walk.
  for (engine::GameObject* root : engine::GameObject::AllRoots())
    if (root && !root->IsDestroying() && root->name() == name) return;
  // A missing template is only logged and the step still counts as done. For the in-game root the
  // road then ends at the InitBase step, which throws when it finds no stage manager.
  if (!engine::TemplateRegistry::Global().Contains(templatePath)) {
    GameUtils::Log(base::Format("MainMenu / no template {0}: {1} is not built", templatePath, name));
    return;
  }
  engine::InstantiateOptions options;
  options.name = name;
  engine::Instantiate(templatePath, options);
}

// The keys of the current team's heroes, in team order (empty places left out).
std::vector<std::string> HeroKeysOf(const std::vector<int32_t>& team) {
  std::vector<std::string> keys;
  Core* core = Core::Instance();
  if (!core || !core->_HeroesDataSet) return keys;
  for (int32_t index : team) {
    if (index < 0) continue;
    // A hero index with no user data is dropped as well, so the result can be shorter than the
    // team: {3, -1, 7} with no record for 7 gives one key.
    const auto it = core->_HeroesDataSet->UserData.find(index);
    if (it != core->_HeroesDataSet->UserData.end() && it->second) keys.push_back(it->second->Key.str());
  }
  return keys;
}

}  // namespace

// Chapter and stage are stored per difficulty, so the difficulty has to be read first. Without a
// store the result keeps the defaults of StoredStage.
MainMenu::StoredStage MainMenu::ReadStoredStage() {
  StoredStage stored;
  if (UserSecureDataManager* store = Store()) {
    stored.difficulty = store->GetStageDifficulty(StageType::Normal);
    stored.chapter = store->GetChapterLevel(stored.difficulty);
    stored.stage = store->GetStageLevel(stored.difficulty);
  }
  return stored;
}

// The hero data request and the asset download both take their keys from here, so they cover the
// same team.
std::vector<std::string> MainMenu::TeamHeroKeys() {
  UserSecureDataManager* store = Store();
  return store ? HeroKeysOf(store->GetCurrentHeroTeam()) : std::vector<std::string>{};
}

// ---- the unlock test and the stage card ----

engine::Task<bool> MainMenu::IsStageOpenAsync(int32_t chapter, int32_t stage) {
  // The very first stage has nothing before it to earn a star on, so it is open without reading a
  // record.
  if (chapter == 1 && stage == 1) co_return true;
  UserSecureDataManager* store = Store();
  if (!store) co_return false;
  std::optional<std::string> unlockKey;
  // The plain rule: the stage before in the same chapter, so stage 3 of chapter 1 asks for
  // "Chapter1_Stage2". Stage 1 gets no key here and depends on the chapter table below.
  if (stage >= 2) unlockKey = StageKey(chapter, stage - 1);
  Core* core = Core::Instance();
  // From chapter 2 on, the position in the chapter table overrides the plain rule. If no row lists
  // the stage, the key from the plain rule stands, and a first stage ends up with none.
  if (chapter >= 2 && core && core->mspManager) {
    const auto& chapters = core->mspManager->MainChapter();
    const std::string key = StageKey(chapter, stage);
    for (const auto& [rowKey, row] : chapters) {
      if (!row) continue;
      const auto& stages = base::Items(row->StageCnt);
      const auto at =
          std::find_if(stages.begin(), stages.end(), [&](const base::Text& s) { return s.str() == key; });
      if (at == stages.end()) continue;
      // The position counts from zero, so it equals the one-based number of the stage before:
      // "Chapter2_Stage5" at position 4 asks for "Chapter2_Stage4".
      const auto index = static_cast<int32_t>(at - stages.begin());
      if (index >= 1) {
        unlockKey = StageKey(chapter, index);
      } else {
        // The first stage of a chapter opens with the last stage of the chapter before.
        unlockKey.reset();
        // For chapter 3 this takes the last entry of row "MainChapter_2", however many stages that
        // chapter lists. With no such row, or an empty list, the key stays unset and the stage
        // stays closed.
        const auto previous = chapters.find("MainChapter_" + std::to_string(chapter - 1));
        if (previous != chapters.end() && previous->second) {
          const auto& before = base::Items(previous->second->StageCnt);
          if (!before.empty()) unlockKey = before.back().str();
        }
      }
      // The first row that lists the stage decides; later rows are not looked at.
      break;
    }
  }
  if (!unlockKey) {
    // No stage opens this one: it stays closed rather than opening on a record never read.
    GameUtils::Log(base::Format("OnStartButtonClicked() {0} / {1}: no unlock record, the stage stays closed",
                                chapter, stage));
    co_return false;
  }
  auto reading = store->GetStageStarDataAsync(*unlockKey);
  const Data_StageStar star = co_await std::move(reading);
  // One star of the three is enough to open the next stage.
  co_return star.star_A || star.star_B || star.star_C;
}

// Has two ways in. With isPopUpOK it only puts up the stage card and returns; the road starts
// later, when the card runs its completion. Without it, the hero data is refreshed and the road
// starts directly, with no charged entry recorded.
engine::Task<void> MainMenu::OnStartButtonClicked(bool isPopUpOK, int32_t chapter, int32_t stage) {
  GameUtils::Log(base::Format("OnStartButtonClicked() {0} / {1}", chapter, stage));
  // The lobby can be destroyed during any of the waits below, so self is tested after each one
  // before a member is touched.
  engine::Ref<MainMenu> self(this);
  auto testing = IsStageOpenAsync(chapter, stage);
  const bool open = co_await std::move(testing);
  if (!self || !open) co_return;
  UserSecureDataManager* store = Store();
  if (!store) co_return;
  // Read before SetisGameInit(true) below, so it still tells whether a game was started earlier.
  const bool Init = store->GetisGameInit();
  if (isPopUpOK) {
    // The stage-start completion, which the card runs once the party is let in.
    std::function<void()> completion = [self, chapter, stage, isPopUpOK] {
      if (MainMenu* lobby = self.Get()) lobby->OnStageStartAccepted(chapter, stage, isPopUpOK);
    };
    Core* core = Core::Instance();
    engine::GameObject* shown = core && core->uiPopUpManager
                                    ? core->uiPopUpManager->ShowObject(StageStartCardLink::PopupName, true)
                                    : nullptr;
    StageStartCardLink* card = shown ? shown->GetComponent<StageStartCardLink>() : nullptr;
    if (!card) card = &StageStartCardStandIn::Instance();
    auto setting = card->SetViewAsync(chapter, stage, std::move(completion));
    co_await std::move(setting);
    if (!self) co_return;
    // The card has just been shown on top, so a level-up reward popup that is already open is
    // lifted back in front of it.
    if (core && core->outGameScreens && core->outGameScreens->IsPopupOpen(LevelUpRewardPopupLink::PopupName))
      core->outGameScreens->BringPopupToFront(LevelUpRewardPopupLink::PopupName);
    co_return;
  }
  if (SignalRManager* client = Client()) {
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    co_await std::move(heroes);
    if (!self) co_return;
  }
  // StartInGame_0 ignores its first argument; the second is the one that counts, and false skips
  // Core's InitializeBeforeInGame on this way in.
  StartInGame_0(Init, false);
  if (UserSecureDataManager* data = Store()) data->SetisGameInit(true);
}

// Runs from the card's completion. The chosen chapter and stage must be stored before the road
// starts, because the loaders and the stage load take no arguments from here and read them back
// through ReadStoredStage. Init receives isPopUpOK, so it is true when the card calls this.
void MainMenu::OnStageStartAccepted(int32_t chapter, int32_t stage, bool Init) {
  UserSecureDataManager* data = Store();
  if (!data) return;
  const GameDefine::DifficultyType difficulty = data->GetStageDifficulty(StageType::Normal);
  data->SetChapterLevel(difficulty, chapter);
  data->SetStageLevel(difficulty, stage);
  // The entry is charged; until its play starts, a failed road asks its energy back.
  if (!roadRunning_) chargedEntry_ = ChargedEntry{chapter, stage};
  StartInGame_0(false, Init);
  data->SetisGameInit(true);
}

// Goes straight to a stage without the unlock test or the card, and records no charged entry, so
// this start gives a failed road no energy to ask back.
engine::Task<void> MainMenu::Test_GameStart(int32_t chapter, int32_t stage) {
  engine::Ref<MainMenu> self(this);
  UserSecureDataManager* data = Store();
  if (!data) co_return;
  const GameDefine::DifficultyType difficulty = data->GetStageDifficulty(StageType::Normal);
  data->SetChapterLevel(difficulty, chapter);
  data->SetStageLevel(difficulty, stage);
  if (SignalRManager* client = Client()) {
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    co_await std::move(heroes);
    if (!self) co_return;
  }
  StartInGame_0(true, true);
}

void MainMenu::OnStartButtonClicked_StoredStage() {
  const StoredStage stored = ReadStoredStage();
  // A stored chapter or stage below 1 is raised to 1, so an empty save of 0 / 0 starts stage 1 of
  // chapter 1, which is always open.
  OnStartButtonClicked(true, std::max(stored.chapter, 1), std::max(stored.stage, 1)).Forget();
}

// ---- the two roads ----

void MainMenu::StartInGame_0(bool /*firstPlay*/, bool Init) {
  if (roadRunning_) {
    GameUtils::Log("MainMenu / StartInGame_0: a road into a stage is running, the start is ignored");
    return;
  }
  roadRunning_ = true;
  // The number identifies this road. Steps compare it after their waits, and OnRoadFailed raises
  // it, so a step of an abandoned road that wakes up late sees a different number and stops
  // without touching a newer road.
  const int32_t road = ++roadNumber_;
  // The small files the lobby held back go to the disk now, behind the road's loading: left
  // held, the fight's first commit point writes them all in one of its frames.
  (void)platform::AtomicFile::Flush();
  // The fight's own template files, built first in its frames (the hit and death effects, the
  // shots, the drops, the status effects) and in its last (the result screen), parse on the
  // template thread behind the road's loading. Files read already are passed over. The HUD's
  // file comes first: the road builds it a few steps on, and it is the largest a stage reads
  // (its parse was a quarter of the first road's time).
  engine::DataTemplates::Prefetch({
      std::string(OutGameTemplate),
      "Effect/FX_Hit_Normal",
      "ProjectileLook/Bullet/Bullet_Hero_Normal",
      "InGamePools/Prefab_Drop_Item_Gold",
      "InGamePools/FX_StatusEffect_Burn",
      "PopUpPools/UI_PopUp_GameResult",
  });
  // OnCompleteLoader sets this flag at the end of the first build. Until then each start builds
  // the world in steps; afterwards the existing world is reused.
  if (isInitialized_) {
    StartInGame_1(Init).Forget();
  } else {
    InitializeInGame(Init).Forget();
  }
  // A road that has already ended by the time the call returns needs no watch.
  if (roadRunning_ && roadNumber_ == road) WatchRoad(road).Forget();
}

// Polls once a frame until the road ends, a newer number replaces it or the time limit passes. It
// cannot interrupt a waiting step; it fails the road, and the changed number stops that step when
// it resumes.
engine::Task<void> MainMenu::WatchRoad(int32_t road) {
  engine::Ref<MainMenu> self(this);
  // Wall-clock time: a hand-moved game clock says nothing of how long the player has waited.
  const auto started = std::chrono::steady_clock::now();
  // Copied once, so a change to roadTimeoutSeconds applies from the next road on.
  const double limit = roadTimeoutSeconds;
  while (self && self->roadRunning_ && self->roadNumber_ == road) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= limit) {
      self->OnRoadFailed(base::Format("the stage did not come up in {0} s", limit));
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// Brings the player back to the lobby from any point of either road: the loading canvas and both
// stage roots go off, and the lobby's object comes on again, since StartInGame_1 switches it off.
// The roots stay in memory for the next start.
void MainMenu::OnRoadFailed(const std::string& why) {
  GameUtils::Error("MainMenu / the stage could not be loaded: " + why);
  if (engine::Transform* canvas = canvasTr.Get()) canvas->gameObject()->SetActive(false);
  SetRootActive(InGameLink::Instance(), false);
  SetRootActive(OutGameLink::Instance(), false);
  if (gameObject()) gameObject()->SetActive(true);
  roadRunning_ = false;
  ++roadNumber_;  // a step of the failed road that still comes back stops there
  if (chargedEntry_) {
    // Taken out of the member before the request goes out, so one charge is asked back once, even
    // if another road fails while the answer is pending.
    const ChargedEntry entry = *chargedEntry_;
    chargedEntry_.reset();
    // The message to the player waits for the server's answer, because its text depends on whether
    // the energy came back.
    ReturnEntry(entry).Forget();
  } else {
    ShowRoadFailed(false);
  }
}

// The toast is optional: without a popup manager nothing is shown, but onRoadFailed still runs.
void MainMenu::ShowRoadFailed(bool returned) {
  Core* core = Core::Instance();
  if (UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr)
    if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(returned ? StageLoadFailedReturnedKey : StageLoadFailedKey, 0.8f);
  if (onRoadFailed) onRoadFailed(returned);
}

// Asks the server to give back the energy of one entry, then tells the player the outcome. No
// request root, no client or a refused answer all end with returned still false, and the failure
// message is shown regardless.
engine::Task<void> MainMenu::ReturnEntry(ChargedEntry entry) {
  engine::Ref<MainMenu> self(this);
  auto request = RequestBase::GetRequest<REQ_InGame_ReturnStageEntry>();
  request.chapter = entry.chapter;
  request.stage = entry.stage;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  SignalRManager* server = Client();
  bool returned = false;
  if (root && server) {
    // The callback writes to a local of this coroutine by reference, which holds because the
    // coroutine stays suspended on the call until it completes.
    auto calling = server->CallProtocolAsync<RES_InGame_ReturnStageEntry>(
        *root,
        [&returned](NetworkDefine::ResponseCode code, std::optional<RES_InGame_ReturnStageEntry> body) {
          if (code != NetworkDefine::ResponseCode::Success || !body || !body->isSuccess) return;
          returned = true;
          if (UserSecureDataManager* store = Store()) {
            // The energy and the charging time are both taken from the answer, so the local record
            // follows the server's values and adds nothing up itself.
            store->SetData("Item_ETC_Energy", base::Text(base::Format("{0}", body->Item_ETC_Energy)));
            store->SetData("LatestEnergyChargingTicks", body->LatestEnergyChargingTicks);
          }
        },
        NetworkDefine::LoadingType::Semi);
    co_await std::move(calling);
  }
  if (!self) co_return;
  if (returned)
    if (MainMenu_UI_Top* top = ui_Top.Get()) top->UpdateEnergyView();
  GameUtils::Log(base::Format("MainMenu / the energy of Chapter{0}_Stage{1} {2}", entry.chapter, entry.stage,
                              returned ? "was given back" : "was not given back"));
  ShowRoadFailed(returned);
}

// Counts before reporting, so the first step is number 1. A step that is left out is not counted:
// without Init, the in-game template step moves up to the number the Core set-up would have had.
void MainMenu::StepProgressLog(std::string_view msg) {
  ++currentStep;
  if (SequentialProgressBarLink* bar = sequentialProgressBar.Get())
    bar->SetProgressText(currentStep, std::string(msg));
  if (onStep) onStep(currentStep, msg);
}

// For steps whose failure must not stop the road: an exception from func is logged and the next
// step still runs. The text is reported before the work begins, so the bar names the step in
// progress.
engine::Task<void> MainMenu::SyncStep(std::string msg, std::function<void()> func) {
  StepProgressLog(msg);
  try {
    if (func) func();
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    GameUtils::Error(base::Format("[{0}] 에러 : {1}, {2}", "SyncStep", msg, e.what()));
  }
  engine::Ref<MainMenu> self(this);
  // Gives up one frame after each step, so the loading canvas can be drawn between pieces of work
  // that each block the main thread.
  co_await engine::NextFrame();
  if (self) initLogger.Check(msg);
}

// Lets an exception from the task pass to the caller. The downloads and InitBase use this form, so
// a failure there ends the road through the catch in InitializeInGame.
engine::Task<void> MainMenu::Step(std::string msg, engine::Task<void> task) {
  StepProgressLog(msg);
  engine::Ref<MainMenu> self(this);
  co_await std::move(task);
  if (self) initLogger.Check(msg);
}

// The extra argument selects the forgiving form: the number itself is unused, but exceptions are
// logged and swallowed here, unlike in the overload above.
engine::Task<void> MainMenu::Step(std::string msg, engine::Task<void> task, int32_t /*millisec*/) {
  StepProgressLog(msg);
  engine::Ref<MainMenu> self(this);
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    GameUtils::Error(base::Format("[{0}] 에러 : {1}, {2}", "Step", msg, e.what()));
  }
  if (self) initLogger.Check(msg);
}

engine::Task<void> MainMenu::AsyncStep(std::string msg, std::function<void()> func) {
  StepProgressLog(msg);
  // Raised before func runs, so work that finishes at once can already lower it. There is one flag
  // for the whole lobby, so two of these steps must not overlap.
  waitAsyncTask = true;
  if (func) func();
  engine::Ref<MainMenu> self(this);
  while (self && self->waitAsyncTask) co_await engine::NextFrame();
  if (self) initLogger.Check(msg);
}

// Runs the build steps and settles the road's state however they end, so the steps themselves can
// simply throw or return early.
engine::Task<void> MainMenu::InitializeInGame(bool Init) {
  engine::Ref<MainMenu> self(this);
  const int32_t road = roadNumber_;
  try {
    auto steps = InitializeInGameSteps(Init);
    co_await std::move(steps);
  } catch (const std::exception& e) {
    if (!self) co_return;
    // A step that cannot finish leaves the player in the lobby, not under the loading canvas;
    // the next start builds the world again.
    GameUtils::LogException(e);
    GameUtils::Error(std::string("MainMenu / InitializeInGame stopped: ") + e.what());
    isInitialized_ = false;
    // If the watch has already failed this road, the number has moved on and the failure is not
    // reported a second time.
    if (roadNumber_ == road) OnRoadFailed(e.what());
  }
  // Only the road that still owns the number may clear the flag; otherwise a late return would
  // release a newer road that is still running.
  if (self && self->roadNumber_ == road) self->roadRunning_ = false;
}

engine::Task<void> MainMenu::InitializeInGameSteps(bool Init) {
  engine::Ref<MainMenu> self(this);
  const int32_t road = roadNumber_;
  sequenceList.clear();
  totalSteps = InitStepCount;
  currentStep = 0;
  if (SequentialProgressBarLink* bar = sequentialProgressBar.Get()) {
    bar->SetTotalCount(InitStepCount);
    bar->gameObject()->SetActive(true);
  }
  if (engine::Transform* canvas = canvasTr.Get()) canvas->gameObject()->SetActive(true);
  // Looked up anew in each step, because the root does not exist until the template step below has
  // run.
  const auto game = [] { return InGame::Instance(); };
  const auto owner = [game]() -> StageManager* {
    InGame* root = game();
    return root ? dynamic_cast<StageManager*>(root->stageManager.Get()) : nullptr;
  };
  const auto hud = [] { return OutGameLink::Instance(); };
// A macro because the two co_return lines must leave this coroutine itself, which a helper
// function could not do. It is variadic so that commas inside a step's captures and arguments pass
// through. After each step the build stops if the lobby is gone or the road was given up.
#define HALVANE_LOBBY_STEP_(...)              \
  {                                           \
    auto step_ = __VA_ARGS__;                 \
    co_await std::move(step_);                \
    if (!self) co_return;                     \
    if (self->roadNumber_ != road) co_return; \
  }
  // The downloads come first, before the roots are built and set up. This is the throwing kind of
  // step, so a loader that throws ends the road here.
  HALVANE_LOBBY_STEP_(Step("인게임 통합 로딩 1", InitializeLoadingAsync_0()));
  if (afterFirstDownloads) afterFirstDownloads();
  if (Init)
    HALVANE_LOBBY_STEP_(SyncStep("초기화 설정", [] {
      if (Core* core = Core::Instance()) core->InitializeBeforeInGame(StageType::None);
    }));
  // Both roots must exist before the steps that follow: those look them up and quietly do nothing
  // when they find none.
  HALVANE_LOBBY_STEP_(
      SyncStep("InGame 프리팹 로딩", [] { InstantiateRoot(InGameTemplate, InGame::ObjectName); }));
  HALVANE_LOBBY_STEP_(
      SyncStep("OutGame 프리팹 로딩", [] { InstantiateRoot(OutGameTemplate, OutGameObjectName); }));
  HALVANE_LOBBY_STEP_(SyncStep("InGame / PathGraph 프리팹 로딩", [game] {
    if (InGame* root = game()) root->InitializePathGraph();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("InGame / LocalAvoidance 프리팹 로딩", [game] {
    if (InGame* root = game()) root->InitializeLocalAvoidance();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("InGame ManagedStart / Init_Stage 호출", [game] {
    if (InGame* root = game()) root->Init_Stage(false);
  }));
  HALVANE_LOBBY_STEP_(SyncStep("InGame ManagedStart / SetCutoff 호출", [owner] {
    if (StageManager* stage = owner()) stage->SetCutoff(stage->maxCutOff);
  }));
  // (Arguments, not captures: the coroutine outlives the lambda object that starts it.)
  HALVANE_LOBBY_STEP_(Step("InGame ManagedStart / InitBase 호출",
                           [](StageManager* stage, StageType type) -> engine::Task<void> {
                             // The earlier steps pass over a missing root, so this is where its
                             // absence becomes a failure. Throwing, together with the throw for a
                             // false result below, turns both cases into a failed road.
                             if (!stage) throw std::runtime_error("no in-game root with a stage manager");
                             auto setUp = stage->InitBase(type);
                             if (!co_await std::move(setUp))
                               throw std::runtime_error("the stage set-up failed");
                           }(owner(), firstEntryStageType)));
  HALVANE_LOBBY_STEP_(SyncStep("InGame ManagedStart / Init_Monster 호출", [game] {
    if (InGame* root = game()) root->Init_Monster();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("InGame ManagedStart / SetCompleteAction_Init 호출", [game] {
    if (InGame* root = game()) root->SetCompleteAction_Init();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("InGame ManagedStart / StartLoadMap_Stage 호출", [game] {
    if (InGame* root = game()) root->StartLoadMap_Stage();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("Core shotSelectManager.Init() 호출", [] {
    Core* core = Core::Instance();
    if (auto* cards = core ? dynamic_cast<ShotSelectManager*>(core->shotSelectManager.Get()) : nullptr)
      cards->Init();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("OutGame / ui_Top.Init 호출", [hud] {
    if (OutGameLink* root = hud()) root->Top_Init();
  }));
  HALVANE_LOBBY_STEP_(SyncStep("OutGame / ui_LeftArea.Init 호출", [hud] {
    if (OutGameLink* root = hud()) root->LeftArea_Init();
  }));
  // The last step opens the stage and then sets the bar to its maximum directly, so it ends full
  // even when the optional Core step was left out of the count.
  HALVANE_LOBBY_STEP_(
      SyncStep(base::Format("MainMenu / End / {0}", engine::Time::realtimeSinceStartup()), [this] {
        OnCompleteLoader();
        if (SequentialProgressBarLink* bar = sequentialProgressBar.Get())
          bar->SetProgressText(bar->maxNum(), "");
      }));
#undef HALVANE_LOBBY_STEP_
  // (SyncStep waited the frame.) A first load that is already done leaves the canvas to us.
  InGame* root = game();
  if (root && root->isInitialized) {
    if (AppEventLink* events = AppEventLink::Instance()) {
      const std::shared_ptr<StageDataSet> data = InGame::stageData();
      const StoredStage stored = ReadStoredStage();
      StageManager* stage = owner();
      // Each value comes from the running stage when it is there and falls back to the stored
      // choice otherwise.
      events->LogEvent_StageTryInfo(data ? data->stageType : StageType::Normal,
                                    data ? data->difficultyType : stored.difficulty,
                                    stage ? StageManager::normalChapterLevel() : stored.chapter,
                                    stage ? StageManager::normalStageLevel() : stored.stage, 1, 1);
    }
    TurnOffCanvas();
  }
}

// Order matters: the charge is dropped first, so nothing that fails from here on asks the energy
// back, and isInitialized_ is set last, so the world counts as built only after the opening calls
// have returned.
void MainMenu::OnCompleteLoader() {
  chargedEntry_.reset();  // the stage is up: its play has started
  StartInGame_First();
  if (AppEventLink* events = AppEventLink::Instance()) events->LogEvent_HeroLevel();
  isInitialized_ = true;
}

void MainMenu::StartInGame_First() {
  Core* core = Core::Instance();
  if (core) core->SetUIOptions();
  HideLobbyStatChanges();
  // Switched on explicitly, since roots kept from a failed road are inactive. Both roots are
  // active before the HUD is refreshed and the in-game root is told that loading is complete.
  SetRootActive(InGameLink::Instance(), true);
  OutGameLink* hud = OutGameLink::Instance();
  SetRootActive(hud, true);
  if (hud) hud->UpdateView();
  if (HasAutoPlayActorsViewer()) {
    AutoPlayViewer_SetCustomAmbientLight(false);
    AutoPlayViewer_Set3DViewActive(false);
  }
  if (InGame* root = InGame::Instance()) root->DoInGameLoadComplete();
  if (UserSecureDataManager* store = Store()) store->InitContiuneExtraSkillGimmickTypeValue(true);
  SetInGameDragThreshold();
}

// The later entries: the lobby is hidden and the existing world shown at once, then the downloads
// run and the stage is loaded into that world. Nothing is instantiated here, so a missing in-game
// root is a failure and not a reason to build one.
engine::Task<void> MainMenu::StartInGame_1(bool Init) {
  engine::Ref<MainMenu> self(this);
  const int32_t road = roadNumber_;
  try {
    if (gameObject()) gameObject()->SetActive(false);
    HideLobbyStatChanges();
    SetRootActive(InGameLink::Instance(), true);
    OutGameLink* hud = OutGameLink::Instance();
    SetRootActive(hud, true);
    if (hud) hud->UpdateView();
    if (HasAutoPlayActorsViewer()) {
      AutoPlayViewer_SetCustomAmbientLight(false);
      AutoPlayViewer_Set3DViewActive(false);
    }
    // Read before the wait, so the stage loaded below is the one chosen at the start, even if the
    // stored choice changes during the downloads.
    const StoredStage stored = ReadStoredStage();
    auto loading = StartInGameLoadingAsync_0();
    co_await std::move(loading);
    // The watch may have failed the road during the downloads; going on would load a stage behind
    // a lobby that is already back on screen.
    if (!self || self->roadNumber_ != road) co_return;
    if (Init)
      if (Core* core = Core::Instance()) core->InitializeBeforeInGame(StageType::None);
    InGame* root = InGame::Instance();
    if (!root) throw std::runtime_error("no in-game root to load the stage in");
    auto load = root->LoadStage_NormalChapterMapImmediate(stored.chapter, stored.stage);
    co_await std::move(load);
    if (!self || self->roadNumber_ != road) co_return;
    chargedEntry_.reset();  // the stage is up: its play has started
    if (InGame* game = InGame::Instance()) game->PauseInGame(false, "");
    if (Core* core = Core::Instance()) core->SetUIOptions();
    SetInGameDragThreshold();
  } catch (const std::exception& e) {
    if (!self) co_return;
    GameUtils::LogException(e);
    GameUtils::Error(std::string("MainMenu / StartInGame_1 stopped: ") + e.what());
    // Puts the hidden lobby back on screen. It is skipped when the watch has already done so for
    // this road.
    if (roadNumber_ == road) OnRoadFailed(e.what());
  }
  if (self && self->roadNumber_ == road) self->roadRunning_ = false;
}

// ---- the downloads ----

engine::Task<void> MainMenu::StartLoaders(bool withFirstData) {
  // The loaders run side by side; their requests go out in this order.
  const StoredStage stored = ReadStoredStage();
  std::vector<engine::Task<void>> loaders;
  // The shared base tables are asked for on the first entry only; the later entries fetch just the
  // stage, the heroes and the assets.
  if (withFirstData) loaders.push_back(LoadInGameFirstData());
  loaders.push_back(LoadInGameStageData(stored.chapter, stored.stage));
  loaders.push_back(LoadInGameData());
  loaders.push_back(DownloadAddressableAsync());
  auto all = engine::WhenAll(std::move(loaders));
  co_await std::move(all);
}

engine::Task<void> MainMenu::InitializeLoadingAsync_0() { return StartLoaders(true); }
engine::Task<void> MainMenu::StartInGameLoadingAsync_0() { return StartLoaders(false); }

engine::Task<void> MainMenu::LoadInGameFirstData() {
  if (LocalBalance()) {
    // "Failed" in these log lines means that the request was skipped because the balance data is
    // local; nothing was thrown, and the road goes on.
    GameUtils::Log("LoadInGameFirstData Failed DBType.Local");
    co_return;
  }
  if (SignalRManager* client = Client()) {
    auto fetching = client->GetVCBalanceDataAsync({"Drop_Base", "ChoiceBuff_Base"});
    co_await std::move(fetching);
  }
  GameUtils::Log("LoadInGameFirstData Finished");
}

// Turns a stored level into a key the chapter really lists. With Stage1 to Stage10 listed, level
// 12 gives Stage10 and level 0 gives Stage1.
std::string MainMenu::StageKeyToLoad(int32_t chapter, int32_t level) {
  std::string key = StageKey(chapter, level);
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return key;
  const auto& chapters = core->mspManager->MainChapter();
  const auto row = chapters.find("MainChapter_" + std::to_string(chapter));
  // Without a table row there is nothing to check against, so the plain key is returned as it is.
  if (row == chapters.end() || !row->second) return key;
  const auto& stages = base::Items(row->second->StageCnt);
  const auto listed = [&](const std::string& k) {
    return std::any_of(stages.begin(), stages.end(), [&](const base::Text& s) { return s.str() == k; });
  };
  if (listed(key)) return key;
  if (level < 1) return StageKey(chapter, 1);
  // Walks down to the nearest listed stage below, which also bridges gaps: with 1, 2 and 5 listed,
  // level 4 gives Stage2.
  for (int32_t at = level; at >= 1; --at)
    if (listed(StageKey(chapter, at))) return StageKey(chapter, at);
  return StageKey(chapter, 1);
}

engine::Task<void> MainMenu::LoadInGameStageData(int32_t chapter, int32_t level) {
  if (LocalBalance()) {
    GameUtils::Log(
        base::Format("LoadInGameStageData {0}챕터 {1}스테이지 Failed DBType.Local", chapter, level));
    co_return;
  }
  if (SignalRManager* client = Client()) {
    // Requests the resolved key, while the log line below prints the chapter and level as they
    // were passed in.
    auto fetching = client->GetPackageData_StageBalanceDataAsync(StageKeyToLoad(chapter, level), true);
    co_await std::move(fetching);
  }
  GameUtils::Log(base::Format("LoadInGameStageData {0}챕터 {1}스테이지 Finished", chapter, level));
}

engine::Task<void> MainMenu::LoadInGameData() {
  if (LocalBalance()) {
    GameUtils::Log("LoadInGameData Failed DBType.Local");
    co_return;
  }
  if (SignalRManager* client = Client()) {
    auto fetching = client->GetPackageData_IngameHeroDataAsync(TeamHeroKeys());
    co_await std::move(fetching);
  }
  GameUtils::Log("LoadInGameData Finished");
}

engine::Task<void> MainMenu::DownloadAddressableAsync() {
  // One download covers the team's heroes and the monsters of the stored chapter, for example
  // "Mon_Chapter3". Unlike the balance loaders, it also runs when the balance data is local.
  std::vector<std::string> keys = TeamHeroKeys();
  keys.push_back(base::Format("Mon_Chapter{0}", ReadStoredStage().chapter));
  Core* core = Core::Instance();
  if (!core || !core->addressableAssetManager) co_return;
  auto downloading = core->addressableAssetManager->DownloadDependenciesAsync(
      keys, 10, AddressableAssetManager::LoadingType::Full);
  co_await std::move(downloading);
}

// Starts the request and returns without waiting, so the caller gets no sign of when the data has
// arrived.
void MainMenu::LoadInGameStageData_Async(const StageLoadData& loadData) {
  if (loadData.stageType == StageType::Normal) {
    LoadInGameStageData(loadData.chapter, loadData.level).Forget();
    return;
  }
  // The load data is passed by value, so the coroutine keeps its own copy after the caller's
  // reference has gone.
  [](StageLoadData data) -> engine::Task<void> {
    SignalRManager* client = Client();
    if (!client) co_return;
    auto fetching =
        client->GetPackageData_StageBalanceDataAsync(StageKeyToLoad(data.chapter, data.level), true);
    co_await std::move(fetching);
  }(loadData)
                                .Forget();
}

}  // namespace halvane

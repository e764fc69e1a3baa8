/*
 * Keeps the running stage's result record in memory, writes it to the save store and shows the
 * screen for a lost stage. The record is loaded on first use and shared by pointer, so the static
 * accessors, the result screens and the kill and death reports work on the same object. Changes
 * reach the store only through Save(). GetUserData sets the start time that UpdateUserData later
 * measures from, so it must run when a room begins. GameMissionManager separately holds the star
 * missions read from the balance data.
 */
#include "world/stage/flow/GameResultManager.h"

#include <exception>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {

using GameDefine::StageType;

namespace {

UserSecureDataManager* Store() { return StageDataLinks::Instance().UserData(); }

// The root holds the manager by its link type, so the cast gives null when something other than a
// GameResultManager is registered there.
GameResultManager* Manager() {
  InGame* root = InGame::Instance();
  return root ? dynamic_cast<GameResultManager*>(root->gameResultManager.Get()) : nullptr;
}

// The analytics tryType of a loss; none for other results.
int32_t LossTryType(StageResultType type) {
  switch (type) {
    case StageResultType::Fail:
      return 3;  // Lose_Dead
    case StageResultType::Fail_TimeOut:
      return 4;  // Lose_TimeOut
    case StageResultType::Quit:
      return 5;  // Lose_Quit
    default:
      // Zero tells SetViewLosePopUp to send no analytics event.
      return 0;
  }
}

}  // namespace

// The raw pointer is good only until GetUserData replaces the record; use SharedDataInGameResult
// to hold it longer.
Data_InGameResult* GameResultManager::DataInGameResult() {
  GameResultManager* manager = Manager();
  return manager ? manager->Shared().get() : nullptr;
}

std::shared_ptr<Data_InGameResult> GameResultManager::SharedDataInGameResult() {
  GameResultManager* manager = Manager();
  return manager ? manager->Shared() : nullptr;
}

GameResultManager* GameResultManager::AttachTo(InGame& root) {
  engine::GameObject* object = root.gameObject();
  if (!object) return nullptr;
  // Calling this again finds the component already there instead of adding a second one.
  GameResultManager* manager = object->GetOrAddComponent<GameResultManager>();
  root.gameResultManager = manager;
  return manager;
}

std::shared_ptr<Data_InGameResult> GameResultManager::Shared() {
  if (!_DataInGameResult) {
    UserSecureDataManager* keys = Store();
    // Without a store an empty record is used, so callers can rely on a non-null result.
    _DataInGameResult =
        std::make_shared<Data_InGameResult>(keys ? keys->GetGameResultData() : Data_InGameResult{});
  }
  return _DataInGameResult;
}

void GameResultManager::Save() {
  if (UserSecureDataManager* keys = Store(); keys && _DataInGameResult)
    keys->SetGameResultData(*_DataInGameResult);
}

// Always makes a new record from the store: unsaved changes in the old one are dropped, and
// whoever still shares the old one no longer sees updates.
void GameResultManager::GetUserData() {
  UserSecureDataManager* keys = Store();
  _DataInGameResult =
      std::make_shared<Data_InGameResult>(keys ? keys->GetGameResultData() : Data_InGameResult{});
  startTime = GameUtils::GetGameTime();
}

void GameResultManager::GetUserData(const StageDataSet& stageData) {
  GetUserData();
  // Other stage types keep the record as loaded; it is not started over for them.
  if (stageData.stageType != StageType::Normal) return;
  Data_InGameResult& record = *_DataInGameResult;
  const bool firstRoom = stageData.floorLevel == 1 && stageData.lineLevel == 1;
  const bool sameStage = record.chapter == stageData.chapterLevel && record.stageLevel == stageData.level &&
                         record.difficultyType == stageData.difficultyType;
  // A resumed run of the same stage keeps its counters.
  if (!firstRoom && sameStage) return;
  // Reached in the first room, even for the same stage, or when the saved record belongs to
  // another chapter, stage or difficulty. Saving at once lets a later resume find the new record.
  record.Init_StageData(StageType::Normal, stageData.chapterLevel, stageData.level, stageData.difficultyType);
  Save();
}

void GameResultManager::UpdateUserData(const StageDataSet& stageData) {
  Data_InGameResult& record = *Shared();
  // Time spent in a Pub stage is not added to the played time.
  if (stageData.stageType != StageType::Pub)
    record.AddPlayedTime(stageData.floorLevel, stageData.lineLevel, startTime, GameUtils::GetGameTime(),
                         InGameLink::TimeScale);
  if (record.difficultyType != stageData.difficultyType) record.difficultyType = stageData.difficultyType;
  Save();
}

void GameResultManager::AddHeroDeadCount(int32_t actorIndex) {
  Shared()->AddHeroDeadCount(actorIndex);
  Save();
}

void GameResultManager::InitUserData() {
  // Only the store's copy is reset. The record in memory stays until GetUserData, and a Save()
  // before that writes it back.
  if (UserSecureDataManager* keys = Store()) keys->InitGameResultData();
}

int64_t GameResultManager::GetDifference_Start(base::DateTime finishTime) {
  GameResultManager* manager = Manager();
  // The difference is in ticks, and negative when finishTime lies before the start.
  return manager ? (finishTime - manager->startTime).Ticks() : 0;
}

void GameResultManager::SetViewLosePopUp(int32_t resultType, bool /*goMainMenu*/) {
  Core* hub = Core::Instance();
  if (!hub) return;
  const auto type = static_cast<StageResultType>(resultType);
  try {
    const std::shared_ptr<StageDataSet> stage = InGame::stageData();
    // The exceptions thrown here end in the catch below, so a failure is logged and does not reach
    // the caller. Steps already done, such as the saved record, stay done.
    if (!stage) throw std::runtime_error("no running stage data");
    // Comes before the screen data is built, so the screen shows a record with this room's time
    // included.
    UpdateUserData(*stage);
    if (StageManager* owner = StageManager::Current())
      owner->StageProgressCondition = GameDefine::StageProgressCondition::Fail;
    InGame* root = InGame::Instance();
    const StageType stageType = root ? root->StageType : StageType::None;
    if (stageType == StageType::Normal || stageType == StageType::Pub) {
      UserSecureDataManager* keys = Store();
      const Data_StageStar stars = keys ? keys->GetStageStarData(stage->stageLevel.str()) : Data_StageStar{};
      auto data = std::make_shared<StageResultData>(type, stage, Shared(), stars);
      UI_PopUp_GameResult* screen =
          hub->uiPopUpManager ? hub->uiPopUpManager->ShowAndGet<UI_PopUp_GameResult>(GameResultPopUp, false)
                              : nullptr;
      if (!screen) throw std::runtime_error(std::string("no result screen ") + GameResultPopUp);
      screen->SetGameResultAndRefresh(std::move(data), nullptr);
      // A missing screen has thrown by now, so the event is sent only when the loss was shown.
      if (const int32_t tryType = LossTryType(type); tryType != 0)
        if (AppEventLink* events = AppEventLink::Instance())
          events->LogEvent_StageTryInfo(stage->stageType, stage->difficultyType, stage->chapterLevel,
                                        stage->level, stage->floorLevel, tryType);
    } else if (stage->stageType == StageType::Temple) {
      auto data = std::make_shared<StageResultData>(type, stage, Shared());
      TempleResultScreenLink* screen =
          hub->uiPopUpManager
              ? hub->uiPopUpManager->ShowAndGet<TempleResultScreenLink>(TempleResultPopUp, true)
              : nullptr;
      // The record is kept as the clear's is, so the headless run tells a temple loss too.
      GameResultScreens::KeepTempleResult({StageResultRecord::Kind::Fail, stage, *Shared(), {}});
      // Unlike the normal result screen, a missing temple screen is no error: the record has been
      // kept and only the view is skipped.
      if (screen) screen->SetView(std::move(data), nullptr);
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

void GameMissionManager::UpdateMissions(const StageDataSet* /*currentStage*/) {
  // Cleared first, so a missing balance manager or row leaves no missions. The stage is not
  // consulted: at most the one mission from the fixed row is loaded.
  DataInGameMissions.clear();
  MSPManager* balance = StageDataLinks::Instance().Balance();
  if (!balance) return;
  const auto& rows = balance->StarGet();
  const auto it = rows.find("StarGet_1_100");
  if (it != rows.end() && it->second) DataInGameMissions.emplace_back(*it->second);
}

std::vector<Data_InGameMission> GameMissionManager::GetInGameMissions(
    GameDefine::StageStarMissionType missionType) const {
  // The missions are returned as copies, so changing them does not affect the manager's list; no
  // match gives an empty list.
  std::vector<Data_InGameMission> found;
  for (const Data_InGameMission& mission : DataInGameMissions)
    if (mission.missionType == missionType) found.push_back(mission);
  return found;
}

// A hero's death is counted and saved with the running result.
void InGameHeroBattle::AddHeroDeadCount(int32_t actorIndex) {
  if (GameResultManagerLink* manager = root_.gameResultManager.Get()) manager->AddHeroDeadCount(actorIndex);
}

// The monster manager's kill report goes into the running result.
void InGameMonsterRoom::AddKillMon(GameDefine::ElementalType elemental) {
  // Kills change only the record in memory, without a save for each one; they reach the store with
  // the next Save(), as a hero's death makes at once.
  if (Data_InGameResult* result = GameResultManager::DataInGameResult()) result->AddKillMon(elemental);
}

}  // namespace halvane

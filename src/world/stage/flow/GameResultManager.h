#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "battle/heroes/InGameOwners.h"
#include "save/Data_InGameResult.h"
#include "world/stage/Data_InGameMission.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

class InGame;

// The running result of the stage in progress, on the in-game root: loaded from the user data
// store ("InGameResultData") as the stage is set up, kept or started anew, given each room's play
// time, counted hero deaths, saved back; and the lose road that ends the stage as lost and opens
// the result screen of the stage type. The feeders (kills, damage, skills, potions, pick-ups)
// change the live record; it reaches the store with the next save here.
class GameResultManager final : public GameResultManagerLink {
 public:
  using StageResultType = ::halvane::StageResultType;
  static constexpr const char* GameResultPopUp = "UI_PopUp_GameResult";
  static constexpr const char* TempleResultPopUp = "UI_PopUp_Mode_Temple_GameResult";

  // The live record of the root's manager, loaded on first use; none without one.
  static Data_InGameResult* DataInGameResult();
  static std::shared_ptr<Data_InGameResult> SharedDataInGameResult();
  // Adds a manager to the root's object and wires it into the root's slot.
  static GameResultManager* AttachTo(InGame& root);

  void GetUserData(const StageDataSet& stageData) override;
  // The reload alone, for a set-up without stage data.
  void GetUserData();
  void UpdateUserData(const StageDataSet& stageData) override;
  void AddHeroDeadCount(int32_t actorIndex) override;
  void SetViewLosePopUp(int32_t resultType, bool goMainMenu) override;
  void SetViewLosePopUp(StageResultType type, bool goMainMenu) {
    SetViewLosePopUp(static_cast<int32_t>(type), goMainMenu);
  }
  Data_InGameResult* Result() override { return Shared().get(); }
  // Clears the stored record's counters, keeping its stage.
  void InitUserData();
  // The ticks from the start of the bookkeeping to finishTime; 0 without a manager.
  static int64_t GetDifference_Start(base::DateTime finishTime);

  std::shared_ptr<Data_InGameResult> Shared();
  base::DateTime startTime;

 private:
  void Save();
  std::shared_ptr<Data_InGameResult> _DataInGameResult;
};

// The temple's result screen ("UI_PopUp_Mode_Temple_GameResult").
class TempleResultScreenLink : public engine::Component {
 public:
  virtual void SetView(std::shared_ptr<StageResultData> data, std::function<void()> onClose) = 0;
};

// The star missions of the balance row "StarGet_1_100"; no flow reads them (the result screen
// takes its missions from StageResultData).
class GameMissionManager final : public engine::Component {
 public:
  std::vector<Data_InGameMission> DataInGameMissions;
  void UpdateMissions(const StageDataSet* currentStage);
  std::vector<Data_InGameMission> GetInGameMissions(GameDefine::StageStarMissionType missionType) const;
};

}  // namespace halvane

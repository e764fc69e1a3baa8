#pragma once

#include "save/UserDataStageLinks.h"

// The user data store's stage and hero questions, answered by the bound hub.
namespace halvane {

class HubStageQueries final : public IStageQueries {
 public:
  DifficultyAndChapter GetLimitPenance() override;
  DifficultyAndChapter GetPrevStageDifAndChapter(GameDefine::DifficultyType dif, int32_t chapter) override;

 private:
  StandInStageQueries standIn_;  // while no hub is bound
};

class HubUserDataGameLinks final : public UserDataGameLinks {
 public:
  MSPManager* Balance() override;
  const HeroesDataSet* Heroes() override;

  // The in-game root's running stage, none without a root.
  std::optional<StageLoadData::RunningStage> RunningStage() override;
};

}  // namespace halvane

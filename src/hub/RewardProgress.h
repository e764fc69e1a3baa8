#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "save/RewardRecords.h"

namespace halvane {

class MSPManager;
class UserSecureDataManager;

// What the schedule records read of the player: the claimed steps saved per schedule period,
// and the stage clears that event missions test.
class RewardProgress {
 public:
  virtual ~RewardProgress() = default;
  // The saved record of one period of a schedule row; none when nothing is saved.
  virtual std::optional<ConnectionRewardData> GetConnectionRewardData(std::string_view eventKey,
                                                                      int32_t periodIndex) = 0;
  virtual std::optional<EventRewardData> GetEventRewardData(std::string_view eventKey,
                                                            int32_t periodIndex) = 0;
  // Whether the normal stage of that key ("Chapter{0}_Stage{1}") is cleared.
  virtual bool CheckStageClear(std::string_view stageKey) = 0;
  // The number of stages of a normal chapter; 0 for a chapter the content lacks.
  virtual int32_t GetNormalChapterLastStage(int32_t chapter) = 0;

  // "ConnectionRewardData_{0}_{1}" and "EventRewardData_{0}_{1}".
  static std::string ConnectionRewardKey(std::string_view eventKey, int32_t periodIndex);
  static std::string EventRewardKey(std::string_view eventKey, int32_t periodIndex);
  // "Chapter{0}_Stage{1}".
  static std::string StageKey(int32_t chapter, int32_t stage);
};

// The progress as the user data store and the balance store hold it: the period records as JSON
// under their keys, a stage cleared once its first star condition is saved (chapter 1 stage 0,
// the start of the game, always counts as cleared), a chapter's stages listed by its
// "MainChapter_{0}" row.
class StoredRewardProgress : public RewardProgress {
 public:
  // The balance store may be none: then no chapter has stages.
  StoredRewardProgress(UserSecureDataManager& store, MSPManager* balance)
      : store_(store), balance_(balance) {}

  std::optional<ConnectionRewardData> GetConnectionRewardData(std::string_view eventKey,
                                                              int32_t periodIndex) override;
  std::optional<EventRewardData> GetEventRewardData(std::string_view eventKey, int32_t periodIndex) override;
  bool CheckStageClear(std::string_view stageKey) override;
  int32_t GetNormalChapterLastStage(int32_t chapter) override;

 private:
  UserSecureDataManager& store_;
  MSPManager* balance_;
};

}  // namespace halvane

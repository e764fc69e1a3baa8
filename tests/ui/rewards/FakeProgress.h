/*
 * Lets the reward tests set a player's progress by filling public maps, with no save store behind
 * it. The look-ups build their keys with the base class's helpers, so a test has to fill the maps
 * through the same helpers to be found.
 */
#pragma once

#include <map>
#include <set>
#include <string>

#include "hub/RewardProgress.h"

namespace rewardtest {

// The player's progress held in maps, keyed as the store keys it.
class FakeProgress : public halvane::RewardProgress {
 public:
  std::map<std::string, halvane::ConnectionRewardData> connection;
  std::map<std::string, halvane::EventRewardData> events;
  std::set<std::string> cleared;
  std::map<int32_t, int32_t> chapterStages;

  std::optional<halvane::ConnectionRewardData> GetConnectionRewardData(std::string_view eventKey,
                                                                       int32_t periodIndex) override {
    // A missing record gives nullopt, which differs from a record whose values are all zero or
    // empty.
    const auto it = connection.find(ConnectionRewardKey(eventKey, periodIndex));
    if (it == connection.end()) return std::nullopt;
    return it->second;
  }
  std::optional<halvane::EventRewardData> GetEventRewardData(std::string_view eventKey,
                                                             int32_t periodIndex) override {
    const auto it = events.find(EventRewardKey(eventKey, periodIndex));
    if (it == events.end()) return std::nullopt;
    return it->second;
  }
  bool CheckStageClear(std::string_view stageKey) override { return cleared.contains(std::string(stageKey)); }
  int32_t GetNormalChapterLastStage(int32_t chapter) override {
    const auto it = chapterStages.find(chapter);
    // An unknown chapter has 0 as its last stage, so it adds no stages to a rate.
    return it == chapterStages.end() ? 0 : it->second;
  }
};

}  // namespace rewardtest

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/Protocols.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace AutoRewardProtocol {
// The accrued idle-hunting reward and the start of the running hunt.
inline constexpr int32_t Lookup = ProtocolIdOf(Protocol::OutGame_AutoReward_Lookup);
}  // namespace AutoRewardProtocol

// The idle hunt of each account. A hunt starts at the account's first lookup and runs until a
// claim restarts it; its start is kept with the account in the store. What it has gathered is
// worked out here from the server's own clock and the AutoReward rows, never taken from the
// client: "AutoReward_Chapter_" + the highest cleared chapter gives the rates (Var_1 gold,
// Var_2 first hero experience, each as [low, high, multiplier], so (low + high) / 2 x multiplier a
// minute) and "AutoReward_Time_Limit" Var_0 caps the minutes counted. Whole minutes only.
class AutoRewardHunt {
 public:
  struct Rates {
    double goldPerMinute = 0;
    double expPerMinute = 0;
  };
  struct Accrued {
    int64_t startTicks = 0;
    int64_t latestUpdateTicks = 0;
    int64_t minutes = 0;
    double gold = 0;
    double exp0 = 0;
    double exp1 = 0;
  };

  explicit AutoRewardHunt(std::filesystem::path contentDir);

  // The hunt as it stands at nowTicks; the first ask of an account starts its hunt (stored).
  Accrued Lookup(AccountStore& store, int32_t userId, int64_t nowTicks);
  // Starts a new hunt at nowTicks (a claim's restart).
  void Restart(AccountStore& store, int32_t userId, int64_t nowTicks);
  // The chapter whose rates apply: the highest cleared chapter, at least 1.
  static int32_t ChapterOf(AccountStore& store, int32_t userId);
  // The rates of a chapter; zero rates when the content has no row for it.
  Rates RatesOf(int32_t chapter);
  // The cap on counted minutes; none without the row (or with a cap below 0).
  std::optional<int64_t> MinuteLimit();

  // The answer body's "reward" member.
  static nlohmann::ordered_json ToJson(const Accrued& accrued);

  static constexpr const char* StartKey = "#autoreward:startTicks";

 private:
  struct Row {
    int32_t var0 = 0;
    std::vector<float> var1, var2;
  };
  const std::map<std::string, Row>& Rows();

  std::filesystem::path dir_;
  std::mutex mutex_;
  std::optional<std::map<std::string, Row>> rows_;  // read once from the content
};

void RegisterAutoRewardRequests(GameRequests& requests, std::shared_ptr<AutoRewardHunt> hunt);

}  // namespace halvane::server

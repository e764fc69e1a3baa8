#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace halvane {

// The bridge to the iOS native side, on the hub's object (Core::vorlixIOSManager). The game
// uses only the device UUID, which the native side fills; elsewhere it stays empty. The rest
// are the native calls this build does not have, answering their neutral values.
class VorlixIOSManager : public engine::Component {
 public:
  static inline std::string Leaderboard_001 = "Leaderboard_001";
  static inline bool IsGameCenterLogin = false;

  VorlixIOSManager() { IsGameCenterLogin = false; }

  // The iOS device UUID: the analytics and attribution user id on iPhone, empty elsewhere.
  std::string IOS_GetUUID() const { return uuid; }
  // The hub's bridge, or none.
  static VorlixIOSManager* FromCore();

  uint64_t GetFreeDiskspace() const { return std::numeric_limits<uint64_t>::max(); }
  void GameCenter_Login() {}
  void GameCenter_ShowLeaderBoard() {}
  bool GameCenter_IsGameCenterAuthenticated() const { return false; }
  void GameCenter_ReportScore(int64_t /*score*/, std::string_view /*leaderboardIdentifier*/) {}
  void SetLocalData(std::string_view /*key*/, std::string_view /*data*/) {}
  std::string GetLocalData(std::string_view /*key*/) const { return {}; }

  // Filled by the iOS native side.
  std::string uuid;
};

}  // namespace halvane

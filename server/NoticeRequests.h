#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace NoticeProtocol {
// The operators' notices and the claim of a notice's reward. reqType 0 lists, 1 claims
// getRewardNoticeID; both answer the list this app may see and the account's claimed ids.
inline constexpr int32_t Notice = ProtocolIdOf(Protocol::OutGame_MainMenu_Notice);
// The survey: 0 grants an answered question's item once, 1 records that the store review was
// asked, 2 marks the listed questions of a declined offer as done without a reward, 3 grants the
// rating gift (Game_Base_CommentReward's Var_0 diamonds) once per account.
inline constexpr int32_t SurveyReward = ProtocolIdOf(Protocol::OutGame_MainMenu_GetSurveyReward);
}  // namespace NoticeProtocol

// The notices of the content file notices/Admin_Notice.json (a JSON list of notice objects),
// read once. Only notices switched on and meant for every app (AppID 0) or for the asking one are
// shown, by SortIndex (the file's order among equals).
class NoticeBoard {
 public:
  explicit NoticeBoard(std::filesystem::path contentDir);

  // The notices the app may see, in the order the list shows them.
  nlohmann::ordered_json VisibleTo(int32_t appId);

  static constexpr const char* FileName = "notices/Admin_Notice.json";
  // The account's claimed notice ids, as a JSON list of ints under a key no client key begins with.
  static constexpr const char* ClaimedKey = "#notice:claimed";

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::optional<nlohmann::ordered_json> notices_;
};

void RegisterNoticeRequests(GameRequests& requests, std::filesystem::path contentDir);

// The update reward: the first request an account sends from a newer app (its header's
// appVersion above the last one the account used, and no higher than the server's latest
// published app version, ServerSettings::latestAppVersion) grants Game_Base_UpdateReward's
// diamonds once per published version. A version above the published one is neither recorded nor
// paid; with none published, versions are only recorded. A new account, or one never seen with a
// version, only records the version.
inline constexpr const char* LastAppVersionKey = "#app:version";
// The published version whose update was last paid.
inline constexpr const char* UpdateRewardPaidKey = "#app:update-paid";
void RegisterUpdateReward(GameRequests& requests, std::filesystem::path contentDir);

}  // namespace halvane::server

#pragma once

#include <cstdint>
#include <filesystem>

#include "common/Protocols.h"
#include "server/GameRequests.h"

namespace halvane::server {

// The lobby tutorials' start, General_PlayTutorial 10006: the account's set of started
// tutorials is kept under "TutorialProgress" (a JSON array of their keys, as the client keeps
// it). A key without a Tutorial row is Fail. A key already started answers isSuccess false with
// the set. Otherwise the key joins the set and the row's rewards are granted (Item_ETC amounts,
// Costume keys as heroes, equipment keys as items): the answer holds the set, every hero of the
// account (those this start made first), the items made and the consumables' new totals.
void RegisterTutorialRequests(GameRequests& requests, std::filesystem::path contentDir);

namespace TutorialProtocol {
inline constexpr int32_t PlayTutorial = ProtocolIdOf(Protocol::General_PlayTutorial);
}  // namespace TutorialProtocol

inline constexpr const char* TutorialProgressKey = "TutorialProgress";

}  // namespace halvane::server

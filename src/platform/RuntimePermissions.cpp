/*
 * Keeps a set of held permissions and a log of requests; a request is logged, answered from
 * answerRequests and reported before the call returns.
 */
#include "platform/RuntimePermissions.h"

namespace platform {

RuntimePermissions& RuntimePermissions::Instance() {
  static RuntimePermissions permissions;
  return permissions;
}

bool RuntimePermissions::HasUserAuthorizedPermission(std::string_view permission) const {
  return granted_.find(permission) != granted_.end();
}

void RuntimePermissions::RequestUserPermission(
    const std::string& permission, const std::function<void(const std::string&, bool)>& onAnswer) {
  requests_.push_back(permission);
  const bool granted = answerRequests;
  if (granted) granted_.insert(permission);
  // The set is updated first, so a callback that checks the permission already finds it held. A
  // refusal leaves an earlier grant in place.
  if (onAnswer) onAnswer(permission, granted);
}

void RuntimePermissions::Revoke(std::string_view permission) {
  if (auto it = granted_.find(permission); it != granted_.end()) granted_.erase(it);
}

void RuntimePermissions::Reset() {
  granted_.clear();
  requests_.clear();
  answerRequests = true;
}

}  // namespace platform

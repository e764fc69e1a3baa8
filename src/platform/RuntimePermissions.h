#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The phone's runtime permissions (Android asks the player for some at run time). On this
// machine the player's answers are settings of the service: a permission is held once granted,
// and a request is answered with `answerRequests` at once. Tests set both and read the
// requests made.
class RuntimePermissions {
 public:
  static RuntimePermissions& Instance();

  bool HasUserAuthorizedPermission(std::string_view permission) const;
  // Asks for the permission; onAnswer(permission, granted) comes at once here (later on a
  // phone). A granted one is held from then on.
  void RequestUserPermission(const std::string& permission,
                             const std::function<void(const std::string&, bool)>& onAnswer);

  void Grant(const std::string& permission) { granted_.insert(permission); }
  void Revoke(std::string_view permission);
  // What the player answers to the next requests.
  bool answerRequests = true;
  const std::vector<std::string>& Requests() const { return requests_; }
  // Nothing granted, requests granted, nothing recorded.
  void Reset();

 private:
  std::set<std::string, std::less<>> granted_;
  std::vector<std::string> requests_;
};

}  // namespace platform

#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Stand-in for the phone's crash reporter: it records what it is given (custom keys, log
// lines, exceptions, the user id) so release paths can hand failures over and tests can see it.
class CrashReporter {
 public:
  struct RecordedException {
    std::string type;
    std::string message;
    std::string stackTrace;
  };

  static CrashReporter& Instance();

  void SetCustomKey(std::string_view key, std::string_view value);
  void Log(std::string_view line);
  void RecordException(std::string_view type, std::string_view message, std::string_view stackTrace = {});
  void SetUserId(std::string_view id);

  const std::map<std::string, std::string, std::less<>>& CustomKeys() const { return keys_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<RecordedException>& Exceptions() const { return exceptions_; }
  const std::string& UserId() const { return userId_; }
  void Reset();

 private:
  std::map<std::string, std::string, std::less<>> keys_;
  std::vector<std::string> lines_;
  std::vector<RecordedException> exceptions_;
  std::string userId_;
};

}  // namespace platform

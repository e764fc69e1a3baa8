#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace halvane {

// Appends one JSON object as one line to a file under the data folder, creating its folder;
// false (nothing written) when the file can't be opened or written. Each line is written whole
// and flushed, so a crash can cut at most the last line.
bool AppendJsonLine(const std::filesystem::path& relativePath, const nlohmann::ordered_json& line);
// The same for a line already written out as text (without its line end): a caller that has the
// object's text for another use appends it as it is rather than writing the object out again.
bool AppendTextLine(const std::filesystem::path& relativePath, std::string_view text);

// The analytics service as this desktop build has it: what the phone build hands to the
// service is appended, one JSON line per call, to "analytics/analytics-service.jsonl" in the
// data folder, so a tester can read exactly what a phone would have reported:
//   {"user_id": "..."}
//   {"user_property": "LANGUAGE", "value": "Korean"}
//   {"event": "GET_ITEM", "parameters": {"GetItemKey": "...", ...}}   (parameters in order)
//   {"event": "login"}                                                 (no parameters)
//   {"achievement": "...", "progress": 100} / {"achievement": "...", "increment": 2}
//   {"leaderboard": "...", "score": 1200}
// Each call throws std::runtime_error when the line can't be written; the callers catch.
class LocalAnalyticsService {
 public:
  static constexpr const char* FileName = "analytics/analytics-service.jsonl";
  // The service's standard login event.
  static constexpr const char* LoginEventName = "login";

  static LocalAnalyticsService& Instance();
  static std::filesystem::path File();  // under the current data folder

  void SetUserId(std::string_view id);
  void SetUserProperty(std::string_view name, std::string_view value);
  void LogEvent(std::string_view name);
  void LogEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& parameters);
  void ReportAchievementProgress(std::string_view id, double progress);
  void IncrementAchievement(std::string_view id, int32_t steps);
  void ReportScore(std::string_view leaderboardId, int64_t score);

 private:
  static void Write(const nlohmann::ordered_json& line);
};

// The install-attribution service: its custom user id and its start, appended to
// "analytics/attribution.jsonl" in the data folder ({"custom_user_id": "..."} then
// {"initialised": true}). Throws std::runtime_error when the line can't be written.
class LocalAttributionService {
 public:
  static constexpr const char* FileName = "analytics/attribution.jsonl";
  static LocalAttributionService& Instance();
  static std::filesystem::path File();

  void SetCustomUserId(std::string_view id);
  void Initialise();
};

}  // namespace halvane

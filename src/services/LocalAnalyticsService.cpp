/*
 * Records analytics and attribution calls in two text files, one JSON object per line. Each
 * reporting call builds its object and passes it to AppendJsonLine, which turns it into text for
 * AppendTextLine, where the file work is done. Those two report failure as false, and the services
 * turn that into std::runtime_error. The services keep no state and no open file between calls.
 */
#include "services/LocalAnalyticsService.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/DataRoot.h"

namespace halvane {

bool AppendTextLine(const std::filesystem::path& relativePath, std::string_view text) {
  const std::filesystem::path path = platform::DataRoot() / relativePath;
  // Text and line end are joined first so that they go out in a single write.
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  // The folder is there for every line but the first: it is made (or its failure taken) only
  // when the file can't be opened, which saves its stat on every line.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) {
    // With an error code the call reports failure without throwing, which keeps this function's
    // answer a plain bool.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return false;
    out.clear();
    // Binary mode keeps the line end a single '\n' on Windows too, and append mode leaves earlier
    // lines in place.
    out.open(path, std::ios::binary | std::ios::app);
    if (!out) return false;
  }
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  // Flushed before the state is read, so a write that fails only when the buffer goes out, as on a
  // full disk, still gives false.
  out.flush();
  return static_cast<bool>(out);
}

bool AppendJsonLine(const std::filesystem::path& relativePath, const nlohmann::ordered_json& line) {
  // Invalid UTF-8 in a value (a nickname cut mid-character) is replaced, never thrown.
  return AppendTextLine(relativePath,
                        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// ---- the analytics service ----
LocalAnalyticsService& LocalAnalyticsService::Instance() {
  static LocalAnalyticsService service;
  return service;
}

std::filesystem::path LocalAnalyticsService::File() { return platform::DataRoot() / FileName; }

void LocalAnalyticsService::Write(const nlohmann::ordered_json& line) {
  if (!AppendJsonLine(FileName, line)) throw std::runtime_error("the analytics file can't be written");
}

void LocalAnalyticsService::SetUserId(std::string_view id) { Write({{"user_id", std::string(id)}}); }

void LocalAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  Write({{"user_property", std::string(name)}, {"value", std::string(value)}});
}

void LocalAnalyticsService::LogEvent(std::string_view name) { Write({{"event", std::string(name)}}); }

void LocalAnalyticsService::LogEvent(std::string_view name,
                                     const std::vector<std::pair<std::string, std::string>>& parameters) {
  // Starts as an object so that an empty parameter list is written as {} and not as null.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 is written as
  // a=3, b=2.
  for (const auto& [key, value] : parameters) values[key] = value;
  Write({{"event", std::string(name)}, {"parameters", std::move(values)}});
}

void LocalAnalyticsService::ReportAchievementProgress(std::string_view id, double progress) {
  Write({{"achievement", std::string(id)}, {"progress", progress}});
}

void LocalAnalyticsService::IncrementAchievement(std::string_view id, int32_t steps) {
  // The steps are written as given; no running total is kept here.
  Write({{"achievement", std::string(id)}, {"increment", steps}});
}

void LocalAnalyticsService::ReportScore(std::string_view leaderboardId, int64_t score) {
  Write({{"leaderboard", std::string(leaderboardId)}, {"score", score}});
}

// ---- the attribution service ----
LocalAttributionService& LocalAttributionService::Instance() {
  static LocalAttributionService service;
  return service;
}

std::filesystem::path LocalAttributionService::File() { return platform::DataRoot() / FileName; }

void LocalAttributionService::SetCustomUserId(std::string_view id) {
  if (!AppendJsonLine(FileName, {{"custom_user_id", std::string(id)}}))
    throw std::runtime_error("the attribution file can't be written");
}

void LocalAttributionService::Initialise() {
  if (!AppendJsonLine(FileName, {{"initialised", true}}))
    throw std::runtime_error("the attribution file can't be written");
}

}  // namespace halvane

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane {

// What the gold-bought skill levels send to the analytics front. The front implements it;
// until it exists (and in tests) RecordingSkillAnalytics keeps the events it would send.
class ISkillAnalytics {
 public:
  virtual ~ISkillAnalytics() = default;
  // "SKILL_LEVEL_UP" with "SKILL_ID" (the skill's row key) and "SKILL_LEVEL".
  virtual void LogEvent_SkillLevelUp(std::string_view skillID, int32_t skillLevel) = 0;
};

class RecordingSkillAnalytics final : public ISkillAnalytics {
 public:
  struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;

  void LogEvent_SkillLevelUp(std::string_view skillID, int32_t skillLevel) override {
    events.push_back({"SKILL_LEVEL_UP",
                      {{"SKILL_ID", std::string(skillID)}, {"SKILL_LEVEL", std::to_string(skillLevel)}}});
  }
};

}  // namespace halvane

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One configured sound: its clip, volume, category, whether it loops, and the clip's length in
// seconds (how long a one-shot sound counts as playing).
struct AudioItem {
  std::string id;
  std::string clip;
  float volume = 1.0f;
  std::string category;
  bool loop = false;
  float length = 1.0f;
};

// The audio toolkit: plays, stops and tests sounds by audio id, from a configuration of audio
// items. This back-end makes no sound; it keeps what plays and records every request, so the
// game and its tests can see what would be heard. The configuration is JSON:
//   { "items": { "TitleBGM": { "clip": "BGM/Title", "volume": 0.8, "category": "Music",
//                              "loop": true }, ... } }
class AudioToolkit {
 public:
  enum class EventKind { Play, Stop, End, Unknown };
  struct Event {
    EventKind kind;
    std::string id;
  };

  static AudioToolkit& Instance();

  bool LoadConfigFile(const std::filesystem::path& path, std::string* error = nullptr);
  // Replaces the configuration; a malformed text changes nothing.
  bool LoadConfigText(std::string_view json, std::string* error = nullptr);
  void Reset();  // no configuration, nothing playing, no events

  bool IsItemConfigured(std::string_view id) const;
  const AudioItem* Item(std::string_view id) const;
  // Starts a new voice of the item; an id without an item plays nothing (recorded as Unknown).
  bool Play(std::string_view id);
  // Stops every voice of the id.
  void Stop(std::string_view id);
  bool IsPlaying(std::string_view id) const;
  int32_t VoiceCount(std::string_view id) const;
  // Lets time pass: one-shot voices end once their length has run out.
  void Update(float deltaSeconds);

  const std::vector<Event>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }

 private:
  std::map<std::string, AudioItem, std::less<>> items_;
  // Remaining seconds of each voice by id; looping voices never run out.
  std::map<std::string, std::vector<float>, std::less<>> voices_;
  std::vector<Event> events_;
};

}  // namespace platform

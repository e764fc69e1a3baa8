/*
 * Keeps a table of sounds read from JSON and, for each id being played, the seconds its voices
 * have left. Play looks an id up in the table and adds a voice, Update counts the voices down and
 * Stop drops them; what happens goes into one event list. Loading another configuration leaves
 * running voices and past events as they are, while Reset clears all three.
 */
#include "platform/AudioToolkit.h"

#include <limits>
#include <nlohmann/json.hpp>
#include "platform/AtomicFile.h"

namespace platform {

AudioToolkit& AudioToolkit::Instance() {
  static AudioToolkit toolkit;
  return toolkit;
}

bool AudioToolkit::LoadConfigFile(const std::filesystem::path& path, std::string* error) {
  auto text = AtomicFile::Read(path);
  if (!text) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  return LoadConfigText(text.value(), error);
}

bool AudioToolkit::LoadConfigText(std::string_view json, std::string* error) {
  std::map<std::string, AudioItem, std::less<>> items;
  try {
    const auto doc = nlohmann::json::parse(json);
    for (const auto& [id, entry] : doc.at("items").items()) {
      AudioItem item;
      item.id = id;
      // Absent fields take defaults: an empty entry "TitleBGM" gets the clip "TitleBGM", full
      // volume, no loop and a length of 1 second. Text where a number belongs throws and fails the
      // whole load.
      item.clip = entry.value("clip", id);
      item.volume = entry.value("volume", 1.0f);
      item.category = entry.value("category", "");
      item.loop = entry.value("loop", false);
      item.length = entry.value("length", 1.0f);
      // Written as a negated range test so that NaN, which fails both comparisons, is rejected
      // too.
      if (!(item.volume >= 0 && item.volume <= 1)) throw std::invalid_argument("volume of " + id);
      if (!(item.length > 0)) throw std::invalid_argument("length of " + id);
      items.emplace(id, std::move(item));
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  items_ = std::move(items);
  return true;
}

void AudioToolkit::Reset() {
  items_.clear();
  voices_.clear();
  events_.clear();
}

bool AudioToolkit::IsItemConfigured(std::string_view id) const { return items_.find(id) != items_.end(); }

const AudioItem* AudioToolkit::Item(std::string_view id) const {
  const auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second;
}

bool AudioToolkit::Play(std::string_view id) {
  const AudioItem* item = Item(id);
  if (!item) {
    events_.push_back({EventKind::Unknown, std::string(id)});
    return false;
  }
  // Infinity minus a finite step is still infinity, so Update does not end a looping voice and its
  // configured length goes unused.
  const float length = item->loop ? std::numeric_limits<float>::infinity() : item->length;
  voices_[std::string(id)].push_back(length);
  events_.push_back({EventKind::Play, std::string(id)});
  return true;
}

void AudioToolkit::Stop(std::string_view id) {
  const auto it = voices_.find(id);
  if (it == voices_.end()) return;
  voices_.erase(it);
  events_.push_back({EventKind::Stop, std::string(id)});
}

bool AudioToolkit::IsPlaying(std::string_view id) const { return VoiceCount(id) > 0; }

int32_t AudioToolkit::VoiceCount(std::string_view id) const {
  const auto it = voices_.find(id);
  return it == voices_.end() ? 0 : static_cast<int32_t>(it->second.size());
}

void AudioToolkit::Update(float deltaSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    auto& remaining = it->second;
    std::erase_if(remaining, [deltaSeconds](float& left) { return (left -= deltaSeconds) <= 0; });
    // End is recorded once per id, when its last voice runs out: voices with 0.5 and 1.0 seconds
    // left become one with 0.4 after Update(0.6), without an event. Dropping the empty entry keeps
    // the rule that an id in the map has a voice.
    if (remaining.empty()) {
      events_.push_back({EventKind::End, it->first});
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform

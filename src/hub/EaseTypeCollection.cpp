/*
 * Parses a JSON text of named curves into animation curves and looks them up by exact name.
 * LoadFile reads a whole file and hands its text to Load, which builds a separate map and moves it
 * into EaseCurves only after the last key has passed its checks. Each failure goes through Refuse,
 * which logs the source and the reason and yields false.
 */
#include "hub/EaseTypeCollection.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "common/GameUtilsLog.h"

namespace halvane {

namespace {
constexpr size_t kMaxBytes = 1024 * 1024;
constexpr size_t kMaxKeys = 256;

bool Refuse(std::string_view source, const std::string& why) {
  GameUtils::Error("EaseTypeCollection: " + std::string(source) + " refused: " + why);
  return false;
}
}  // namespace

std::filesystem::path EaseTypeCollection::ContentFile(const std::filesystem::path& contentDir) {
  return contentDir / "tween" / std::string(FileName);
}

// The result shares ownership, so a curve already in use outlives a later Load that replaces the
// map.
std::shared_ptr<const engine::AnimationCurve> EaseTypeCollection::Find(std::string_view name) const {
  auto it = EaseCurves.find(std::string(name));
  return it == EaseCurves.end() ? nullptr : it->second;
}

bool EaseTypeCollection::Load(std::string_view text, std::string_view source) {
  if (text.size() > kMaxBytes) return Refuse(source, "the file is larger than 1 MiB");
  // The false argument turns exceptions off: malformed text comes back as a discarded value, which
  // the next line tests.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Refuse(source, "not a JSON object");
  auto curves = doc.find("curves");
  if (curves == doc.end() || !curves->is_object()) return Refuse(source, "no \"curves\" object");
  Curves loaded;
  // An empty "curves" object is accepted: the loop does not run, and the swap below leaves the
  // collection with no curves.
  for (const auto& item : curves->items()) {
    const std::string& name = item.key();
    const nlohmann::json& keys = item.value();
    if (!keys.is_array() || keys.empty() || keys.size() > kMaxKeys)
      return Refuse(source, "curve \"" + name + "\" is not a list of 1 to 256 keys");
    std::vector<engine::AnimationCurve::Key> parsed;
    for (const auto& key : keys) {
      if (!key.is_array() || key.size() != 4)
        return Refuse(source, "curve \"" + name + "\" has a key that is not [time, value, in, out]");
      float v[4];
      for (size_t i = 0; i < 4; ++i) {
        if (!key[i].is_number() || !std::isfinite(key[i].get<double>()))
          return Refuse(source, "curve \"" + name + "\" has a key that is not four finite numbers");
        v[i] = key[i].get<float>();
      }
      parsed.push_back({v[0], v[1], v[2], v[3]});
    }
    base::InsertOrReplace(loaded, name, std::make_shared<const engine::AnimationCurve>(std::move(parsed)));
  }
  EaseCurves = std::move(loaded);
  return true;
}

bool EaseTypeCollection::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(path.string(), "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Load(text.str(), path.string());
}

}  // namespace halvane

/*
 * Resolves setting names through three layers, the last being a map parsed from one configuration
 * file. That file is read lazily, when a lookup gets past the first two layers or File is called,
 * and tried once until Reset. Calling LoadFile first takes the place of that default read.
 */
#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// For example "sdk.api-key" becomes HALVANE_SDK_API_KEY; names differing only in case, or in '.'
// against '-', share one variable.
std::string EnvName(std::string_view name) {
  std::string out = "HALVANE_";
  for (char c : name) {
    out.push_back(c == '.' || c == '-' ? '_'
                                       : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

bool ReadFile(const std::filesystem::path& path, std::map<std::string, std::string, std::less<>>& out) {
  std::ifstream in(path);
  if (!in) return false;
  // Cleared only after the file has opened, so a failed open keeps the earlier values.
  out.clear();
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    // The first '=' splits, so "a = b=c" gives a the value "b=c". A '#' counts only at the line's
    // start, and a repeated name keeps its last value.
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    out.insert_or_assign(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
  }
  return true;
}
}  // namespace

Settings& Settings::Instance() {
  static Settings settings;
  return settings;
}

void Settings::EnsureLoaded() const {
  if (loaded_) return;
  // Set before reading, so an absent file isn't tried again at each lookup.
  loaded_ = true;
  const std::filesystem::path path = DefaultFile();
  if (ReadFile(path, file_)) filePath_ = path;
}

std::filesystem::path Settings::DefaultFile() {
  const char* path = std::getenv("HALVANE_CONFIG");
  return path ? std::filesystem::path(path) : std::filesystem::path("config/halvane.conf");
}

bool Settings::DefaultFromEnvironment() { return std::getenv("HALVANE_CONFIG") != nullptr; }

const std::optional<std::filesystem::path>& Settings::File() const {
  EnsureLoaded();
  return filePath_;
}

std::optional<std::string> Settings::Get(std::string_view name) const {
  // A variable that is set but empty still wins, giving an empty string rather than falling
  // through.
  if (const char* env = std::getenv(EnvName(name).c_str())) return std::string(env);
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  EnsureLoaded();
  if (auto it = file_.find(name); it != file_.end()) return it->second;
  return std::nullopt;
}

std::string Settings::GetOr(std::string_view name, std::string_view fallback) const {
  auto v = Get(name);
  return v ? *v : std::string(fallback);
}

void Settings::Set(std::string_view name, std::string_view value) {
  overrides_.insert_or_assign(std::string(name), std::string(value));
}

void Settings::Clear(std::string_view name) {
  if (auto it = overrides_.find(name); it != overrides_.end()) overrides_.erase(it);
}

bool Settings::LoadFile(const std::filesystem::path& path) {
  // Holds even when the read below fails: the default file is then not read later.
  loaded_ = true;
  if (!ReadFile(path, file_)) return false;
  filePath_ = path;
  return true;
}

void Settings::Reset() {
  overrides_.clear();
  file_.clear();
  filePath_.reset();
  // The next lookup that needs the file reads the default one, even if LoadFile had chosen
  // another.
  loaded_ = false;
}

}  // namespace platform

/*
 * Holds typed settings in one in-memory map, read from a JSON file under the data root on first
 * use and written back whole. The getters, setters and Save go through EnsureLoaded first, so
 * callers need no explicit load. Changes only touch the map and set dirty_; Save encodes the map
 * and passes it to AtomicFile when that flag is up. SaveWithApplication ties saving to the
 * engine's pause and quit events.
 */
#include "platform/Preferences.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "platform/AtomicFile.h"
#include "platform/DataRoot.h"
#include "platform/LogSink.h"
#include "platform/StorageText.h"

namespace platform {

namespace {
constexpr const char* kFormat = "halvane-prefs";

std::filesystem::path FilePath() { return DataRoot() / Preferences::FileName; }

// Null both for a missing key and for a value of another type, so GetInt on a key set by SetFloat
// answers the fallback.
template <class T>
const T* Find(const std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>& values,
              std::string_view key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

Preferences& Preferences::Instance() {
  static Preferences preferences;
  return preferences;
}

// Drops unsaved changes too; the file is read again at the next access, not here.
void Preferences::Reload() {
  loaded_ = false;
  dirty_ = false;
  values_.clear();
  loadStatus_ = FileStatus::Ok();
}

// A failure stays reported until Reload, even after a later Save succeeds.
const FileStatus& Preferences::LoadStatus() {
  EnsureLoaded();
  return loadStatus_;
}

void Preferences::EnsureLoaded() {
  if (loaded_) return;
  // Set before the read, so a failed load is not tried again on each access.
  loaded_ = true;
  const auto path = FilePath();
  auto bytes = AtomicFile::Read(path);
  if (!bytes) {
    // A missing file is no failure: the status stays Ok and the map empty.
    if (bytes.error() != FileError::NotFound) loadStatus_ = bytes.status();
  } else {
    // With exceptions off, malformed JSON gives a discarded value, which is no object and so fails
    // the format test below.
    const auto root = nlohmann::json::parse(bytes.value(), nullptr, false);
    // Every member is tested for its type before it is read: a hand-edited or damaged file
    // must read as unreadable, not throw out of a getter.
    const auto format = root.is_object() ? root.find("format") : root.end();
    bool good = format != root.end() && format->is_string() &&
                format->get_ref<const std::string&>() == kFormat && root.contains("values") &&
                root["values"].is_array();
    // Filled apart from values_, so one bad entry refuses the whole file instead of leaving half
    // of it loaded.
    std::map<std::string, Value, std::less<>> values;
    if (good) {
      for (const auto& entry : root["values"]) {
        auto key = entry.is_object() ? StorageText::Get(entry, "key", "key64") : std::nullopt;
        if (!key) {
          good = false;
          break;
        }
        // Read as 64 bits and then range-checked, so 2147483648 is refused rather than wrapped to
        // a negative number. For a repeated key the last entry wins.
        if (auto i = entry.find("int"); i != entry.end() && i->is_number_integer()) {
          const auto v = i->get<int64_t>();
          if (v < INT32_MIN || v > INT32_MAX) {
            good = false;
            break;
          }
          values.insert_or_assign(*key, static_cast<int32_t>(v));
        } else if (auto f = entry.find("float"); f != entry.end() && f->is_number()) {
          // A number beyond float's range has no float value (the cast would be undefined);
          // the writer keeps the infinities as text, so such a file was not written by it.
          const double v = f->get<double>();
          // The negated comparison would refuse a NaN as well; 1e39 fails here, as float ends near
          // 3.4e38.
          if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            good = false;
            break;
          }
          values.insert_or_assign(*key, static_cast<float>(v));
        } else if (auto t = entry.find("floatText"); t != entry.end() && t->is_string()) {
          const auto& text = t->get_ref<const std::string&>();
          if (text != "NaN" && text != "Infinity" && text != "-Infinity") {
            good = false;
            break;
          }
          values.insert_or_assign(*key, text == "NaN"        ? std::numeric_limits<float>::quiet_NaN()
                                        : text == "Infinity" ? std::numeric_limits<float>::infinity()
                                                             : -std::numeric_limits<float>::infinity());
        } else if (auto s = StorageText::Get(entry, "string", "string64")) {
          values.insert_or_assign(*key, std::move(*s));
        } else {
          good = false;
          break;
        }
      }
    }
    if (good) {
      values_ = std::move(values);
    } else {
      loadStatus_ = FileStatus::Fail(FileError::Unreadable, "corrupt preferences file " + path.string());
    }
  }
  if (!loadStatus_.ok()) {
    std::error_code ec;
    auto aside = path;
    aside += ".unreadable";
    // Moved aside so that the next Save does not overwrite the unreadable data; an earlier file of
    // that name is replaced. The error code keeps a failed move from throwing, and the session
    // goes on with an empty map.
    std::filesystem::rename(path, aside, ec);
    WriteLog(LogLevel::Error, "Preferences: " + loadStatus_.message() + "; kept as " + aside.string() +
                                  (ec ? " (move failed: " + ec.message() + ")" : std::string()));
  }
}

int32_t Preferences::GetInt(std::string_view key, int32_t fallback) {
  EnsureLoaded();
  const auto* v = Find<int32_t>(values_, key);
  return v ? *v : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) {
  EnsureLoaded();
  const auto* v = Find<float>(values_, key);
  return v ? *v : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
  EnsureLoaded();
  const auto* v = Find<std::string>(values_, key);
  return v ? *v : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int32_t value) {
  EnsureLoaded();
  // Replaces a value of any type under the key, and marks the map changed even when the value is
  // the same.
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  EnsureLoaded();
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

bool Preferences::HasKey(std::string_view key) {
  EnsureLoaded();
  // True for a value of any type, so a getter of another type can still answer its fallback.
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  EnsureLoaded();
  // Deleting an absent key leaves dirty_ alone and causes no write.
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void Preferences::DeleteAll() {
  EnsureLoaded();
  values_.clear();
  // The file stays until the next Save, which writes an empty values array over it.
  dirty_ = true;
}

// The handlers capture this object, so it must outlive the engine's events; each call subscribes
// another pair.
void Preferences::SaveWithApplication(engine::Engine& engine) {
  // The app may be stopped at any moment once in the background: held writes go out with it.
  engine.applicationPaused.Subscribe([this](bool paused) {
    if (!paused) return;
    // Save must come before Flush, or the newest changes would not be among the writes flushed.
    Save();
    AtomicFile::Flush();
  });
  engine.applicationQuitting.Subscribe([this] {
    Save();
    AtomicFile::Flush();
  });
}

namespace {

// A text under member, or its Base64 under member64 when it is not UTF-8 (StorageText::Put).
void AppendText(std::string& out, const char* member, const char* member64, std::string_view text) {
  // Key and value are judged separately, so an entry can pair a plain key with a Base64 value; the
  // load looks under both member names.
  const bool plain = StorageText::IsValidUtf8(text);
  out += '"';
  out += plain ? member : member64;
  out += "\":";
  if (plain)
    StorageText::AppendJsonString(out, text);
  else
    StorageText::AppendJsonString(out, StorageText::ToBase64(text));
}

}  // namespace

std::string Preferences::Encode(const std::map<std::string, Value, std::less<>>& values) {
  // The bytes the JSON document's dump gives (members in sorted order, no spaces), written
  // straight out: a start saves the preferences a dozen times, and building the document for
  // each was most of that.
  std::string out = R"({"format":")";
  out += kFormat;
  out += R"(","values":[)";
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out += ',';
    first = false;
    out += '{';
    // The key's place depends on the type to keep members sorted: {"key":"a","string":"b"} but
    // {"int":3,"key":"a"}.
    if (const auto* text = std::get_if<std::string>(&value)) {
      AppendText(out, "key", "key64", key);
      out += ',';
      AppendText(out, "string", "string64", *text);
    } else {
      if (const auto* i = std::get_if<int32_t>(&value)) {
        out += "\"int\":" + std::to_string(*i);
      } else if (const float f = std::get<float>(value); std::isfinite(f)) {
        // JSON has no NaN or infinity; they are kept as the words the number formatter uses.
        out += "\"float\":" + nlohmann::json(static_cast<double>(f)).dump();
      } else {
        out += "\"floatText\":";
        // These words must match the ones EnsureLoaded accepts, or the whole file would be refused
        // on the next load.
        out += std::isnan(f) ? "\"NaN\"" : f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
      }
      out += ',';
      AppendText(out, "key", "key64", key);
    }
    out += '}';
  }
  out += R"(],"version":1})";
  return out;
}

// Does nothing when no change is pending. The flag is cleared only on success, so changes that
// failed to go out are tried again by the next Save.
FileStatus Preferences::Save() {
  EnsureLoaded();
  if (!dirty_) return FileStatus::Ok();
  auto status = AtomicFile::WriteSoon(FilePath(), Encode(values_));
  if (status) {
    dirty_ = false;
  } else {
    WriteLog(LogLevel::Error, "Preferences: " + status.message());
  }
  return status;
}

}  // namespace platform

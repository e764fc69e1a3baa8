/*
 * Answers sprite loads from sets of known paths, one set per kind, filled from a JSON manifest or
 * by Add. An asynchronous load only queues its path; Update later runs it through LoadSprite, so
 * both ways share one cached object per path and one request log. Callers must therefore fill the
 * sets before a load is carried out, and keep calling Update for queued ones to finish.
 */
#include "platform/Resources.h"

#include <nlohmann/json.hpp>
#include "platform/AtomicFile.h"

namespace platform {

Resources& Resources::Instance() {
  static Resources resources;
  return resources;
}

bool Resources::LoadManifestFile(const std::filesystem::path& path, std::string* error) {
  auto text = AtomicFile::Read(path);
  if (!text) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  if (LoadManifestText(text.value(), error)) return true;
  // The text's reader does not know where the text came from.
  if (error) *error = path.string() + ": " + *error;
  return false;
}

bool Resources::LoadManifestText(std::string_view json, std::string* error) {
  // Paths are collected here first and added only once the whole document has been read: with
  // "sprites": ["A", 5] the number throws, and not even A is added.
  std::vector<std::pair<ResourceKind, std::string>> entries;
  try {
    const auto doc = nlohmann::json::parse(json);
    if (!doc.is_object()) throw std::invalid_argument("the manifest is not an object");
    const std::pair<const char*, ResourceKind> sections[] = {{"sprites", ResourceKind::Sprite},
                                                             {"templates", ResourceKind::Template},
                                                             {"texts", ResourceKind::TextAsset}};
    for (const auto& [name, kind] : sections) {
      // A section may be left out; the others still load.
      if (!doc.contains(name)) continue;
      for (const auto& path : doc.at(name)) entries.emplace_back(kind, path.get<std::string>());
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  for (auto& [kind, path] : entries) Add(kind, std::move(path));
  return true;
}

void Resources::Add(ResourceKind kind, std::string path) { Paths(kind).insert(std::move(path)); }

bool Resources::Exists(ResourceKind kind, std::string_view path) const {
  const auto it = paths_.find(static_cast<int>(kind));
  return it != paths_.end() && it->second.find(path) != it->second.end();
}

// Requests still queued are dropped, so their isDone stays false and their callbacks don't run.
// Sprites already handed out live on through their holders' pointers.
void Resources::Reset() {
  paths_.clear();
  loaded_.clear();
  pending_.clear();
  requests_.clear();
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
  // Logged before the check, so misses and repeated loads are recorded too.
  requests_.emplace_back(path);
  if (!Exists(ResourceKind::Sprite, path)) return nullptr;
  auto& slot = loaded_[std::string(path)];
  if (!slot) slot = std::make_shared<const Sprite>(Sprite{std::string(path)});
  return slot;
}

std::shared_ptr<ResourceRequest<Sprite>> Resources::LoadSpriteAsync(std::string_view path) {
  auto request = std::make_shared<ResourceRequest<Sprite>>();
  pending_.emplace_back(std::string(path), request);
  return request;
}

void Resources::Update() {
  // The queue is emptied before any callback runs: a callback that starts another load appends to
  // pending_ without disturbing this loop, and that load completes at the next Update.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& [path, request] : due) {
    request->asset = LoadSprite(path);
    request->isDone = true;
    for (auto& callback : request->completed) callback(*request);
  }
}

}  // namespace platform

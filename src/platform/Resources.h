#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture asset, as loading by path gives it.
struct Sprite {
  std::string path;
};

enum class ResourceKind { Sprite, Template, TextAsset };

// A load that completes on a later frame: the main loop calls Resources::Update once a frame.
template <class T>
struct ResourceRequest {
  bool isDone = false;
  std::shared_ptr<const T> asset;  // null once done when nothing is at the path
  std::vector<std::function<void(const ResourceRequest&)>> completed;
};

// The app's resource folders: what exists by path (without extension) is listed in a manifest
//   { "sprites": ["Icons/Hero/Img_Hero_Grade_1", ...], "templates": [...], "texts": [...] }
// Loading a path the manifest lacks gives nothing; a path is loaded once and shared after.
class Resources {
 public:
  static Resources& Instance();

  bool LoadManifestFile(const std::filesystem::path& path, std::string* error = nullptr);
  // Adds the manifest's paths; a malformed manifest adds nothing.
  bool LoadManifestText(std::string_view json, std::string* error = nullptr);
  void Add(ResourceKind kind, std::string path);
  bool Exists(ResourceKind kind, std::string_view path) const;
  void Reset();

  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  std::shared_ptr<ResourceRequest<Sprite>> LoadSpriteAsync(std::string_view path);
  // Completes the loads started before this frame.
  void Update();
  // Every path loaded, in order (an asynchronous load counts when it completes).
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  std::set<std::string, std::less<>>& Paths(ResourceKind kind) { return paths_[static_cast<int>(kind)]; }
  std::map<int, std::set<std::string, std::less<>>> paths_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> loaded_;
  std::vector<std::pair<std::string, std::shared_ptr<ResourceRequest<Sprite>>>> pending_;
  std::vector<std::string> requests_;
};

}  // namespace platform

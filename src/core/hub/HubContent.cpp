/*
 * Finds the content and resource folders on disk, loads the catalogues there into the platform
 * singletons and builds the loader for resource files. For each folder a setting comes first.
 * Without one, content is searched upwards from the working directory, then from the program's
 * folder, and resources are looked for beside the program before falling back to the content
 * folder.
 */
#include "core/hub/HubContent.h"

#include <system_error>

#include "engine/Engine.h"
#include "platform/AudioToolkit.h"
#include "platform/FontAsset.h"
#include "platform/Localization.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

namespace halvane::HubContent {

namespace fs = std::filesystem;

namespace {

// Reads the Linux link to the running binary; the result is empty where that link cannot be read.
fs::path ProgramDir() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}

// Requiring the localization subfolder keeps an unrelated folder named "content" from matching; a
// missing path gives false instead of throwing.
bool IsContentDir(const fs::path& dir) {
  std::error_code error;
  return fs::is_directory(dir / "localization", error);
}

// The first "content" folder at or above `from`.
fs::path FindUpwards(fs::path from) {
  std::error_code error;
  from = fs::absolute(from, error);
  if (error) return {};
  for (fs::path dir = from; !dir.empty(); dir = dir.parent_path()) {
    if (IsContentDir(dir / "content")) return dir / "content";
    // A root is its own parent, so without this break the walk would never end. From /a/b it tries
    // /a/b/content, /a/content, then /content.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// Asks each folder in turn.
class LayeredLoader final : public TextAssetLoader {
 public:
  explicit LayeredLoader(std::vector<fs::path> roots) {
    for (fs::path& root : roots) {
      bool seen = false;
      // ResourcesDir can fall back to the same folder MakeResourceLoader passes second; one layer
      // is then kept. Order matters, as Load returns the first hit.
      for (const auto& layer : layers_) seen = seen || layer->Root() == root;
      if (!seen) layers_.push_back(std::make_unique<ResourceFolderLoader>(std::move(root)));
    }
  }
  std::optional<std::vector<uint8_t>> Load(std::string_view path) override {
    for (const auto& layer : layers_)
      if (auto bytes = layer->Load(path)) return bytes;
    return std::nullopt;
  }

 private:
  std::vector<std::unique_ptr<ResourceFolderLoader>> layers_;
};

void Note(std::vector<std::string>* errors, const std::string& what, const std::string& error) {
  if (errors) errors->push_back(what + ": " + error);
}

}  // namespace

fs::path ContentDir() {
  if (auto set = platform::Settings::Instance().Get("content_dir")) return fs::path(*set);
  std::error_code error;
  if (fs::path found = FindUpwards(fs::current_path(error)); !found.empty()) return found;
  if (fs::path found = FindUpwards(ProgramDir()); !found.empty()) return found;
  return fs::path("content");
}

fs::path ResourcesDir() {
  if (auto set = platform::Settings::Instance().Get("resources_dir")) return fs::path(*set);
  std::error_code error;
  const fs::path built = ProgramDir() / "content" / "resources";
  // With an empty program folder, the built path would be relative and could match inside the
  // working directory.
  if (!ProgramDir().empty() && fs::is_directory(built, error)) return built;
  return ContentDir() / "resources";
}

std::shared_ptr<TextAssetLoader> MakeResourceLoader() {
  return std::make_shared<LayeredLoader>(std::vector<fs::path>{ResourcesDir(), ContentDir() / "resources"});
}

// A failed catalogue does not stop the others, so one call gathers the errors of all four. The
// text is cleared between steps to keep messages apart, and errors may be null.
bool Load(const fs::path& contentDir, std::vector<std::string>* errors) {
  bool ok = true;
  std::string error;
  if (!platform::Localization::Instance().LoadDirectory(contentDir / "localization", &error)) {
    Note(errors, "localization", error);
    ok = false;
  }
  error.clear();
  if (!platform::FontLibrary::Instance().LoadFile(contentDir / "fonts" / "fonts.json", &error)) {
    Note(errors, "fonts", error);
    ok = false;
  }
  error.clear();
  if (!platform::AudioToolkit::Instance().LoadConfigFile(contentDir / "audio" / "audio.json", &error)) {
    Note(errors, "audio", error);
    ok = false;
  }
  error.clear();
  if (!platform::Resources::Instance().LoadManifestFile(contentDir / "resources" / "manifest.json", &error)) {
    Note(errors, "resources", error);
    ok = false;
  }
  return ok;
}

void InstallFrameServices(engine::Engine& engine) {
  engine.AddTicker(engine::Engine::Phase::Update, [] {
    platform::Resources::Instance().Update();
    return true;
  });
}

}  // namespace halvane::HubContent

#include "hub/HubContent.h"
#include "engine/Log.h"
#include "platform/DeviceInfo.h"
#include "platform/FontMeasurer.h"

#include <system_error>

#include "engine/Engine.h"
#include "engine/templates/DataTemplates.h"
#include "platform/AudioToolkit.h"
#include "platform/FontAsset.h"
#include "platform/Localization.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

namespace halvane::HubContent {

namespace fs = std::filesystem;

namespace {

// The running program's folder, asked of the kernel once: the content's and the resources'
// look-ups each start from it, about ten times a start.
const fs::path& ProgramDir() {
  static const fs::path dir = [] {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
  }();
  return dir;
}

bool IsContentDir(const fs::path& dir) {
  std::error_code error;
  return fs::is_directory(dir / "localization", error);
}

// The first "content" folder at or above `from`; the folders asked go to `looked`.
fs::path FindUpwards(fs::path from, std::vector<fs::path>& looked) {
  std::error_code error;
  from = fs::absolute(from, error);
  if (error || from.empty()) return {};
  for (fs::path dir = from; !dir.empty(); dir = dir.parent_path()) {
    looked.push_back(dir / "content");
    if (IsContentDir(dir / "content")) return dir / "content";
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// Whether `path` is `root` or lies under it, both made canonical where they exist.
bool IsInside(const fs::path& path, const fs::path& root) {
  if (root.empty() || path.empty()) return false;
  std::error_code error;
  const fs::path a = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path b = fs::weakly_canonical(root, error);
  if (error) return false;
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // a trailing separator
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// Asks each folder in turn.
class LayeredLoader final : public TextAssetLoader {
 public:
  explicit LayeredLoader(std::vector<fs::path> roots) {
    for (fs::path& root : roots) {
      bool seen = false;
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

fs::path BuiltContentFile(const fs::path& contentDir, std::string_view name) {
  std::error_code error;
  const fs::path beside = contentDir / name;
  if (fs::is_regular_file(beside, error)) return beside;
  if (ProgramDir().empty()) return {};
  const fs::path built = ProgramDir() / "content" / name;
  return fs::is_regular_file(built, error) ? built : fs::path();
}

ContentLocation LocateContent() {
  if (auto set = platform::Settings::Instance().Get("content_dir")) {
    ContentLocation at;
    at.looked.push_back(*set);
    // A folder named by hand is taken as it is; a wrong one is reported, not searched past.
    if (IsContentDir(*set)) {
      at.dir = fs::path(*set);
      at.source = ContentSource::Setting;
    }
    return at;
  }
  std::error_code error;
  const fs::path cwd = fs::current_path(error);
  return LocateContentFrom(error ? fs::path() : cwd, ProgramDir(),
                           {BuildRecord::Tree(), BuildRecord::SourceContent()});
}

ContentLocation LocateContentFrom(const fs::path& workingDir, const fs::path& programDir,
                                  const RecordedBuild& build) {
  ContentLocation at;
  auto take = [&](fs::path dir, ContentSource source) {
    at.dir = std::move(dir);
    at.source = source;
    return at;
  };
  if (!workingDir.empty()) {
    if (fs::path found = FindUpwards(workingDir, at.looked); !found.empty()) {
      return take(std::move(found), ContentSource::WorkingDirectory);
    }
  }
  if (programDir.empty()) return at;
  if (fs::path found = FindUpwards(programDir, at.looked); !found.empty()) {
    return take(std::move(found), ContentSource::ProgramFolder);
  }
  const fs::path share = programDir.parent_path() / "share" / "halvane" / "content";
  at.looked.push_back(share);
  if (IsContentDir(share)) return take(share, ContentSource::InstallShare);
  if (IsInside(programDir, build.tree)) {
    at.looked.push_back(build.sourceContent);
    if (IsContentDir(build.sourceContent)) return take(build.sourceContent, ContentSource::BuildTree);
  }
  return at;
}

std::string_view SourceName(ContentSource source) {
  switch (source) {
    case ContentSource::Setting:
      return "the setting content_dir";
    case ContentSource::WorkingDirectory:
      return "found from the working directory";
    case ContentSource::ProgramFolder:
      return "found from the program's folder";
    case ContentSource::InstallShare:
      return "the install's share folder";
    case ContentSource::BuildTree:
      return "the source folder of the program's build";
    case ContentSource::NotFound:
      break;
  }
  return "not found";
}

fs::path ContentDir() {
  ContentLocation at = LocateContent();
  return at.dir.empty() ? fs::path("content") : at.dir;
}

std::optional<fs::path> LoadSettings(std::vector<fs::path>* looked) {
  platform::Settings& settings = platform::Settings::Instance();
  const std::optional<fs::path> read = settings.File();
  if (looked) looked->push_back(platform::Settings::DefaultFile());
  // A file named by $HALVANE_CONFIG is the one the user wants: no other stands in for it.
  if (read || platform::Settings::DefaultFromEnvironment()) return read;
  const ContentLocation content = LocateContent();
  if (content.dir.empty()) return std::nullopt;
  fs::path dir = content.dir.lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();  // "content/" names the same folder as "content"
  const fs::path beside = dir.parent_path() / "config" / "halvane.conf";
  if (looked) looked->push_back(beside);
  if (settings.LoadFile(beside)) return beside;
  return std::nullopt;
}

fs::path ResourcesDir() {
  if (auto set = platform::Settings::Instance().Get("resources_dir")) return fs::path(*set);
  std::error_code error;
  const fs::path built = ProgramDir() / "content" / "resources";
  if (!ProgramDir().empty() && fs::is_directory(built, error)) return built;
  return ContentDir() / "resources";
}

std::shared_ptr<TextAssetLoader> MakeResourceLoader() {
  return std::make_shared<LayeredLoader>(std::vector<fs::path>{ResourcesDir(), ContentDir() / "resources"});
}

bool Load(const fs::path& contentDir, std::vector<std::string>* errors) {
  bool ok = true;
  std::string error;
  // From the content build's pack of the tables while they are the ones packed.
  if (!platform::Localization::Instance().LoadDirectory(
          contentDir / "localization", BuiltContentFile(contentDir, platform::Localization::PackFileName),
          &error)) {
    Note(errors, "localization", error);
    ok = false;
  }
  error.clear();
  if (!platform::FontLibrary::Instance().LoadFile(contentDir / "fonts" / "fonts.json", &error)) {
    Note(errors, "fonts", error);
    ok = false;
  }
  // Texts measure with the UI font's file; without it the engine's estimate stands, which lays
  // screens out but not to the pixel, so it is worth a line and no more.
  error.clear();
  if (!platform::InstallFontMeasurer(&error))
    engine::WriteLog(engine::LogLevel::Warning, "HubContent: " + error);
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
  // The data templates (tile objects, models, effects, screens) replace any loaded before, so a
  // second load of the content does not see its own templates as defined twice. They are known by
  // path now and each file is read when one of its templates is first built: a start reads the
  // few screens it shows, not every screen of the game.
  engine::DataTemplates::UnloadAll();
  std::error_code listError;
  const fs::path templates = contentDir / "templates";
  if (fs::is_directory(templates, listError) &&
      !engine::DataTemplates::IndexFolder(
          templates.string(), BuiltContentFile(contentDir, engine::DataTemplates::IndexFileName).string(),
          BuiltContentFile(contentDir, engine::DataTemplates::PackFileName).string())) {
    Note(errors, "templates", "a template file under " + templates.string() + " was refused (see the log)");
    ok = false;
  }
  return ok;
}

void InstallFrameServices(engine::Engine& engine) {
  platform::DeviceInfo::Instance().ApplyToEngineScreen();
  engine.AddTicker(engine::Engine::Phase::Update, [] {
    platform::Resources::Instance().Update();
    return true;
  });
}

const std::vector<std::string>& BootTemplates() {
  static const std::vector<std::string> paths = {
      "StartLoader/EventSystem",
      "UI/Common/SequentialProgressBar",
      "StartLoader/UIPopUpManager",
      "StartLoader/AutoTestCanvas",
      "UI/Lobby/MainMenu",
      "UI/Lobby/MainMenu_UI_Chapter",
      "UI/Lobby/MainMenu_UI_Top",
      "UI/Common/UI_Level_Lock",
      "UI/Lobby/MainMenu_UI_Footer",
      "UI/Lobby/MainMenu_UI_Right",
      "UI/Lobby/MainMenu_BattlePass_Lock",
      "PopUpPools/UI_Popup_Shop_Description_Halvane_Detail",
      "PopUpPools/Item_Item",
  };
  return paths;
}

}  // namespace halvane::HubContent

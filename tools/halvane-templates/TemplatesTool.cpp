/*
 * Checks a content folder's data templates, or turns them into an index or pack file, from the
 * command line. Run picks the path by the first argument: a check gathers its findings in a
 * Report, which becomes the error lines, the exit code and the optional stamp; index and pack
 * build their bytes in memory and then put the file in place by a rename. The component types must
 * be registered before the templates that use them are loaded or packed. Loaded templates are
 * shared static state, so a check unloads them before it starts. For check, index and pack, 2
 * means a wrong command line and 1 means work that failed.
 */
#include "TemplatesTool.h"
#include "AutomationUtils.h"
#include "world/maps/MapNPCs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "battle/skills/SkillComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/templates/DataTemplates.h"
#include "engine/tilemap/TileSet.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "hub/HubContent.h"
#include "platform/Localization.h"
#include "presentation/PresentationInstall.h"
#include "presentation/StageEffectsInstall.h"
#include "ui/ContentComponentTypes.h"

namespace halvane::TemplatesTool {

namespace fs = std::filesystem;

// Collects problems instead of stopping at the first one; only a missing templates folder ends the
// check early, since nothing after it could be judged.
Report CheckContent(const fs::path& contentDir) {
  Report report;
  engine::LogCapture log;
  auto fail = [&](const std::string& line) {
    report.ok = false;
    report.errors.push_back(line);
  };
  // Moves the engine's error lines into the report, dropping the other levels. The clear at the
  // end keeps a later call from reporting the same errors again. One error line fails the check,
  // even when the call that logged it succeeded.
  auto takeLog = [&] {
    for (const auto& line : log.Lines()) {
      if (line.level == engine::LogLevel::Error) fail(line.text);
    }
    log.Clear();
  };

  // Tile objects carry the map components, pooled effects and drops the presentation's; their
  // templates are checked with them.
  RegisterContentComponentTypes();
  // Templates left from an earlier load would otherwise satisfy the tile lookups and join the
  // build loop below.
  engine::DataTemplates::UnloadAll();
  std::error_code ec;
  if (!fs::is_directory(contentDir / "templates", ec)) {
    fail(contentDir.string() + ": no templates folder");
    return report;
  }
  const fs::path templates = contentDir / "templates";
  // A failed load adds no line here, as the reasons come from the log. The check goes on with
  // whatever did load.
  if (!engine::DataTemplates::LoadFolder(templates.string())) report.ok = false;
  takeLog();

  const fs::path tiles = contentDir / "tiles";
  std::vector<fs::path> tileFiles;
  // With the error code given, a missing tiles folder yields the end iterator: no tile files, and
  // no error.
  for (fs::directory_iterator it(tiles, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") tileFiles.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps the error lines in the same order from run to
  // run.
  std::sort(tileFiles.begin(), tileFiles.end());
  for (const fs::path& file : tileFiles) {
    auto set = engine::TileSet::LoadFile(file.string());
    takeLog();
    if (!set) {
      report.ok = false;
      continue;
    }
    ++report.tileSets;
    // The name must equal the file name without its extension: forest.json has to hold "forest".
    if (set->Name != file.stem().string()) {
      fail(file.string() + ": the tile set's name '" + set->Name + "' differs from its file name");
    }
    for (const auto& [id, path] : set->Tiles()) {
      // An empty path is a tile without a template, which is allowed.
      if (!path.empty() && !engine::TemplateRegistry::Global().Contains(path)) {
        fail(file.string() + ": tile " + std::to_string(id) + " names no template '" + path + "'");
      }
    }
  }

  // Content with the game's screens holds every one the boot instantiates by name: a screen
  // renamed in its file would otherwise leave the boot without its lobby.
  if (fs::is_directory(templates / "ui", ec)) {
    for (const std::string& path : HubContent::BootTemplates())
      if (!engine::DataTemplates::Paths().contains(path))
        fail(templates.string() + ": no template \"" + path + "\", which the boot instantiates by name");
  }

  // Every data template builds.
  engine::TestHost host;
  for (const std::string& path : engine::DataTemplates::Paths()) {
    engine::GameObject* built = engine::Instantiate(path);
    takeLog();
    if (!built) {
      fail(path + ": does not build");
      continue;
    }
    // Counts templates that built, including those the two checks below refuse.
    ++report.templates;
    // A map NPC's fades drive its appearance and its leaving: without a sprite it cannot fade.
    if (!built->GetComponentsInChildren<EncounterNPC>(true).empty() &&
        built->GetComponentsInChildren<engine::SpriteRenderer>(true).empty())
      fail(path + ": a map NPC without a sprite renderer");
    // A widget is placed, drawn and touched by its rectangle: without one it never shows.
    for (engine::Graphic* graphic : built->GetComponentsInChildren<engine::Graphic>(true)) {
      if (!graphic->GetComponent<engine::RectTransform>())
        fail(path + ": the widget '" + graphic->gameObject()->name() + "' has no RectTransform");
    }
    host.engine().DestroyImmediate(built);
  }
  return report;
}

namespace {

// "index" or "pack": the file a start reads in place of skimming or parsing the templates.
int WriteBuiltFile(const std::vector<std::string>& args) {
  fs::path content, out;
  std::string folder = "templates";
  // Options come in pairs after the command. A last option without a value fails the bounds test
  // in each branch and ends in the refusal: for "index --content c --out", i is 3 and 3 + 1 is not
  // below 4. --folder is refused for index in the same way.
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 < args.size() && args[i] == "--content") {
      content = args[i + 1];
    } else if (i + 1 < args.size() && args[i] == "--out") {
      out = args[i + 1];
    } else if (i + 1 < args.size() && args[0] == "pack" && args[i] == "--folder") {
      folder = args[i + 1];
      // The name becomes a folder under the content and also picks the component types in
      // WritePack, so a folder added here may need its types registered there.
      if (folder != "templates" && folder != "models" && folder != "skills" && folder != "localization") {
        std::cerr << "halvane-templates: --folder is templates, models, skills or localization, not " << folder
                  << "\n";
        return 2;
      }
    } else {
      std::cerr << "halvane-templates: unknown option " << args[i] << "\n";
      return 2;
    }
  }
  if (content.empty() || out.empty()) {
    std::cerr << "halvane-templates: " << args[0] << " needs --content and --out\n";
    return 2;
  }
  std::string index, error;
  // The bytes are complete before the output is touched, so a failed build leaves an existing file
  // as it was.
  if (!(args[0] == "pack" ? WritePack(content, index, &error, folder) : WriteIndex(content, index, &error))) {
    std::cerr << "halvane-templates: " << error << "\n";
    return 1;
  }
  std::error_code ec;
  // A failure here is not reported by itself; opening the partial file then fails and gives the
  // message.
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  // Written whole under another name first, so a start never reads half an index.
  const fs::path partial = out.string() + ".partial";
  {
    // The inner scope closes the stream before the rename, because Windows can refuse to rename an
    // open file.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << index;
    // Flushing brings out errors still hidden in the buffer, such as a full disk; a file that did
    // not open is caught here too.
    if (!file.flush()) {
      std::cerr << "halvane-templates: cannot write " << partial.string() << "\n";
      return 1;
    }
  }
  // The partial name only adds a suffix to the output path, so both lie in one directory and the
  // rename replaces the old file without copying.
  fs::rename(partial, out, ec);
  if (ec) {
    std::cerr << "halvane-templates: cannot write " << out.string() << ": " << ec.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

bool WriteIndex(const fs::path& contentDir, std::string& index, std::string* error) {
  return engine::DataTemplates::WriteIndex((contentDir / "templates").string(), index, error);
}

bool WritePack(const fs::path& contentDir, std::string& pack, std::string* error, std::string_view folder) {
  // Localization has its own packer and needs no component types, so it leaves before they are
  // registered.
  if (folder == "localization") return platform::Localization::WritePack(contentDir / folder, pack, error);
  RegisterContentComponentTypes();
  // The character models name the presentation's model components, which the program registers
  // as it loads them (LoadModelTemplates).
  if (folder == "models") RegisterPresentationComponentTypes();
  // The skills' hit volumes and relays too (LoadSkillTemplates).
  if (folder == "skills") RegisterSkillComponentTypes();
  return engine::DataTemplates::WritePack((contentDir / folder).string(), pack, error);
}

namespace {
constexpr const char* Usage =
    "usage: halvane-templates check --content <dir> [--stamp <file>]\n"
    "       halvane-templates index --content <dir> --out <file>\n"
    "       halvane-templates pack --content <dir> [--folder templates|models|skills|localization] --out "
    "<file>\n"
    "       halvane-templates automate COMMAND --template FILE [--object PATH] [--items PATH] "
    "[--tag NAME]\n";

// The stamp the build waits for: written whole, or the check did not do what the build asked.
bool WriteStamp(const fs::path& stamp, const Report& report) {
  std::error_code ec;
  if (stamp.has_parent_path()) fs::create_directories(stamp.parent_path(), ec);
  std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
  // For 120 templates and 4 tile sets the stamp reads "120 4".
  out << report.templates << " " << report.tileSets << "\n";
  out.flush();
  if (out) return true;
  // Copied first, because the printing below may change errno. Streams need not set it, hence the
  // plain text for zero.
  const int code = errno;
  std::cerr << "halvane-templates: the stamp " << stamp.string() << " cannot be written ("
            << (code ? std::strerror(code) : "write failed") << ")\n";
  return false;
}
}  // namespace

int Run(const std::vector<std::string>& args) {
  fs::path content, stamp;
  // These commands parse their own options, so they leave before the option loop of check, which
  // would refuse theirs.
  if (!args.empty() && args[0] == "automate") return Automate(args);
  if (!args.empty() && (args[0] == "index" || args[0] == "pack")) return WriteBuiltFile(args);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << Usage;
    return 0;
  }
  if (args.empty() || args[0] != "check") {
    std::cerr << Usage;
    return 2;
  }
  for (size_t i = 1; i < args.size(); i += 2) {
    const bool option = args[i] == "--content" || args[i] == "--stamp";
    if (!option) {
      std::cerr << "halvane-templates: unknown option " << args[i] << "\n" << Usage;
      return 2;
    }
    // An empty value is refused like a missing one, so an empty stamp path further down can only
    // mean that no stamp was asked for.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      std::cerr << "halvane-templates: " << args[i] << " needs a value\n" << Usage;
      return 2;
    }
    (args[i] == "--content" ? content : stamp) = args[i + 1];
  }
  if (content.empty()) {
    std::cerr << "halvane-templates: --content is required\n";
    return 2;
  }
  const Report report = CheckContent(content);
  for (const std::string& line : report.errors) std::cerr << line << "\n";
  // Tests the flag and not the error list, because a loader that fails without logging an error
  // clears the flag but adds no line.
  if (!report.ok) {
    std::cerr << "halvane-templates: the templates under " << content.string() << " are refused\n";
    return 1;
  }
  std::cout << "halvane-templates: " << report.templates << " templates and " << report.tileSets
            << " tile sets checked\n";
  // Reached only when the check passed, so refused content gets no new stamp.
  if (!stamp.empty() && !WriteStamp(stamp, report)) return 1;
  return 0;
}

}  // namespace halvane::TemplatesTool

#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TemplateRegistry;
class ComponentTypes;

// Object templates written as data, for the open sets that balance rows name (models, effects,
// tile objects). A file holds templates by resource path:
//   {"templates": {"MapObject/Exit": {
//       "layer": 8, "tag": "Exit", "active": true,
//       "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1], "isTrigger": true}}],
//       "children": [{"name": "Sprite", "position": [0, 0.5, 0], "rotation": [0, 0, 0],
//                     "scale": [1, 1, 1], "components": [...], "children": [...]}]},
//     "MapObject/BigExit": {"base": "MapObject/Exit",
//       "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]}}}
// A child may instead be another template: {"name": "Body", "template": "Model/Slime"}.
// `base` extends a template of the same file or of an earlier loaded one: components match by
// type and order among that type, children by name, and only the fields written change.
// Child references ("target": "Sprite/Glow") are resolved once the whole tree is built.
//
// A file is taken whole or refused whole, with one log line naming file, template and field:
// unknown type or field, a value of the wrong kind, an unresolved reference, a path defined
// twice (within the files or against a code template), a base cycle, a template containing
// itself, or nesting or size past the limits below.
class DataTemplates {
 public:
  static constexpr size_t kMaxTextBytes = 4 * 1024 * 1024;
  static constexpr size_t kMaxDepth = 32;        // nested children and bases
  static constexpr size_t kMaxObjects = 4096;    // objects one template builds
  static constexpr size_t kMaxTemplates = 4096;  // per file

  // Registers the file's templates in TemplateRegistry::Global(); false (registry unchanged)
  // when refused. source names the file in the log line.
  static bool Load(std::string_view text, std::string_view source = "templates");
  static bool LoadFile(const std::string& path);
  // Every *.json under folder, in path order; false when any was refused (the others stay).
  static bool LoadFolder(const std::string& folder);
  // The same, each file the pack (the content build's WritePack of this folder) holds for its
  // very text, and for that of every file it was resolved against, taken from there: merged
  // already, each tree typed when its template is first built, no JSON parsed. What loads, and
  // what is refused with which line, is the same (but a tree whose types the program no longer
  // takes is refused at its first build, with its line); a pack that is missing, damaged or of
  // other texts changes only where the templates are read from (a damaged one is named in a line).
  static bool LoadFolder(const std::string& folder, const std::string& packFile);
  // The same files known by their paths at once and each read whole only when one of its
  // templates is first built or extended, so a start pays for the templates it shows. A file
  // that cannot be indexed (or defines a path already known) is loaded at once, with its line
  // when refused; one that fails later is refused then, with the same line, and its paths are
  // forgotten. False when a file was refused now.
  static bool IndexFolder(const std::string& folder);
  // The same with the paths the content build found (WriteIndex's text in indexFile): a file the
  // index names with its size and hash takes its paths from there (without a read while the file
  // system's stamp of it is the one the index holds); every other file, and every
  // file when the index is missing or unreadable, is skimmed as above. The outcome is the same
  // either way; the index only spares a start the skim.
  // With packFile (the content build's WritePack), a file the pack holds for its very text (and
  // for that of every file it was resolved against) is read from there when first built: its
  // templates merged already and each tree typed when first built, no JSON parsed. A pack that
  // is missing, damaged or of other texts changes only where the templates are read from: a
  // damaged one is named in a line.
  static bool IndexFolder(const std::string& folder, const std::string& indexFile,
                          const std::string& packFile = {});
  // Reads and parses the files that hold these indexed, not yet read templates on a thread of
  // its own, in the order given, while the caller goes on: a start names the screens it shows
  // first, whose parse then no longer waits in its frames. A hint only: what a build gives stays
  // the same, a file whose text changed since is parsed again when built, and a path not
  // deferred is passed over. A call first waits for the parses the last one asked for.
  static void Prefetch(const std::vector<std::string>& paths);
  // The index of every *.json under folder as IndexFolder skims them; false (error says why)
  // when a file could not be read.
  static bool WriteIndex(const std::string& folder, std::string& index, std::string* error = nullptr);
  // The name the content build gives the index, beside the templates folder.
  static constexpr const char* IndexFileName = "templates.index";
  // The pack of every *.json under folder (engine/templates/TemplatePack.h): loads the folder in
  // place of the data templates registered (as LoadFolder does, and leaves them so) to take each
  // file's templates as read. False (error says why) when a file does not read or is refused.
  static bool WritePack(const std::string& folder, std::string& pack, std::string* error = nullptr);
  // The name the content build gives the pack, beside the index.
  static constexpr const char* PackFileName = "templates.pack";
  // The paths registered from data, for checks and for a reload.
  static const std::set<std::string>& Paths();
  // A template read already, for checks: its node tree and merged description in the pack's
  // encoding (equal for two reads exactly when they build and extend the same), and whether it
  // was read from a pack; empty when the path is not read (yet).
  static std::string Describe(std::string_view path, bool* fromPack = nullptr);
  // Unregisters every data template.
  static void UnloadAll();
  // Parses and checks a file against what is registered without registering anything; the
  // fault, if any, in error.
  static bool Check(std::string_view text, std::string_view source, std::string* error = nullptr);
};

}  // namespace engine

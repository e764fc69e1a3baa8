#pragma once

// The content build's pack of the data templates: per template file, its templates already
// merged over their bases and typed (the nodes DataTemplates builds from), so that a start reads
// them straight instead of parsing and resolving the file's JSON, which stays the source. Written
// by DataTemplates::WritePack (the halvane-templates tool), read by DataTemplates::IndexFolder and
// LoadFolder.
//
// The file: the header line "halvane-templates-pack 2\n"; the directory's length (8 bytes); the
// directory; its hash (8 bytes); then one section per template file. The directory names each
// file with the size and hash of the JSON text it was made from, the other files whose
// templates its own were resolved against ("uses": a base, a nested template), and where its
// section lies with that section's hash. A section holds per template its path, its merged
// description (for files read later that extend it) and its node tree, each behind its length,
// so that a tree is decoded only when its template is first built. Numbers are little-endian.
//
// Reading checks every length against what is left and every hash before a byte is trusted: a
// cut or damaged pack is refused with an error naming the pack and the byte where it failed,
// never read past its end.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/templates/TemplateNodes.h"

namespace engine::template_pack {

using Json = nlohmann::ordered_json;

// The hash a template file's text is known by (the template index uses the same).
uint64_t TextHash(std::string_view text);

// What the writer is given of one template file.
struct FileToPack {
  std::string name;  // its path under the templates folder, '/' between folders
  uint64_t size = 0;
  uint64_t hash = 0;
  std::vector<std::string> uses;  // names of the other files it was resolved against
  struct Template {
    std::string path;
    const Json* merged = nullptr;
    const template_nodes::Node* node = nullptr;
  };
  std::vector<Template> templates;
};
// The encodings a section holds: a node tree and a merged description. Two trees encode the same
// exactly when they build the same objects.
std::string EncodeNode(const template_nodes::Node& node);
std::string EncodeValue(const Json& value);

// The whole pack's bytes, files in the order given.
std::string Write(const std::vector<FileToPack>& files);

struct PackedFile {
  uint64_t size = 0;
  uint64_t hash = 0;
  std::vector<std::string> uses;
  uint64_t offset = 0;
  uint64_t length = 0;
  uint64_t sectionHash = 0;
};
struct Directory {
  std::string packPath;
  std::map<std::string, PackedFile, std::less<>> files;
};
// The directory of the pack at packPath; none, with error naming the pack and why, when it cannot
// be read or is damaged.
std::shared_ptr<const Directory> ReadDirectory(const std::string& packPath, std::string& error);

// One file's templates as the pack holds them. A section's bytes stay alive while any of its
// descriptions or trees is wanted (merged and node point into them).
struct PackedTemplate {
  std::string path;
  std::string_view merged;  // encoded: DecodeValue
  std::string_view node;    // encoded: DecodeNode
  uint64_t nodeAt = 0;      // where node lies in the pack, for DecodeNode's errors
};
// Reads the file's section, checks its hash and splits it into its templates; false with error
// (naming the pack, the file and why) when the section cannot be read or is damaged.
bool ReadSection(const Directory& pack, const std::string& name, std::shared_ptr<const char[]>& bytes,
                 std::vector<PackedTemplate>& templates, std::string& error);
// A template's node tree from a section read by ReadSection (bytes its node, at its nodeAt),
// typed against the component types registered now; false with why when the tree is damaged
// (naming the pack's byte) or names a component type, field or value the program does not take.
bool DecodeNode(std::string_view bytes, uint64_t at, template_nodes::Node& node, std::string& why);

// A merged description from a section read by ReadSection; throws std::runtime_error naming
// the byte when it does not decode.
Json DecodeValue(std::string_view bytes);

}  // namespace engine::template_pack

#pragma once

// The content build's pack of the localisation tables: a folder's *.json tables read in name
// order and merged as the service merges them (later tables add languages and replace whole
// terms), so that a start looks its terms up in the pack's bytes instead of reading every table's
// JSON into maps, which was a tenth of a start's work. The JSON stays the source: the pack names
// each table it was made from by its size and text hash, and a folder that holds other tables is
// read from its JSON (Localization::LoadDirectory). Written by Localization::WritePack (the
// halvane-templates tool), read by LocalizationPack::Read.
//
// The file: the header line "halvane-localization-pack 1\n"; the body's length (8 bytes); the
// body; its hash (8 bytes). The body: the tables (count, then per table its name, size and text
// hash), the languages in the order the tables named them (count, then each), the terms sorted
// by their bytes (count, then per term its key's offset and length in the texts, its first cell
// and its number of cells), the cells (count, then per cell its language's and its text's
// offset and length) and the texts, behind their length. Numbers are little-endian, counts and
// offsets 4 bytes, sizes and hashes 8; a text outside the count is "its length (4 bytes), its
// bytes".
//
// Reading checks every count and offset against the bytes there are, the hash, and that the
// terms are in order, before a byte is trusted: a cut or damaged pack is refused with an error
// naming the pack and what failed, and a look-up never reads outside the pack.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LocalizationPack {
 public:
  // A table the pack was made from: its file name in the folder and its text's size and hash.
  struct Source {
    std::string name;
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const Source&) const = default;
  };
  struct Cell {
    std::string_view language;
    std::string_view text;
  };
  struct Term {
    std::string_view key;
    std::vector<Cell> cells;
  };

  // The hash a table's text is known by.
  static uint64_t TextHash(std::string_view text);

  // The whole pack's bytes; terms in any order, each key once.
  static std::string Write(const std::vector<Source>& sources, const std::vector<std::string>& languages,
                           std::vector<Term> terms);

  // The pack at path; none, with error naming the pack and why, when it cannot be read or is
  // damaged.
  static std::shared_ptr<const LocalizationPack> Read(const std::filesystem::path& path, std::string& error);

  LocalizationPack(const LocalizationPack&) = delete;
  LocalizationPack& operator=(const LocalizationPack&) = delete;

  const std::vector<Source>& Sources() const { return sources_; }
  // Why the tables at these paths (in name order) are not the ones the pack was made from, or
  // empty when they are.
  std::string OtherTables(const std::vector<std::filesystem::path>& files) const;
  const std::vector<std::string>& Languages() const { return languages_; }
  // The text of the term's cell for the language (empty when the cell is), or none when the term
  // or its cell is not in the pack.
  std::optional<std::string_view> Find(std::string_view term, std::string_view language) const;

 private:
  LocalizationPack() = default;
  struct Text {
    uint32_t offset = 0, length = 0;
  };
  std::string_view At(Text text) const { return texts_.substr(text.offset, text.length); }

  std::vector<Source> sources_;
  std::vector<std::string> languages_;
  struct TermEntry {
    Text key;
    uint32_t firstCell = 0, cellCount = 0;
  };
  struct CellEntry {
    Text language, text;
  };
  std::vector<TermEntry> terms_;
  std::vector<CellEntry> cells_;
  std::unique_ptr<char[]> bytes_;  // the whole file
  std::string_view texts_;  // the body's texts, in bytes_
};

}  // namespace platform

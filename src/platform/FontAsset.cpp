/*
 * Finds which font can draw a character and keeps the library of fonts loaded from JSON. A lookup
 * tries the font's own ranges first, then its fallback fonts and their fallbacks in turn. Loading
 * checks the complete text before it adds fonts, and text is decoded to code points before
 * characters are tested.
 */
#include "platform/FontAsset.h"

#include <nlohmann/json.hpp>
#include <unordered_set>
#include "engine/ui/TextLayout.h"
#include "platform/AtomicFile.h"
#include "platform/JsonNumbers.h"

namespace platform {

namespace {
const FontAsset* Search(const FontAsset& font, char32_t c, std::unordered_set<const FontAsset*>& seen) {
  // Fallback fonts may refer back to each other. Marking a font before searching it visits each
  // one at most once, so a cycle such as A to B to A ends.
  if (!seen.insert(&font).second) return nullptr;
  if (font.HasOwnCharacter(c)) return &font;
  // Depth first: the first fallback's own fallbacks are tried before the second fallback, so table
  // order sets the priority.
  for (const FontAsset* fallback : font.fallbackFontTable) {
    if (!fallback) continue;
    if (const FontAsset* found = Search(*fallback, c, seen)) return found;
  }
  return nullptr;
}
}  // namespace

FontAsset::FontAsset(std::string name, std::vector<Range> ranges)
    : name_(std::move(name)), ranges_(std::move(ranges)) {}

bool FontAsset::HasOwnCharacter(char32_t c) const {
  for (const auto& [first, last] : ranges_)
    if (c >= first && c <= last) return true;
  return false;
}

const FontAsset* FontAsset::FindFontFor(char32_t c) const {
  std::unordered_set<const FontAsset*> seen;
  return Search(*this, c, seen);
}

// Different characters may come from different fonts in the fallback chain. An empty text counts
// as covered.
bool FontAsset::HasCharacters(std::string_view utf8) const {
  for (char32_t c : DecodeUtf8(utf8))
    if (!HasCharacter(c)) return false;
  return true;
}

FontLibrary& FontLibrary::Instance() {
  static FontLibrary library;
  return library;
}

bool FontLibrary::LoadFile(const std::filesystem::path& path, std::string* error) {
  auto text = AtomicFile::Read(path);
  if (!text) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  return LoadText(text.value(), error);
}

bool FontLibrary::LoadText(std::string_view json, std::string* error) {
  // Parse everything first so a bad file adds nothing.
  std::vector<std::pair<std::string, std::vector<FontAsset::Range>>> parsed;
  try {
    const auto doc = nlohmann::json::parse(json);
    for (const auto& [name, ranges] : doc.at("fonts").items()) {
      std::vector<FontAsset::Range> list;
      for (const auto& r : ranges) {
        const auto first = JsonInteger<uint32_t>(r.at(0));
        const auto last = JsonInteger<uint32_t>(r.at(1));
        // Both ends belong to the range, so [65, 90] covers A to Z and [65, 65] is a single
        // character. 0x10FFFF is the last Unicode code point.
        if (first > last || last > 0x10FFFF) throw std::invalid_argument("bad range in " + name);
        list.emplace_back(static_cast<char32_t>(first), static_cast<char32_t>(last));
      }
      parsed.emplace_back(name, std::move(list));
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  // A name already in the library keeps its font and ranges, so loading the same file twice adds
  // nothing and pointers handed out earlier still lead to the same font.
  for (auto& [name, ranges] : parsed)
    if (!Find(name)) Add(std::move(name), std::move(ranges));
  return true;
}

FontAsset* FontLibrary::Find(std::string_view name) const {
  for (const auto& font : fonts_)
    if (font->Name() == name) return font.get();
  return nullptr;
}

FontAsset& FontLibrary::Add(std::string name, std::vector<FontAsset::Range> ranges) {
  // Each font is allocated on its own, so references returned earlier stay valid when the list
  // grows.
  fonts_.push_back(std::make_unique<FontAsset>(std::move(name), std::move(ranges)));
  return *fonts_.back();
}

// One UTF-8 codec for the fonts and the UI texts, so both read malformed bytes alike.
std::u32string DecodeUtf8(std::string_view s) { return engine::Utf8ToUtf32(s); }

std::string EncodeUtf8(std::u32string_view text) { return engine::Utf32ToUtf8(text); }

}  // namespace platform

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A text-mesh font: the characters it draws itself, and an ordered fallback table searched for
// the characters it lacks (a Latin main font that borrows Hangul from a dynamic font).
class FontAsset {
 public:
  using Range = std::pair<char32_t, char32_t>;  // first and last code point, both included

  FontAsset(std::string name, std::vector<Range> ranges);

  const std::string& Name() const { return name_; }
  bool HasOwnCharacter(char32_t c) const;
  // The font that draws `c`: this one, else the first fallback (searched depth-first, each font
  // once, so fallback tables that point at each other end); null when none does.
  const FontAsset* FindFontFor(char32_t c) const;
  bool HasCharacter(char32_t c) const { return FindFontFor(c) != nullptr; }
  // Whether every character of a UTF-8 text is drawn by this font or its fallbacks.
  bool HasCharacters(std::string_view utf8) const;

  // Not owned: the fonts live in their library for the whole run.
  std::vector<FontAsset*> fallbackFontTable;

 private:
  std::string name_;
  std::vector<Range> ranges_;
};

// The app's font assets by name, read from a JSON file of the form
//   { "fonts": { "font_en": [[32, 126], [160, 591]], ... } }
class FontLibrary {
 public:
  static FontLibrary& Instance();

  // Adds the fonts of the file (replacing none already there); false with `error` set when the
  // file is missing or malformed, leaving the library as it was.
  bool LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
  bool LoadText(std::string_view json, std::string* error = nullptr);
  FontAsset* Find(std::string_view name) const;
  FontAsset& Add(std::string name, std::vector<FontAsset::Range> ranges);
  const std::vector<std::unique_ptr<FontAsset>>& Fonts() const { return fonts_; }
  void Clear() { fonts_.clear(); }

 private:
  std::vector<std::unique_ptr<FontAsset>> fonts_;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace platform

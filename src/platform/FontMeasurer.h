#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/TextMeasurer.h"

struct _TTF_Font;

namespace platform {

// Measures texts with the real font files through SDL2_ttf (FreeType): the same numbers
// headless and in the window, no display needed. The UI font is the file the setting ui_font
// names, else DejaVu Sans where Debian installs it; a text naming a font NAME uses the file of
// the setting ui_font.NAME when there is one, else the UI font. Widths are taken at a large
// reference size and scaled, so fractional sizes measure smoothly.
class FontMeasurer final : public engine::TextMeasurer {
 public:
  static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static std::string UiFontFile();

  // Null, with the reason in error, when the file does not open as a font.
  static std::shared_ptr<FontMeasurer> Open(const std::string& uiFontFile, std::string* error = nullptr);
  ~FontMeasurer() override;
  FontMeasurer(const FontMeasurer&) = delete;
  FontMeasurer& operator=(const FontMeasurer&) = delete;

  float Width(std::string_view font, float size, std::u32string_view run) override;
  float LineHeight(std::string_view font, float size) override;

 private:
  explicit FontMeasurer(_TTF_Font* uiFont) : uiFont_(uiFont) {}
  _TTF_Font* FontFor(std::string_view name);
  _TTF_Font* uiFont_;
  std::map<std::string, _TTF_Font*, std::less<>> named_;  // null: the name has no file of its own
};

// Makes the UI font's measurer the engine's; false (the engine keeps its estimate) when the font
// does not open, with the reason in error.
bool InstallFontMeasurer(std::string* error = nullptr);

}  // namespace platform

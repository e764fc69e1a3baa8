#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/TextMeasurer.h"

struct _TTF_Font;

namespace platform {

// Measures texts with the real font files through SDL2_ttf (FreeType): the same numbers
// headless and in the window, no display needed. The UI font is the file the setting ui_font
// names, else DejaVu Sans where Debian installs it; a text naming a font NAME uses the file of
// the setting ui_font.NAME when there is one, else the UI font. Widths are taken at a large
// reference size and scaled, so fractional sizes measure smoothly. The file is checked when the
// measurer is made and opened by SDL2_ttf at the first text measured.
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
  explicit FontMeasurer(std::string uiFontFile) : uiFontFile_(std::move(uiFontFile)) {}
  _TTF_Font* UiFont();
  _TTF_Font* FontFor(std::string_view name);
  std::string uiFontFile_;
  _TTF_Font* uiFont_ = nullptr;
  bool uiFontOpened_ = false;
  std::map<std::string, _TTF_Font*, std::less<>> named_;  // null: the name has no file of its own
};

// Makes the UI font's measurer the engine's; false (the engine keeps its estimate) when the font
// does not open, with the reason in error.
bool InstallFontMeasurer(std::string* error = nullptr);

}  // namespace platform

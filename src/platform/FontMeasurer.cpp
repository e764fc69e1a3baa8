#include "platform/FontMeasurer.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/ui/TextLayout.h"
#include "platform/Settings.h"

namespace platform {

namespace {
// Pixels per em the fonts are opened at; sizes scale from it.
constexpr int kReferenceSize = 128;

bool EnsureTtf(std::string* error) {
  static const bool ready = TTF_Init() == 0;
  if (!ready && error) *error = std::string("the font library does not start: ") + TTF_GetError();
  return ready;
}

// Why the file does not open as a font SDL2_ttf can size, or empty when it does. SDL2_ttf opens
// a font with FreeType and sets its size (a bitmap font: one of its fixed sizes); the same two
// steps here answer without starting SDL2_ttf, whose library brings SDL's with it: a headless
// start that never measures a text never loads them.
std::string FontFileProblem(const std::string& file) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return "the font library does not start";
  FT_Face face = nullptr;
  FT_Error failed = FT_New_Face(library, file.c_str(), 0, &face);
  std::string problem;
  if (failed == FT_Err_Cannot_Open_Resource) {
    problem = "Couldn't open " + file;
  } else if (failed == 0) {
    if (FT_IS_SCALABLE(face))
      failed = FT_Set_Char_Size(face, 0, kReferenceSize * 64, 0, 0);
    else if (face->num_fixed_sizes > 0)
      failed = FT_Select_Size(face, 0);
    else
      failed = FT_Err_Invalid_Pixel_Size;
    FT_Done_Face(face);
  }
  if (failed != 0 && problem.empty()) {
    const char* text = FT_Error_String(failed);
    problem = text ? std::string(text) : "FreeType error " + std::to_string(failed);
  }
  FT_Done_FreeType(library);
  return problem;
}
}  // namespace

std::string FontMeasurer::UiFontFile() { return Settings::Instance().GetOr("ui_font", kDefaultFontFile); }

std::shared_ptr<FontMeasurer> FontMeasurer::Open(const std::string& uiFontFile, std::string* error) {
  if (const std::string problem = FontFileProblem(uiFontFile); !problem.empty()) {
    if (error) *error = "the font " + uiFontFile + " does not open: " + problem;
    return nullptr;
  }
  return std::shared_ptr<FontMeasurer>(new FontMeasurer(uiFontFile));
}

FontMeasurer::~FontMeasurer() {
  for (auto& [name, font] : named_) {
    if (font) TTF_CloseFont(font);
  }
  if (uiFont_) TTF_CloseFont(uiFont_);
}

TTF_Font* FontMeasurer::UiFont() {
  if (!uiFontOpened_) {
    uiFontOpened_ = true;
    if (EnsureTtf(nullptr)) uiFont_ = TTF_OpenFont(uiFontFile_.c_str(), kReferenceSize);
  }
  return uiFont_;
}

TTF_Font* FontMeasurer::FontFor(std::string_view name) {
  if (name.empty()) return UiFont();
  auto it = named_.find(name);
  if (it == named_.end()) {
    TTF_Font* own = nullptr;
    if (auto file = Settings::Instance().Get("ui_font." + std::string(name)))
      own = TTF_OpenFont(file->c_str(), kReferenceSize);
    it = named_.emplace(std::string(name), own).first;
  }
  return it->second ? it->second : UiFont();
}

float FontMeasurer::Width(std::string_view font, float size, std::u32string_view run) {
  if (run.empty() || !(size > 0)) return 0;
  TTF_Font* face = FontFor(font);
  if (!face) return 0;  // the file checked at the start no longer opens
  const std::string utf8 = engine::Utf32ToUtf8(run);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(face, utf8.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w) * size / kReferenceSize;
}

float FontMeasurer::LineHeight(std::string_view font, float size) {
  if (!(size > 0)) return 0;
  TTF_Font* face = FontFor(font);
  if (!face) return 0;
  return static_cast<float>(TTF_FontLineSkip(face)) * size / kReferenceSize;
}

bool InstallFontMeasurer(std::string* error) {
  auto measurer = FontMeasurer::Open(FontMeasurer::UiFontFile(), error);
  if (!measurer) return false;
  engine::TextMeasurer::SetCurrent(std::move(measurer));
  return true;
}

}  // namespace platform

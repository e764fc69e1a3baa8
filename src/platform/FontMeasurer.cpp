#include "platform/FontMeasurer.h"

#include <SDL_ttf.h>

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
}  // namespace

std::string FontMeasurer::UiFontFile() { return Settings::Instance().GetOr("ui_font", kDefaultFontFile); }

std::shared_ptr<FontMeasurer> FontMeasurer::Open(const std::string& uiFontFile, std::string* error) {
  if (!EnsureTtf(error)) return nullptr;
  TTF_Font* font = TTF_OpenFont(uiFontFile.c_str(), kReferenceSize);
  if (!font) {
    if (error) *error = "the font " + uiFontFile + " does not open: " + TTF_GetError();
    return nullptr;
  }
  return std::shared_ptr<FontMeasurer>(new FontMeasurer(font));
}

FontMeasurer::~FontMeasurer() {
  for (auto& [name, font] : named_) {
    if (font) TTF_CloseFont(font);
  }
  TTF_CloseFont(uiFont_);
}

TTF_Font* FontMeasurer::FontFor(std::string_view name) {
  if (name.empty()) return uiFont_;
  auto it = named_.find(name);
  if (it == named_.end()) {
    TTF_Font* own = nullptr;
    if (auto file = Settings::Instance().Get("ui_font." + std::string(name)))
      own = TTF_OpenFont(file->c_str(), kReferenceSize);
    it = named_.emplace(std::string(name), own).first;
  }
  return it->second ? it->second : uiFont_;
}

float FontMeasurer::Width(std::string_view font, float size, std::u32string_view run) {
  if (run.empty() || !(size > 0)) return 0;
  const std::string utf8 = engine::Utf32ToUtf8(run);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(FontFor(font), utf8.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w) * size / kReferenceSize;
}

float FontMeasurer::LineHeight(std::string_view font, float size) {
  if (!(size > 0)) return 0;
  return static_cast<float>(TTF_FontLineSkip(FontFor(font))) * size / kReferenceSize;
}

bool InstallFontMeasurer(std::string* error) {
  auto measurer = FontMeasurer::Open(FontMeasurer::UiFontFile(), error);
  if (!measurer) return false;
  engine::TextMeasurer::SetCurrent(std::move(measurer));
  return true;
}

}  // namespace platform

#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "window/WindowOverlay.h"

struct ImGuiContext;

namespace halvane {

// The debug panel in the game's window: the immediate-mode GUI's SDL input and SDL renderer
// back-ends over the window's own frame, drawn after the canvases. While the pointer is over the
// panel (or it has the keyboard) the game does not see the input.
//
// The panel's names are partly Korean (the cheat categories): the first of hangulFonts that opens
// lends its Hangul to the default font. With none of them there, the panel keeps the default
// font alone and those names show as "?".
class DebugPanelWindow final : public platform::WindowOverlay {
 public:
  // The Debian-packaged Korean fonts scripts/setup installs, most likely first.
  static std::vector<std::filesystem::path> DefaultHangulFonts();

  explicit DebugPanelWindow(const std::vector<std::filesystem::path>& hangulFonts = DefaultHangulFonts());
  ~DebugPanelWindow() override;
  DebugPanelWindow(const DebugPanelWindow&) = delete;
  DebugPanelWindow& operator=(const DebugPanelWindow&) = delete;

  bool HandleEvent(const SDL_Event& event) override;
  void Draw(SDL_Window* window, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) override;
  void RendererGone() override;

  // The font file the panel's Hangul comes from; empty when none of the files opened.
  const std::filesystem::path& hangulFont() const { return hangulFont_; }
  // Whether the panel's font draws the character (a code point) itself, not as "?".
  bool Draws(char32_t character) const;

 private:
  void Bind(SDL_Window* window, SDL_Renderer* renderer);
  ImGuiContext* context_ = nullptr;
  std::filesystem::path hangulFont_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The pointer as the window's events report it, in window units: SDL's own mouse state does
  // not follow events pushed by a test, and the frame is drawn at the window's pixel size.
  float pointerX_ = -1, pointerY_ = -1;
  bool pointerDown_ = false, pressedSinceFrame_ = false, capturedPress_ = false;
  int pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace halvane

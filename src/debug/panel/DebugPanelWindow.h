#pragma once

#include <memory>

#include "window/WindowOverlay.h"

struct ImGuiContext;

namespace halvane {

// The debug panel in the game's window: the immediate-mode GUI's SDL input and SDL renderer
// back-ends over the window's own frame, drawn after the canvases. While the pointer is over the
// panel (or it has the keyboard) the game does not see the input.
class DebugPanelWindow final : public platform::WindowOverlay {
 public:
  DebugPanelWindow();
  ~DebugPanelWindow() override;
  DebugPanelWindow(const DebugPanelWindow&) = delete;
  DebugPanelWindow& operator=(const DebugPanelWindow&) = delete;

  bool HandleEvent(const SDL_Event& event) override;
  void Draw(SDL_Window* window, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) override;
  void RendererGone() override;

 private:
  void Bind(SDL_Window* window, SDL_Renderer* renderer);
  ImGuiContext* context_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The pointer as the window's events report it, in window units: SDL's own mouse state does
  // not follow events pushed by a test, and the frame is drawn at the window's pixel size.
  float pointerX_ = -1, pointerY_ = -1;
  bool pointerDown_ = false, pressedSinceFrame_ = false, capturedPress_ = false;
  int pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace halvane

#pragma once

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace platform {

// Something drawn over the game in the window and given the window's input first: the debug
// panel of log builds. It knows the window's SDL objects; the game's objects never do.
class WindowOverlay {
 public:
  virtual ~WindowOverlay() = default;
  // True when the overlay took the event (the pointer is over it, it has the keyboard): the game
  // does not see it then. Window, focus and quit events are never taken.
  virtual bool HandleEvent(const SDL_Event& event) = 0;
  // Draws over the frame just drawn, before it is shown. The renderer changes when the window's
  // pixel size does.
  virtual void Draw(SDL_Window* window, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) = 0;
  // The renderer drawn with is about to be destroyed: whatever was made with it goes first.
  virtual void RendererGone() = 0;
};

}  // namespace platform

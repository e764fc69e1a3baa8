#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "window/FrameDrawer.h"
#include "window/WindowInput.h"
#include "window/WindowOverlay.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Engine;
}

namespace platform {

struct WindowOptions {
  int width = 540;  // window units; the drawn size may have more pixels on a dense display
  int height = 960;
  std::string title = "Halvane";
  std::filesystem::path imagesDir;      // content/images
  std::filesystem::path screenshotDir;  // where F12 saves (the data folder)
};

// The game's window: SDL's video, the only place it is used. Each frame is drawn into a picture
// of the window's pixel size and then shown, so a screenshot is exactly what was shown, on a
// display or under SDL's offscreen driver. The window is the engine's screen (its pixel size,
// and the display's dots per inch, 96 when SDL knows none) and its input: keys for the input
// actions, mouse and fingers for the UI's event system. Focus and minimise reach the engine as
// the app's focus and pause.
class GameWindow {
 public:
  // Null, with SDL's reason in error, when there is no display (or the video driver fails).
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string* error = nullptr);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Handles the events waiting: input, resizes, focus, minimise and the close. False once the
  // window was closed (or the app asked to quit).
  bool PumpEvents(engine::Engine& engine);
  // Makes the window the input of the running engine: its key source and the pointer source of
  // its event system (a scene load brings a new one, so this runs every frame).
  void ConnectInput();
  // Draws the engine's objects as they are now and shows the picture.
  void DrawFrame();
  // The last frame drawn, as a PNG; false with the reason in error.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr) const;
  // F12 was pressed: the frame drawn last goes to the screenshot folder, named by the time.
  std::filesystem::path SaveRequestedScreenshot();

  // Sets the window's size (window units), as a user dragging its border would.
  void Resize(int width, int height);
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  bool closed() const { return closed_; }
  float dpi() const { return dpi_; }
  SDL_Window* sdlWindow() const { return window_; }
  const std::shared_ptr<WindowInput>& input() const { return input_; }
  FrameDrawer& drawer() { return *drawer_; }
  // Drawn over every frame and given the input first (none: nothing over the game).
  void SetOverlay(std::shared_ptr<WindowOverlay> overlay) { overlay_ = std::move(overlay); }
  const std::shared_ptr<WindowOverlay>& overlay() const { return overlay_; }

 private:
  explicit GameWindow(const WindowOptions& options) : options_(options) {}
  // Reads the window's sizes; a new pixel size makes a new picture and tells the engine's screen.
  bool Fit();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* picture_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameDrawer> drawer_;
  std::shared_ptr<WindowInput> input_ = std::make_shared<WindowInput>();
  std::shared_ptr<WindowOverlay> overlay_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  float dpi_ = 96;
  bool closed_ = false;
  bool minimised_ = false;
};

}  // namespace platform

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/Vector2.h"

namespace engine {
class Engine;
}
namespace platform {
class GameWindow;
}

namespace halvane::app {

// What the command line asks of the window.
struct WindowModeOptions {
  bool window = false;
  int width = 540, height = 960;
  std::string screenshot;       // a PNG to save; empty for none
  int64_t screenshotFrame = 1;  // the frame it shows, counted from 1
};

// "WxH" with whole positive sizes up to 16384; false for anything else.
bool ParseWindowSize(std::string_view text, int& width, int& height);

// The program's window: it opens before the boot, draws every frame after the engine's, feeds
// the input back, and saves the screenshot asked for. Frames count from the window's opening,
// or from RestartCount (a stage run counts its own). On a real display frames are paced to the
// game's rate; under SDL's offscreen or dummy driver they run as fast as they are computed.
class WindowMode {
 public:
  // Null with SDL's reason in error when no window opens.
  static std::unique_ptr<WindowMode> Open(const WindowModeOptions& options,
                                          const std::filesystem::path& contentDir,
                                          const std::filesystem::path& dataDir, std::string* error);
  ~WindowMode();

  // After a frame of the engine: the events, the input, the picture and, on its frame, the
  // screenshot. False once the window is closed.
  bool Frame(engine::Engine& engine);
  void RestartCount() { frames_ = 0; }
  // The lobby's frame loop: runs until the window closes or the app quits; with a screenshot
  // asked for, until it is saved.
  void RunUntilClosed(engine::Engine& engine);
  bool closed() const { return closed_; }
  // A mouse click at the centre of the node's screen rectangle, as a player's: the press and the
  // release wait in the window's events for the next frame. False, and no click, when a touch
  // there would not reach the node (hidden, covered or not laid out yet).
  bool Click(std::string_view path);
  // One mouse event of a drag from the centre of node `from` to the centre of node `to`: the
  // press at `from` (phase Press), a move to the point a share `along` of the way (Move), the
  // release at `to` (Release); it waits in the window's events for the next frame. A drag spread
  // over frames is what a hand does. False when a node has no screen rectangle.
  enum class DragPhase { Press, Move, Release };
  bool DragStep(std::string_view from, std::string_view to, DragPhase phase, float along = 1);
  // The picture of the screen as it is now, saved to file; the node's rectangle in the picture's
  // pixels (from its top left corner) in `where`. False with the reason in error.
  bool Picture(const std::filesystem::path& file, std::string_view nodePath, std::string& where,
               std::string* error);
  // Why the screenshot asked for was not saved (never drawn, or the file refused); empty when it was.
  std::string ScreenshotProblem() const;
  // Where a screen point (pixels from the bottom left) lies in the window's units (from the top left).
  bool WindowPoint(base::Vector2 screen, float& x, float& y) const;
  platform::GameWindow& window() { return *window_; }

 private:
  WindowModeOptions options_;
  std::unique_ptr<platform::GameWindow> window_;
  int64_t frames_ = 0;
  bool paced_ = false;
  double lastFrame_ = 0;
  bool closed_ = false;
  bool saved_ = false;
  std::string saveError_;
};

}  // namespace halvane::app

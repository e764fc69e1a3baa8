/*
 * Ties the game's window to the engine: each frame pumps events, connects input, draws, takes the
 * requested screenshot when its frame comes and then holds the pace. Scripted clicks and drags are
 * posted to SDL's event queue as mouse events, so they wait there until events are next pumped.
 * They find their targets by UI path and convert screen pixels to window units first. Opening the
 * window also installs process-wide handlers for links, mail and web pages, which the destructor
 * takes out again. Once closed, the window stays closed and refuses further frames, clicks and
 * drags.
 */
#include "app/WindowMode.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "base/Format.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/ui/UiDriver.h"
#include "hub/HubContent.h"
#include "platform/MailComposer.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "platform/WebView.h"
#include "window/GameWindow.h"
#include "world/monsters/Monster.h"

namespace halvane::app {

namespace fs = std::filesystem;

namespace {

// A monster's body only mirrors left or right while its turning part aims at its target; seen
// from above, the body is drawn facing where that part aims.
std::optional<base::Vector3> MonsterFacing(const engine::SpriteRenderer& sprite) {
  // Ends up as the direct child of the monster on the way up from the sprite, or stays null if the
  // sprite sits on the monster's own object.
  const engine::Transform* model = nullptr;
  const engine::Transform* at = sprite.transform();
  for (int depth = 0; at && depth < 10; ++depth, at = at->parent()) {
    const Monster* monster = at->gameObject()->GetComponent<Monster>();
    if (!monster) {
      model = at;
      continue;
    }
    // Only sprites under the monster's modelPos node are turned; one under another child, or on a
    // monster with no rotationPos, gets no facing. The nearest monster decides, and the climb
    // stops there.
    if (!model || model != monster->modelPos.Get() || !monster->rotationPos) return std::nullopt;
    return monster->rotationPos->forward();
  }
  return std::nullopt;
}

constexpr double kFrameSeconds = 1.0 / 64;  // the stage run's frame; the lobby draws no faster

// Steady time, so a change of the system clock cannot stretch or cut a frame's wait.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Reads a size such as "1280x720" into 1280 and 720. The outputs are written only when both halves
// are good, so a refused text leaves the caller's values as they were.
bool ParseWindowSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto number = [](std::string_view part, int& out) {
    if (part.empty() || part.size() > 5) return false;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    // The whole part must be used up, which refuses "1x2x3": the second half stops at its own x.
    // Zero and negative sizes are refused too.
    return error == std::errc() && end == part.data() + part.size() && out > 0 && out <= 16384;
  };
  int w = 0, h = 0;
  if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

std::unique_ptr<WindowMode> WindowMode::Open(const WindowModeOptions& options, const fs::path& contentDir,
                                             const fs::path& dataDir, std::string* error) {
  platform::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.title = platform::Settings::Instance().GetOr("app.name", "Halvane");
  // The pictures are made by the content build beside the balance copies; a content folder
  // that ships its own (an install without the build's resources) keeps them under images/.
  const fs::path built = HubContent::ResourcesDir() / "images";
  std::error_code missing;
  // With the error code, a folder that cannot be looked up counts as absent and selects the
  // fallback instead of throwing.
  window.imagesDir = fs::is_directory(built, missing) ? built : contentDir / "images";
  window.screenshotDir = dataDir;
  std::unique_ptr<platform::GameWindow> opened = platform::GameWindow::Open(window, error);
  if (!opened) return nullptr;
  auto mode = std::unique_ptr<WindowMode>(new WindowMode());
  mode->options_ = options;
  mode->window_ = std::move(opened);
  mode->window_->drawer().SetFacingOf(MonsterFacing);
  // Drivers without a screen draw as fast as they can: tests and CI wait for nobody.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  mode->paced_ = name != "offscreen" && name != "dummy";
  // Gives the first paced frame a starting point to measure its wait from.
  mode->lastFrame_ = Seconds();
  // The desktop has a browser and no in-app web view: links and web pages go to the browser, and
  // only web addresses leave the game (never a store scheme or a file).
  platform::UrlOpener::Instance().SetHost([](const std::string& url) {
    if (platform::UrlOpener::IsWebAddress(url)) SDL_OpenURL(url.c_str());
  });
  platform::WebView::SetOpenPagesOutside(true);
  // The support mail goes to the desktop's mail program.
  platform::MailComposer::Instance().SetHost([](const std::string& mailto) { SDL_OpenURL(mailto.c_str()); });
  return mode;
}

// The handlers live in shared instances that outlast this window, so they are reset here.
WindowMode::~WindowMode() {
  platform::UrlOpener::Instance().SetHost(nullptr);
  platform::MailComposer::Instance().SetHost(nullptr);
  platform::WebView::SetOpenPagesOutside(false);
}

bool WindowMode::Frame(engine::Engine& engine) {
  if (closed_) return false;
  if (!window_->PumpEvents(engine)) {
    closed_ = true;
    return false;
  }
  window_->ConnectInput();
  window_->DrawFrame();
  ++frames_;
  // The count must match exactly, so the save is tried on one frame only and a failure is not
  // tried again.
  if (!options_.screenshot.empty() && !saved_ && frames_ == options_.screenshotFrame) {
    std::string why;
    saved_ = window_->SaveScreenshot(options_.screenshot, &why);
    // Kept non-empty on failure, because RunUntilClosed and ScreenshotProblem tell a failed save
    // from a pending one by this text.
    if (!saved_) saveError_ = why.empty() ? "not saved" : why;
  }
  if (paced_) {
    // Waits out what is left of the frame: 6 ms after the last one, 9.625 ms remain and SDL_Delay
    // gets 9. A frame already late does not wait, and since the time is taken anew afterwards,
    // later frames do not rush to catch up.
    const double wait = lastFrame_ + kFrameSeconds - Seconds();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    lastFrame_ = Seconds();
  }
  return true;
}

// True means that the press and release were queued, not that the button has acted on them.
bool WindowMode::Click(std::string_view path) {
  if (closed_ || !engine::UiDriver::Reaches(path)) return false;
  const std::optional<engine::Rect> rect = engine::UiDriver::ScreenRect(path);
  if (!rect || window_->pixelWidth() <= 0 || window_->pixelHeight() <= 0) return false;
  float x = 0, y = 0;
  if (!WindowPoint(rect->center(), x, y)) return false;
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(window_->sdlWindow());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
    if (SDL_PushEvent(&event) != 1) return false;
  }
  return true;
}

bool WindowMode::WindowPoint(base::Vector2 screen, float& x, float& y) const {
  if (window_->pixelWidth() <= 0 || window_->pixelHeight() <= 0) return false;
  // The screen's pixels count up from the bottom; the window's units down from the top.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &width, &height);
  // Window units and pixels differ on high-density displays. With a window of 800x600 units and
  // 1600x1200 pixels, the screen point (400, 300) becomes x = 200 and y = (1200 - 300) * 600 /
  // 1200 = 450.
  x = screen.x * static_cast<float>(width) / static_cast<float>(window_->pixelWidth());
  y = (static_cast<float>(window_->pixelHeight()) - screen.y) * static_cast<float>(height) /
      static_cast<float>(window_->pixelHeight());
  return true;
}

// Posts one event of a drag; the caller sends the press, the moves and the release in turn,
// letting frames pass between them. Both nodes are looked up anew each time, so the path follows
// them if they move. Unlike Click, it does not ask whether the node can be reached.
bool WindowMode::DragStep(std::string_view from, std::string_view to, DragPhase phase, float along) {
  if (closed_) return false;
  const std::optional<engine::Rect> start = engine::UiDriver::ScreenRect(from);
  const std::optional<engine::Rect> end = engine::UiDriver::ScreenRect(to);
  if (!start || !end) return false;
  // The press and release ignore the given share and land on the two centres. A move at 0.5 from
  // (100, 100) to (300, 200) lands on (200, 150).
  const float share = phase == DragPhase::Press ? 0 : phase == DragPhase::Release ? 1 : along;
  const base::Vector2 a = start->center(), b = end->center();
  float x = 0, y = 0;
  if (!WindowPoint({a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share}, x, y)) return false;
  SDL_Event event{};
  const Uint32 windowId = SDL_GetWindowID(window_->sdlWindow());
  if (phase == DragPhase::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    // Marks the left button as held, so that the motion reads as a drag and not a hover.
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<Sint32>(x);
    event.motion.y = static_cast<Sint32>(y);
  } else {
    event.type = phase == DragPhase::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = phase == DragPhase::Press ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
  }
  return SDL_PushEvent(&event) == 1;
}

bool WindowMode::Picture(const fs::path& file, std::string_view nodePath, std::string& where,
                         std::string* error) {
  // Draws again so the picture shows the present state. This draw is not counted in frames_, so it
  // does not shift the frame of the requested screenshot.
  window_->DrawFrame();
  if (!window_->SaveScreenshot(file, error)) return false;
  where.clear();
  if (const std::optional<engine::Rect> rect = engine::UiDriver::ScreenRect(nodePath)) {
    // Turns the rect's bottom-up position into a distance from the top: in a window 1080 pixels
    // high, y 100 and height 50 give 930. A path with no rect leaves the place empty, and the
    // picture still counts as saved.
    const float top = static_cast<float>(window_->pixelHeight()) - (rect->y + rect->height);
    where = base::Format("{0},{1} {2}x{3}", std::lround(rect->x), std::lround(top), std::lround(rect->width),
                         std::lround(rect->height));
  }
  return true;
}

void WindowMode::RunUntilClosed(engine::Engine& engine) {
  const std::shared_ptr<engine::MainThreadQueue> queue = engine.Dispatcher();
  while (!engine.QuitRequested()) {
    engine.Tick();
    if (!Frame(engine)) break;
    // A requested screenshot ends the run once it is saved or has failed; otherwise the loop goes
    // on until a quit or a closed window.
    if (!options_.screenshot.empty() && (saved_ || !saveError_.empty())) break;
    // Unpaced frames have no delay of their own, so an idle queue gives up to 1 ms here.
    if (!paced_ && queue->Pending() == 0) queue->WaitForWork(std::chrono::milliseconds(1));
  }
}

// Empty when no screenshot was asked for or it was saved. Otherwise it tells a failed save from a
// run that ended before the frame was reached.
std::string WindowMode::ScreenshotProblem() const {
  if (options_.screenshot.empty() || saved_) return {};
  if (!saveError_.empty()) return "the screenshot " + options_.screenshot + " was not saved: " + saveError_;
  return "the screenshot " + options_.screenshot + " was not saved: frame " +
         std::to_string(options_.screenshotFrame) + " was never drawn (" + std::to_string(frames_) + " were)";
}

}  // namespace halvane::app

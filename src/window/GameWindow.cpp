#include "window/GameWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/camera/Projection.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "platform/DeviceInfo.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Shows the picture in the window's surface. A surface that keeps red, green and blue in the
// picture's places (a window's is mostly XRGB8888, its fourth byte unused) takes the rows as
// they are: the colours shown are the same, without converting each pixel to drop the alpha.
void Show(SDL_Surface* picture, SDL_Surface* shown) {
  const SDL_PixelFormat& from = *picture->format;
  const SDL_PixelFormat& to = *shown->format;
  SDL_Rect clip;
  SDL_GetClipRect(shown, &clip);
  const bool sameRows = from.BytesPerPixel == 4 && to.BytesPerPixel == 4 && from.Rmask == to.Rmask &&
                        from.Gmask == to.Gmask && from.Bmask == to.Bmask && to.Amask == 0 &&
                        to.palette == nullptr && picture->w == shown->w && picture->h == shown->h &&
                        clip.x == 0 && clip.y == 0 && clip.w == shown->w && clip.h == shown->h;
  if (!sameRows || SDL_LockSurface(shown) != 0) {
    SDL_BlitSurface(picture, nullptr, shown, nullptr);
    return;
  }
  const auto* fromRow = static_cast<const uint8_t*>(picture->pixels);
  auto* toRow = static_cast<uint8_t*>(shown->pixels);
  const size_t bytes = static_cast<size_t>(picture->w) * 4;
  for (int y = 0; y < picture->h; ++y)
    std::memcpy(toRow + y * shown->pitch, fromRow + y * picture->pitch, bytes);
  SDL_UnlockSurface(shown);
}

}  // namespace

// SDL's video (and the image loader's PNG support) starts with each window and stops with it, so
// a test can open and close windows one after another.
std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::unique_ptr<GameWindow> {
    if (error) *error = why;
    return nullptr;
  };
  if (options.width <= 0 || options.height <= 0) return fail("the window size must be positive");
  // Frames are drawn in software into the window's own surface: letting SDL back that surface with
  // a GL texture would load a GL driver for nothing (and, headless, one that leaks at unload).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SdlError("SDL could not start its video"));
  std::unique_ptr<GameWindow> window(new GameWindow(options));
  window->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                       options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->window_) {
    std::string why = SdlError("SDL could not open a window");
    window.reset();
    return fail(why);
  }
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    engine::WriteLog(engine::LogLevel::Warning,
                     std::string("window: PNG images are not available: ") + IMG_GetError());
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window->window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    window->dpi_ = ddpi;
  if (!window->Fit()) {
    std::string why = SdlError("SDL could not draw into the window");
    window.reset();
    return fail(why);
  }
  SDL_StartTextInput();
  return window;
}

GameWindow::~GameWindow() {
  if (overlay_) overlay_->RendererGone();
  overlay_.reset();
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (picture_) SDL_FreeSurface(picture_);
  if (window_) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    IMG_Quit();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::Fit() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  if (pw <= 0 || ph <= 0) pw = w, ph = h;
  if (pw <= 0 || ph <= 0) return picture_ != nullptr;
  input_->SetWindowSize(w, h, pw, ph);
  // The screen is the window, whatever the device settings said before it opened.
  if (engine::Screen::width() != static_cast<float>(pw) || engine::Screen::height() != static_cast<float>(ph))
    engine::Screen::SetSize(static_cast<float>(pw), static_cast<float>(ph));
  if (engine::Screen::dpi() != dpi_) engine::Screen::SetDpi(dpi_);
  // The device's own report of its screen says the same.
  DeviceInfo& device = DeviceInfo::Instance();
  device.SetScreenSize(pw, ph);
  device.SetScreenDpi(static_cast<int32_t>(std::lround(dpi_)));
  if (picture_ && pw == pixelWidth_ && ph == pixelHeight_) return true;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return false;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(picture);
  if (!renderer) {
    SDL_FreeSurface(picture);
    return false;
  }
  // The drawer's and the overlay's textures belong to the old renderer.
  drawer_.reset();
  if (overlay_) overlay_->RendererGone();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (picture_) SDL_FreeSurface(picture_);
  picture_ = picture;
  renderer_ = renderer;
  drawer_ = std::make_unique<FrameDrawer>(renderer_, options_.imagesDir, picture_);
  pixelWidth_ = pw;
  pixelHeight_ = ph;
  return true;
}

void GameWindow::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window_, width, height);
  Fit();
}

bool GameWindow::PumpEvents(engine::Engine& engine) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (overlay_ && overlay_->HandleEvent(event)) continue;
    if (input_->Handle(event)) continue;
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (!minimised_) engine.SetApplicationPaused(minimised_ = true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (minimised_) engine.SetApplicationPaused(minimised_ = false);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            Fit();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!engine.ApplicationFocused()) engine.SetApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // No key-up comes for keys held while the focus goes.
            input_->ReleaseAll();
            if (engine.ApplicationFocused()) engine.SetApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) engine.SetApplicationPaused(minimised_ = true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            if (minimised_) engine.SetApplicationPaused(minimised_ = false);
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
  // A size set without an event (some drivers send none) is taken all the same.
  Fit();
  if (input_->TakeScreenshotRequest()) SaveRequestedScreenshot();
  if (engine.QuitRequested()) closed_ = true;
  return !closed_;
}

void GameWindow::ConnectInput() {
  engine::InputActions& actions = engine::InputActions::Current();
  if (&actions.source() != input_.get()) actions.SetSource(input_);
  if (engine::EventSystem* events = engine::EventSystem::current()) events->SetSource(input_);
}

void GameWindow::DrawFrame() {
  if (!drawer_) return;
  drawer_->Draw(pixelWidth_, pixelHeight_);
  if (overlay_) overlay_->Draw(window_, renderer_, pixelWidth_, pixelHeight_);
  SDL_RenderPresent(renderer_);
  if (SDL_Surface* shown = SDL_GetWindowSurface(window_)) {
    Show(picture_, shown);
    SDL_UpdateWindowSurface(window_);
  }
}

bool GameWindow::SaveScreenshot(const fs::path& file, std::string* error) const {
  if (!picture_) {
    if (error) *error = "no frame was drawn";
    return false;
  }
  std::error_code ignored;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
  if (IMG_SavePNG(picture_, file.string().c_str()) != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

fs::path GameWindow::SaveRequestedScreenshot() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S", &local);
  fs::path file = options_.screenshotDir / (std::string(name) + ".png");
  // Two in one second keep apart.
  for (int n = 2; fs::exists(file); ++n)
    file = options_.screenshotDir / (std::string(name) + "-" + std::to_string(n) + ".png");
  std::string error;
  if (!SaveScreenshot(file, &error)) {
    engine::WriteLog(engine::LogLevel::Warning,
                     "window: the screenshot " + file.string() + " was not saved: " + error);
    return {};
  }
  engine::WriteLog(engine::LogLevel::Info, "window: screenshot saved in " + file.string());
  return file;
}

}  // namespace platform

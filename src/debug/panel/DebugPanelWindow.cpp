#include "debug/panel/DebugPanelWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <iterator>
#include <vector>

#include "debug/panel/DebugPanel.h"

namespace halvane {

namespace {

// Makes the panel's context current for a scope and puts back whatever was current before.
class CurrentContext {
 public:
  explicit CurrentContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~CurrentContext() { ImGui::SetCurrentContext(previous_); }

 private:
  ImGuiContext* previous_;
};

bool IsPointerEvent(Uint32 type) {
  return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
         type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

bool IsKeyEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

// The default font's pixel size, which the merged Hangul matches.
constexpr float FontPixels = 13;

// The whole file, empty when it does not open or read.
std::vector<char> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.bad() ? std::vector<char>{} : bytes;
}

}  // namespace

std::vector<std::filesystem::path> DebugPanelWindow::DefaultHangulFonts() {
  return {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
}

DebugPanelWindow::DebugPanelWindow(const std::vector<std::filesystem::path>& hangulFonts) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panel's layout is not worth a file in the data folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImFontConfig base;
  base.SizePixels = FontPixels;
  io.Fonts->AddFontDefault(&base);
  for (const std::filesystem::path& file : hangulFonts) {
    // Read here rather than by the atlas, whose own read asserts on a missing file.
    const std::vector<char> bytes = FileBytes(file);
    if (bytes.empty()) continue;
    void* data = IM_ALLOC(bytes.size());  // the atlas owns and frees it
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    ImFontConfig hangul;
    hangul.MergeMode = true;  // into the default font: Latin from it, Hangul from this file
    hangul.PixelSnapH = true;
    if (io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), FontPixels, &hangul,
                                       io.Fonts->GetGlyphRangesKorean())) {
      hangulFont_ = file;
      break;
    }
  }
  // Built now, so a file that reads but does not parse is known before the first frame: the
  // atlas then starts again from the default font alone.
  if (!io.Fonts->Build()) {
    io.Fonts->Clear();
    io.Fonts->AddFontDefault(&base);
    io.Fonts->Build();
    hangulFont_.clear();
  }
  ImGui::SetCurrentContext(previous);
}

bool DebugPanelWindow::Draws(char32_t character) const {
  CurrentContext current(context_);
  const ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  return font && character <= IM_UNICODE_CODEPOINT_MAX &&
         font->FindGlyphNoFallback(static_cast<ImWchar>(character)) != nullptr;
}

DebugPanelWindow::~DebugPanelWindow() {
  {
    CurrentContext current(context_);
    RendererGone();
    if (window_) ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext(context_);
}

void DebugPanelWindow::RendererGone() {
  if (!renderer_) return;
  CurrentContext current(context_);
  ImGui_ImplSDLRenderer_Shutdown();
  renderer_ = nullptr;
}

void DebugPanelWindow::Bind(SDL_Window* window, SDL_Renderer* renderer) {
  if (window != window_) {
    if (window_) ImGui_ImplSDL2_Shutdown();
    window_ = window;
    ImGui_ImplSDL2_InitForSDLRenderer(window_);
  }
  if (renderer != renderer_) {
    if (renderer_) ImGui_ImplSDLRenderer_Shutdown();
    renderer_ = renderer;
    ImGui_ImplSDLRenderer_Init(renderer_);
  }
}

bool DebugPanelWindow::HandleEvent(const SDL_Event& event) {
  if (!window_) return false;
  CurrentContext current(context_);
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pointerX_ = static_cast<float>(event.motion.x);
      pointerY_ = static_cast<float>(event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointerX_ = static_cast<float>(event.button.x);
      pointerY_ = static_cast<float>(event.button.y);
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointerDown_ = event.type == SDL_MOUSEBUTTONDOWN;
        if (pointerDown_) pressedSinceFrame_ = true;
      }
      break;
    default:
      break;
  }
  ImGui_ImplSDL2_ProcessEvent(&event);
  // A pointer event over the panel's window is the panel's; a release ends a press the panel
  // took, wherever it happens.
  if (IsPointerEvent(event.type)) {
    if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION)
      return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const float x = w > 0 ? pointerX_ * static_cast<float>(pixelWidth_) / static_cast<float>(w) : pointerX_;
    const float y = h > 0 ? pointerY_ * static_cast<float>(pixelHeight_) / static_cast<float>(h) : pointerY_;
    const auto rect = DebugPanel::Instance().windowRect();
    const bool over =
        rect && x >= rect->x && x <= rect->x + rect->width && y >= rect->y && y <= rect->y + rect->height;
    if (event.type == SDL_MOUSEBUTTONDOWN) capturedPress_ = over;
    if (event.type == SDL_MOUSEBUTTONUP) {
      const bool taken = capturedPress_ || over;
      capturedPress_ = false;
      return taken;
    }
    return over;
  }
  if (IsKeyEvent(event.type)) return ImGui::GetIO().WantCaptureKeyboard;
  return false;
}

void DebugPanelWindow::Draw(SDL_Window* window, SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
  if (!window || !renderer || pixelWidth <= 0 || pixelHeight <= 0) return;
  CurrentContext current(context_);
  Bind(window, renderer);
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The frame is a picture of the window's pixel size; the pointer comes from the events, scaled
  // from window units to those pixels.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const float sx = w > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(w) : 1;
  const float sy = h > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(h) : 1;
  io.MousePos = pointerX_ < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(pointerX_ * sx, pointerY_ * sy);
  // A press and release between two frames still counts as a press for one frame.
  io.MouseDown[0] = pointerDown_ || pressedSinceFrame_;
  pressedSinceFrame_ = false;
  ImGui::NewFrame();
  DebugPanel::Instance().Draw(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace halvane

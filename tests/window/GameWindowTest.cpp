// The window under SDL's offscreen driver: frames saved as PNG and read back by region, and input
// pushed as SDL events.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/input/Input.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/VectorLine.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Widgets.h"
#include "support/TestSupport.h"
#include "window/FrameDrawer.h"
#include "window/GameWindow.h"

namespace {

using engine::GameObject;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

bool Near(const Rgb& a, const Rgb& b, int slack = 3) {
  return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

Rgb FromColor(const base::Color& c) {
  const auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

// A saved PNG read back, pixels addressed from the top-left corner.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  Rgb At(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// What a wheel scrolled over it.
class Scrolled final : public engine::Component, public engine::IScrollHandler {
 public:
  std::vector<float> heard;
  void OnScroll(engine::PointerEventData& data) override { heard.push_back(data.scrollDelta.y); }
};

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests draw without a display; a driver named outside (CI's, ctest's) is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowOptions options;
    options.imagesDir = images.path();
    options.screenshotDir = data.path();
    std::string error;
    window = platform::GameWindow::Open(options, &error);
    ASSERT_TRUE(window) << error;
  }

  // One frame as the program runs it: the events, the input, the engine's frame, the picture.
  void Frame() {
    window->PumpEvents(host.engine());
    window->ConnectInput();
    host.Step();
    window->DrawFrame();
  }

  Picture Shot(const std::string& name) {
    const std::filesystem::path file = data.path() / name;
    std::string error;
    EXPECT_TRUE(window->SaveScreenshot(file, &error)) << error;
    return Picture(file);
  }

  static void Push(SDL_Event event) { ASSERT_EQ(1, SDL_PushEvent(&event)); }
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    Push(e);
  }

  // A screen canvas in pixels behind a full-screen red image.
  static GameObject* BuildRedScreen() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    GameObject* back = GameObject::Create("Back", canvas);
    auto* backRect = back->AddComponent<engine::RectTransform>();
    backRect->SetAnchorMin({0, 0});
    backRect->SetAnchorMax({1, 1});
    backRect->SetSizeDelta({0, 0});
    back->AddComponent<engine::Image>()->color = base::Color(1, 0, 0, 1);
    return canvas;
  }
  // A screen canvas in pixels: a full-screen red image and a centred 200 x 100 blue button
  // labelled "Yes".
  engine::Button* BuildButtonScreen() {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* canvas = BuildRedScreen();
    GameObject* yes = GameObject::Create("Yes", canvas);
    yes->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
    yes->AddComponent<engine::Image>()->color = base::Color(0, 0, 1, 1);
    auto* button = yes->AddComponent<engine::Button>();
    GameObject* label = GameObject::Create("Label", yes);
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->SetAnchorMin({0, 0});
    labelRect->SetAnchorMax({1, 1});
    labelRect->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<engine::TextMeshText>();
    text->SetText("Yes");
    text->SetFontSize(48);
    text->SetAlignment(engine::TextMeshText::Alignment::Center);
    text->color = base::Color::white();
    text->raycastTarget = false;
    return button;
  }

  testsupport::TempDir images, data;
  engine::TestHost host;
  std::unique_ptr<platform::GameWindow> window;
};

TEST_F(GameWindowTest, ACanvasIsDrawnByRegionAndStaysCentredAfterAResize) {
  BuildButtonScreen();
  Frame();
  EXPECT_EQ(540.0f, engine::Screen::width());
  EXPECT_EQ(960.0f, engine::Screen::height());
  {
    const Picture shot = Shot("frame.png");
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(540, shot.width());
    ASSERT_EQ(960, shot.height());
    EXPECT_TRUE(Near({255, 0, 0}, shot.At(10, 10)));
    EXPECT_TRUE(Near({0, 0, 255}, shot.At(190, 450)));
    EXPECT_TRUE(Near({255, 0, 0}, shot.At(160, 480)));  // just left of the button
    // The label: some pixels of the button's middle are neither the button nor the screen.
    int other = 0;
    for (int y = 460; y < 500; ++y)
      for (int x = 230; x < 310; ++x) {
        const Rgb p = shot.At(x, y);
        if (!Near({0, 0, 255}, p, 40) && !Near({255, 0, 0}, p, 40)) ++other;
      }
    EXPECT_GT(other, 20);
  }

  window->Resize(600, 800);
  Frame();
  EXPECT_EQ(600.0f, engine::Screen::width());
  EXPECT_EQ(800.0f, engine::Screen::height());
  const Picture resized = Shot("resized.png");
  ASSERT_EQ(600, resized.width());
  ASSERT_EQ(800, resized.height());
  // The button now spans x 200-400 and y 350-450.
  EXPECT_TRUE(Near({0, 0, 255}, resized.At(205, 355)));
  EXPECT_TRUE(Near({0, 0, 255}, resized.At(395, 445)));
  EXPECT_TRUE(Near({255, 0, 0}, resized.At(195, 400)));
  EXPECT_TRUE(Near({255, 0, 0}, resized.At(300, 345)));
  EXPECT_TRUE(Near({255, 0, 0}, resized.At(405, 455)));
}

TEST_F(GameWindowTest, AJustifiedTextReachesBothSidesOfItsBoxOnAllButItsLastLine) {
  GameObject* canvas = BuildRedScreen();
  GameObject* label = GameObject::Create("Label", canvas);
  label->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 200});  // x 70 to 470
  auto* text = label->AddComponent<engine::TextMeshText>();
  text->SetText("a b\nc");
  text->SetFontSize(48);
  text->SetAlignment(engine::TextMeshText::Alignment::Justified);
  text->color = base::Color::white();
  // Where the text shows right of the box's middle, on the rows of each line (the block of two
  // lines sits on the middle of the box, at y 480).
  auto inked = [](const Picture& shot, int top, int bottom) {
    int right = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 270; x < 480; ++x)
        if (!Near({255, 0, 0}, shot.At(x, y), 60)) right = std::max(right, x);
    return right;
  };
  Frame();
  const Picture justified = Shot("justified.png");
  ASSERT_TRUE(justified.ok());
  EXPECT_GT(inked(justified, 420, 478), 430);  // "b" is pushed to the right side
  EXPECT_EQ(0, inked(justified, 482, 540));    // the last line is not stretched
  text->SetAlignment(engine::TextMeshText::Alignment::Left);
  Frame();
  EXPECT_EQ(0, inked(Shot("left.png"), 420, 478));
}

TEST_F(GameWindowTest, AFullScreenBlockIsDrawnAroundItsHoleSoTheButtonBelowShows) {
  BuildButtonScreen();
  GameObject* canvas = GameObject::Find("Canvas");
  ASSERT_NE(nullptr, canvas);
  GameObject* block = GameObject::Create("Block", canvas);
  auto* blockRect = block->AddComponent<engine::RectTransform>();
  blockRect->SetAnchorMin({0, 0});
  blockRect->SetAnchorMax({1, 1});
  blockRect->SetSizeDelta({0, 0});
  block->AddComponent<engine::Image>()->color = base::Color(0, 1, 0, 1);
  GameObject* hole = GameObject::Create("Hole", block);
  hole->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 50});  // centred over the button
  hole->AddComponent<engine::HoleMask>()->fitOnLateUpdate = false;
  Frame();
  {
    const Picture shot = Shot("hole.png");
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(Near({0, 0, 255}, shot.At(225, 460)));  // the button, inside the hole
    EXPECT_TRUE(Near({0, 255, 0}, shot.At(200, 450)));  // the button, outside the hole: covered
    EXPECT_TRUE(Near({0, 255, 0}, shot.At(10, 10)));
    EXPECT_TRUE(Near({0, 255, 0}, shot.At(270, 512)));  // the button, just below the hole
  }
  hole->SetActive(false);
  Frame();
  const Picture closed = Shot("closed.png");
  EXPECT_TRUE(Near({0, 255, 0}, closed.At(225, 460)));
}

TEST_F(GameWindowTest, AClickOnTheButtonCallsItOnceAndOneBesideItNot) {
  engine::Button* button = BuildButtonScreen();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  Frame();
  // Press and release reach the window between two frames: the tap still counts.
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
  Mouse(SDL_MOUSEBUTTONUP, 270, 480);
  Frame();
  EXPECT_EQ(1, clicks);
  Frame();
  EXPECT_EQ(1, clicks);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Frame();
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  Frame();
  EXPECT_EQ(1, clicks);
  // Pressed on the button, held over frames, released there: one click.
  Mouse(SDL_MOUSEBUTTONDOWN, 260, 470);
  Frame();
  Frame();
  Mouse(SDL_MOUSEBUTTONUP, 262, 471);
  Frame();
  EXPECT_EQ(2, clicks);

  // A finger is a pointer too: its place is a fraction of the window.
  const auto finger = [](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 42;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  };
  finger(SDL_FINGERDOWN, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 0.5f, 0.5f);
  Frame();
  EXPECT_EQ(3, clicks);
  finger(SDL_FINGERDOWN, 0.05f, 0.05f);
  finger(SDL_FINGERUP, 0.05f, 0.05f);
  Frame();
  EXPECT_EQ(3, clicks);

  // The wheel scrolls what is under the mouse.
  auto* scrolled = button->gameObject()->AddComponent<Scrolled>();
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 270;
  move.motion.y = 480;
  Push(move);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  Push(wheel);
  Frame();
  EXPECT_EQ(std::vector<float>{-2.0f}, scrolled->heard);
}

// The button of BuildButtonScreen turned a quarter turn stands 100 wide and 200 tall on the same
// centre: drawn so, its label reading upwards, and clicked inside that outline only.
TEST_F(GameWindowTest, ATurnedButtonIsDrawnTurnedWithItsLabelAndClickedWhereItShows) {
  engine::Button* button = BuildButtonScreen();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  button->transform()->SetLocalEulerAngles({0, 0, 90});
  Frame();
  const Picture shot = Shot("turned.png");
  ASSERT_TRUE(shot.ok());
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT_TURNED"))
    std::filesystem::copy_file(data.path() / "turned.png", keep,
                               std::filesystem::copy_options::overwrite_existing);
  // Now x 220-320 and y 380-580 (from the top); upright it was x 170-370 and y 430-530.
  EXPECT_TRUE(Near({0, 0, 255}, shot.At(230, 390)));
  EXPECT_TRUE(Near({0, 0, 255}, shot.At(310, 570)));
  EXPECT_TRUE(Near({255, 0, 0}, shot.At(180, 480)));
  EXPECT_TRUE(Near({255, 0, 0}, shot.At(360, 500)));
  EXPECT_TRUE(Near({255, 0, 0}, shot.At(215, 480)));
  // The label's glyphs: neither the button nor the screen, and standing taller than wide.
  int x0 = 540, y0 = 960, x1 = -1, y1 = -1, other = 0;
  for (int y = 380; y < 580; ++y)
    for (int x = 170; x < 370; ++x) {
      const Rgb p = shot.At(x, y);
      if (Near({0, 0, 255}, p, 60) || Near({255, 0, 0}, p, 60)) continue;
      ++other;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  ASSERT_GT(other, 20);
  EXPECT_GT(y1 - y0, x1 - x0 + 15) << "glyphs span x " << x0 << "-" << x1 << ", y " << y0 << "-" << y1;
  EXPECT_GE(x0, 220);
  EXPECT_LE(x1, 320);

  Mouse(SDL_MOUSEBUTTONDOWN, 230, 390);
  Mouse(SDL_MOUSEBUTTONUP, 230, 390);
  Frame();
  EXPECT_EQ(1, clicks) << "inside the turned button, outside the upright one";
  Mouse(SDL_MOUSEBUTTONDOWN, 180, 480);
  Mouse(SDL_MOUSEBUTTONUP, 180, 480);
  Frame();
  EXPECT_EQ(1, clicks) << "inside the upright button, outside the turned one";
}

TEST_F(GameWindowTest, KeysAreTheEngineKeysAndTypedTextReachesTheFocusedField) {
  engine::InputActions& keys = engine::InputActions::Current();
  Frame();
  KeyEvent(SDL_KEYDOWN, SDLK_a);
  Frame();
  EXPECT_TRUE(keys.GetKey(engine::Key::LeftArrow));
  Frame();
  EXPECT_TRUE(keys.GetKey(engine::Key::LeftArrow));  // held
  EXPECT_FALSE(keys.GetKeyDown(engine::Key::LeftArrow));
  KeyEvent(SDL_KEYUP, SDLK_a);
  Frame();
  EXPECT_FALSE(keys.GetKey(engine::Key::LeftArrow));

  // Escape tapped between two frames is down for one frame, then up.
  KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  KeyEvent(SDL_KEYUP, SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(keys.GetKeyDown(engine::Key::Escape));
  Frame();
  EXPECT_FALSE(keys.GetKeyDown(engine::Key::Escape));
  EXPECT_FALSE(keys.GetKey(engine::Key::Escape));

  const struct {
    SDL_Keycode sdl;
    engine::Key key;
  } table[] = {{SDLK_UP, engine::Key::UpArrow},   {SDLK_s, engine::Key::DownArrow},
               {SDLK_d, engine::Key::RightArrow}, {SDLK_AC_BACK, engine::Key::Escape},
               {SDLK_SPACE, engine::Key::Space},  {SDLK_0, engine::Key::Keypad0},
               {SDLK_3, engine::Key::Keypad3},    {SDLK_KP_2, engine::Key::Keypad2}};
  for (const auto& entry : table) {
    KeyEvent(SDL_KEYDOWN, entry.sdl);
    Frame();
    EXPECT_TRUE(keys.GetKey(entry.key)) << SDL_GetKeyName(entry.sdl);
    KeyEvent(SDL_KEYUP, entry.sdl);
    Frame();
    EXPECT_FALSE(keys.GetKey(entry.key)) << SDL_GetKeyName(entry.sdl);
  }

  // A field tapped takes the focus; typed text and Backspace go to it.
  GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  GameObject* fieldObject = GameObject::Create("Name", canvas);
  fieldObject->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 80});
  fieldObject->AddComponent<engine::Image>();
  auto* field = fieldObject->AddComponent<engine::InputField>();
  Frame();
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
  Mouse(SDL_MOUSEBUTTONUP, 270, 480);
  Frame();
  ASSERT_TRUE(field->isFocused());
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "ab");
  Push(typed);
  Frame();
  EXPECT_EQ("ab", field->text());
  KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE);
  Frame();
  EXPECT_EQ("a", field->text());
}

TEST_F(GameWindowTest, ASpriteShowsItsImageWhereTheCameraSeesItAndWithoutOneOnlyUnderTheDebugSwitch) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;  // 96 pixels a unit at 960 high
  GameObject* enemy = GameObject::Create("Enemy");
  enemy->transform()->SetPosition({2, 0, 0});
  enemy->AddComponent<engine::SpriteRenderer>()->sprite = "Sprites/Enemy";
  GameObject* test = GameObject::Create("Test");
  test->transform()->SetPosition({-2, 3, 0});
  test->AddComponent<engine::SpriteRenderer>()->sprite = "Test";
  {
    // A 4 x 4 green picture as content/images/Test.png.
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(green);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 200, 0, 255));
    ASSERT_EQ(0, IMG_SavePNG(green, (images.path() / "Test.png").string().c_str()));
    SDL_FreeSurface(green);
  }
  engine::VectorLine guide;
  guide.points = {{-2, -3, 0}, {2, -3, 0}};
  guide.width = 6;
  guide.color = base::Color(1, 1, 0, 1);
  engine::VectorLines::Make(guide);
  // A sprite without a picture draws nothing: where it stands the background shows.
  Frame();
  {
    const Picture bare = Shot("bare.png");
    ASSERT_TRUE(bare.ok());
    EXPECT_TRUE(Near(bare.At(462 + 60, 480), bare.At(462 - 40, 480 - 40)));
    EXPECT_TRUE(Near({0, 200, 0}, bare.At(78, 192)));
  }
  // Under the debug switch it shows in its name's colour with its name on it.
  window->drawer().SetShowSpriteNames(true);
  Frame();
  const Picture shot = Shot("world.png");
  // The guide line runs at y 480 + 3 * 96 from x 78 to 462, six pixels thick.
  EXPECT_TRUE(Near({255, 255, 0}, shot.At(270, 768)));
  EXPECT_TRUE(Near({255, 255, 0}, shot.At(100, 766)));
  EXPECT_FALSE(Near({255, 255, 0}, shot.At(270, 776)));
  EXPECT_FALSE(Near({255, 255, 0}, shot.At(40, 768)));
  ASSERT_TRUE(shot.ok());
  // (2, 0) lands at x 270 + 2 * 96 = 462, y 480; its quad is 96 pixels wide. Away from its name
  // written in the middle, it is the colour of its name.
  const Rgb hashed = FromColor(platform::HashedSpriteColor("Enemy"));
  EXPECT_TRUE(Near(hashed, shot.At(462, 480 + 35))) << shot.At(462, 515).r;
  EXPECT_TRUE(Near(hashed, shot.At(462 - 40, 480 - 40)));
  EXPECT_FALSE(Near(hashed, shot.At(462 + 60, 480)));  // beyond its edge
  // (-2, 3) lands at x 78, y 192: the picture's green.
  EXPECT_TRUE(Near({0, 200, 0}, shot.At(78, 192)));
  EXPECT_TRUE(Near({0, 200, 0}, shot.At(78 - 40, 192 + 40)));
  // The colours of two names differ.
  EXPECT_FALSE(Near(hashed, FromColor(platform::HashedSpriteColor("Hero")), 10));
}

// An image that keeps its picture's shape is letterboxed inside its rectangle by the picture's
// own size when the sprite's size was never given, and centred; without the switch, or with a
// sprite size given, it draws as before.
TEST_F(GameWindowTest, AnImageThatKeepsItsShapeIsLetterboxedByItsPicturesSize) {
  {
    // An 8 x 4 green picture.
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(wide);
    SDL_FillRect(wide, nullptr, SDL_MapRGBA(wide->format, 0, 200, 0, 255));
    ASSERT_EQ(0, IMG_SavePNG(wide, (images.path() / "Wide.png").string().c_str()));
    SDL_FreeSurface(wide);
  }
  GameObject* canvas = BuildRedScreen();
  GameObject* picture = GameObject::Create("Picture", canvas);
  auto* rect = picture->AddComponent<engine::RectTransform>();
  auto* image = picture->AddComponent<engine::Image>();
  image->SetSprite("Wide");
  struct Case {
    const char* name;
    base::Vector2 rect;
    bool keep;
    base::Vector2 spriteSize;
    int halfWidth, halfHeight;  // of the green drawn round the screen's middle (270, 480)
  };
  const Case cases[] = {
      {"square box", {200, 200}, true, {}, 100, 50},
      {"tall box", {100, 300}, true, {}, 50, 25},
      {"wide box", {400, 100}, true, {}, 100, 50},
      {"stretched", {200, 200}, false, {}, 100, 100},
      {"the sprite's size given", {200, 200}, true, {4, 8}, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rect->SetSizeDelta(c.rect);
    image->preserveAspect = c.keep;
    image->SetSpriteSize(c.spriteSize);
    Frame();
    const Picture shot = Shot("keep.png");
    ASSERT_TRUE(shot.ok());
    const Rgb green{0, 200, 0}, red{255, 0, 0};
    EXPECT_TRUE(Near(green, shot.At(270, 480)));
    EXPECT_TRUE(Near(green, shot.At(270 - c.halfWidth + 2, 480 - c.halfHeight + 2)));
    EXPECT_TRUE(Near(green, shot.At(270 + c.halfWidth - 3, 480 + c.halfHeight - 3)));
    EXPECT_TRUE(Near(red, shot.At(270, 480 - c.halfHeight - 3)));
    EXPECT_TRUE(Near(red, shot.At(270 - c.halfWidth - 3, 480)));
  }
}

// A raw image showing a camera's render texture draws the sprites the camera saw where they
// landed, over its clear colour and cut at the image's edges; a view narrower than the image is
// widened to it, so a square sprite stays square. With no picture for any of them, the models
// show as a quad of their names' colour in the image's middle third.
TEST_F(GameWindowTest, ARenderTextureImageShowsTheSpritesItsCameraSaw) {
  struct PoolReset {
    ~PoolReset() { engine::RenderTexture::ClearPool(); }
  } reset;
  {
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(green);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 200, 0, 255));
    ASSERT_EQ(0, IMG_SavePNG(green, (images.path() / "Test.png").string().c_str()));
    SDL_FreeSurface(green);
  }
  constexpr int32_t kLayer = 8;
  auto* camera = GameObject::Create("Eye")->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  camera->aspect = 2;  // the image's shape: 10 units high, 20 wide
  camera->backgroundColor = base::Color(0, 0, 1, 1);
  camera->cullingMask = 1 << kLayer;
  camera->targetTexture = engine::RenderTexture::GetTemporary(64, 32, 16);
  GameObject* diorama = GameObject::Create("Diorama");
  diorama->SetLayer(kLayer);
  std::vector<engine::SpriteRenderer*> sprites;
  for (const float x : {0.0f, 10.0f}) {
    GameObject* figure = GameObject::Create("Figure", diorama);
    figure->SetLayer(kLayer);
    figure->transform()->SetPosition({x, 0, 5});
    auto* sprite = figure->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Test";
    sprite->size = {2, 2};
    sprites.push_back(sprite);
  }
  // The image spans x 170-370, y 430-530.
  GameObject* canvas = BuildRedScreen();
  GameObject* shown = GameObject::Create("Shown", canvas);
  shown->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
  auto* image = shown->AddComponent<engine::RawImage>();
  image->texture = camera->targetTexture->name();
  const auto draw = [&](const char* name) {
    camera->Render();
    Frame();
    return Shot(name);
  };
  {
    const Picture shot = draw("diorama.png");
    ASSERT_TRUE(shot.ok());
    // The middle one over x 260-280, y 470-490; the other from x 360, cut at 370.
    EXPECT_TRUE(Near({0, 200, 0}, shot.At(270, 480)));
    EXPECT_TRUE(Near({0, 200, 0}, shot.At(262, 472)));
    EXPECT_TRUE(Near({0, 0, 255}, shot.At(255, 480)));
    EXPECT_TRUE(Near({0, 0, 255}, shot.At(270, 495)));
    EXPECT_TRUE(Near({0, 200, 0}, shot.At(365, 480)));
    EXPECT_TRUE(Near({255, 0, 0}, shot.At(375, 480)));
  }
  {
    // A square view, 10 units wide: the sprite still 20 pixels across, the other out of view.
    camera->aspect = 1;
    const Picture shot = draw("square.png");
    EXPECT_TRUE(Near({0, 200, 0}, shot.At(262, 480)));
    EXPECT_TRUE(Near({0, 0, 255}, shot.At(252, 480)));
    EXPECT_TRUE(Near({0, 0, 255}, shot.At(365, 480)));
  }
  for (engine::SpriteRenderer* sprite : sprites) sprite->sprite = "Missing";
  const Picture fallback = draw("fallback.png");
  EXPECT_TRUE(Near(FromColor(platform::HashedSpriteColor("Diorama")), fallback.At(240, 466)));
  EXPECT_TRUE(Near({0, 0, 255}, fallback.At(200, 440)));
}

TEST_F(GameWindowTest, WithoutACameraTheTileMapsAreFittedIntoView) {
  // Upright in x-y, and laid flat in x-z as the rooms' grids are (then seen from above).
  for (const base::Vector3& turn : {base::Vector3(0, 0, 0), base::Vector3(90, 0, 0)}) {
    GameObject* room = GameObject::Create("Room");
    room->transform()->SetLocalEulerAngles(turn);
    auto* map = room->AddComponent<engine::Tilemap>();
    auto tiles = std::make_shared<engine::TileSet>();
    tiles->SetTile(1);
    tiles->SetTile(2);
    map->tileset = tiles;
    ASSERT_TRUE(map->SetBounds(0, 0, 9, 9));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) map->SetTileWord(x, y, (x == 0 || y == 0 || x == 9 || y == 9) ? 1u : 2u);
    Frame();
    const Picture shot = Shot("room.png");
    // Ten cells across the 540-pixel width (with a small margin): the middle is floor, the sides walls.
    EXPECT_TRUE(Near(FromColor(platform::TileColor(2)), shot.At(270, 480))) << turn.x;
    EXPECT_TRUE(Near(FromColor(platform::TileColor(1)), shot.At(30, 480))) << turn.x;
    EXPECT_TRUE(Near(FromColor(platform::TileColor(1)), shot.At(270, 480 - 240))) << turn.x;
    engine::DestroyImmediate(room);
  }
  EXPECT_FALSE(Near(FromColor(platform::TileColor(1)), FromColor(platform::TileColor(2)), 10));
}

// A fight's HUD keeps bars along the bottom (350 pixels) and the top (60): the room is fitted
// between them, its middle on the band's, so no button lies over it; without bars it is back in the
// middle of the whole window.
TEST_F(GameWindowTest, WithoutACameraTheRoomIsFittedBetweenTheHudsBars) {
  GameObject* room = GameObject::Create("Room");
  auto* map = room->AddComponent<engine::Tilemap>();
  auto tiles = std::make_shared<engine::TileSet>();
  tiles->SetTile(1);
  map->tileset = tiles;
  ASSERT_TRUE(map->SetBounds(0, 0, 7, 9));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 8; ++x) map->SetTileWord(x, y, 1u);
  const struct {
    float bottom, top;
    float roomBottom, roomTop;  // where the room must lie, pixels up from the bottom
  } cases[] = {{350, 60, 350, 900}, {0, 0, 0, 960}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bottom);
    engine::Screen::SetWorldInsets({c.bottom, c.top});
    Frame();
    const std::optional<engine::Rect> framed = window->drawer().worldFramed();
    ASSERT_TRUE(framed);
    EXPECT_GE(framed->y, c.roomBottom);
    EXPECT_LE(framed->yMax(), c.roomTop);
    EXPECT_NEAR((framed->y + framed->yMax()) / 2, (c.roomBottom + c.roomTop) / 2, 1);
    // As large as the band or the width lets it be, within the margin kept around it.
    EXPECT_TRUE(framed->height > (c.roomTop - c.roomBottom) * 0.9f || framed->width > 540 * 0.9f);
    // The picture agrees: the room's tiles below the bottom bar's edge are not drawn.
    const Picture shot = Shot("band.png");
    const int lowRow = static_cast<int>(960 - framed->y) + 3,
              highRow = static_cast<int>(960 - framed->yMax()) - 3;
    EXPECT_FALSE(Near(FromColor(platform::TileColor(1)), shot.At(270, std::min(lowRow, 959))));
    EXPECT_TRUE(Near(FromColor(platform::TileColor(1)), shot.At(270, lowRow - 8)));
    EXPECT_TRUE(Near(FromColor(platform::TileColor(1)), shot.At(270, highRow + 8)));
  }
  engine::Screen::SetWorldInsets({});
  engine::DestroyImmediate(room);
}

TEST_F(GameWindowTest, TilesAreDrawnByTheirLookSoWallsStandApartFromTheFloor) {
  using Look = engine::TileSet::Look;
  GameObject* room = GameObject::Create("Room");
  auto* map = room->AddComponent<engine::Tilemap>();
  auto tiles = std::make_shared<engine::TileSet>();
  // Ids chosen so their plain colours would be close: the look, not the id, tells them apart.
  for (const auto& [id, look] :
       {std::pair<uint16_t, Look>{29, Look::Floor}, {21, Look::Wall}, {7, Look::Hazard}, {1, Look::None}}) {
    tiles->SetTile(id);
    tiles->SetLook(id, look);
  }
  map->tileset = tiles;
  ASSERT_TRUE(map->SetBounds(0, 0, 9, 9));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) map->SetTileWord(x, y, (x == 0 || y == 0 || x == 9 || y == 9) ? 21u : 29u);
  map->SetTileWord(5, 5, 7u);
  map->SetTileWord(3, 5, 1u);
  Frame();
  const Picture shot = Shot("looks.png");
  ASSERT_TRUE(shot.ok());
  // Cells are about 51 pixels across; (x, y) centres at 270 + (x - 4.5) * 51, 480 - (y - 4.5) * 51.
  const auto at = [&](int x, int y) {
    return shot.At(static_cast<int>(270 + (x - 4.5) * 51.3), static_cast<int>(480 - (y - 4.5) * 51.3));
  };
  EXPECT_TRUE(Near(FromColor(platform::TileLookColor(Look::Floor, 4, 4)), at(4, 4)));
  EXPECT_TRUE(Near(FromColor(platform::TileLookColor(Look::Floor, 4, 5)), at(4, 5)));
  EXPECT_TRUE(Near(FromColor(platform::TileLookColor(Look::Wall)), at(0, 4)));
  EXPECT_TRUE(Near(FromColor(platform::TileLookColor(Look::Hazard, 5, 5)), at(5, 5)));
  // A tile its set gives no look keeps its id's colour.
  EXPECT_TRUE(Near(FromColor(platform::TileColor(1)), at(3, 5)));
  for (const Look a : {Look::Floor, Look::Wall, Look::Hazard})
    for (const Look b : {Look::Floor, Look::Wall, Look::Hazard})
      if (a != b) {
        EXPECT_FALSE(Near(FromColor(platform::TileLookColor(a)), FromColor(platform::TileLookColor(b)), 20));
      }
  engine::DestroyImmediate(room);
}

// The window keeps what it worked out of a room from frame to frame (the ground's quads, the
// components under each root): each change to what draws the room must show in the next frame as
// a fresh window draws it, pixel for pixel.
TEST_F(GameWindowTest, ARoomDrawnFrameAfterFrameFollowsEachChangeAsAFreshWindowDrawsIt) {
  using Look = engine::TileSet::Look;
  {
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(dot);
    SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 230, 40, 200, 255));
    ASSERT_EQ(0, IMG_SavePNG(dot, (images.path() / "Dot.png").string().c_str()));
    SDL_FreeSurface(dot);
  }
  auto tiles = std::make_shared<engine::TileSet>();
  for (const auto& [id, look] :
       {std::pair<uint16_t, Look>{29, Look::Floor}, {21, Look::Wall}, {1, Look::None}}) {
    tiles->SetTile(id);
    tiles->SetLook(id, look);
  }
  GameObject* ground = GameObject::Create("Ground");
  auto* map = ground->AddComponent<engine::Tilemap>();
  map->tileset = tiles;
  ASSERT_TRUE(map->SetBounds(0, 0, 9, 9));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) map->SetTileWord(x, y, (x == 0 || y == 0 || x == 9 || y == 9) ? 21u : 29u);
  // A small map inside the ground's, under a parent: moving the parent keeps the view the same.
  GameObject* islands = GameObject::Create("Islands");
  GameObject* island = GameObject::Create("Island", islands);
  island->transform()->SetLocalPosition({3, 3, 0});
  auto* islandMap = island->AddComponent<engine::Tilemap>();
  islandMap->tileset = tiles;
  ASSERT_TRUE(islandMap->SetBounds(0, 0, 1, 1));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) islandMap->SetTileWord(x, y, 1u);
  // Figures as trees of joints, the picture on the innermost.
  GameObject* crowd = GameObject::Create("Crowd");
  const auto figure = [&](const char* name, base::Vector3 at) {
    GameObject* f = GameObject::Create(name, crowd);
    f->transform()->SetPosition(at);
    GameObject* joint = GameObject::Create("Joint", GameObject::Create("Body", f));
    auto* sprite = joint->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Dot";
    return f;
  };
  GameObject* first = figure("First", {2, 6, 0});
  GameObject* second = figure("Second", {5, 6, 0});
  GameObject* third = figure("Third", {7, 2, 0});
  const auto jointOf = [](GameObject* f) { return f->GetChild(0)->GetChild(0); };
  const struct {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"a cell repainted", [&] { map->SetTileWord(6, 3, 21u); }},
      {"a tile's look changed", [&] { tiles->SetLook(29, Look::Hazard); }},
      {"a map's parent moved",
       [&] {
         islands->transform()->SetPosition({1, 0.5f, 0});
       }},
      {"a picture added deep in a figure",
       [&] {
         GameObject* hand = GameObject::Create("Hand", jointOf(second));
         hand->transform()->SetLocalPosition({0.8f, 0, 0});
         hand->AddComponent<engine::SpriteRenderer>()->sprite = "Dot";
       }},
      {"a figure's body hidden", [&] { first->GetChild(0)->SetActive(false); }},
      {"a picture switched off",
       [&] { jointOf(third)->GetComponent<engine::SpriteRenderer>()->SetEnabled(false); }},
      {"a figure joined the crowd",
       [&] {
         figure("Fourth", {4, 1.5f, 0});
       }},
      {"a figure taken away", [&] { engine::DestroyImmediate(second); }},
      {"a figure's body shown again", [&] { first->GetChild(0)->SetActive(true); }},
  };
  for (int i = 0; i < 3; ++i) Frame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.make();
    Frame();
    const Picture drawn = Shot("drawn.png");
    ASSERT_TRUE(drawn.ok());
    platform::WindowOptions options;
    options.imagesDir = images.path();
    std::unique_ptr<platform::GameWindow> fresh = platform::GameWindow::Open(options);
    ASSERT_TRUE(fresh);
    fresh->DrawFrame();
    ASSERT_TRUE(fresh->SaveScreenshot(data.path() / "fresh.png"));
    const Picture expected(data.path() / "fresh.png");
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(expected.width(), drawn.width());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) differing += !Near(expected.At(x, y), drawn.At(x, y), 0);
    EXPECT_EQ(0, differing);
  }
}

TEST_F(GameWindowTest, AFigureSeenFromAboveFacesItsForwardOrWhereTheGameSaysItFaces) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 10, 0});
  cameraObject->transform()->SetLocalEulerAngles({90, 0, 0});          // looking down, +z up the picture
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;  // 96 pixels a unit
  {
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(green);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 200, 0, 255));
    ASSERT_EQ(0, IMG_SavePNG(green, (images.path() / "Tall.png").string().c_str()));
    SDL_FreeSurface(green);
  }
  // Standing up, long along its picture's height: from above it is drawn lying along its facing.
  GameObject* figure = GameObject::Create("Figure");
  auto* body = figure->AddComponent<engine::SpriteRenderer>();
  body->sprite = "Tall";
  body->size = {0.5f, 3};
  Frame();
  {
    const Picture own = Shot("own.png");
    ASSERT_TRUE(own.ok());
    EXPECT_TRUE(Near({0, 200, 0}, own.At(270, 480 - 96)));   // along its forward, +z
    EXPECT_FALSE(Near({0, 200, 0}, own.At(270 + 96, 480)));  // not across it
  }
  const engine::SpriteRenderer* asked = nullptr;
  window->drawer().SetFacingOf(
      [&asked](const engine::SpriteRenderer& sprite) -> std::optional<base::Vector3> {
        asked = &sprite;
        return base::Vector3(1, 0, 0);
      });
  Frame();
  const Picture turned = Shot("turned.png");
  ASSERT_TRUE(turned.ok());
  EXPECT_EQ(asked, body);
  EXPECT_TRUE(Near({0, 200, 0}, turned.At(270 + 96, 480)));  // now along +x
  EXPECT_FALSE(Near({0, 200, 0}, turned.At(270, 480 - 96)));
  window->drawer().SetFacingOf(nullptr);
}

TEST_F(GameWindowTest, FocusAndMinimiseReachTheEngineAndAHeldKeyLetsGoWithTheFocus) {
  engine::Engine& engine = host.engine();
  std::vector<std::string> heard;
  engine.applicationFocused.Subscribe([&](bool focused) { heard.push_back(focused ? "focus" : "blur"); });
  engine.applicationPaused.Subscribe([&](bool paused) { heard.push_back(paused ? "pause" : "resume"); });
  const auto windowEvent = [&](SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    Push(e);
  };
  KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
  Frame();
  ASSERT_TRUE(engine::InputActions::Current().GetKey(engine::Key::Space));
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_FALSE(engine.ApplicationFocused());
  EXPECT_TRUE(engine.ApplicationPaused());
  Frame();
  EXPECT_FALSE(engine::InputActions::Current().GetKey(engine::Key::Space));
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // told once
  Frame();
  EXPECT_TRUE(engine.ApplicationFocused());
  EXPECT_FALSE(engine.ApplicationPaused());
  EXPECT_EQ((std::vector<std::string>{"blur", "pause", "resume", "focus"}), heard);
  // The screen's density is the display's, or 96 where SDL knows none.
  EXPECT_EQ(window->dpi(), engine::Screen::dpi());
  EXPECT_GT(engine::Screen::dpi(), 0.0f);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window->PumpEvents(engine));
  EXPECT_TRUE(window->closed());
}

TEST(GameWindowOpen, AVideoDriverThatDoesNotExistIsRefusedWithSdlsReason) {
  const char* before = std::getenv("SDL_VIDEODRIVER");
  const std::string kept = before ? before : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_FALSE(platform::GameWindow::Open({}, &error));
  EXPECT_NE(std::string::npos, error.find("SDL could not start its video")) << error;
  if (before) {
    setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
}

}  // namespace

// Colour quads at rest are put into the window's pixels by hand, as see-through pictures are (the
// see-through ones blended, the opaque ones copied): they must show what the renderer draws for
// them (a drawer without the window's pixels at hand draws every quad through it), at places
// between pixels, overlapping, cut by a mask and partly off the window, behind a square on the move.
TEST_F(GameWindowTest, ColourQuadsAtRestShowWhatTheRendererDraws) {
  GameObject* canvas = BuildRedScreen();
  const auto veil = [&](GameObject* parent, base::Vector2 at, base::Vector2 size, base::Color colour) {
    GameObject* o = GameObject::Create("Veil", parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    o->AddComponent<engine::Image>()->color = colour;
    return rect;
  };
  // First after the ground, so that the frames differ from there on and the veils are drawn each.
  engine::RectTransform* moving = veil(canvas, {0, 0}, {30, 30}, base::Color(0, 0, 1, 1));
  veil(canvas, {0, 0}, {540, 960}, base::Color(0, 0, 0, 0.55f));  // a popup's dimming
  veil(canvas, {-100.3f, 200.6f}, {150.45f, 75.8f}, base::Color(0.2f, 0.9f, 0.4f, 0.3f));
  veil(canvas, {-60.7f, 230.2f}, {90.1f, 120.35f}, base::Color(1, 1, 1, 0.8f));
  veil(canvas, {250.5f, -470.25f}, {100, 100}, base::Color(0.1f, 0.2f, 1, 0.6f));  // off the corner
  veil(canvas, {0, -200}, {0.4f, 0.6f}, base::Color(1, 1, 0, 0.5f));               // under a pixel
  GameObject* mask = GameObject::Create("Mask", canvas);
  auto* maskRect = mask->AddComponent<engine::RectTransform>();
  maskRect->SetSizeDelta({120.5f, 80.5f});
  maskRect->SetAnchoredPosition({40.25f, -60.75f});
  mask->AddComponent<engine::RectMask2D>();
  veil(mask, {30, 20}, {200, 100}, base::Color(0.9f, 0.3f, 0.6f, 0.45f));
  // Opaque panels between pixels, one over the dimming and a veil, one partly off the window.
  veil(canvas, {120.6f, 40.3f}, {180.25f, 260.7f}, base::Color(0.12f, 0.13f, 0.18f, 1));
  veil(canvas, {-260.4f, 470.55f}, {60.3f, 50.9f}, base::Color(1, 0.85f, 0.2f, 1));
  host.Step();

  const auto drawn = [&](bool pixelsAtHand, size_t* byHand) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::vector<uint32_t> pixels;
    if (!renderer) {
      ADD_FAILURE() << SDL_GetError();
      return pixels;
    }
    {
      platform::FrameDrawer drawer(renderer, images.path(), pixelsAtHand ? surface : nullptr);
      // Kept from the second frame at rest on; the last frame blends the kept ones by hand.
      for (int frame = 0; frame < 4; ++frame) {
        moving->SetAnchoredPosition({-200.0f + 41 * static_cast<float>(frame), -300});
        drawer.Draw(540, 960);
      }
      SDL_RenderFlush(renderer);
      if (byHand) *byHand = drawer.restingPicturesDrawn();
    }
    for (int y = 0; y < 960; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      pixels.insert(pixels.end(), row, row + 540);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels;
  };
  size_t byHand = 0;
  const std::vector<uint32_t> renderer = drawn(false, nullptr), window = drawn(true, &byHand);
  // Every one after the kept start: the dimming, the five veils (the one under a pixel shows
  // nothing, the one its mask cuts shows the part inside), the two panels and the square on the
  // move, drawn from what was learnt of its shape.
  EXPECT_EQ(9u, byHand) << "the colour quads at rest were not drawn by hand";
  ASSERT_EQ(renderer.size(), window.size());
  size_t differing = 0;
  for (size_t i = 0; i < renderer.size(); ++i) differing += renderer[i] != window[i];
  EXPECT_EQ(0u, differing) << "hand-blended colour quads show other pixels than the renderer's";
}

// Pictures drawn opaque are copied and, staying in place, kept scaled from their second frame;
// what they show must not change with that, nor lag behind when they move.
TEST_F(GameWindowTest, AnOpaquePictureShowsTheSameWhetherNewKeptOrMoved) {
  {
    // An 8 x 8 opaque picture, one colour a quarter, as content/images/Quarters.png.
    SDL_Surface* quarters = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(quarters);
    const Uint32 colours[4] = {
        SDL_MapRGBA(quarters->format, 220, 0, 0, 255), SDL_MapRGBA(quarters->format, 0, 220, 0, 255),
        SDL_MapRGBA(quarters->format, 0, 0, 220, 255), SDL_MapRGBA(quarters->format, 220, 220, 0, 255)};
    for (int i = 0; i < 4; ++i) {
      const SDL_Rect cell{4 * (i % 2), 4 * (i / 2), 4, 4};
      SDL_FillRect(quarters, &cell, colours[i]);
    }
    ASSERT_EQ(0, IMG_SavePNG(quarters, (images.path() / "Quarters.png").string().c_str()));
    SDL_FreeSurface(quarters);
  }
  GameObject* canvas = BuildRedScreen();
  // Over the whole window, so what was drawn before it is hidden.
  GameObject* back = GameObject::Create("Back", canvas);
  auto* backRect = back->AddComponent<engine::RectTransform>();
  backRect->SetAnchorMin({0, 0});
  backRect->SetAnchorMax({1, 1});
  backRect->SetSizeDelta({0, 0});
  back->AddComponent<engine::Image>()->SetSprite("Quarters");
  GameObject* tile = GameObject::Create("Tile", canvas);
  auto* tileRect = tile->AddComponent<engine::RectTransform>();
  tileRect->SetSizeDelta({200, 200});
  tileRect->SetAnchoredPosition({-150, 150});  // x 20 to 220, y 230 to 430 from the top
  tile->AddComponent<engine::Image>()->SetSprite("Quarters");
  // Half see-through white over the tile's left half.
  GameObject* veil = GameObject::Create("Veil", canvas);
  auto* veilRect = veil->AddComponent<engine::RectTransform>();
  veilRect->SetSizeDelta({100, 200});
  veilRect->SetAnchoredPosition({-200, 150});
  veil->AddComponent<engine::Image>()->color = base::Color(1, 1, 1, 0.5f);

  Frame();
  const Picture first = Shot("first.png");
  ASSERT_TRUE(first.ok());
  // The picture's top-left quarter (red) is the window's top-left.
  EXPECT_TRUE(Near({220, 0, 0}, first.At(10, 10)));
  EXPECT_TRUE(Near({220, 220, 0}, first.At(530, 950)));
  // The tile's top-right quarter, beside the veil, over the back's red.
  EXPECT_TRUE(Near({0, 220, 0}, first.At(170, 280)));
  for (int i = 0; i < 3; ++i) Frame();
  const Picture kept = Shot("kept.png");
  ASSERT_TRUE(kept.ok());
  int differing = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) differing += !Near(first.At(x, y), kept.At(x, y), 0);
  EXPECT_EQ(0, differing) << "a picture kept in place shows other pixels than when it was new";

  // Moved to x 320 to 520, y 530 to 730: where it stood the back shows again, and it shows where
  // it went, over the back's yellow quarter, which shows beside it.
  tileRect->SetAnchoredPosition({150, -150});
  Frame();
  Frame();
  const Picture moved = Shot("moved.png");
  ASSERT_TRUE(moved.ok());
  EXPECT_TRUE(Near({220, 0, 0}, moved.At(170, 280)));
  EXPECT_TRUE(Near({0, 220, 0}, moved.At(470, 580)));
  EXPECT_TRUE(Near({0, 0, 220}, moved.At(370, 680)));
  EXPECT_TRUE(Near({220, 220, 0}, moved.At(500, 900)));
}

// A frame that starts the same as the last is copied from kept pixels up to where it changes, and a
// see-through picture at rest is blended by hand from its second frame on: neither may show a pixel
// other than a window drawing the same scene afresh, scaled, tinted, turned, cut by a mask or moving.
TEST_F(GameWindowTest, KeptStartsAndPicturesAtRestShowWhatAFreshWindowDraws) {
  {
    // 16 x 16, every alpha from see-through to opaque, the colours varying apart from it.
    SDL_Surface* glass = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(glass);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        auto* p = static_cast<Uint8*>(glass->pixels) + y * glass->pitch + 4 * x;
        p[0] = static_cast<Uint8>(37 * x + 11 * y), p[1] = static_cast<Uint8>(200 - 9 * y);
        p[2] = static_cast<Uint8>(13 * x * y), p[3] = static_cast<Uint8>(16 * y + x);
      }
    ASSERT_EQ(0, IMG_SavePNG(glass, (images.path() / "Glass.png").string().c_str()));
    SDL_FreeSurface(glass);
  }
  GameObject* canvas = BuildRedScreen();
  GameObject* back = GameObject::Create("Back", canvas);
  auto* backRect = back->AddComponent<engine::RectTransform>();
  backRect->SetAnchorMin({0, 0});
  backRect->SetAnchorMax({1, 1});
  backRect->SetSizeDelta({0, 0});
  back->AddComponent<engine::Image>()->color = base::Color(0.2f, 0.6f, 0.3f, 0.5f);
  const auto picture = [&](const char* name, GameObject* parent, base::Vector2 at, base::Vector2 size,
                           base::Color colour) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    auto* image = o->AddComponent<engine::Image>();
    image->SetSprite("Glass");
    image->color = colour;
    return rect;
  };
  // First after the grounds, so only they are the same start from frame to frame.
  engine::RectTransform* moving = picture("Moving", canvas, {0, -380}, {60, 60}, base::Color::white());
  picture("Scaled", canvas, {-150, 300}, {131, 127}, base::Color::white());
  picture("Tinted", canvas, {100, 300}, {90, 150}, base::Color(1, 0.5f, 0.25f, 0.6f));
  picture("Turned", canvas, {-100, 0}, {120, 80}, base::Color::white())
      ->transform()
      ->SetLocalEulerAngles({0, 0, 33});
  // Overlapping: the second blends over the first.
  picture("Under", canvas, {120, 0}, {100, 100}, base::Color(0.3f, 1, 1, 0.9f));
  picture("Over", canvas, {150, 30}, {100, 100}, base::Color::white());
  GameObject* frame = GameObject::Create("Frame", canvas);
  auto* frameRect = frame->AddComponent<engine::RectTransform>();
  frameRect->SetSizeDelta({100, 100});
  frameRect->SetAnchoredPosition({0, -250});
  frame->AddComponent<engine::RectMask2D>();
  picture("Cut", frame, {30, 30}, {100, 100}, base::Color::white());

  for (int i = 0; i < 5; ++i) {
    moving->SetAnchoredPosition({static_cast<float>(-200 + 37 * i), -380});
    Frame();
  }
  // The red and the see-through green over it (with the clips between them).
  EXPECT_GT(window->drawer().keptStartCommands(), 0u);
  // Every one: the one on the move draws from what was learnt of its shape, the one its mask cuts
  // shows the part inside.
  EXPECT_EQ(7u, window->drawer().restingPicturesDrawn());
  const Picture kept = Shot("kept.png");
  ASSERT_TRUE(kept.ok());

  window.reset();
  platform::WindowOptions options;
  options.imagesDir = images.path();
  options.screenshotDir = data.path();
  window = platform::GameWindow::Open(options);
  ASSERT_TRUE(window);
  Frame();
  EXPECT_EQ(0u, window->drawer().restingPicturesDrawn());
  const Picture fresh = Shot("fresh.png");
  ASSERT_TRUE(fresh.ok());
  ASSERT_EQ(fresh.width(), kept.width());
  int differing = 0;
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x) differing += !Near(fresh.At(x, y), kept.At(x, y), 0);
  EXPECT_EQ(0, differing) << "kept pixels show otherwise than the same scene drawn afresh";
  // The moving picture stands where it was last put, over the red.
  const Rgb ground = kept.At(5, 5);
  EXPECT_FALSE(Near(ground, kept.At(270 - 200 + 37 * 4, 480 + 380)));
  EXPECT_TRUE(Near(ground, kept.At(270 - 200, 480 + 380)));
}

// A frame the same as the last is copied whole from kept pixels, so the pictures at rest in it are
// not drawn for a while; when something under them changes, they must be blended by hand at once
// (not learnt again over two frames by the renderer's slow fill) and show what a fresh window draws.
TEST_F(GameWindowTest, PicturesAtRestUnderAStillFrameAreBlendedByHandWhenItChangesUnderThem) {
  GameObject* canvas = BuildRedScreen();
  const auto veil = [&](base::Vector2 at, base::Vector2 size, base::Color colour) {
    GameObject* o = GameObject::Create("Veil", canvas);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    o->AddComponent<engine::Image>()->color = colour;
    return rect;
  };
  // Under the popup's dimming and panel, as the lobby's figures are under the boot's offer.
  engine::RectTransform* under = veil({-150, -300}, {40, 40}, base::Color(0, 0, 1, 1));
  veil({0, 0}, {540, 960}, base::Color(0, 0, 0, 0.6f));
  veil({0.4f, 10.6f}, {480.3f, 700.2f}, base::Color(0.12f, 0.13f, 0.18f, 1));
  veil({20.5f, 30.25f}, {200, 90}, base::Color(1, 0.8f, 0.2f, 0.7f));
  // Still long enough that the whole frame comes from kept pixels, and the kept pictures with it.
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(0u, window->drawer().restingPicturesDrawn());
  under->SetAnchoredPosition({-140, -300});
  Frame();
  // The red ground, the dimming and the two panels, and the square that moved, from its shape.
  EXPECT_EQ(5u, window->drawer().restingPicturesDrawn()) << "the pictures at rest were learnt afresh";
  const Picture changed = Shot("changed.png");
  ASSERT_TRUE(changed.ok());

  window.reset();
  platform::WindowOptions options;
  options.imagesDir = images.path();
  options.screenshotDir = data.path();
  window = platform::GameWindow::Open(options);
  ASSERT_TRUE(window);
  Frame();
  const Picture fresh = Shot("fresh.png");
  ASSERT_TRUE(fresh.ok());
  int differing = 0;
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x) differing += !Near(fresh.At(x, y), changed.At(x, y), 0);
  EXPECT_EQ(0, differing) << "pictures at rest show otherwise than the same scene drawn afresh";
}

// Pictures and colour quads on the move are drawn by hand from what was learnt of their shape,
// moved by whole pixels (cut where a mask or the window's edge cuts them): frame after frame
// they must show what a drawer without the window's pixels at hand draws (every quad through the
// renderer), stepping by fractions of a pixel, mirrored, turned, tinted, across a mask's edge and
// off the window's.
TEST_F(GameWindowTest, PicturesOnTheMoveShowWhatTheRendererDraws) {
  {
    // 16 x 16, every alpha from see-through to opaque, the colours varying apart from it.
    SDL_Surface* glass = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(glass);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        auto* p = static_cast<Uint8*>(glass->pixels) + y * glass->pitch + 4 * x;
        p[0] = static_cast<Uint8>(37 * x + 11 * y), p[1] = static_cast<Uint8>(200 - 9 * y);
        p[2] = static_cast<Uint8>(13 * x * y), p[3] = static_cast<Uint8>(16 * y + x);
      }
    ASSERT_EQ(0, IMG_SavePNG(glass, (images.path() / "Glass.png").string().c_str()));
    SDL_FreeSurface(glass);
  }
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5;  // 96 pixels a unit
  struct Figure {
    engine::Transform* at;
    base::Vector3 from, step;
  };
  std::vector<Figure> figures;
  const auto figure = [&](base::Vector3 from, base::Vector3 step, base::Vector2 size, bool flipX, float turn,
                          base::Color colour) {
    GameObject* o = GameObject::Create("Figure");
    o->transform()->SetPosition(from);
    o->transform()->SetLocalEulerAngles({0, 0, turn});
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Glass";
    sprite->size = size;
    sprite->flipX = flipX;
    sprite->color = colour;
    figures.push_back({o->transform(), from, step});
  };
  // A crowd of one kind stepping apart, so that one learns a shape another draws from.
  for (int i = 0; i < 6; ++i)
    figure({-2.2f + 0.71f * static_cast<float>(i), -3.1f + 0.37f * static_cast<float>(i), 0},
           {0.0133f * static_cast<float>(i + 1), 0.0071f * static_cast<float>(3 - i), 0}, {0.43f, 0.43f},
           i % 2 == 1, 0, base::Color::white());
  figure({0.3f, 1.2f, 0}, {0.011f, -0.017f, 0}, {0.9f, 0.6f}, false, 27, base::Color::white());  // turned
  figure({-1.1f, 2.1f, 0}, {-0.009f, 0.013f, 0}, {0.7f, 0.7f}, true, 0,
         base::Color(1, 0.5f, 0.3f, 0.7f));                                                    // tinted
  figure({-2.7f, 0.4f, 0}, {-0.021f, 0.0f, 0}, {0.6f, 0.6f}, false, 0, base::Color::white());  // off the edge

  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  struct Quad {
    engine::RectTransform* rect;
    base::Vector2 from, step;
  };
  std::vector<Quad> quads;
  const auto quad = [&](GameObject* parent, base::Vector2 from, base::Vector2 step, base::Vector2 size,
                        base::Color colour, const char* sprite) {
    GameObject* o = GameObject::Create("Quad", parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(from);
    auto* image = o->AddComponent<engine::Image>();
    image->color = colour;
    if (sprite) image->SetSprite(sprite);
    quads.push_back({rect, from, step});
  };
  // A health bar's back and fill, a see-through veil, a picture, in steps of fractions of a pixel.
  quad(canvas, {-120.3f, 300.2f}, {1.37f, -0.61f}, {60.5f, 7.3f}, base::Color(0.1f, 0.1f, 0.1f, 1), nullptr);
  quad(canvas, {-110.7f, 300.6f}, {1.37f, -0.61f}, {40.2f, 5.1f}, base::Color(0.9f, 0.1f, 0.1f, 1), nullptr);
  quad(canvas, {80.1f, -100.4f}, {-0.83f, 1.13f}, {90.7f, 33.3f}, base::Color(0.2f, 0.8f, 0.5f, 0.45f),
       nullptr);
  quad(canvas, {20.6f, 150.9f}, {0.77f, 0.29f}, {41.3f, 39.6f}, base::Color(1, 1, 1, 0.8f), "Glass");
  quad(canvas, {250.2f, -200.3f}, {0.93f, 0.41f}, {50.3f, 20.7f}, base::Color(0.3f, 0.3f, 1, 0.6f), nullptr);
  GameObject* mask = GameObject::Create("Mask", canvas);
  auto* maskRect = mask->AddComponent<engine::RectTransform>();
  maskRect->SetSizeDelta({150.5f, 90.5f});
  maskRect->SetAnchoredPosition({-100.25f, -300.75f});
  mask->AddComponent<engine::RectMask2D>();
  quad(mask, {-60.4f, 0.3f}, {2.11f, 0.53f}, {30.2f, 20.6f}, base::Color(0.9f, 0.7f, 0.1f, 0.7f), "Glass");
  // Colours crossing the mask's right, top and bottom-left edges, and the window's bottom.
  quad(mask, {50.3f, -30.6f}, {1.37f, 0.71f}, {40.6f, 12.2f}, base::Color(0.2f, 0.4f, 0.9f, 0.55f), nullptr);
  quad(mask, {10.2f, 35.3f}, {0.31f, 0.43f}, {20.4f, 9.8f}, base::Color(0.6f, 0.6f, 0.1f, 1), nullptr);
  quad(mask, {-55.7f, -30.2f}, {-0.53f, -0.67f}, {22.3f, 14.1f}, base::Color(0.8f, 0.2f, 0.7f, 0.4f),
       nullptr);
  quad(canvas, {150.4f, -460.6f}, {0.29f, -0.73f}, {44.4f, 16.2f}, base::Color(0.1f, 0.9f, 0.9f, 0.5f),
       nullptr);
  // Pictures crossing the mask's right edge, the window's bottom and its right.
  quad(mask, {45.6f, 10.3f}, {1.13f, -0.37f}, {33.3f, 31.7f}, base::Color::white(), "Glass");
  quad(canvas, {-150.2f, -462.3f}, {0.41f, -0.63f}, {28.6f, 27.2f}, base::Color(1, 0.8f, 0.6f, 0.9f),
       "Glass");
  quad(canvas, {255.3f, 100.7f}, {0.87f, 0.23f}, {36.1f, 35.5f}, base::Color::white(), "Glass");
  host.Step();

  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::FrameDrawer> drawer;
    ~Target() {
      drawer.reset();
      if (renderer) SDL_DestroyRenderer(renderer);
      if (surface) SDL_FreeSurface(surface);
    }
  };
  Target byHand, plain;
  for (Target* t : {&byHand, &plain}) {
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(t->surface) << SDL_GetError();
    t->renderer = SDL_CreateSoftwareRenderer(t->surface);
    ASSERT_TRUE(t->renderer) << SDL_GetError();
    t->drawer = std::make_unique<platform::FrameDrawer>(t->renderer, images.path(),
                                                        t == &byHand ? t->surface : nullptr);
  }
  size_t drawnByHand = 0;
  for (int frame = 0; frame < 40; ++frame) {
    const float k = static_cast<float>(frame);
    for (const Figure& f : figures) f.at->SetPosition(f.from + f.step * k);
    for (const Quad& q : quads) q.rect->SetAnchoredPosition(q.from + q.step * k);
    for (Target* t : {&byHand, &plain}) {
      t->drawer->Draw(540, 960);
      SDL_RenderFlush(t->renderer);
    }
    drawnByHand += byHand.drawer->restingPicturesDrawn();
    size_t differing = 0;
    for (int y = 0; y < 960; ++y) {
      const auto* a = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(byHand.surface->pixels) +
                                                        y * byHand.surface->pitch);
      const auto* b = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(plain.surface->pixels) +
                                                        y * plain.surface->pitch);
      for (int x = 0; x < 540; ++x) differing += a[x] != b[x];
    }
    ASSERT_EQ(0u, differing) << "frame " << frame << " shows other pixels than the renderer's";
  }
  // Nothing here stands still: the pictures drawn by hand are those on the move.
  EXPECT_GT(drawnByHand, 20u * (figures.size() + quads.size()));
}

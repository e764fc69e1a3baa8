/*
 * Drives on-screen effects through real frames and pointer input, then checks what they report: a
 * hole in a blocking overlay, an immediate-mode panel, a looping shine, a canvas that gathers
 * particle systems, and an on-screen stick feeding an input axis. Pointer states go straight to
 * the current event system, while the host steps frames by hand, so a test decides which input
 * falls before which frame. Most effects act on a change only in the next frame, which is why a
 * step usually stands between a change and its check. The driver taps nodes by path and tells
 * whether the named node took the tap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiDriver.h"

namespace {

using base::Vector2;
using engine::GameObject;
using uitest::MakeCanvas;
using uitest::MakeRect;

class UiEffectsTest : public ::testing::Test {
 protected:
  // Click and the tests dereference EventSystem::current() without a null check, so an event
  // system has to exist before a test body runs.
  void SetUp() override { GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>(); }
  // A press and release at a screen point (y up).
  void Click(Vector2 at, int32_t pointer = 5) {
    // The same id and position go in twice, first pressed and then lifted, so the second state
    // ends the press the first began. No frame runs in between; code that polls once a frame sees
    // the whole click afterwards.
    engine::PointerState s;
    s.pointerId = pointer;
    s.position = at;
    s.pressed = true;
    engine::EventSystem::current()->ProcessPointer(s);
    s.pressed = false;
    engine::EventSystem::current()->ProcessPointer(s);
  }
  engine::TestHost host;
  engine::UiDriver driver;
};

TEST_F(UiEffectsTest, ATapInsideTheHolePressesTheButtonBelowAndOutsideItNothing) {
  GameObject* screen = MakeCanvas("Screen");
  engine::RectTransform* target = MakeRect(screen, "Target", {100, 100}, {200, 100});
  target->gameObject()->AddComponent<engine::Image>();
  auto* targetButton = target->gameObject()->AddComponent<engine::Button>();
  engine::RectTransform* other = MakeRect(screen, "Other", {400, 100}, {200, 100});
  other->gameObject()->AddComponent<engine::Image>();
  auto* otherButton = other->gameObject()->AddComponent<engine::Button>();
  int targetTaps = 0, otherTaps = 0, blockTaps = 0;
  targetButton->onClick.Subscribe([&] { ++targetTaps; });
  otherButton->onClick.Subscribe([&] { ++otherTaps; });

  // The overlay: a full-screen block over everything, with a hole fitted to the target.
  GameObject* overlay = MakeCanvas("Overlay", 10);
  // The block has no size of its own; raising its upper anchor to (1, 1) stretches it with the
  // canvas.
  engine::RectTransform* block = MakeRect(overlay, "Block", {}, {});
  block->SetAnchorMax({1, 1});
  block->gameObject()->AddComponent<engine::Image>();
  block->gameObject()->AddComponent<engine::Button>()->onClick.Subscribe([&] { ++blockTaps; });
  engine::RectTransform* holeRect = MakeRect(block->gameObject(), "Hole", {}, {});
  auto* hole = holeRect->gameObject()->AddComponent<engine::HoleMask>();
  hole->fitTarget = target;
  hole->padding = {10, 10};
  // The hole takes its rectangle from the target during a frame. The target spans 100 to 300 by
  // 100 to 200, and 10 of padding on each side gives 90, 90 with a size of 220 x 120.
  host.Step();
  EXPECT_EQ(engine::Rect(90, 90, 220, 120), holeRect->screenRect());

  EXPECT_TRUE(driver.Tap("Screen/Target"));
  EXPECT_EQ(1, targetTaps);
  // The centre of the other button, (500, 150), lies right of the hole's edge at x = 310, so the
  // block takes this tap and its own counter goes up.
  EXPECT_FALSE(driver.Tap("Screen/Other"));
  EXPECT_EQ(0, otherTaps);
  EXPECT_EQ(1, blockTaps);
  // Within the padding the hole still lets the touch through (to nothing there).
  Click({95, 150});
  EXPECT_EQ(1, blockTaps);

  // The target moves: the hole follows it on the next frame.
  target->SetAnchoredPosition({400, 300});
  host.Step();
  EXPECT_TRUE(driver.Tap("Screen/Target"));
  EXPECT_EQ(2, targetTaps);
  // Without the hole the block takes every touch.
  holeRect->gameObject()->SetActive(false);
  // The target has not moved since the last successful tap, so the missing hole alone explains the
  // miss.
  EXPECT_FALSE(driver.Tap("Screen/Target"));
  EXPECT_EQ(2, targetTaps);
  EXPECT_EQ(2, blockTaps);
}

class DebugPanel final : public engine::GuiBehaviour {
 public:
  int pressedFrames = 0;
  int passes = 0;
  // The button's return value is the click itself, so counting the passes where it is true counts
  // the frames that saw a click. The button covers x 20 to 100 and y 40 to 60, measured down from
  // the top.
  void OnGUI() override {
    ++passes;
    if (engine::Gui::Button({20, 40, 80, 20}, "Spawn")) ++pressedFrames;
    engine::Gui::Label({20, 70, 200, 20}, "HP 100");
  }
};

TEST_F(UiEffectsTest, AnImmediateButtonIsTrueOnlyInTheFrameOfAClickInsideIt) {
  auto* panel = GameObject::Create("Debug")->AddComponent<DebugPanel>();
  host.Step();
  // Pointer positions count y upwards and the panel counts it downwards, so each y is turned over
  // with the screen height.
  const float h = engine::Screen::height();
  // A click at (60, 50) from the top-left corner.
  Click({60, h - 50});
  host.Step();
  EXPECT_EQ(1, panel->pressedFrames);
  // A second frame without new input must not report the same click again.
  host.Step();
  EXPECT_EQ(1, panel->pressedFrames);
  struct Case {
    const char* what;
    Vector2 down, up;
  } misses[] = {{"outside", {10, 50}, {10, 50}},
                {"below it", {60, 61}, {60, 61}},
                {"released outside", {60, 50}, {200, 50}},
                {"pressed outside", {200, 50}, {60, 50}}};
  // Both ends of a click have to fall inside the button. (60, 61) is one pixel past its lower edge
  // at 60, and the last two cases each put one end at x = 200, beyond the right edge at 100. The
  // count therefore stays at the 1 from the first click.
  for (const Case& c : misses) {
    engine::PointerState s;
    s.pointerId = 9;
    s.position = {c.down.x, h - c.down.y};
    s.pressed = true;
    engine::EventSystem::current()->ProcessPointer(s);
    s.position = {c.up.x, h - c.up.y};
    s.pressed = false;
    engine::EventSystem::current()->ProcessPointer(s);
    host.Step();
    EXPECT_EQ(1, panel->pressedFrames) << c.what;
  }
  const auto drawn = engine::Gui::LastFrame();
  // An assertion that stops the test, since the next lines index both items.
  ASSERT_EQ(2u, drawn.size());
  EXPECT_EQ("Spawn", drawn[0].text);
  EXPECT_EQ(engine::Gui::Item::Kind::Label, drawn[1].kind);
  // Outside the pass there is no button; a disabled panel draws nothing.
  EXPECT_FALSE(engine::Gui::Button({0, 0, 1000, 1000}, "x"));
  // The pass count is kept before the panel is disabled, so that an equal count afterwards proves
  // OnGUI was not called.
  const int passes = panel->passes;
  panel->SetEnabled(false);
  Click({60, h - 50});
  host.Step();
  EXPECT_EQ(passes, panel->passes);
  EXPECT_TRUE(engine::Gui::LastFrame().empty());
}

TEST_F(UiEffectsTest, AShineSweepsLoopsAndStops) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* shine = MakeRect(canvas, "Icon", {}, {100, 100})->gameObject()->AddComponent<engine::UIShine>();
  shine->duration = 1;
  // One round lasts 1.5 s: a sweep of 1 s and a rest of 0.5 s. At 1.75 s the shine is 0.25 s into
  // its second round.
  shine->loopDelay = 0.5f;
  host.Step();
  EXPECT_FALSE(shine->isPlaying());
  shine->Play();
  host.Step(0.25);
  EXPECT_NEAR(0.25f, shine->location(), 1e-4f);
  host.StepFrames(4, 0.25);  // 1.25 s: in the rest after the sweep
  EXPECT_EQ(1, shine->location());
  host.StepFrames(2, 0.25);  // 1.75 s: the next sweep, a quarter in
  EXPECT_NEAR(0.25f, shine->location(), 1e-4f);
  // Paused game: a game-time shine stands; one on real time goes on.
  host.engine().SetTimeScale(0);
  host.Step(0.25);
  EXPECT_NEAR(0.25f, shine->location(), 1e-4f);
  shine->ignoreTimeScale = true;
  host.Step(0.25);
  EXPECT_NEAR(0.5f, shine->location(), 1e-4f);
  host.engine().SetTimeScale(1);
  shine->Stop();
  host.Step();
  EXPECT_FALSE(shine->isPlaying());
  EXPECT_EQ(0, shine->location());
  // Without looping the sweep ends by itself after its 1 s, so 1.5 s is enough for it to stop
  // playing.
  shine->loop = false;
  shine->Play();
  host.RunFor(1.5);
  EXPECT_FALSE(shine->isPlaying());
}

TEST_F(UiEffectsTest, AParticleCanvasTakesItsActiveSystemsAgainFromEmpty) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* effect = MakeRect(canvas, "Effect", {}, {100, 100})->gameObject();
  auto* particles = effect->AddComponent<engine::UIParticleCanvas>();
  auto* first = GameObject::Create("Sparks", effect)->AddComponent<engine::ParticleSystem>();
  first->loop = true;
  GameObject* spare = GameObject::Create("Smoke", effect);
  spare->AddComponent<engine::ParticleSystem>();
  spare->SetActive(false);
  first->Play();
  // Some particles must be alive first, or the zero count after Initialize would prove nothing.
  host.RunFor(0.5);
  ASSERT_GT(first->particleCount(), 0);
  particles->Initialize();
  ASSERT_EQ(1u, particles->particles().size());
  EXPECT_EQ(first, particles->particles()[0].Get());
  EXPECT_EQ(0, first->particleCount());
  spare->SetActive(true);
  // The list is built anew: the first system and the one just switched on make 2, where appending
  // to the old list would give 3.
  particles->Initialize();
  EXPECT_EQ(2u, particles->particles().size());
}

TEST_F(UiEffectsTest, TheStickFeedsTheJoystickWhileTouchControlsAreOn) {
  GameObject* hud = MakeCanvas("Hud");
  engine::RectTransform* pad = MakeRect(hud, "Pad", {0, 0}, {300, 300});
  pad->gameObject()->AddComponent<engine::Image>();
  engine::RectTransform* knob = MakeRect(pad->gameObject(), "Knob", {150, 150}, {0, 0});
  auto* stick = pad->gameObject()->AddComponent<engine::OnScreenStick>();
  stick->joystickName = "Move";
  stick->radius = 100;
  stick->knob = knob;
  engine::InputActions& input = engine::InputActions::Current();
  input.BindAxis("Move", engine::Key::UpArrow, engine::Key::DownArrow, engine::Key::LeftArrow,
                 engine::Key::RightArrow, "Move");

  engine::PointerState finger;
  finger.pointerId = 1;
  finger.position = {150, 150};
  finger.pressed = true;
  auto* system = engine::EventSystem::current();
  system->ProcessPointer(finger);
  // The press was on the pad's centre, and 50 px to the right over a radius of 100 gives 0.5 on
  // the axis. The knob's anchored position becomes the offset itself, 50, and no longer the 150 it
  // was created with.
  finger.position = {200, 150};
  system->ProcessPointer(finger);
  host.Step();
  EXPECT_NEAR(0.5f, input.GetAxis("Move").x, 1e-5f);
  EXPECT_NEAR(50, knob->anchoredPosition().x, 1e-4f);
  // Switched off, the stick lets go and takes no new touch...
  input.SetTouchControlsEnabled(false);
  // This has to be off too, because a touch would otherwise switch the controls back on, as the
  // last part of the test shows. The finger is still down here, so the stick has to drop a drag in
  // progress.
  input.SetEnableControlsOnTouch(false);
  host.Step();
  EXPECT_EQ(Vector2(0, 0), input.GetAxis("Move"));
  EXPECT_EQ(Vector2(0, 0), knob->anchoredPosition());
  // The old press is lifted and a new one made, so the stick is tried with a fresh touch as well.
  // Its move of 100 px up would read as 1 if it were taken.
  finger.pressed = false;
  system->ProcessPointer(finger);
  finger.pressed = true;
  finger.position = {150, 150};
  system->ProcessPointer(finger);
  finger.position = {150, 250};
  system->ProcessPointer(finger);
  host.Step();
  EXPECT_EQ(Vector2(0, 0), input.GetAxis("Move"));
  finger.pressed = false;
  system->ProcessPointer(finger);
  // ...until a touch with enable-on-touch set switches the controls on again.
  input.SetEnableControlsOnTouch(true);
  finger.pressed = true;
  finger.position = {150, 150};
  system->ProcessPointer(finger);
  // The press itself switches the controls on, before any frame has run, and the same touch then
  // drives the stick: 100 px down over the radius of 100 gives -1.
  EXPECT_TRUE(input.touchControlsEnabled());
  finger.position = {150, 50};
  system->ProcessPointer(finger);
  host.Step();
  EXPECT_NEAR(-1, input.GetAxis("Move").y, 1e-5f);
  finger.pressed = false;
  system->ProcessPointer(finger);
  host.Step();
  EXPECT_EQ(Vector2(0, 0), input.GetAxis("Move"));
}

}  // namespace

/*
 * These tests press a button with a simulated finger and check at which moments its action or
 * events fire. The fixture builds the event system, canvas and button, and the host advances time
 * in small frames, so each test presses, runs the clock, lifts and then counts. The expected
 * rhythm is one run on the press, a repeat after half a second and another 0.3 s later. Further
 * time is run after the release or the disabling, so a timer left alive would show as an extra
 * run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/Engine.h"
#include "engine/TestHost.h"
#include "ui/framework/Button_Pressed.h"

namespace halvane {
namespace {

using frameworktest::Finger;
using frameworktest::MakeCanvas;
using frameworktest::MakeRect;

// A 200 x 200 hold button at the screen's corner, pressed through the event system; the frames
// are a hundredth of a second, so a run lands within one frame of its due time.
class HoldButtonTest : public ::testing::Test {
 protected:
  static constexpr double Frame = 0.01;
  template <class T>
  T* MakeButton() {
    // Each call makes a new event system and a new canvas, so a test that calls this in a loop
    // destroys both at the end of each pass.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::RectTransform* rect = MakeRect(MakeCanvas("Canvas"), "Button_LevelUp", {0, 0}, {200, 200});
    rect->gameObject()->AddComponent<engine::Image>();
    return rect->gameObject()->AddComponent<T>();
  }
  double Now() { return host.engine().realtimeSinceStartup(); }
  // Holds for `seconds` of real time, then lifts.
  void Hold(double seconds) {
    finger.Down({100, 100});
    host.RunFor(seconds, Frame);
    finger.Up();
  }

  engine::TestHost host;
  Finger finger;
};

TEST_F(HoldButtonTest, HeldOneSecondItRunsOnThePressAndAtHalfAndEightTenths) {
  for (const double timeScale : {1.0, 0.0}) {
    SCOPED_TRACE(timeScale);  // paused, holding works the same
    host.engine().SetTimeScale(timeScale);
    auto* button = MakeButton<Button_Pressed>();
    std::vector<double> runs;
    const double start = Now();
    button->SetDoWhilePressed([&] { runs.push_back(Now() - start); });
    Hold(1.0);
    ASSERT_EQ(3u, runs.size());
    EXPECT_NEAR(0.0, runs[0], 1e-9);
    // A timer is noticed on a frame, so a repeat may come up to one frame after its due time; the
    // tiny extra absorbs rounding in the summed frames.
    EXPECT_NEAR(0.5, runs[1], Frame + 1e-6);
    EXPECT_NEAR(0.8, runs[2], Frame + 1e-6);
    EXPECT_FALSE(button->buttonPressed);
    // A third repeat would be due at about 1.1 s, just after the lift, so these two seconds would
    // reveal it.
    host.RunFor(2, Frame);
    EXPECT_EQ(3u, runs.size());
    // The action captures locals of this pass by reference, so the button goes before they do.
    engine::DestroyImmediate(button->gameObject()->parent());
    engine::DestroyImmediate(engine::GameObject::Find("EventSystem"));
  }
  host.engine().SetTimeScale(1);
}

TEST_F(HoldButtonTest, ATapBeforeTheFirstRepeatAndAQuickSecondPressNeverRepeatTwice) {
  auto* button = MakeButton<Button_Pressed>();
  int runs = 0;
  button->SetDoWhilePressed([&] { ++runs; });
  Hold(0.1);
  EXPECT_EQ(1, runs);
  // Pressed again before the first press's delay was due: only the second press's timers run.
  finger.Down({100, 100});
  // The first press's delay would end 0.4 s into this hold and the second's at 0.5 s. A surviving
  // first timer would therefore make the count 4 instead of 3.
  host.RunFor(0.55, Frame);
  finger.Up();
  EXPECT_EQ(3, runs);  // its own press, and one repeat at 0.5 s
  host.RunFor(2, Frame);
  EXPECT_EQ(3, runs);
}

TEST_F(HoldButtonTest, DisablingAHeldButtonStopsItAndAPressWithoutActionDoesNothing) {
  auto* button = MakeButton<Button_Pressed>();
  finger.Down({100, 100});
  EXPECT_TRUE(button->buttonPressed);
  // With no action set, a full second covers both repeat times, so the empty action is reached by
  // the timers as well as by the press.
  host.RunFor(1, Frame);
  finger.Up();
  EXPECT_TRUE(button->Updator.IsDisposed());
  int runs = 0;
  button->SetDoWhilePressed([&] { ++runs; });
  finger.Down({100, 100});
  host.RunFor(0.6, Frame);
  EXPECT_EQ(2, runs);
  // The finger is still down here, so the stop comes from the disabling and not from a release.
  button->SetEnabled(false);
  EXPECT_FALSE(button->buttonPressed);
  host.RunFor(2, Frame);
  EXPECT_EQ(2, runs);
  finger.Up();
}

TEST_F(HoldButtonTest, TheTriggersSwitchesDecideWhatAPressAHoldAndAReleaseFire) {
  struct Case {
    const char* name;
    bool firstClicked, onPressed;
    double held;
    std::vector<std::string> fired;
  };
  // The release event follows the repeat switch: with onPressed false no "up" is expected, even
  // after a click. A full second gives two repeats, at 0.5 and 0.8 s, to which firstClicked adds
  // the click of the press itself.
  const std::vector<Case> cases = {
      {"defaults, held 1 s", true, true, 1.0, {"click", "click", "click", "up"}},
      {"no first click, a short tap", false, true, 0.1, {"up"}},
      {"no first click, held 1 s", false, true, 1.0, {"click", "click", "up"}},
      {"no repeats, held 1 s", true, false, 1.0, {"click"}},
      {"neither, held 1 s", false, false, 1.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* trigger = MakeButton<Button_PressEventTrigger>();
    trigger->FirstClicked = c.firstClicked;
    trigger->OnPressed = c.onPressed;
    std::vector<std::string> fired;
    trigger->onClickEvent.Subscribe([&] { fired.push_back("click"); });
    trigger->onUpEvent.Subscribe([&] { fired.push_back("up"); });
    Hold(c.held);
    // Leaves time for a stray repeat before the list is compared.
    host.RunFor(1, Frame);
    EXPECT_EQ(c.fired, fired);
    EXPECT_TRUE(trigger->timer.IsDisposed());
    EXPECT_TRUE(trigger->Updator.IsDisposed());
    engine::DestroyImmediate(trigger->gameObject()->parent());
    engine::DestroyImmediate(engine::GameObject::Find("EventSystem"));
  }
}

TEST_F(HoldButtonTest, ATriggerDisabledWhileHeldRepeatsNoMore) {
  auto* trigger = MakeButton<Button_PressEventTrigger>();
  int clicks = 0;
  trigger->onClickEvent.Subscribe([&] { ++clicks; });
  finger.Down({100, 100});
  host.RunFor(0.6, Frame);
  EXPECT_EQ(2, clicks);
  // Deactivates the whole object rather than the component, with one click from the press and one
  // from the repeat at 0.5 s already counted.
  trigger->gameObject()->SetActive(false);
  host.RunFor(2, Frame);
  EXPECT_EQ(2, clicks);
  finger.Up();
}

}  // namespace
}  // namespace halvane

/*
 * Checks three touch helpers by feeding simulated fingers into a test host: the drag threshold
 * taken from the screen density, a HUD element that holds back the on-screen stick while pressed,
 * and a list scrolling inside a sideways page view. Fingers go through the event system to
 * whatever lies under them, and the tests then read the state of the widgets. The stick is the
 * exception, since its touches are handed to it directly. Screen density is process-wide state, so
 * the fixture that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "platform/DeviceInfo.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/IgnoreTouchControlsForUI.h"
#include "ui/framework/NestedScrollView.h"

namespace halvane {
namespace {

using frameworktest::Finger;
using frameworktest::MakeCanvas;
using frameworktest::MakeRect;

// The density lives in a singleton that outlasts the test, so the destructor resets it; otherwise
// the next test would compute its thresholds from this one's screen.
class DeviceDpi : public ::testing::Test {
 protected:
  ~DeviceDpi() override { platform::DeviceInfo::Instance().Reset(); }
  void SetDpi(int32_t dpi) { platform::DeviceInfo::Instance().SetScreenDpi(dpi); }
  engine::TestHost host;
};

using DragThresholdControllerTest = DeviceDpi;

TEST_F(DragThresholdControllerTest, CentimetresBecomeWholePixelsAtTheDevicesDensity) {
  struct Case {
    float centimetres, dpi;
    int32_t pixels;
  };
  // Pixels are centimetres times dpi over 2.54 with the fraction dropped, not rounded: 0.5 cm at
  // 320 dpi is 62.99 and gives 62, 0.3 cm at 480 is 56.69 and gives 56. A zero or negative density
  // gives 0.
  for (const Case c : {Case{0.5f, 320, 62}, Case{0.5f, 0, 0}, Case{0.5f, -160, 0}, Case{1.0f, 254, 100},
                       Case{0.3f, 480, 56}, Case{0, 320, 0}}) {
    SCOPED_TRACE(std::to_string(c.centimetres) + " cm at " + std::to_string(c.dpi));
    EXPECT_EQ(c.pixels, DragThresholdController::ThresholdPixels(c.centimetres, c.dpi));
  }
}

TEST_F(DragThresholdControllerTest, TheUiThresholdAppliesAtOnceAndEachModeSetsItsOwn) {
  // Must come before the controller is added, because adding it already applies the UI threshold,
  // as the first check shows without any call in between.
  SetDpi(320);
  engine::GameObject* object = engine::GameObject::Create(DragThresholdController::ObjectName);
  auto* system = object->AddComponent<engine::EventSystem>();
  auto* controller = object->AddComponent<DragThresholdController>();
  EXPECT_EQ(62, system->pixelDragThreshold);
  // 0.2 cm at 320 dpi is 25.2 pixels, so 25 is expected, well apart from the UI's 62.
  controller->dragThresholdCM_ForInGame = 0.2f;
  controller->SetDragThreshold_ForInGame();
  EXPECT_EQ(25, system->pixelDragThreshold);
  controller->SetDragThreshold_ForUI();
  EXPECT_EQ(62, system->pixelDragThreshold);
  // A device that reports no density gets no threshold.
  SetDpi(0);
  // The density is read at each call, so the new value counts only once a mode is set again.
  controller->SetDragThreshold_ForUI();
  EXPECT_EQ(0, system->pixelDragThreshold);
}

TEST_F(DragThresholdControllerTest, InstanceIsFoundByNameAndLookedUpAgainAfterItGoes) {
  EXPECT_EQ(nullptr, DragThresholdController::Instance());
  // Has the right name but no controller on it: finding the object isn't enough, and the lookup
  // must still give null.
  engine::GameObject* bare = engine::GameObject::Create(DragThresholdController::ObjectName);
  {
    engine::LogCapture log;
    EXPECT_EQ(nullptr, DragThresholdController::Instance());
  }
  // Removed at once, so that the next object of the same name is the only one the lookup can find.
  engine::DestroyImmediate(bare);
  engine::GameObject* first = engine::GameObject::Create(DragThresholdController::ObjectName);
  first->AddComponent<engine::EventSystem>();
  auto* controller = first->AddComponent<DragThresholdController>();
  EXPECT_EQ(controller, DragThresholdController::Instance());
  engine::Destroy(first);
  // Destroy takes effect with the frame. After it, a remembered pointer to the first controller
  // would dangle, so Instance has to notice the loss and later find the replacement.
  host.Step();
  EXPECT_EQ(nullptr, DragThresholdController::Instance());
  engine::GameObject* second = engine::GameObject::Create(DragThresholdController::ObjectName);
  second->AddComponent<engine::EventSystem>();
  auto* replacement = second->AddComponent<DragThresholdController>();
  EXPECT_EQ(replacement, DragThresholdController::Instance());
}

TEST_F(DragThresholdControllerTest, SwitchingEventsOffKeepsEveryTapFromTheUi) {
  engine::GameObject* object = engine::GameObject::Create(DragThresholdController::ObjectName);
  auto* system = object->AddComponent<engine::EventSystem>();
  auto* controller = object->AddComponent<DragThresholdController>();
  // The button covers 200 by 200 from the origin and the taps land at (100, 100), so a missing
  // click can only come from the disabled system. The second tap, with events back on, proves the
  // setup does click.
  engine::RectTransform* rect = MakeRect(MakeCanvas("Canvas"), "Button", {0, 0}, {200, 200});
  rect->gameObject()->AddComponent<engine::Image>();
  auto* button = rect->gameObject()->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  // A disabled system is no longer the running one: the finger goes to it all the same.
  const auto tap = [system] {
    Finger finger(3, system);
    finger.Down({100, 100});
    finger.Up();
  };
  controller->SetEventDisabled();
  EXPECT_FALSE(system->enabled());
  tap();
  EXPECT_EQ(0, clicks);
  controller->SetEventEnabled();
  EXPECT_TRUE(system->enabled());
  tap();
  EXPECT_EQ(1, clicks);
  // A controller without an event system does nothing.
  auto* lonely = engine::GameObject::Create("Elsewhere")->AddComponent<DragThresholdController>();
  // Its object has no event system, and it must not reach for the one on the other object.
  lonely->SetEventDisabled();
  EXPECT_TRUE(system->enabled());
}

// A HUD button over the play field, and the stick beside it.
class IgnoreTouchControlsTest : public ::testing::Test {
 protected:
  // The button has both an image, for the finger to hit, and the component under test. The stick
  // is registered with the current input actions and has no place on the canvas, so tests call it
  // directly.
  void SetUp() override {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::RectTransform* rect = MakeRect(MakeCanvas("HUD"), "Button_Skill", {0, 0}, {200, 200});
    rect->gameObject()->AddComponent<engine::Image>();
    rect->gameObject()->AddComponent<IgnoreTouchControlsForUI>();
    stick = &engine::InputActions::Current().AddJoystick("Move");
  }
  engine::InputActions& input() { return engine::InputActions::Current(); }
  engine::TestHost host;
  engine::OnScreenJoystick* stick = nullptr;
};

TEST_F(IgnoreTouchControlsTest, ThePressedElementKeepsTheStickStillUntilReleasedEvenOutsideIt) {
  Finger finger;
  finger.Down({100, 100});
  EXPECT_FALSE(input().touchControlsEnabled());
  // Both flags have to fall. With only the first one off, the stick's own touch would switch the
  // controls back on, as the end of the next test shows.
  EXPECT_FALSE(input().enableControlsOnTouch());
  // The same touch reaching the stick moves nothing.
  stick->TouchDown({100, 100});
  stick->TouchMove({180, 100});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(base::Vector2(), stick->value());
  // Dragged off the button and lifted out there: the controls are back.
  finger.MoveTo({600, 600});
  // The release happens far outside the 200 by 200 button, so it must still be delivered to the
  // element that took the press; otherwise the controls would stay off for good.
  finger.UpAt({600, 600});
  EXPECT_TRUE(input().touchControlsEnabled());
  EXPECT_TRUE(input().enableControlsOnTouch());
  stick->TouchDown({500, 500});
  EXPECT_TRUE(stick->held());
}

TEST_F(IgnoreTouchControlsTest, SwitchingTheControlsOffDropsAHeldStick) {
  stick->TouchDown({500, 500});
  stick->TouchMove({600, 500});
  ASSERT_TRUE(stick->held());
  Finger other(9);
  // Pressing the button while the stick is held has to let go of the stick and zero its value, or
  // the last direction would go on acting under a disabled control.
  other.Down({100, 100});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(base::Vector2(), stick->value());
  other.Up();
  // Off but allowed to come back on a touch: the next touch of the stick switches them on.
  input().SetTouchControlsEnabled(false);
  input().SetEnableControlsOnTouch(true);
  stick->TouchDown({500, 500});
  EXPECT_TRUE(stick->held());
  EXPECT_TRUE(input().touchControlsEnabled());
}

// A horizontal page view holding a vertical list; both 400 x 400 at the origin.
class NestedScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A threshold of 10 pixels lets the first moves in these tests, 15 pixels or more, start a
    // drag straight away.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>()->pixelDragThreshold = 10;
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::RectTransform* pagesView = MakeRect(canvas, "Pages", {0, 0}, {400, 400});
    pagesView->gameObject()->AddComponent<engine::Image>();
    // Three views wide: with clamped movement its x runs from 0 down to 400 - 1200 = -800.
    pages = MakeRect(pagesView->gameObject(), "Content", {0, 0}, {1200, 400});
    outer = pagesView->gameObject()->AddComponent<engine::ScrollRect>();
    outer->content = pages;
    outer->vertical = false;
    // Clamping and no inertia, here and on the list, keep positions tied to the finger and the
    // edges, so the tests can compare exact values.
    outer->movementType = engine::ScrollRect::MovementType::Clamped;
    outer->inertia = false;
    engine::RectTransform* listView = MakeRect(pages->gameObject(), "List", {0, 0}, {400, 400});
    listView->gameObject()->AddComponent<engine::Image>();
    list = MakeRect(listView->gameObject(), "Content", {0, 0}, {400, 1600});
    // Anchored across the top edge with the pivot at the top centre, so y is 0 at the start of the
    // list and grows as it scrolls up. The size has to be set after the anchors, because it is
    // then relative to them: 0 means as wide as the view.
    list->SetAnchorMin({0, 1});
    list->SetAnchorMax({1, 1});
    list->SetPivot({0.5f, 1});
    list->SetSizeDelta({0, 1600});
    inner = listView->gameObject()->AddComponent<NestedScrollView>();
    inner->content = list;
    inner->horizontal = false;
    inner->movementType = engine::ScrollRect::MovementType::Clamped;
    inner->inertia = false;
    host.Step();
  }
  engine::TestHost host;
  engine::RectTransform* pages = nullptr;
  engine::RectTransform* list = nullptr;
  engine::ScrollRect* outer = nullptr;
  NestedScrollView* inner = nullptr;
};

TEST_F(NestedScrollViewTest, ADragThatStartsSidewaysMovesTheParentToItsEndThoughItTurns) {
  Finger finger;
  finger.Down({350, 200});
  finger.MoveTo({330, 202});  // mostly sideways: the pages take it
  EXPECT_TRUE(inner->routeToParent);
  EXPECT_TRUE(outer->isDragging());
  EXPECT_FALSE(inner->isDragging());
  // Far to the left, then straight up: the list never moves, the pages stop at their end.
  for (float x = 300; x >= -1200; x -= 100) finger.MoveTo({x, 210});
  for (float y = 250; y <= 900; y += 50) finger.MoveTo({-1200, y});
  // The finger went 1550 pixels to the left, far more than the 800 there are, so the pages rest
  // exactly at their end.
  EXPECT_FLOAT_EQ(-800, pages->anchoredPosition().x);
  // The finger also rose by almost 700 pixels. A list that chose its axis anew during the drag
  // would have scrolled.
  EXPECT_EQ(0, list->anchoredPosition().y);
  finger.Up();
  // The choice lasts for one drag only; letting go clears it, so the next drag decides for itself.
  EXPECT_FALSE(inner->routeToParent);
  EXPECT_FALSE(outer->isDragging());
}

TEST_F(NestedScrollViewTest, ADragAlongItsOwnAxisStaysWithTheListAndDiagonalCountsAsItsOwn) {
  // One first move is mostly vertical and one has equal parts, 15 and 15. Only a move that is more
  // sideways than vertical goes to the parent, so a tie stays with the list.
  for (const base::Vector2 first : {base::Vector2(2, 20), base::Vector2(15, 15)}) {
    SCOPED_TRACE(first.x);
    // The pass before left the list scrolled, so both contents go back to their start.
    list->SetAnchoredPosition({});
    pages->SetAnchoredPosition({});
    Finger finger;
    finger.Down({200, 100});
    finger.MoveTo(base::Vector2(200, 100) + first);
    EXPECT_FALSE(inner->routeToParent);
    EXPECT_TRUE(inner->isDragging());
    // Turned sideways later: still the list's.
    finger.MoveTo({100, 300});
    finger.MoveTo({-200, 300});
    EXPECT_EQ(0, pages->anchoredPosition().x);
    // The finger rises 200 pixels in all. The loose bound leaves open how much of the first move
    // counts towards the scroll.
    EXPECT_GT(list->anchoredPosition().y, 150);
    finger.Up();
    EXPECT_FALSE(inner->isDragging());
  }
}

}  // namespace
}  // namespace halvane

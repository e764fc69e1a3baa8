#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/Templates.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/UiDriver.h"

namespace {

using base::Vector2;
using engine::GameObject;
using engine::ScrollRect;
using uitest::MakeCanvas;
using uitest::MakeRect;

// A 600 x 900 view at (100, 200) over a content 3000 high pinned to its top: the content's
// anchored y is how far it is scrolled down, 0 to 2100.
class ScrollRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* canvas = MakeCanvas("Canvas");
    engine::RectTransform* view = MakeRect(canvas, "List", {100, 200}, {600, 900});
    view->gameObject()->AddComponent<engine::Image>();
    view->gameObject()->AddComponent<engine::RectMask2D>();
    content = MakeRect(view->gameObject(), "Content", {}, {0, 3000});
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    host.Step();
  }
  std::function<void(double)> Stepper() {
    return [this](double dt) { host.Step(dt); };
  }
  float Y() const { return content->anchoredPosition().y; }

  engine::TestHost host;
  engine::RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  engine::UiDriver driver;
};

TEST_F(ScrollRectTest, AFlickCoastsHalfItsSpeedInPixelsOnRealTime) {
  for (double timeScale : {1.0, 0.0}) {
    SCOPED_TRACE(timeScale);
    content->SetAnchoredPosition({});
    scroll->StopMovement();
    host.engine().SetTimeScale(timeScale);
    host.Step();
    // Finger up at 1000 px/s for a fifth of a second: the content follows up.
    ASSERT_TRUE(driver.Flick("Canvas/List", {0, 1000}, 0.2, Stepper()));
    EXPECT_NEAR(1000, scroll->velocity().y, 1);
    EXPECT_EQ(0, scroll->velocity().x);
    const float released = Y();
    host.RunFor(6);
    // The speed's integral: 1000 / -ln(0.135), less the last pixel a second it stops at.
    EXPECT_NEAR(1000 / -std::log(0.135f), Y() - released, 2);
    EXPECT_EQ(Vector2(0, 0), scroll->velocity());
  }
  host.engine().SetTimeScale(1);
}

TEST_F(ScrollRectTest, AFingerHeldStillBeforeLettingGoDoesNotCoast) {
  // A flick's speed, but the finger rests a quarter of a second before it lifts.
  engine::PointerState finger;
  finger.pointerId = 7;
  finger.position = {400, 650};
  finger.pressed = true;
  engine::EventSystem* system = engine::EventSystem::current();
  system->ProcessPointer(finger);
  for (int i = 1; i <= 12; ++i) {
    finger.position.y = 650 + 1000.0f * i / 60;
    system->ProcessPointer(finger);
    host.Step();
  }
  host.RunFor(0.25);
  const float held = Y();
  finger.pressed = false;
  system->ProcessPointer(finger);
  host.RunFor(2);
  EXPECT_EQ(held, Y());
}

TEST_F(ScrollRectTest, ElasticEndsGiveWayAndSpringBackClampedOnesNeverPass) {
  // Pulled 400 px down past the top: the content gives less than the finger moved.
  driver.Drag("Canvas/List", {0, -400}, 8);
  EXPECT_LT(Y(), -50);
  EXPECT_GT(Y(), -400);
  // Then 100 px past the end, let go: it springs back over a few tenths of a second.
  content->SetAnchoredPosition({0, 2100 + 100});
  host.Step(0.05);
  EXPECT_GT(Y(), 2100.5f);
  EXPECT_LT(Y(), 2200);
  host.RunFor(1);
  EXPECT_NEAR(2100, Y(), 0.01f);
  EXPECT_NEAR(0, scroll->verticalNormalizedPosition(), 1e-5f);
  EXPECT_EQ(Vector2(0, 0), scroll->velocity());

  scroll->movementType = ScrollRect::MovementType::Clamped;
  content->SetAnchoredPosition({});
  host.Step();
  driver.Drag("Canvas/List", {0, -400}, 8);
  EXPECT_EQ(0, Y());
  // A hard flick towards the bottom stops exactly at the end, never past it on any frame.
  float furthest = 0;
  driver.Flick("Canvas/List", {0, 20000}, 0.1, [&](double dt) {
    host.Step(dt);
    furthest = std::max(furthest, Y());
  });
  for (int i = 0; i < 120; ++i) {
    host.Step();
    furthest = std::max(furthest, Y());
  }
  EXPECT_NEAR(2100, furthest, 1e-3f);
  EXPECT_NEAR(2100, Y(), 1e-3f);
  EXPECT_EQ(Vector2(0, 0), scroll->velocity());

  // Unrestricted content stays where the finger left it.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->inertia = false;
  driver.Drag("Canvas/List", {0, 300}, 4);
  host.RunFor(1);
  EXPECT_NEAR(2100 + 300, Y(), 1e-2f);
}

TEST_F(ScrollRectTest, OnlyTheAxesSwitchedOnMoveAndInertiaOffStopsAtRelease) {
  content->SetSizeDelta({800, 3000});  // wider than the view too
  scroll->inertia = false;
  driver.Drag("Canvas/List", {-200, 300}, 4);
  EXPECT_EQ(0, content->anchoredPosition().x);
  EXPECT_NEAR(300, Y(), 1e-3f);
  host.RunFor(1);
  EXPECT_NEAR(300, Y(), 1e-3f);
  scroll->horizontal = true;
  scroll->vertical = false;
  driver.Drag("Canvas/List", {-160, 300}, 4);
  EXPECT_NEAR(-160, content->anchoredPosition().x, 1e-3f);
  EXPECT_NEAR(300, Y(), 1e-3f);
}

TEST_F(ScrollRectTest, TheWheelScrollsBySensitivityAndStopsAtTheEnds) {
  scroll->scrollSensitivity = 40;
  // A wheel turned down (negative) shows what is below: the content moves up.
  ASSERT_TRUE(driver.Scroll("Canvas/List", {0, -3}));
  EXPECT_NEAR(120, Y(), 1e-3f);
  driver.Scroll("Canvas/List", {0, 2});
  EXPECT_NEAR(40, Y(), 1e-3f);
  driver.Scroll("Canvas/List", {0, 5});
  EXPECT_EQ(0, Y());
  driver.Scroll("Canvas/List", {0, -100});
  EXPECT_EQ(2100, Y());
  // A sideways wheel scrolls a view that only scrolls vertically.
  driver.Scroll("Canvas/List", {-10, 0});
  EXPECT_NEAR(1700, Y(), 1e-3f);
}

TEST_F(ScrollRectTest, NormalizedPositionReadsAndMovesTheContentAndValueChangesAreHeardOncePerFrame) {
  std::vector<Vector2> heard;
  scroll->onValueChanged.Subscribe([&](Vector2 v) { heard.push_back(v); });
  host.StepFrames(3);
  EXPECT_TRUE(heard.empty());  // nothing moved
  EXPECT_EQ(1, scroll->verticalNormalizedPosition());

  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(1050, Y(), 1e-3f);
  content->SetAnchoredPosition({content->anchoredPosition().x, 2100});
  EXPECT_NEAR(0, scroll->verticalNormalizedPosition(), 1e-6f);
  host.Step();
  ASSERT_EQ(1u, heard.size());
  EXPECT_NEAR(0, heard[0].y, 1e-6f);

  // Content shorter than the view: at the top it reads 0 and stays pinned there.
  content->SetSizeDelta({content->sizeDelta().x, 500});
  content->SetAnchoredPosition({content->anchoredPosition().x, 0});
  EXPECT_EQ(0, scroll->verticalNormalizedPosition());
  scroll->SetVerticalNormalizedPosition(0.7f);
  EXPECT_NEAR(0, Y(), 1e-3f);
  driver.Drag("Canvas/List", {0, 200}, 4);
  host.RunFor(1);
  EXPECT_NEAR(0, Y(), 0.01f);
}

TEST_F(ScrollRectTest, ScrollBarsFollowTheContentAndMoveIt) {
  GameObject* canvas = engine::UiDriver::Find("Canvas");
  engine::RectTransform* track = MakeRect(canvas, "Bar", {700, 200}, {20, 900});
  track->gameObject()->AddComponent<engine::Image>();
  engine::RectTransform* handle = MakeRect(track->gameObject(), "Handle", {}, {});
  handle->SetAnchorMax({1, 1});
  handle->gameObject()->AddComponent<engine::Image>();
  auto* bar = track->gameObject()->AddComponent<engine::Scrollbar>();
  bar->handleRect = handle;
  bar->direction = engine::Scrollbar::Direction::BottomToTop;
  scroll->verticalScrollbar = bar;
  scroll->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHide;
  host.Step();
  EXPECT_NEAR(0.3f, bar->size(), 1e-5f);
  EXPECT_EQ(1, bar->value());
  EXPECT_NEAR(0.7f, handle->anchorMin().y, 1e-5f);
  EXPECT_NEAR(1, handle->anchorMax().y, 1e-5f);

  content->SetAnchoredPosition({content->anchoredPosition().x, 1050});
  host.Step();
  EXPECT_NEAR(0.5f, bar->value(), 1e-5f);
  // Dragging the handle to the bottom of the track scrolls to the end.
  driver.Drag("Canvas/Bar/Handle", {0, -900}, 4);
  EXPECT_EQ(0, bar->value());
  EXPECT_NEAR(2100, Y(), 1e-3f);
  // A press on the track above the handle pages up by a handle's length.
  engine::PointerState press;
  press.pointerId = 3;
  press.position = {710, 1000};
  press.pressed = true;
  engine::EventSystem::current()->ProcessPointer(press);
  press.pressed = false;
  engine::EventSystem::current()->ProcessPointer(press);
  EXPECT_NEAR(0.3f, bar->value(), 1e-5f);
  EXPECT_NEAR(2100 * 0.7f, Y(), 1e-2f);

  // Pulled past the end the handle shrinks; with nothing to scroll it hides.
  content->SetAnchoredPosition({content->anchoredPosition().x, -300});
  scroll->StopMovement();
  scroll->LateUpdate();
  EXPECT_LT(Y(), -250);  // sprung back only a frame's worth
  EXPECT_NEAR((900.0f + Y()) / 3000, bar->size(), 1e-4f);
  content->SetSizeDelta({content->sizeDelta().x, 800});
  host.RunFor(1);
  EXPECT_FALSE(track->gameObject()->activeSelf());
}

TEST(ScrollbarTest, StepsSnapTheValueAndTellOnlyRealChanges) {
  engine::TestHost host;
  GameObject* o = GameObject::Create("Bar");
  o->AddComponent<engine::RectTransform>();
  auto* bar = o->AddComponent<engine::Scrollbar>();
  std::vector<float> heard;
  bar->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
  struct Case {
    int steps;
    float set, expected;
  } cases[] = {{0, 0.33f, 0.33f}, {5, 0.3f, 0.25f}, {5, 0.4f, 0.5f}, {2, 0.4f, 0}, {0, 7, 1}, {0, -1, 0}};
  for (const Case& c : cases) {
    bar->SetNumberOfSteps(c.steps);
    bar->SetValue(c.set);
    EXPECT_FLOAT_EQ(c.expected, bar->value()) << c.steps << " " << c.set;
  }
  heard.clear();
  bar->SetValue(0);
  bar->SetValueWithoutNotify(0.5f);
  EXPECT_TRUE(heard.empty());
  bar->SetValue(std::nanf(""));
  EXPECT_EQ(std::vector<float>{0}, heard);
}

TEST_F(ScrollRectTest, ATemplateWiresTheViewItsContentAndItsBar) {
  const char* text = R"({"templates": {"Test/List": {
    "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 900]}}, {"type": "Image"},
      {"type": "ScrollRect", "fields": {"content": "Viewport/Content", "viewport": "Viewport", "horizontal": false,
        "movementType": "Clamped", "decelerationRate": 0.5, "scrollSensitivity": 20,
        "verticalScrollbar": "Bar", "verticalScrollbarVisibility": "AutoHide"}}],
    "children": [
      {"name": "Viewport", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "RectMask2D"}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform",
         "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 2000]}}]}]},
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Scrollbar", "fields": {"direction": "BottomToTop", "numberOfSteps": 3, "size": 0.5}}]}]}}})";
  ASSERT_TRUE(engine::DataTemplates::Load(text, "list.json"));
  GameObject* list = engine::Instantiate("Test/List", engine::UiDriver::Find("Canvas")->transform());
  ASSERT_TRUE(list);
  auto* view = list->GetComponent<ScrollRect>();
  ASSERT_TRUE(view);
  EXPECT_EQ(list->transform()->Find("Viewport/Content")->gameObject()->GetComponent<engine::RectTransform>(),
            view->content.Get());
  EXPECT_EQ(ScrollRect::MovementType::Clamped, view->movementType);
  EXPECT_FALSE(view->horizontal);
  EXPECT_EQ(0.5f, view->decelerationRate);
  ASSERT_TRUE(view->verticalScrollbar);
  EXPECT_EQ(3, view->verticalScrollbar->numberOfSteps());
  host.Step();
  // The bar, stepped in halves, moves the list to its middle.
  view->verticalScrollbar->SetValue(0.4f);
  EXPECT_NEAR(550, view->content->anchoredPosition().y, 1e-3f);
  engine::DataTemplates::UnloadAll();
}

}  // namespace

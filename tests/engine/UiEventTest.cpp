/*
 * Sends pointer states into an event system and checks which objects hear which events, and in
 * what order. Objects record event names in logs, so an expected list covers both the events that
 * came and those that did not. Most tests hand states to the system directly and need no frame;
 * one installs a scripted source that the system reads as frames are stepped. The tests go from
 * picking the top graphic, through turned outlines, masks and disabled parts, to clicks, drags,
 * wheel and hover, and end with the path-based driver.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/UiDriver.h"

namespace {

using base::Vector2;
using engine::GameObject;
using uitest::EventLog;
using uitest::MakeCanvas;
using uitest::MakeRect;

// A 1080 x 1920 screen, canvases in pixels, one event system.
class UiEventTest : public ::testing::Test {
 protected:
  // The pointer is kept because the helpers and tests send states to this very system, change its
  // drag threshold and switch it off.
  void SetUp() override { system = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>(); }

  // A touchable image with an event log.
  EventLog* Panel(GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
    // The image gives the pointer something to hit, and the log on the same object hears what
    // follows. Without the image the panel would have no graphic to be found by.
    engine::RectTransform* rt = MakeRect(parent, name, at, size);
    rt->gameObject()->AddComponent<engine::Image>();
    return rt->gameObject()->AddComponent<EventLog>();
  }
  void Tap(Vector2 at) {
    // The fields are pointer id, position, pressed, scroll and a flag that is true for the touches
    // in these tests and false for the mouse-like pointers. A lifted touch also leaves the object,
    // so a tap's log ends with an exit.
    system->ProcessPointer({0, at, true, {}, true});
    system->ProcessPointer({0, at, false, {}, true});
  }

  engine::TestHost host;
  engine::EventSystem* system = nullptr;
};

using Heard = std::vector<std::string>;

TEST_F(UiEventTest, TheTopGraphicTakesTheTap) {
  // The tap at (150, 150) lies inside both panels, so the sorting alone decides. With equal orders
  // the later canvas wins; with order 5 against 0 the earlier one does, and the other panel hears
  // nothing, not even an enter.
  struct Case {
    const char* name;
    int32_t firstOrder, secondOrder;
    bool firstWins;
  } cases[] = {
      {"later siblings cover earlier", 0, 0, false},
      {"a higher sorting order beats the hierarchy", 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* a = MakeCanvas("A", c.firstOrder);
    GameObject* b = MakeCanvas("B", c.secondOrder);
    EventLog* under = Panel(a, "Under", {0, 0}, {1080, 1920});
    EventLog* over = Panel(b, "Over", {100, 100}, {200, 200});
    Tap({150, 150});
    const Heard tapped{"enter", "down", "up", "click", "exit"};
    EXPECT_EQ(c.firstWins ? tapped : Heard(), under->heard);
    EXPECT_EQ(c.firstWins ? Heard() : tapped, over->heard);
    // Destroyed at once, since no frame runs before the next case and leftover panels would take
    // its tap.
    host.engine().DestroyImmediate(a);
    host.engine().DestroyImmediate(b);
  }
  // Within one canvas: the later sibling, and a child over its parent; a nested canvas that
  // overrides its order rises above its later siblings.
  GameObject* canvas = MakeCanvas("Canvas");
  EventLog* first = Panel(canvas, "First", {0, 0}, {500, 500});
  EventLog* second = Panel(canvas, "Second", {0, 0}, {500, 500});
  Tap({10, 10});
  EXPECT_TRUE(first->heard.empty());
  EXPECT_FALSE(second->heard.empty());
  // The canvas is added to the earlier sibling itself, so the place in the hierarchy stays the
  // same and only the overridden order lifts it. Its log is still empty from the first tap; the
  // other log must be cleared.
  auto* raised = first->gameObject()->AddComponent<engine::Canvas>();
  raised->overrideSorting = true;
  raised->sortingOrder = 1;
  second->heard.clear();
  Tap({10, 10});
  EXPECT_FALSE(first->heard.empty());
  EXPECT_TRUE(second->heard.empty());
}

// A bar turned an eighth of a turn takes taps along its slant and not across the corners of its
// upright bounds; what it misses reaches the panel under it.
TEST_F(UiEventTest, ATurnedBarIsTouchedInsideItsOutlineOnly) {
  GameObject* canvas = MakeCanvas("Canvas");
  EventLog* under = Panel(canvas, "Under", {0, 0}, {1080, 1920});
  EventLog* bar = Panel(canvas, "Bar", {340, 940}, {400, 40});  // centred on (540, 960)
  // The anchored position places the pivot, so once the pivot is the middle the position has to be
  // set again as the bar's centre. The turn then goes about that centre.
  bar->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
  bar->GetComponent<engine::RectTransform>()->SetAnchoredPosition({540, 960});
  bar->transform()->SetLocalEulerAngles({0, 0, 45});
  // The bar reaches 200 along its slant and 20 to each side. A tap 120 right and 120 up is about
  // 170 along it and hits; 150 and 150 is about 212 along and misses. A tap 150 to the right alone
  // lies about 106 off the axis. Both misses are still inside the upright bounds, which reach
  // about 156 each way.
  struct Case {
    const char* name;
    Vector2 at;
    bool onBar;
  } cases[] = {
      {"the centre", {540, 960}, true},
      {"up the slant", {540 + 120, 960 + 120}, true},
      {"down the slant", {540 - 130, 960 - 130}, true},
      {"inside the upright bar it was, off the turned one", {540 + 150, 960}, false},
      {"just past the slant's end", {540 + 150, 960 + 150}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    under->heard.clear();
    bar->heard.clear();
    Tap(c.at);
    EXPECT_EQ(c.onBar, !bar->heard.empty());
    EXPECT_EQ(!c.onBar, !under->heard.empty());
  }
}

TEST_F(UiEventTest, TouchesPassWhatDoesNotTakeThemAndMasksClip) {
  GameObject* canvas = MakeCanvas("Canvas");
  EventLog* back = Panel(canvas, "Back", {0, 0}, {1080, 1920});
  EventLog* front = Panel(canvas, "Front", {0, 0}, {400, 400});
  struct Case {
    const char* name;
    std::function<void(bool)> block;  // true: front takes touches as usual
    Vector2 at;
  } cases[] = {
      {"raycast target off",
       [&](bool on) { front->GetComponent<engine::Image>()->raycastTarget = on; },
       {100, 100}},
      {"group not blocking",
       [&](bool on) { front->gameObject()->GetOrAddComponent<engine::CanvasGroup>()->blocksRaycasts = on; },
       {100, 100}},
      {"masked away",
       [&](bool on) {
         // Front sits in a 50 x 50 masked frame; the tap lands outside the frame.
         GameObject* frame = canvas->transform()->Find("Frame")
                                 ? canvas->transform()->Find("Frame")->gameObject()
                                 : MakeRect(canvas, "Frame", {0, 0}, {50, 50})->gameObject();
         // The mask is the inverse of the flag: enabled, it clips the front panel to the frame, so
         // the tap at (100, 100) finds nothing of it. Disabled, the panel sticks out of the 50 x
         // 50 frame and is hit as usual. The frame is made on the first call and found again on
         // later ones.
         frame->GetOrAddComponent<engine::RectMask2D>()->SetEnabled(!on);
         front->transform()->SetParent(frame->transform(), false);
       },
       {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tap is first shown to reach the front panel with the setting as usual, so that the miss
    // afterwards can only come from the setting. The closing call puts things back for the next
    // case.
    c.block(true);
    front->heard.clear();
    back->heard.clear();
    Tap(c.at);
    EXPECT_FALSE(front->heard.empty());
    EXPECT_TRUE(back->heard.empty());
    c.block(false);
    front->heard.clear();
    Tap(c.at);
    EXPECT_TRUE(front->heard.empty());
    EXPECT_FALSE(back->heard.empty());
    c.block(true);
  }
}

TEST_F(UiEventTest, ADisabledSystemOrButtonGetsNothing) {
  GameObject* canvas = MakeCanvas("Canvas");
  engine::RectTransform* rt = MakeRect(canvas, "Button", {0, 0}, {200, 100});
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  engine::UiDriver driver;
  EXPECT_TRUE(driver.Tap("Canvas/Button"));
  EXPECT_EQ(1, clicks);
  // With the system off nothing is delivered, so the driver reports a miss although the button is
  // there and enabled.
  system->SetEnabled(false);
  EXPECT_FALSE(driver.Tap("Canvas/Button"));
  system->SetEnabled(true);
  button->interactable = false;
  EXPECT_TRUE(driver.Tap("Canvas/Button"));  // it is there, it just does not click
  // The tint is brought up to date by the frame, not by the assignment, so a frame must run before
  // the colour is read.
  host.Step();
  EXPECT_EQ(button->colors.disabledColor, image->tint);
  button->interactable = true;
  // The button is interactable again by now, so the group on the canvas above it is what holds the
  // click back. The count of 1 covers both refused taps.
  canvas->AddComponent<engine::CanvasGroup>()->interactable = false;
  driver.Tap("Canvas/Button");
  EXPECT_EQ(1, clicks);
  canvas->GetComponent<engine::CanvasGroup>()->interactable = true;
  driver.Tap("Canvas/Button");
  EXPECT_EQ(2, clicks);
}

TEST_F(UiEventTest, PastTheThresholdAPressDragsAndNoLongerClicks) {
  GameObject* canvas = MakeCanvas("Canvas");
  engine::RectTransform* list = MakeRect(canvas, "List", {0, 0}, {1080, 1920});
  auto* drags = list->gameObject()->AddComponent<uitest::DragLog>();
  EventLog* cell = Panel(list->gameObject(), "Cell", {0, 0}, {500, 500});
  system->pixelDragThreshold = 10;
  // A move of 8 stays under the threshold of 10 and remains a click; 12 passes it, and the click
  // is replaced by a drag. The cell has no drag handling, so the drag goes to the list that holds
  // it, which is told of a possible drag on the press already. The cell still hears its release
  // either way.
  struct Case {
    float moved;
    Heard cellHeard, listHeard;
  } cases[] = {
      {8, {"enter", "down", "up", "click", "exit"}, {"init"}},
      {12, {"enter", "down", "up", "exit"}, {"init", "begin", "drag", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    cell->heard.clear();
    drags->heard.clear();
    system->ProcessPointer({0, {100, 100}, true, {}, true});
    // One move past the threshold yields both the begin and the first drag.
    system->ProcessPointer({0, {100 + c.moved, 100}, true, {}, true});
    system->ProcessPointer({0, {100 + c.moved, 100}, false, {}, true});
    EXPECT_EQ(c.cellHeard, cell->heard);
    EXPECT_EQ(c.listHeard, drags->heard);
  }
  // A wheel over the cell scrolls the list, the nearest that takes it.
  drags->heard.clear();
  system->ProcessPointer({1, {100, 100}, false, {0, 3}, false});
  EXPECT_EQ(Heard{"scroll"}, drags->heard);
}

TEST_F(UiEventTest, AMousePointerEntersAndLeavesAsItMoves) {
  GameObject* canvas = MakeCanvas("Canvas");
  EventLog* outer = Panel(canvas, "Outer", {0, 0}, {500, 500});
  EventLog* inner = Panel(outer->gameObject(), "Inner", {0, 0}, {100, 100});
  EventLog* other = Panel(canvas, "Other", {600, 0}, {100, 100});
  // The path runs through the outer panel, into its child, back out to the outer panel, and over
  // to the other one. The last position has nothing after it, so that panel hears an enter and no
  // exit.
  for (Vector2 at : {Vector2(300, 300), Vector2(50, 50), Vector2(300, 300), Vector2(650, 50)}) {
    system->ProcessPointer({1, at, false, {}, false});
  }
  EXPECT_EQ((Heard{"enter", "exit"}), outer->heard);  // the inner child keeps its parent entered
  EXPECT_EQ((Heard{"enter", "exit"}), inner->heard);
  EXPECT_EQ(Heard{"enter"}, other->heard);
}

TEST_F(UiEventTest, AnEventTriggerTakesOnlyItsKindsAndTheSourceDrivesTheFrame) {
  GameObject* canvas = MakeCanvas("Canvas");
  engine::RectTransform* list = MakeRect(canvas, "List", {0, 0}, {1080, 1920});
  auto* drags = list->gameObject()->AddComponent<uitest::DragLog>();
  engine::RectTransform* cell = MakeRect(list->gameObject(), "Cell", {0, 0}, {500, 500});
  cell->gameObject()->AddComponent<engine::Image>();
  auto* trigger = cell->gameObject()->AddComponent<engine::EventTrigger>();
  Heard heard;
  // Only a press is subscribed to, so the trigger does not claim the drag and the list above it
  // still receives the whole sequence. The number recorded is the x of the press.
  trigger->AddListener(engine::EventKind::PointerDown, [&](engine::PointerEventData& d) {
    heard.push_back("down at " + std::to_string(static_cast<int>(d.position.x)));
  });
  // The test keeps its own pointer to the source so it can change the state between frames; each
  // step lets the system read what is set at that moment.
  auto source = std::make_shared<engine::ScriptedUiInput>();
  system->SetSource(source);
  source->Set({3, {100, 100}, true, {}, true});
  host.Step();
  // The finger moves 50 px up while pressed, which is enough for a drag. A press and a move set
  // before the same step would leave only the moved state to be read.
  source->Set({3, {100, 150}, true, {}, true});
  host.Step();
  source->Lift(3);
  host.Step();
  EXPECT_EQ(Heard{"down at 100"}, heard);
  EXPECT_EQ((Heard{"init", "begin", "drag", "end"}), drags->heard);
}

TEST_F(UiEventTest, TheDriverTellsWhatShowsAndTapsWhatCoversANode) {
  GameObject* canvas = MakeCanvas("Canvas");
  EventLog* button = Panel(canvas, "Button", {0, 0}, {200, 200});
  EXPECT_TRUE(engine::UiDriver::IsShown("Canvas/Button"));
  // A path may start with a slash. The result can be empty, so it is asserted before it is used.
  auto rect = engine::UiDriver::ScreenRect("/Canvas/Button");
  ASSERT_TRUE(rect);
  EXPECT_EQ(Vector2(100, 100), rect->center());
  button->GetComponent<engine::Image>()->color.a = 0;
  EXPECT_FALSE(engine::UiDriver::IsShown("Canvas/Button"));
  button->GetComponent<engine::Image>()->color.a = 1;
  EventLog* cover = Panel(canvas, "Cover", {0, 0}, {1080, 1920});
  engine::UiDriver driver;
  // The tap goes to the place where the button is drawn and is answered by whatever lies on top,
  // so the cover hears it and the result is false. The button's empty log also shows that the
  // earlier queries sent no events.
  EXPECT_FALSE(driver.Tap("Canvas/Button"));
  EXPECT_TRUE(button->heard.empty());
  EXPECT_FALSE(cover->heard.empty());
  cover->gameObject()->SetActive(false);
  EXPECT_FALSE(engine::UiDriver::IsShown("Canvas/Cover"));
  // A path that leads to no object counts as not shown, and a tap on it returns false instead of
  // failing.
  EXPECT_FALSE(engine::UiDriver::IsShown("Canvas/Nothing"));
  EXPECT_FALSE(driver.Tap("Canvas/Nothing"));
  EXPECT_TRUE(driver.Tap("Canvas/Button"));
}

}  // namespace

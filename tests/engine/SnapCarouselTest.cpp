/*
 * Checks how a page carousel moves and selects by drag, flick, wheel, jump and animated scroll,
 * after its pages change, and when it is built from a JSON template. The fixture records the page
 * numbers onSettled reports and counts the onScrolling calls. The driver sends gestures by object
 * path, the host then advances time, and the tests compare the selection, the recorded pages and
 * the content's position. Gestures and animated scrolls need that time before their result can be
 * read; jumps without animation do not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/Templates.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/UiDriver.h"

namespace {

using engine::GameObject;
using engine::SnapCarousel;
using uitest::MakeCanvas;
using uitest::MakeRect;

// Five pages in a 600 x 800 carousel at (0, 200).
class SnapCarouselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* canvas = MakeCanvas("Canvas");
    engine::RectTransform* view = MakeRect(canvas, "Chapters", {0, 200}, {600, 800});
    view->gameObject()->AddComponent<engine::Image>();
    view->gameObject()->AddComponent<engine::RectMask2D>();
    content = MakeRect(view->gameObject(), "Pages", {}, {});
    for (int i = 0; i < 5; ++i) {
      MakeRect(content->gameObject(), "Page" + std::to_string(i), {}, {})
          ->gameObject()
          ->AddComponent<engine::Image>();
    }
    carousel = view->gameObject()->AddComponent<SnapCarousel>();
    carousel->content = content;
    // Both handlers capture the fixture and are subscribed before the first frame, so whatever the
    // carousel reports while starting lands in the fields too.
    carousel->onSettled.Subscribe([this](int32_t page) { settled.push_back(page); });
    carousel->onScrolling.Subscribe([this] { ++scrolling; });
    host.Step();
    // Drops whatever the first frame reported, so that a test finds only the pages its own actions
    // settled on.
    settled.clear();
  }
  // Moving to a later page shifts the content left: page n rests at -600 * n, so page 3 is at
  // -1800.
  float X() const { return content->anchoredPosition().x; }

  // Declared first, so the host exists before SetUp creates objects and is torn down after the
  // fields below it.
  engine::TestHost host;
  engine::RectTransform* content = nullptr;
  SnapCarousel* carousel = nullptr;
  std::vector<int32_t> settled;
  int scrolling = 0;
  engine::UiDriver driver;
};

TEST_F(SnapCarouselTest, ADragPastHalfAPageTurnsOneAndAShorterOneComesBack) {
  ASSERT_EQ(5, carousel->ElementCount());
  EXPECT_EQ(0, carousel->SelectedIndex());
  // Pages sit side by side, each the view's size.
  EXPECT_EQ(engine::Rect(600, 200, 600, 800), *engine::UiDriver::ScreenRect("Canvas/Chapters/Pages/Page1"));

  struct Case {
    float drag;
    int32_t page;
  } cases[] = {{-360, 1}, {-200, 1}, {200, 1}, {360, 0}, {400, 0}, {-1000, 2}};
  // The cases run on one carousel, each starting from the page the last one ended on. Half a page
  // is 300 px: -360 turns page 0 to 1, -200 and 200 both fall back to 1, 360 returns to 0, 400
  // finds no earlier page, and -1000 is 1.67 pages, which rounds to 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    settled.clear();
    scrolling = 0;
    ASSERT_TRUE(driver.Drag("Canvas/Chapters", {c.drag, 0}, 8));
    EXPECT_TRUE(settled.empty());  // not at rest before it has settled
    host.RunFor(1.5);
    EXPECT_EQ(std::vector<int32_t>{c.page}, settled);
    EXPECT_EQ(c.page, carousel->SelectedIndex());
    // Compared exactly, so settling has to land on the page and not just near it. For page 0 the
    // product is -0.0, which equals 0.
    EXPECT_EQ(-600.0f * c.page, X());
    EXPECT_GT(scrolling, 8);
  }
}

TEST_F(SnapCarouselTest, AQuickShortFlickTurnsOnePageAndTheEndsHold) {
  // 150 px in a tenth of a second: short, but a flick.
  driver.Flick("Canvas/Chapters", {-1500, 0}, 0.1, [&](double dt) { host.Step(dt); });
  // The flick covers 1500 * 0.1 = 150 px, under the 300 a drag needs, so it is speed that turned
  // the page.
  host.RunFor(1);
  EXPECT_EQ(1, carousel->SelectedIndex());
  EXPECT_EQ(std::vector<int32_t>{1}, settled);
  // The same distance slowly does not.
  driver.Flick("Canvas/Chapters", {-150, 0}, 1, [&](double dt) { host.Step(dt); });
  host.RunFor(1);
  EXPECT_EQ(1, carousel->SelectedIndex());
  // No page before the first or after the last.
  carousel->ScrollToIndex(0, false);
  driver.Flick("Canvas/Chapters", {1500, 0}, 0.1, [&](double dt) { host.Step(dt); });
  host.RunFor(1);
  EXPECT_EQ(0, carousel->SelectedIndex());
  EXPECT_EQ(0, X());
  carousel->ScrollToIndex(4, false);
  // 500 px is past half a page and would turn one elsewhere; on page 4 the content returns to -4 *
  // 600 = -2400.
  driver.Drag("Canvas/Chapters", {-500, 0}, 8);
  host.RunFor(1);
  EXPECT_EQ(4, carousel->SelectedIndex());
  EXPECT_EQ(-2400, X());
}

TEST_F(SnapCarouselTest, JumpsSelectAtOnceAndAnimatedScrollsSettleOnRealTime) {
  carousel->ScrollToIndex(3, false);
  EXPECT_EQ(3, carousel->SelectedIndex());
  EXPECT_EQ("Page3", carousel->SelectedObject()->name());
  EXPECT_EQ(-1800, X());
  // No frame has run since the call: the jump reports its page before ScrollToIndex returns.
  EXPECT_EQ(std::vector<int32_t>{3}, settled);

  settled.clear();
  // With engine time stopped, the scroll below can only advance on real time.
  host.engine().SetTimeScale(0);
  carousel->ScrollToIndex(1, true);
  EXPECT_EQ(3, carousel->SelectedIndex());  // until it is there
  host.Step();
  EXPECT_GT(X(), -1800);
  EXPECT_LT(X(), -600);
  host.RunFor(1);
  // The scroll from page 3 to page 1 crosses page 2 without reporting it.
  EXPECT_EQ(std::vector<int32_t>{1}, settled);
  EXPECT_EQ(-600, X());
  host.engine().SetTimeScale(1);

  // A wheel step turns one page.
  settled.clear();
  driver.Scroll("Canvas/Chapters", {0, -1});
  host.RunFor(1);
  EXPECT_EQ(std::vector<int32_t>{2}, settled);
  // An index out of range goes to the nearest page.
  carousel->ScrollToIndex(9, false);
  EXPECT_EQ(4, carousel->SelectedIndex());
}

TEST_F(SnapCarouselTest, ReCollectingTakesTheActivePagesInOrder) {
  carousel->ScrollToIndex(4, false);
  // An inactive page stays a child but is not collected, so from here child indices and element
  // indices differ.
  content->gameObject()->GetChild(1)->SetActive(false);
  GameObject* extra = MakeRect(content->gameObject(), "Page5", {}, {})->gameObject();
  carousel->CollectElements();
  EXPECT_EQ(5, carousel->ElementCount());
  EXPECT_EQ("Page2", carousel->Element(1)->name());
  EXPECT_EQ(extra, carousel->Element(4));
  // The selection is kept as an index, not as an object: index 4 was Page4 and, with Page1 skipped
  // and Page5 added, is now Page5.
  EXPECT_EQ(extra, carousel->SelectedObject());
  // A page taken away leaves the row; the selection stays in range.
  engine::Destroy(extra);
  // Child 4 is Page4, since the inactive Page1 still counts among the children. Pages 0, 2 and 3
  // remain, and the selected index 4 drops to 2, the last one.
  engine::Destroy(content->gameObject()->GetChild(4));
  host.Step();
  carousel->CollectElements();
  EXPECT_EQ(3, carousel->ElementCount());
  EXPECT_EQ(2, carousel->SelectedIndex());
}

TEST(SnapCarouselTemplateTest, ATemplateCarouselStartsOnItsPageAndItsHoleFitsItsTarget) {
  engine::TestHost host;
  const char* text = R"({"templates": {"Test/Lobby": {
    "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
    "children": [
      {"name": "Chapters", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 800]}},
         {"type": "Image"}, {"type": "RectMask2D"},
         {"type": "SnapCarousel", "fields": {"content": "Chapters/Pages", "startingIndex": 2, "flickVelocity": 300, "movementType": "Elastic"}}],
       "children": [{"name": "Pages", "components": [{"type": "RectTransform"}],
         "children": [{"name": "A", "components": [{"type": "RectTransform"}]}, {"name": "B", "components": [{"type": "RectTransform"}]},
                      {"name": "C", "components": [{"type": "RectTransform"}]}]}]},
      {"name": "Block", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "Image"}],
       "children": [{"name": "Hole", "components": [{"type": "RectTransform"}, {"type": "HoleMask", "fields": {"fitTarget": "Chapters", "padding": [5, 5]}}]}]}]}}})";
  ASSERT_TRUE(engine::DataTemplates::Load(text, "lobby.json"));
  GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  GameObject* lobby = engine::Instantiate("Test/Lobby");
  ASSERT_TRUE(lobby);
  host.Step();
  auto* carousel = lobby->transform()->Find("Chapters")->gameObject()->GetComponent<SnapCarousel>();
  ASSERT_TRUE(carousel);
  EXPECT_EQ(3, carousel->ElementCount());
  EXPECT_EQ(2, carousel->SelectedIndex());
  EXPECT_EQ("C", carousel->SelectedObject()->name());
  EXPECT_EQ(300, carousel->flickVelocity);
  // The hole takes its target's 600 x 800 rectangle and grows it by the padding on every side: 5 +
  // 600 + 5 = 610 wide and 5 + 800 + 5 = 810 high, starting at -5.
  EXPECT_EQ(engine::Rect(-5, -5, 610, 810), *engine::UiDriver::ScreenRect("Lobby/Block/Hole"));
  // The carousel is tapped through the hole; the block elsewhere.
  auto* system = engine::EventSystem::current();
  // Block is the later sibling and stretches over the whole canvas, so without the hole it would
  // take this point as well.
  EXPECT_EQ("Chapters", system->RaycastTop({300, 400})->name());
  EXPECT_EQ("Block", system->RaycastTop({700, 400})->name());
  // Templates are loaded through static calls and not through this test's host, so they are
  // unloaded here by hand to keep them from later tests.
  engine::DataTemplates::UnloadAll();
}

}  // namespace

/*
 * Runs a RecyclingScroller through the frames of a TestHost and checks which rows have views,
 * where those stand on screen and how many views were created. The fixture builds a list 900 high
 * with a Rows component as its delegate; a test sets the count, size or template functions, calls
 * ReloadData, then scrolls by content position, jump or simulated flick. The template registry is
 * global, so what is registered has to be taken out again before the next test. The last test
 * builds its list from JSON templates instead and taps a row by its path.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "UiTestSupport.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/UiDriver.h"

namespace {

using base::Vector2;
using engine::GameObject;
using engine::RecyclingCellView;
using engine::RecyclingScroller;
using uitest::MakeCanvas;
using uitest::MakeRect;

// Counts its refreshes, so a test can tell a view that was passed over from one refreshed twice.
class RowView final : public RecyclingCellView {
 public:
  int refreshed = 0;
  void RefreshCellView() override { ++refreshed; }
};

// The screen's side: rows by a table of sizes and templates; a component, as screens are.
class Rows final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  // With the default of 0 rows the fixture's first frame shows an empty list; a changed count is
  // followed by ReloadData in the tests.
  int32_t count = 0;
  std::function<float(int32_t)> size = [](int32_t) { return 90.0f; };
  std::function<std::string(int32_t)> templateOf = [](int32_t) { return std::string("Test/RowA"); };
  int32_t GetNumberOfCells(RecyclingScroller&) override { return count; }
  float GetCellViewSize(RecyclingScroller&, int32_t i) override { return size(i); }
  // The scroller supplies the view for the template path. A null from it is handed back unchanged,
  // which is how the tests with bad templates produce a row without a view.
  RecyclingCellView* GetCellView(RecyclingScroller& scroller, int32_t i, int32_t) override {
    return scroller.GetCellView(templateOf(i));
  }
};

// A 600 x 900 list at (100, 200): the view's top is at screen y 1100.
class RecyclingScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two templates differ in nothing but their path, so a test that uses both sees just the
    // effect of the identifier.
    for (const char* path : {"Test/RowA", "Test/RowB"}) {
      engine::TemplateRegistry::Global().Register(path, [](GameObject& root) {
        root.AddComponent<engine::RectTransform>()->SetSizeDelta({600, 90});
        root.AddComponent<engine::Image>();
        root.AddComponent<RowView>();
      });
    }
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* canvas = MakeCanvas("Canvas");
    engine::RectTransform* view = MakeRect(canvas, "List", {100, 200}, {600, 900});
    view->gameObject()->AddComponent<engine::Image>();
    view->gameObject()->AddComponent<engine::RectMask2D>();
    // The content starts with no height and the fixture gives it none later; the scroll range the
    // tests read has to come from the rows.
    content = MakeRect(view->gameObject(), "Content", {}, {600, 0});
    scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroller = view->gameObject()->AddComponent<RecyclingScroller>();
    rows = view->gameObject()->AddComponent<Rows>();
    scroller->SetDelegate(rows);
    host.Step();
  }
  void TearDown() override {
    engine::TemplateRegistry::Global().Unregister("Test/RowA");
    engine::TemplateRegistry::Global().Unregister("Test/RowB");
  }
  // Screen y grows upwards, so a row's top edge is yMax. A row without a view gives -1, far from
  // the positions the tests expect, so a comparison fails instead of reading through null.
  float TopOf(int32_t row) const {
    RecyclingCellView* v = scroller->GetCellViewAtDataIndex(row);
    return v ? v->GetComponent<engine::RectTransform>()->screenRect().yMax() : -1;
  }
  // Every row that meets the view has its view, in its place; no other row has one.
  void ExpectOnlyRowsInViewShown() const {
    // Holds for a 900 high view and 90 high rows without spacing. The comparisons are strict, so a
    // row that just touches an edge is out: at position 90 rows 1 to 10 are in view, while row 0
    // ends at 90 and row 11 starts at 990.
    const float from = scroller->ScrollPosition(), to = from + 900;
    int shown = 0;
    for (int32_t i = 0; i < scroller->NumberOfCells(); ++i) {
      const float start = scroller->GetCellPosition(i), end = start + 90;
      const bool inView = end > from && start < to;
      RecyclingCellView* v = scroller->GetCellViewAtDataIndex(i);
      ASSERT_EQ(inView, v != nullptr) << "row " << i << " at " << from;
      if (!v) continue;
      ++shown;
      EXPECT_TRUE(v->gameObject()->activeInHierarchy());
      // Scrolling on by some distance raises each row by as much: at position 61, row 1 starts at
      // 90 and its top is at 1100 + 61 - 90 = 1071.
      EXPECT_NEAR(1100 + from - start, TopOf(i), 1e-2f) << "row " << i;
    }
    // The lookup by index gives one view per row and would miss a stray second one; counting the
    // views under the content finds it.
    EXPECT_EQ(shown, static_cast<int>(content->gameObject()->GetComponentsInChildren<RowView>().size()));
  }

  // Declared first, so it is built before the other members and destroyed after them.
  engine::TestHost host;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  RecyclingScroller* scroller = nullptr;
  Rows* rows = nullptr;
  engine::UiDriver driver;
};

TEST_F(RecyclingScrollerTest, AThousandRowsScrolledEndToEndNeedAtMostTwelveViews) {
  rows->count = 1000;
  scroller->ReloadData(0);
  EXPECT_EQ(0, scroller->StartDataIndex());
  EXPECT_EQ(9, scroller->EndDataIndex());
  EXPECT_NEAR(1100, TopOf(0), 1e-3f);
  // 1000 rows of 90 less the 900 in view.
  EXPECT_EQ(89100, scroller->ScrollSize());
  // Down the whole list by the scroll view's own motion, 61 px a frame.
  for (float y = 0; y <= 89100; y += 61) {
    // Moves the content behind the scroller's back, so the scroller has to notice the new position
    // during the frame. As 61 and 90 share no factor, the view's edge keeps falling at different
    // points within a row.
    content->SetAnchoredPosition({content->anchoredPosition().x, y});
    host.Step();
    ExpectOnlyRowsInViewShown();
    // A failed ASSERT in the helper leaves just the helper. Without this check the loop would go
    // on through its 1461 frames and repeat the failure.
    if (HasFatalFailure()) return;
  }
  // And back up by flicks.
  for (int i = 0; i < 40 && scroller->ScrollPosition() > 0; ++i) {
    // The callback steps the host while the gesture is under way, and the second that follows lets
    // the list coast before the check. The limit of 40 ends the loop even if the list never gets
    // back to the start.
    driver.Flick("Canvas/List", {0, -20000}, 0.1, [&](double dt) { host.Step(dt); });
    host.RunFor(1);
    ExpectOnlyRowsInViewShown();
  }
  // Back at the start (as near as floats at 90000 px allow).
  EXPECT_NEAR(0, scroller->ScrollPosition(), 0.01f);
  // A 900 high view meets at most 11 rows of 90, so this leaves one spare. The count covers the
  // whole run, which makes it proof that views are reused.
  EXPECT_LE(scroller->CreatedCellViewCount(), 12);
}

TEST_F(RecyclingScrollerTest, JumpsAndReloadsPlaceTheRowAtOnce) {
  rows->count = 1000;
  scroller->ReloadData(0);
  // No frame is stepped between a jump or reload and its checks, so the views have to be in place
  // when the call returns.
  scroller->JumpToDataIndex(500);
  EXPECT_EQ(500, scroller->StartDataIndex());
  EXPECT_NEAR(1100, TopOf(500), 1e-2f);
  ExpectOnlyRowsInViewShown();
  // Half the view down, and a third of the row up.
  scroller->JumpToDataIndex(20, 0.5f, 1.0f / 3);
  // 1100 - 450 + 30 puts the row's top at 680.
  EXPECT_NEAR(1100 - 450 + 30, TopOf(20), 1e-2f);
  // Past the end it stops at the end.
  scroller->JumpToDataIndex(999);
  // Row 999 starts at 89910, beyond the scroll range of 89100.
  EXPECT_EQ(89100, scroller->ScrollPosition());
  scroller->ReloadData(0);
  EXPECT_EQ(0, scroller->StartDataIndex());
  EXPECT_NEAR(1100, TopOf(0), 1e-3f);
  // The argument is a place along the scroll range: 0 is the start, 1 the end.
  scroller->ReloadData(1);
  EXPECT_EQ(999, scroller->EndDataIndex());

  // Animated, on real time: it moves while the game is paused and lands on the row.
  host.engine().SetTimeScale(0);
  // The move starts from 89100, where the last reload left the list, and goes to 100 * 90 = 9000.
  // Halfway through its 0.5 seconds it must still be short of that; once done it must equal it
  // exactly.
  scroller->JumpToDataIndex(100, 0, 0, true, 0.5f);
  host.Step(0.25);
  EXPECT_GT(scroller->ScrollPosition(), 9000);
  host.RunFor(0.5);
  EXPECT_EQ(9000, scroller->ScrollPosition());
  EXPECT_EQ(100, scroller->StartDataIndex());
  host.engine().SetTimeScale(1);
}

TEST_F(RecyclingScrollerTest, RefreshReachesEachShownViewOnceAndTheEventTellsShowAndRecycle) {
  rows->count = 1000;
  int shownNow = 0;
  // Subscribed before the reload; otherwise the first rows shown would be missed and the sum would
  // come out too low.
  scroller->cellViewVisibilityChanged.Subscribe(
      [&](RecyclingCellView*, bool shown) { shownNow += shown ? 1 : -1; });
  scroller->ReloadData(0);
  // The view spans 205 to 1105, which takes in part of row 2 (180 to 270) and part of row 12 (1080
  // to 1170).
  scroller->SetScrollPosition(205);  // 11 rows meet the view
  ASSERT_EQ(11, scroller->EndDataIndex() - scroller->StartDataIndex() + 1);
  EXPECT_EQ(11, shownNow);
  scroller->RefreshActiveCellViews();
  // Passing true brings in the recycled views too, which must stay at 0. The shown ones must be at
  // exactly 1, so neither the reload nor the scrolling may count as a refresh.
  for (RowView* v : content->gameObject()->GetComponentsInChildren<RowView>(true)) {
    EXPECT_EQ(v->shown() ? 1 : 0, v->refreshed) << v->gameObject()->name();
  }
}

TEST_F(RecyclingScrollerTest, TwoTemplatesRecycleApart) {
  rows->count = 300;
  rows->templateOf = [](int32_t i) { return std::string(i % 2 ? "Test/RowB" : "Test/RowA"); };
  scroller->ReloadData(0);
  // Stays within the range of 300 * 90 - 900 = 26100, so no step is cut short at the end.
  for (float y = 0; y < 20000; y += 53) {
    scroller->SetScrollPosition(y);
    for (int32_t i = scroller->StartDataIndex(); i <= scroller->EndDataIndex(); ++i) {
      RecyclingCellView* v = scroller->GetCellViewAtDataIndex(i);
      ASSERT_TRUE(v);
      EXPECT_EQ(i % 2 ? "Test/RowB" : "Test/RowA", v->cellIdentifier()) << i;
      // A view is named after the last part of its template path and its row, as in "RowB_7", so
      // the name has to change with each reuse.
      EXPECT_EQ((i % 2 ? "RowB_" : "RowA_") + std::to_string(i), v->gameObject()->name());
    }
  }
  // Of 11 neighbouring rows at most 6 share a template, so two separate pools need 6 views each.
  EXPECT_LE(scroller->CreatedCellViewCount(), 12);
}

TEST_F(RecyclingScrollerTest, BadCountsSizesTemplatesAndAGoneDelegateShowNothing) {
  // One bad input with the number of views that should still show and a piece of the message it
  // should log. A single bad row costs just its own view: 4 of 5 remain.
  struct Case {
    const char* what;
    int32_t count;
    std::function<float(int32_t)> size;
    std::function<std::string(int32_t)> templateOf;
    int32_t expectedViews;
    const char* logged;
  } cases[] = {
      {"negative count", -5, [](int32_t) { return 90.0f; }, [](int32_t) { return std::string("Test/RowA"); },
       0, "-5 rows"},
      {"negative size", 5, [](int32_t i) { return i == 2 ? -1.0f : 90.0f; },
       [](int32_t) { return std::string("Test/RowA"); }, 4, "row 2 has size"},
      {"missing template", 5, [](int32_t) { return 90.0f; },
       [](int32_t i) { return std::string(i == 1 ? "Test/Nowhere" : "Test/RowA"); }, 4, "no cell template"},
      {"template without a cell view", 3, [](int32_t) { return 90.0f; },
       [](int32_t) { return std::string("Test/Plain"); }, 0, "has no cell view"},
  };
  // This template exists but holds no cell view, which is a different failure from a path that
  // isn't registered.
  engine::TemplateRegistry::Global().Register(
      "Test/Plain", [](GameObject& root) { root.AddComponent<engine::RectTransform>(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so that a message from an earlier one can't satisfy the check.
    engine::LogCapture log;
    rows->count = c.count;
    rows->size = c.size;
    rows->templateOf = c.templateOf;
    scroller->ReloadData(0);
    host.Step();
    int shown = 0;
    for (RowView* v : content->gameObject()->GetComponentsInChildren<RowView>()) shown += v->shown() ? 1 : 0;
    EXPECT_EQ(c.expectedViews, shown);
    EXPECT_TRUE(log.Contains(c.logged));
  }
  // A row without a view is asked for once a reload, not on every frame the list moves.
  {
    engine::LogCapture log;
    int asked = 0;
    rows->count = 40;
    rows->templateOf = [&](int32_t i) {
      if (i == 3) ++asked;
      return std::string(i == 3 ? "Test/Nowhere" : "Test/RowA");
    };
    scroller->ReloadData(0);
    for (int frame = 0; frame < 10; ++frame) {
      // Ten frames of 7 move the list by 70, less than one row. Row 3 stays in view throughout, so
      // scrolling gives no reason to ask for it again.
      content->SetAnchoredPosition({content->anchoredPosition().x, content->anchoredPosition().y + 7});
      host.Step();
    }
    EXPECT_EQ(1, asked);
    scroller->ReloadData(0);
    // A reload forgets the failed row and asks once more.
    EXPECT_EQ(2, asked);
  }
  engine::TemplateRegistry::Global().Unregister("Test/Plain");
  // The screen goes: the list empties on its next reload and nothing reaches the dead delegate.
  rows->count = 5;
  rows->size = [](int32_t) { return 90.0f; };
  // The function set before this refers to asked, which ended with its block, so it has to be
  // replaced before the list can ask for rows again.
  rows->templateOf = [](int32_t) { return std::string("Test/RowA"); };
  engine::Destroy(rows);
  host.Step();
  scroller->ReloadData(0);
  // The delegate's count was set to 5, so a 0 here shows that it was no longer consulted.
  EXPECT_EQ(0, scroller->NumberOfCells());
  EXPECT_EQ(-1, scroller->StartDataIndex());
}

TEST_F(RecyclingScrollerTest, TheProviderFormMeasuresEachRowFromItsView) {
  engine::TemplateRegistry::Global().Register("Test/Tall", [](GameObject& root) {
    root.AddComponent<engine::RectTransform>()->SetSizeDelta({600, 240});
    root.AddComponent<RowView>();
  });
  // Every fifth line is tall.
  scroller->InitListView(40, [](RecyclingScroller& s, int32_t i) {
    return s.GetCellView(i % 5 == 4 ? "Test/Tall" : "Test/RowA");
  });
  EXPECT_NEAR(1100, TopOf(0), 1e-3f);
  EXPECT_NEAR(1100 - 4 * 90, TopOf(4), 1e-3f);
  // Four rows of 90 put row 4 at 740, and its own 240 puts row 5 at 500.
  EXPECT_NEAR(1100 - 4 * 90 - 240, TopOf(5), 1e-3f);
  // More lines come in; the list moves to the last one.
  scroller->SetListItemCount(60);
  // The first 1 picks the bottom of the view and the second the bottom of the row, so the two
  // edges meet at screen y 200.
  scroller->JumpToDataIndex(59, 1, 1);
  RecyclingCellView* last = scroller->GetCellViewAtDataIndex(59);
  ASSERT_TRUE(last);
  EXPECT_NEAR(200, last->GetComponent<engine::RectTransform>()->screenRect().yMin(), 0.5f);
  engine::TemplateRegistry::Global().Unregister("Test/Tall");
}

TEST_F(RecyclingScrollerTest, AHorizontalListRunsFromTheLeft) {
  scroller->scrollDirection = RecyclingScroller::ScrollDirection::Horizontal;
  scroller->spacing = 10;
  scroller->padding = {20, 20, 0, 0};
  rows->count = 30;
  rows->size = [](int32_t) { return 100.0f; };
  scroller->ReloadData(0);
  // Padding at both ends, 30 rows and the 29 gaps between them, less the view's width of 600:
  // 2730.
  EXPECT_EQ(20 + 30 * 100 + 29 * 10 + 20 - 600, scroller->ScrollSize());
  scroller->JumpToDataIndex(7);
  RecyclingCellView* v = scroller->GetCellViewAtDataIndex(7);
  ASSERT_TRUE(v);
  // Row 7 starts at 20 + 7 * 110 = 790, within the scroll range, so it can reach the view's left
  // edge at x 100.
  EXPECT_NEAR(100, v->GetComponent<engine::RectTransform>()->screenRect().x, 1e-2f);
  EXPECT_NEAR(100, v->GetComponent<engine::RectTransform>()->screenRect().width, 1e-2f);
  // The template is 600 x 90; the width now comes from the delegate's size and the height fills
  // the view.
  EXPECT_NEAR(900, v->GetComponent<engine::RectTransform>()->screenRect().height, 1e-2f);
  // The test sets neither flag; they have to follow from the scroller's direction.
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
}

// The screen's side of a list built from data templates: its rows run an action when tapped.
class TappedRows final : public engine::Component, public engine::IRecyclingScrollerDelegate {
 public:
  std::vector<int32_t> tapped;
  int32_t GetNumberOfCells(RecyclingScroller&) override { return 200; }
  float GetCellViewSize(RecyclingScroller&, int32_t) override { return 90; }
  RecyclingCellView* GetCellView(RecyclingScroller& scroller, int32_t, int32_t) override {
    RecyclingCellView* view = scroller.GetCellView("Test/ListRow");
    // Views come back for other rows, and insert reports true just the first time. Subscribing on
    // every call would make one tap count several times.
    if (view && wired.insert(view).second) {
      engine::Ref<RecyclingCellView> row(view);
      view->GetComponent<engine::Button>()->onClick.Subscribe([this, row] {
        // The row number is read at the time of the tap, so the single subscription is right for
        // whichever row the view then holds.
        if (row) tapped.push_back(row->dataIndex);
      });
    }
    return view;
  }
  std::set<RecyclingCellView*> wired;
};

TEST(RecyclingScrollerTemplateTest, ARowShownAfterAJumpIsTappedByPathAndRunsItsAction) {
  engine::TestHost host;
  // The JSON below names this type, so it has to be registered before the template is
  // instantiated.
  engine::ComponentTypes::Global().Register<TappedRows>("TappedRows");
  const char* text = R"({"templates": {
    "Test/ChatList": {"components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 200], "sizeDelta": [600, 900]}},
        {"type": "Image"}, {"type": "ScrollRect", "fields": {"content": "Viewport/Content", "viewport": "Viewport"}},
        {"type": "RecyclingScroller", "fields": {"spacing": 0, "padding": [0, 0, 0, 0], "scrollDirection": "Vertical"}},
        {"type": "TappedRows"}],
      "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "RectMask2D"}],
        "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]}]},
    "Test/ListRow": {"components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 90]}}, {"type": "Image"},
        {"type": "Button"}, {"type": "RecyclingCellView"}]}}})";
  ASSERT_TRUE(engine::DataTemplates::Load(text, "chat.json"));
  GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* list = engine::Instantiate("Test/ChatList", canvas->transform());
  ASSERT_TRUE(list);
  auto* scroller = list->GetComponent<RecyclingScroller>();
  auto* source = list->GetComponent<TappedRows>();
  scroller->SetDelegate(source);
  scroller->ReloadData(0);
  host.Step();
  // Row 150 starts at 13500, within the range of 17100, so it lands at the top of the view. The
  // test steps no frame before the tap.
  scroller->JumpToDataIndex(150);
  engine::UiDriver driver;
  EXPECT_TRUE(driver.Tap("Canvas/ChatList/Viewport/Content/ListRow_150"));
  EXPECT_EQ(std::vector<int32_t>{150}, source->tapped);
  // A row scrolled out of view is not there to tap.
  EXPECT_FALSE(driver.Tap("Canvas/ChatList/Viewport/Content/ListRow_3"));
  EXPECT_EQ(std::vector<int32_t>{150}, source->tapped);
  // Templates and component types are held globally and would otherwise remain for later tests.
  engine::DataTemplates::UnloadAll();
  engine::ComponentTypes::Global().Unregister("TappedRows");
}

}  // namespace

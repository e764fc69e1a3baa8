/*
 * Checks where rectangles end up and when the layout runs. The first tests set anchors, pivots,
 * scalers, groups and images by hand and compare the results with worked numbers, either at once,
 * after a forced rebuild or after a stepped frame. The later ones watch counters of layouts and
 * tree comparisons: a canvas at rest must not lay out again, and a change its layout reads must
 * wake it. For those, the rectangle fields the frames left behind are compared with what a full
 * rebuild gives, so a skipped layout that was needed shows as a difference. Each case builds its
 * own trees and destroys them with a step before the next.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "engine/Log.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiDriver.h"

namespace {

using base::Vector2;
using engine::GameObject;
using engine::RectTransform;
using uitest::MakeCanvas;
using uitest::MakeRect;

class UiLayoutTest : public ::testing::Test {
 protected:
  // The expected numbers in most of the tests rest on this 600 x 1024 screen; tests that need
  // another size set it themselves.
  void SetUp() override { engine::Screen::SetSize(600, 1024); }
  engine::TestHost host;
};

// Each side is compared on its own with a small tolerance, so a failure names the side that is off
// and float rounding does not count.
void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(x, r.x, 1e-3f);
  EXPECT_NEAR(y, r.y, 1e-3f);
  EXPECT_NEAR(w, r.width, 1e-3f);
  EXPECT_NEAR(h, r.height, 1e-3f);
}

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* panel = GameObject::Create("Panel", canvas)->AddComponent<RectTransform>();
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  // With the anchors on the canvas's corners the offsets are insets: 600 - 10 - 30 = 560 wide and
  // 1024 - 20 - 40 = 964 high. A negative upper offset pulls the edge inwards.
  panel->SetOffsetMin({10, 20});
  panel->SetOffsetMax({-30, -40});
  ExpectRect(panel->canvasRect(), 10, 20, 560, 964);
  EXPECT_EQ(Vector2(10, 20), panel->offsetMin());
  EXPECT_EQ(Vector2(-30, -40), panel->offsetMax());
  // This rectangle is measured from the pivot, which is in the middle here, so it starts at minus
  // half the size.
  ExpectRect(panel->rect(), -280, -482, 560, 964);

  // A pinned child by its pivot; sizes kept through the anchors.
  auto* badge = GameObject::Create("Badge", panel->gameObject())->AddComponent<RectTransform>();
  // Both anchors and the pivot are the upper-right corner, so the badge hangs 5 inside the panel's
  // corner at (570, 984). Its right edge is at 565 and its left edge at 515.
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  badge->SetPivot({1, 1});
  badge->SetSizeDelta({50, 30});
  badge->SetAnchoredPosition({-5, -5});
  ExpectRect(badge->canvasRect(), 10 + 560 - 5 - 50, 20 + 964 - 5 - 30, 50, 30);
  panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_NEAR(300, panel->canvasRect().width, 1e-3f);
  // The size delta is the size less what the anchors span. They span the canvas's 600, so a width
  // of 300 is stored as -300.
  EXPECT_NEAR(300 - 600, panel->sizeDelta().x, 1e-3f);

  // The depth rides on the transform; corners are screen pixels through the scaler.
  badge->SetAnchoredPosition3D({-5, -5, 7});
  EXPECT_FLOAT_EQ(7, badge->anchoredPosition3D().z);
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  // The screen is twice the reference in both directions, so one canvas unit is two pixels. The
  // canvas shrinks to 300 x 512 units, which is why the rectangle is read again after the scaler
  // is added instead of reusing the earlier numbers.
  scaler->referenceResolution = {300, 512};
  const auto corners = badge->GetWorldCorners();
  const engine::Rect r = badge->canvasRect();
  EXPECT_NEAR(r.xMin() * 2, corners[0].x, 1e-3f);
  EXPECT_NEAR(r.yMax() * 2, corners[1].y, 1e-3f);
  EXPECT_NEAR(r.xMax() * 2, corners[2].x, 1e-3f);
}

// The corners as drawn: a turned or scaled panel carries its children about its own pivot, while
// the layout rectangles stay as laid out.
TEST_F(UiLayoutTest, ATurnedOrScaledPanelCarriesItsChildrenAboutItsPivot) {
  GameObject* canvas = MakeCanvas("Canvas");
  // 200 x 100 in the middle of the 600 x 1024 screen; a 20 x 20 badge centred on its right edge.
  auto* panel = GameObject::Create("Panel", canvas)->AddComponent<RectTransform>();
  panel->SetSizeDelta({200, 100});
  auto* badge = GameObject::Create("Badge", panel->gameObject())->AddComponent<RectTransform>();
  // Pinned to the middle of the panel's right edge, the badge shows where the panel's turn or
  // scale carries its children.
  badge->SetAnchorMin({1, 0.5f});
  badge->SetAnchorMax({1, 0.5f});
  badge->SetSizeDelta({20, 20});
  // For the first case, the panel spans x 200 to 400 and y 462 to 562 around (300, 512). A quarter
  // turn takes the lower-left offset (-100, -50) to (50, -100), which is (350, 412), and the
  // badge's offset (100, 0) to (0, 100), which is (300, 612). The corners keep their names through
  // a turn or mirror, so the mirrored panel's lower-left one is drawn on the right.
  struct Case {
    const char* name;
    base::Vector3 degrees;
    base::Vector3 scale;
    Vector2 pivot;
    std::array<Vector2, 4> corners;  // lower-left, upper-left, upper-right, lower-right, as drawn
    Vector2 badgeCentre;
  } cases[] = {
      {"a quarter turn about the centre",
       {0, 0, 90},
       {1, 1, 1},
       {0.5f, 0.5f},
       {{{350, 412}, {250, 412}, {250, 612}, {350, 612}}},
       {300, 612}},
      {"a quarter turn the other way about the lower-left corner",
       {0, 0, -90},
       {1, 1, 1},
       {0, 0},
       // The pivot at the screen's centre: the panel spans x 300-500 and y 512-612 before the
       // turn, and hangs below its pivot after it.
       {{{300, 512}, {400, 512}, {400, 312}, {300, 312}}},
       {350, 312}},
      {"twice as wide",
       {},
       {2, 1, 1},
       {0.5f, 0.5f},
       {{{100, 462}, {100, 562}, {500, 562}, {500, 462}}},
       {500, 512}},
      {"mirrored",
       {},
       {-1, 1, 1},
       {0.5f, 0.5f},
       {{{400, 462}, {400, 562}, {200, 562}, {200, 462}}},
       {200, 512}},
      // UI is drawn flat: a tilt out of the canvas's plane leaves it upright, its turn in the
      // plane still counts.
      {"tilted out of the plane",
       {-45, 45, 0},
       {1, 1, 1},
       {0.5f, 0.5f},
       {{{200, 462}, {200, 562}, {400, 562}, {400, 462}}},
       {400, 512}},
      {"turned over about y: a mirror, not a half turn",
       {0, 180, 0},
       {1, 1, 1},
       {0.5f, 0.5f},
       {{{400, 462}, {400, 562}, {200, 562}, {200, 462}}},
       {200, 512}},
      {"turned over about x: upside down",
       {180, 0, 0},
       {1, 1, 1},
       {0.5f, 0.5f},
       {{{200, 562}, {200, 462}, {400, 462}, {400, 562}}},
       {400, 512}},
      {"tilted and turned a quarter",
       {0, 30, 90},
       {1, 1, 1},
       {0.5f, 0.5f},
       {{{350, 412}, {250, 412}, {250, 612}, {350, 612}}},
       {300, 612}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pivot, turn and scale are all set for each case, so nothing of the previous case remains.
    // Changing the pivot also moves the laid-out rectangle, because the anchored position stays
    // with the pivot.
    panel->SetPivot(c.pivot);
    panel->transform()->SetLocalEulerAngles(c.degrees);
    panel->transform()->SetLocalScale(c.scale);
    const auto corners = panel->GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c.corners[i].x, corners[i].x, 1e-3f) << i;
      EXPECT_NEAR(c.corners[i].y, corners[i].y, 1e-3f) << i;
      // The depth is exactly zero in the tilted cases too.
      EXPECT_EQ(0, corners[i].z) << i;
    }
    const Vector2 centre = badge->screenRect().center();
    EXPECT_NEAR(c.badgeCentre.x, centre.x, 1e-3f);
    EXPECT_NEAR(c.badgeCentre.y, centre.y, 1e-3f);
    // The layout is the panel's as laid out: its children anchor to the unturned rectangle.
    EXPECT_NEAR(200, panel->canvasRect().width, 1e-3f);
    // The badge's laid-out centre stays on the panel's unturned right edge, although the drawn
    // centre checked above has moved away from it.
    EXPECT_NEAR(panel->canvasRect().xMax(), badge->canvasRect().center().x, 1e-3f);
  }
  // The badge's own eighth of a turn on top of the panel's quarter: its corners lie on a
  // diamond around the same centre.
  panel->SetPivot({0.5f, 0.5f});
  panel->transform()->SetLocalScale({1, 1, 1});
  panel->transform()->SetLocalEulerAngles({0, 0, 90});
  badge->transform()->SetLocalEulerAngles({0, 0, 45});
  const auto diamond = badge->GetWorldCorners();
  // Half the diagonal of the 20 x 20 badge, about 14.14. The two turns add up to 135 degrees,
  // which takes the lower-left corner to the right of the centre at (300, 612) and the lower-right
  // corner straight above it.
  const float half = 10 * std::sqrt(2.0f);
  EXPECT_NEAR(300 + half, diamond[0].x, 1e-3f);
  EXPECT_NEAR(612, diamond[0].y, 1e-3f);
  EXPECT_NEAR(300, diamond[3].x, 1e-3f);
  EXPECT_NEAR(612 + half, diamond[3].y, 1e-3f);
  // A screen canvas's own transform is the screen's: turning it turns nothing.
  badge->transform()->SetLocalEulerAngles({0, 0, 0});
  canvas->transform()->SetLocalEulerAngles({0, 0, 30});
  EXPECT_NEAR(300, badge->screenRect().center().x, 1e-3f);
  EXPECT_NEAR(612, badge->screenRect().center().y, 1e-3f);
}

TEST_F(UiLayoutTest, ScalerModesAndTheScreenDensity) {
  auto* scaler = MakeCanvas("Canvas")->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {600, 1024};
  // The screen is twice the reference's width and just its height. Expand takes the smaller ratio,
  // 1, and Shrink the larger, 2.
  engine::Screen::SetSize(1200, 1024);
  struct Case {
    engine::CanvasScaler::ScaleMode mode;
    engine::CanvasScaler::ScreenMatchMode match;
    float scale;
  } cases[] = {
      {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, engine::CanvasScaler::ScreenMatchMode::Expand,
       1},
      {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, engine::CanvasScaler::ScreenMatchMode::Shrink,
       2},
      {engine::CanvasScaler::ScaleMode::ConstantPhysicalSize, {}, 320.0f / 72},
      {engine::CanvasScaler::ScaleMode::ConstantPixelSize, {}, 1},
  };
  for (const Case& c : cases) {
    scaler->uiScaleMode = c.mode;
    scaler->screenMatchMode = c.match;
    EXPECT_NEAR(c.scale, scaler->scaleFactor(), 1e-5f);
  }
  EXPECT_EQ(320, engine::Screen::dpi());
  // Neither value can be a density, so both are ignored and the 320 read before stays in force. It
  // is also the number behind the physical-size case, where the scale is 320 / 72.
  engine::Screen::SetDpi(std::numeric_limits<float>::quiet_NaN());
  engine::Screen::SetDpi(-3);
  EXPECT_EQ(320, engine::Screen::dpi());
  engine::Screen::SetDpi(480);
  EXPECT_EQ(480, engine::Screen::dpi());
}

// A root's rectangle is worked out again from whatever moved since it was last asked for: the
// screen's size or density, the scaler's settings or its switch, the canvas's own scale and
// mode, and its standing as a root.
TEST_F(UiLayoutTest, ARootsRectangleFollowsEachChangeAfterItWasAskedFor) {
  GameObject* root = MakeCanvas("Canvas");
  auto* canvas = root->GetComponent<engine::Canvas>();
  auto* rt = root->GetComponent<RectTransform>();
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {600, 1024};
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  engine::Screen::SetSize(1200, 1024);
  // Reading the rectangle here matters: the steps below are about a result that was already worked
  // out once. Expand takes the smaller ratio of 2 and 1, so the canvas is as large as the screen.
  ExpectRect(rt->canvasRect(), 0, 0, 1200, 1024);
  GameObject* other = MakeCanvas("Other");
  // The steps build on each other and must stay in this order. After the first, both ratios are 2,
  // so changing the match leaves the rectangle alone; it tells in the next step, where the ratios
  // are 4 and 2 and Shrink takes the 4, giving 300 x 512. At a density of 144 the physical scale
  // is 144 / 72 = 2. Once the scaler is off, the canvas's own scale counts, and 8 gives 150 x 256.
  // In world space or below another canvas the root keeps its own 100 x 100 size.
  struct Step {
    const char* what;
    std::function<void()> change;
    engine::Rect rect;
  } steps[] = {
      {"the screen's size", [] { engine::Screen::SetSize(1200, 2048); }, {0, 0, 600, 1024}},
      {"the match", [&] { scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Shrink; },
       {0, 0, 600, 1024}},
      {"the reference", [&] { scaler->referenceResolution = {300, 1024}; }, {0, 0, 300, 512}},
      {"the mode", [&] { scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPhysicalSize; },
       {0, 0, 1200 * 72 / 320.0f, 2048 * 72 / 320.0f}},
      {"the density", [] { engine::Screen::SetDpi(144); }, {0, 0, 600, 1024}},
      {"the constant scale",
       [&] {
         scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
         scaler->constantScaleFactor = 4;
       },
       {0, 0, 300, 512}},
      {"the scaler switched off", [&] { scaler->SetEnabled(false); }, {0, 0, 1200, 2048}},
      {"the canvas's own scale", [&] { canvas->scaleFactor_ = 8; }, {0, 0, 150, 256}},
      {"world space", [&] { canvas->renderMode = engine::Canvas::RenderMode::WorldSpace; }, {-50, -50, 100, 100}},
      {"back on the screen", [&] { canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera; },
       {0, 0, 150, 256}},
      {"below another canvas", [&] { root->transform()->SetParent(other->transform(), false); },
       {1200 / 2.0f - 50, 2048 / 2.0f - 50, 100, 100}},
      {"a root again", [&] { root->transform()->SetParent(nullptr, false); }, {0, 0, 150, 256}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // Asked for straight after the change with no frame between, so the rectangle has to notice
    // the change by itself.
    ExpectRect(rt->canvasRect(), s.rect.x, s.rect.y, s.rect.width, s.rect.height);
  }
}

TEST_F(UiLayoutTest, AGridWithThreeFixedColumnsWrapsTheFourthCell) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* area = MakeRect(canvas, "Grid", {0, 0}, {600, 1024});
  auto* grid = area->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(3);
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 5});
  // The padding is given as left, right, top and bottom. The third cell starts at 20 + 2 x 110 =
  // 240, and the fourth goes back to 20 one row of 50 + 5 further down.
  grid->SetPadding({20, 0, 30, 0});
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 4; ++i)
    cells.push_back(MakeRect(area->gameObject(), "Cell" + std::to_string(i), {}, {1, 1}));
  // Lays the grid out at once, so the cells can be read without stepping a frame.
  engine::LayoutRebuilder::ForceRebuild(area);
  ExpectRect(cells[0]->canvasRect(), 20, 1024 - 30 - 50, 100, 50);
  ExpectRect(cells[2]->canvasRect(), 20 + 220, 1024 - 30 - 50, 100, 50);
  ExpectRect(cells[3]->canvasRect(), 20, 1024 - 30 - 105, 100, 50);
  // Three cells and two gaps make 320 and the left padding adds 20; two rows and one gap make 105
  // and the top padding adds 30.
  EXPECT_FLOAT_EQ(20 + 320, grid->preferredWidth());
  EXPECT_FLOAT_EQ(30 + 105, grid->preferredHeight());

  // From the lower-right corner, down the columns first.
  grid->SetStartCorner(engine::GridLayoutGroup::Corner::LowerRight);
  grid->SetStartAxis(engine::GridLayoutGroup::Axis::Vertical);
  engine::LayoutRebuilder::ForceRebuild(area);
  // Two rows of at most three columns: cell 0 at the bottom of the right-most used column.
  EXPECT_NEAR(cells[1]->canvasRect().x, cells[0]->canvasRect().x, 1e-3f);
  // The second cell sits above the first and the third starts a column to the left, which shows
  // that the columns fill upwards and then leftwards from the chosen corner.
  EXPECT_GT(cells[1]->canvasRect().y, cells[0]->canvasRect().y);
  EXPECT_LT(cells[2]->canvasRect().x, cells[0]->canvasRect().x);
}

TEST_F(UiLayoutTest, AFittedVerticalGroupIsItsChildrenSpacingAndPaddingHigh) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* list = MakeRect(canvas, "List", {0, 0}, {300, 10});
  // Anchored and pivoted at the upper-left corner, the list keeps its top edge in place while the
  // fitter changes its height, so the rows can be worked out from the top of the screen.
  list->SetAnchorMin({0, 1});
  list->SetAnchorMax({0, 1});
  list->SetPivot({0, 1});
  auto* group = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->SetSpacing(10);
  group->SetPadding({4, 6, 5, 7});
  group->SetChildForceExpandHeight(false);
  group->SetChildControlWidth(true);
  auto* fitter = list->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  std::vector<RectTransform*> rows;
  for (float h : {40.0f, 60.0f, 20.0f}) rows.push_back(MakeRect(list->gameObject(), "Row", {}, {10, h}));
  // At 500 high this child would dominate the sum if it were counted, so the expected height shows
  // that it is left out.
  MakeRect(list->gameObject(), "Ignored", {}, {10, 500})
      ->gameObject()
      ->AddComponent<engine::LayoutElement>()
      ->SetIgnoreLayout(true);
  host.Step();  // the canvas lays out after the frame's updates
  // The sum is 152: top padding, the three rows with two gaps of 10, and bottom padding. The
  // height of 10 the list was made with is overwritten.
  EXPECT_NEAR(5 + 40 + 10 + 60 + 10 + 20 + 7, list->canvasRect().height, 1e-3f);
  // Widths controlled: each row spans the list less the side padding; rows stack from the top.
  ExpectRect(rows[0]->canvasRect(), 4, 1024 - 5 - 40, 290, 40);
  ExpectRect(rows[2]->canvasRect(), 4, 1024 - 5 - 40 - 10 - 60 - 10 - 20, 290, 20);
}

TEST_F(UiLayoutTest, AHorizontalGroupSharesSurplusByFlexibleWeight) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* bar = MakeRect(canvas, "Bar", {0, 0}, {400, 50});
  auto* group = bar->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  group->SetChildControlWidth(true), group->SetChildControlHeight(true);
  // Nothing is forced to expand, so the fixed child keeps its 90 and the surplus goes only to the
  // two that ask for it by weight.
  group->SetChildForceExpandWidth(false);
  group->SetSpacing(10);
  RectTransform* fixed = MakeRect(bar->gameObject(), "Fixed", {}, {0, 0});
  fixed->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredWidth(90);
  RectTransform* a = MakeRect(bar->gameObject(), "A", {}, {0, 0});
  RectTransform* b = MakeRect(bar->gameObject(), "B", {}, {0, 0});
  a->gameObject()->AddComponent<engine::LayoutElement>()->SetFlexibleWidth(1);
  b->gameObject()->AddComponent<engine::LayoutElement>()->SetFlexibleWidth(3);
  engine::LayoutRebuilder::ForceRebuild(bar);
  // 400 - 90 - 2 x 10 = 290 to share one to three.
  ExpectRect(fixed->canvasRect(), 0, 0, 90, 50);
  // One part of four is 290 / 4 = 72.5 and three parts are 217.5. The second child starts at 90 +
  // 10 = 100 and the third at 100 + 72.5 + 10 = 182.5, so the row ends exactly at 400.
  ExpectRect(a->canvasRect(), 100, 0, 72.5f, 50);
  ExpectRect(b->canvasRect(), 182.5f, 0, 217.5f, 50);
}

TEST_F(UiLayoutTest, NotANumberReadsZeroAndNestedCanvasesSortByOverride) {
  // The capture has to exist before the bad size is set, or the message it should hear may already
  // be gone.
  engine::LogCapture log;
  GameObject* canvas = MakeCanvas("Canvas", 4);
  RectTransform* bad = MakeRect(canvas, "Bad", {5, 5}, {std::numeric_limits<float>::quiet_NaN(), 20});
  ExpectRect(bad->canvasRect(), 5, 5, 0, 20);
  EXPECT_TRUE(log.Contains("not a number"));
  auto* image = bad->gameObject()->AddComponent<engine::Image>();
  // An alpha that is not a number is drawn as zero, in the same way as the width above.
  image->color.a = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(0, image->drawnAlpha());

  GameObject* inner = MakeRect(canvas, "Inner", {}, {10, 10})->gameObject();
  auto* nested = inner->AddComponent<engine::Canvas>();
  // The nested canvas's own order is stored but does not count until it overrides; until then the
  // outer canvas's 4 applies.
  nested->sortingOrder = 9;
  EXPECT_EQ(4, nested->effectiveSortingOrder());
  nested->overrideSorting = true;
  EXPECT_EQ(9, nested->effectiveSortingOrder());
  EXPECT_FALSE(nested->isRootCanvas());
}

TEST_F(UiLayoutTest, AnImageKeepsItsSpritesAspectInsideItsRectangle) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* rt = MakeRect(canvas, "Icon", {}, {200, 100});
  rt->SetPivot({0.5f, 0.5f});
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  image->SetSprite("Icons/Gem");
  image->SetSpriteSize({50, 50});
  // Without the aspect kept, the sprite fills the rectangle, measured here from the pivot in the
  // middle.
  ExpectRect(image->drawnRect(), -100, -50, 200, 100);
  // The square sprite can grow 4 times in width but only 2 times in height. The smaller factor
  // wins and gives 100 x 100, centred in the 200 x 100 rectangle.
  image->preserveAspect = true;
  ExpectRect(image->drawnRect(), -50, -50, 100, 100);
  image->SetType(engine::Image::Type::Sliced);
  image->SetBorder(12, 0, 12, 0);
  // The two side borders of 12 are the least width a sliced image asks for, while its preferred
  // height is still the sprite's 50.
  EXPECT_FLOAT_EQ(24, image->minWidth());
  EXPECT_FLOAT_EQ(50, image->preferredHeight());
  image->SetNativeSize();
  EXPECT_EQ(Vector2(50, 50), rt->sizeDelta());
}

}  // namespace

// Every rectangle field of a tree, depth first.
std::vector<float> RectFields(GameObject& o) {
  // Gives ten numbers for an object with a rectangle and none for one without, then goes on to the
  // children in order. Two results can be compared place by place only while the tree has the same
  // objects in the same order; an added or removed object changes the length, which also counts as
  // a difference.
  std::vector<float> out;
  if (const auto* r = o.GetComponent<RectTransform>()) {
    for (Vector2 v : {r->anchoredPosition(), r->sizeDelta(), r->anchorMin(), r->anchorMax(), r->pivot()}) {
      out.push_back(v.x);
      out.push_back(v.y);
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) {
    const std::vector<float> child = RectFields(*o.GetChild(i));
    out.insert(out.end(), child.begin(), child.end());
  }
  return out;
}

// The rect fields as the frames left them, checked against what a full layout of the tree gives.
std::vector<float> ExpectAsAFullLayoutLeavesIt(GameObject& canvas) {
  // The fields are copied before the rebuild because the rebuild writes to the same objects. The
  // comparison is exact, with no tolerance, so the frames must give the very same floats as a full
  // layout. A field that is not a number would fail it, since such a value is not equal to itself.
  const std::vector<float> afterFrames = RectFields(canvas);
  engine::LayoutRebuilder::RebuildTree(&canvas);
  EXPECT_EQ(RectFields(canvas), afterFrames);
  // The caller gets the fields from before the rebuild, to compare them with an earlier state.
  return afterFrames;
}

// A canvas at rest skips its layout; each change the layout reads brings it back, so the tree
// always stands as a full layout would leave it.
TEST_F(UiLayoutTest, ACanvasAtRestIsLaidOutAgainAfterEachChangeItsLayoutReads) {
  // Pointers to the parts that the cases change. They stay usable only while the case has not
  // destroyed the part, as one case does with the layout element.
  struct Tree {
    GameObject* canvas;
    RectTransform* list;
    std::vector<RectTransform*> rows;
    engine::VerticalLayoutGroup* group;
    engine::ContentSizeFitter* fitter;
    engine::LayoutElement* element;
    engine::LayoutElement* listElement;  // on the fitted list, saying nothing at first
    engine::Image* image;
    engine::TextMeshText* text;
  };
  // Builds a fitted list whose four rows each get their height from another source: a layout
  // element, an image, a text and a second layout element. One tree therefore covers what the
  // layout reads from several kinds of component.
  const auto make = [] {
    Tree t;
    t.canvas = MakeCanvas("Canvas");
    t.list = MakeRect(t.canvas, "List", {0, 0}, {300, 10});
    t.list->SetAnchorMin({0, 1});
    t.list->SetAnchorMax({0, 1});
    t.list->SetPivot({0, 1});
    t.group = t.list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    t.group->SetSpacing(10);
    t.group->SetChildForceExpandHeight(false);
    t.group->SetChildControlWidth(true), t.group->SetChildControlHeight(true);
    t.fitter = t.list->gameObject()->AddComponent<engine::ContentSizeFitter>();
    t.fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    t.listElement = t.list->gameObject()->AddComponent<engine::LayoutElement>();
    for (int i = 0; i < 4; ++i) t.rows.push_back(MakeRect(t.list->gameObject(), "Row", {}, {10, 10}));
    t.element = t.rows[0]->gameObject()->AddComponent<engine::LayoutElement>();
    // Differs from the 25 of the last row, so that swapping rows or dropping this element moves
    // something.
    t.element->SetPreferredHeight(40);
    t.image = t.rows[1]->gameObject()->AddComponent<engine::Image>();
    t.image->SetSprite("icon");
    t.image->SetSpriteSize({64, 32});
    // Counted only by a sliced image: its type halves its height.
    t.image->SetPixelsPerUnitMultiplier(2);
    t.text = t.rows[2]->gameObject()->AddComponent<engine::TextMeshText>();
    t.text->SetText("one line");
    t.rows[3]->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(25);
    return t;
  };
  struct Case {
    const char* change;
    std::function<void(Tree&)> apply;
  };
  // Declared outside the cases because the replacement must last through the frames after the
  // change, not just through the call that puts it in.
  std::optional<engine::ScopedTextMeasurer> taller;  // lines further apart, for one case
  const std::vector<Case> cases = {
      {"a layout element's size", [](Tree& t) { t.element->SetPreferredHeight(70); }},
      {"a layout element leaves the layout", [](Tree& t) { t.element->SetIgnoreLayout(true); }},
      {"a layout element taken off", [](Tree& t) { engine::DestroyImmediate(t.element); }},
      {"a layout element put on a row",
       [](Tree& t) {
         t.rows[1]->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(55);
       }},
      {"a row's activity", [](Tree& t) { t.rows[1]->gameObject()->SetActive(false); }},
      {"the rows' order", [](Tree& t) { t.rows[3]->transform()->SetAsFirstSibling(); }},
      {"a new row",
       [](Tree& t) {
         MakeRect(t.list->gameObject(), "New", {}, {10, 10});
       }},
      {"a text", [](Tree& t) { t.text->SetText("a text long enough to wrap onto more lines in the row"); }},
      {"a text's size", [](Tree& t) { t.text->SetFontSize(72); }},
      {"a text's best fit, measured at its largest size", [](Tree& t) { t.text->SetEnableAutoSizing(true); }},
      {"the text measurer",
       [&taller](Tree&) { taller.emplace(std::make_shared<engine::FixedAdvanceMeasurer>(0.5f, 2.0f)); }},
      {"an image's sprite size",
       [](Tree& t) {
         t.image->SetSpriteSize({64, 90});
       }},
      {"an image's sprite taken off", [](Tree& t) { t.image->SetSprite(""); }},
      {"an image's type", [](Tree& t) { t.image->SetType(engine::Image::Type::Sliced); }},
      {"an image switched off", [](Tree& t) { t.image->SetEnabled(false); }},
      {"the group's spacing", [](Tree& t) { t.group->SetSpacing(30); }},
      {"the group's padding", [](Tree& t) { t.group->SetPaddingTop(12); }},
      {"the group's order reversed", [](Tree& t) { t.group->SetReverseArrangement(true); }},
      {"the fitter switched off", [](Tree& t) { t.fitter->SetEnabled(false); }},
      {"the fitter's mode",
       [](Tree& t) { t.fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::MinSize); }},
      {"the fitted list's own layout element", [](Tree& t) { t.listElement->SetPreferredHeight(500); }},
      {"the list's width",
       [](Tree& t) {
         t.list->SetSizeDelta({200, t.list->sizeDelta().y});
       }},
      {"a row moved by hand",
       [](Tree& t) {
         // Only the position is shifted, by 100, and the group owns that position. The next layout
         // is expected to put the row back.
         t.rows[2]->SetAnchoredPosition(
             {t.rows[2]->anchoredPosition().x, t.rows[2]->anchoredPosition().y + 100});
       }},
      {"the screen", [](Tree&) { engine::Screen::SetSize(700, 900); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Set again for each case, so every tree starts on the same screen whatever an earlier case
    // did to it.
    engine::Screen::SetSize(600, 1024);
    Tree t = make();
    // A few frames let the new tree settle. The fields are then taken as the state at rest,
    // against which the change is judged.
    host.StepFrames(3);
    const std::vector<float> atRest = RectFields(*t.canvas);
    // At rest the frames lay nothing out.
    const uint64_t layouts = engine::CanvasLayoutsRun();
    // Without this check the later one would mean little, since a canvas that lays out every frame
    // would pass it too.
    host.StepFrames(2);
    EXPECT_EQ(engine::CanvasLayoutsRun(), layouts);
    c.apply(t);
    host.StepFrames(3);
    EXPECT_GT(engine::CanvasLayoutsRun(), layouts);
    // Running a layout is not enough; its result has to agree with a full rebuild.
    const std::vector<float> afterFrames = ExpectAsAFullLayoutLeavesIt(*t.canvas);
    // A row the group places goes back to its place; the others change what the layout sets.
    const std::string change = c.change;
    // Three cases are set apart by name, so their labels here and in the table must stay the same.
    // The row moved by hand must return to exactly the fields at rest. The fitter and screen cases
    // need to run a layout but are not required to change any field, because the list may keep the
    // height and offsets it already has.
    if (change == "a row moved by hand") {
      EXPECT_EQ(atRest, afterFrames);
    } else if (change != "the fitter switched off" && change != "the screen") {
      EXPECT_NE(atRest, afterFrames);
    }
    // This destruction is completed by the step that follows, so the old tree is gone before the
    // next case reads the shared layout counter.
    engine::Destroy(t.canvas);
    host.Step();
    // Ends the replaced text measuring before the next case builds its tree. For cases that did
    // not use it, it does nothing.
    taller.reset();
  }
}

// A tree at rest learns of the changes to the rectangles its layout reads: those above its groups
// as well as their children's, and those of rows that came from another tree. Each tree learns of
// the objects switched, components enabled and children reordered in it (below a nested canvas
// too), and of groups moving in or out.
TEST_F(UiLayoutTest, ARectangleALayoutReadsWakesItsTreeWhereverItCameFrom) {
  // Two such trees stand side by side in each case. The group lies below a plain object, a root
  // canvas and a nested canvas, so a change has to be traced through all of these to the tree that
  // must be laid out.
  struct Tree {
    GameObject* above;  // a plain object holding the canvas
    GameObject* canvas;
    RectTransform* panel;  // holding a nested canvas of its own
    RectTransform* list;
    engine::VerticalLayoutGroup* group;
    std::vector<RectTransform*> rows;
    engine::LayoutElement* element;  // the first row's, wider than the list
  };
  const auto make = [](const char* name) {
    Tree t;
    t.above = GameObject::Create("Above");
    t.canvas = MakeCanvas(name);
    // The extra holder above the canvas lets cases switch the whole canvas off, or put another
    // canvas over it, without touching the canvas itself.
    t.canvas->transform()->SetParent(t.above->transform(), false);
    t.panel = MakeRect(t.canvas, "Panel", {0, 0}, {400, 600});
    t.panel->gameObject()->AddComponent<engine::Canvas>()->overrideSorting = true;
    t.list = MakeRect(t.panel->gameObject(), "List", {0, 0}, {0, 0});
    // Stretched over the panel with no offsets, the list changes size with the panel although its
    // own fields stay the same. That is what the two panel cases rely on.
    t.list->SetAnchorMin({0, 0});
    t.list->SetAnchorMax({1, 1});
    t.group = t.list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    t.group->SetChildForceExpandHeight(false);
    t.group->SetChildControlWidth(true);
    for (int i = 0; i < 3; ++i)
      t.rows.push_back(MakeRect(t.list->gameObject(), "Row", {}, {10, 20 + 10.0f * i}));
    t.element = t.rows[0]->gameObject()->AddComponent<engine::LayoutElement>();
    // The list is 400 wide and would give its rows that width; this minimum makes the first row
    // 500 instead. Switching off or removing the element therefore changes a result that can be
    // seen.
    t.element->SetMinWidth(500);
    return t;
  };
  struct Case {
    const char* change;
    std::function<void(Tree&, Tree&, engine::TestHost&)> apply;
  };
  const std::vector<Case> cases = {
      {"the panel above the group resized",
       [](Tree& a, Tree&, engine::TestHost&) {
         a.panel->SetSizeDelta({300, 500});
       }},
      {"the panel's anchors",
       [](Tree& a, Tree&, engine::TestHost&) {
         a.panel->SetAnchorMax({0.75f, 0.5f});
       }},
      {"a row moved to the other tree, then resized",
       [](Tree& a, Tree& b, engine::TestHost& host) {
         // The row changes trees first and the frames after it let both trees come to rest again.
         // The resize that follows must then wake the tree the row is in now, not the one it was
         // made in.
         a.rows[0]->transform()->SetParent(b.list->transform(), false);
         host.StepFrames(4);
         a.rows[0]->SetSizeDelta({10, 90});
       }},
      {"a row moved away and back, then resized",
       [](Tree& a, Tree& b, engine::TestHost& host) {
         a.rows[1]->transform()->SetParent(b.list->transform(), false);
         host.StepFrames(4);
         a.rows[1]->transform()->SetParent(a.list->transform(), false);
         // Reparenting does not by itself promise the old place among the siblings, so the row is
         // put back as the second one.
         a.rows[1]->transform()->SetSiblingIndex(1);
         host.StepFrames(4);
         a.rows[1]->SetSizeDelta({10, 90});
       }},
      {"a row switched off",
       [](Tree& a, Tree&, engine::TestHost&) { a.rows[0]->gameObject()->SetActive(false); }},
      {"a row's layout element switched off", [](Tree& a, Tree&, engine::TestHost&) { a.element->SetEnabled(false); }},
      {"the rows' order", [](Tree& a, Tree&, engine::TestHost&) { a.rows[2]->transform()->SetAsFirstSibling(); }},
      {"a row moved in from the other tree",
       [](Tree& a, Tree& b, engine::TestHost&) { b.rows[2]->transform()->SetParent(a.list->transform(), false); }},
      {"a row destroyed", [](Tree& a, Tree&, engine::TestHost&) { engine::DestroyImmediate(a.rows[0]->gameObject()); }},
      {"a row's layout element taken off",
       [](Tree& a, Tree&, engine::TestHost&) { engine::DestroyImmediate(a.element); }},
      {"a canvas of its own put on the list",
       [](Tree& a, Tree&, engine::TestHost&) { a.list->gameObject()->AddComponent<engine::Canvas>(); }},
      {"the other tree's group moved in",
       [](Tree& a, Tree& b, engine::TestHost&) { b.list->transform()->SetParent(a.canvas->transform(), false); }},
      {"the other tree's group moved in, then one of its rows switched off",
       [](Tree& a, Tree& b, engine::TestHost& host) {
         b.list->transform()->SetParent(a.canvas->transform(), false);
         host.StepFrames(4);
         b.rows[0]->gameObject()->SetActive(false);
       }},
      {"the canvas's holder switched off and on, a row switched off meanwhile",
       [](Tree& a, Tree&, engine::TestHost& host) {
         // The row is switched off while the canvas is inactive, with frames before and after it.
         // The tree must still learn of it once the holder is on again, when the only thing
         // happening is the switch.
         a.above->SetActive(false);
         host.StepFrames(2);
         a.rows[1]->gameObject()->SetActive(false);
         host.StepFrames(2);
         a.above->SetActive(true);
       }},
      {"the canvas nested below a switched-off canvas a while, a row switched off meanwhile",
       [](Tree& a, Tree&, engine::TestHost& host) {
         // A canvas on the holder takes the inner canvas's standing as a root away, and being
         // disabled it is in no state to do the layout in its place. Removing it makes the inner
         // canvas a root again, with a changed row it was not told about in the usual way.
         auto* over = a.above->AddComponent<engine::Canvas>();
         over->SetEnabled(false);
         host.StepFrames(2);
         a.rows[1]->gameObject()->SetActive(false);
         host.StepFrames(2);
         engine::DestroyImmediate(over);
       }},
      {"the canvas nested in the other tree a while, a row switched off meanwhile",
       [](Tree& a, Tree& b, engine::TestHost& host) {
         // For a while the whole canvas belongs to the other tree, and the row changes during that
         // time. Moved back, it has to be laid out for that change under its own root.
         a.canvas->transform()->SetParent(b.panel->transform(), false);
         host.StepFrames(2);
         a.rows[1]->gameObject()->SetActive(false);
         host.StepFrames(2);
         a.canvas->transform()->SetParent(a.above->transform(), false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Tree a = make("A"), b = make("B");
    host.StepFrames(4);
    c.apply(a, b, host);
    // The counter is read after the case has been applied, since some cases step frames of their
    // own. Only layouts that answer the last change count, and the counter is shared, so either
    // tree may have run them.
    const uint64_t layouts = engine::CanvasLayoutsRun();
    host.StepFrames(3);
    EXPECT_GT(engine::CanvasLayoutsRun(), layouts);
    // Both trees are checked in each case, because a move between them can leave the giving tree
    // out of date just as well as the receiving one.
    ExpectAsAFullLayoutLeavesIt(*a.canvas);
    ExpectAsAFullLayoutLeavesIt(*b.canvas);
    // Destroying the holder takes the canvas below it along, and rows that moved go with the tree
    // they ended up in.
    engine::Destroy(a.above);
    engine::Destroy(b.above);
    host.Step();
  }
}

// What is switched, enabled, reordered, attached, taken off or destroyed in one tree leaves another
// tree at rest: it does not even compare its inputs again.
TEST_F(UiLayoutTest, AChangeInOneTreeLeavesAnotherAtRest) {
  // Two equal trees are made and only the second is changed, so whatever the first does is due to
  // its neighbour.
  struct Tree {
    GameObject* canvas;
    RectTransform* list;
    std::vector<RectTransform*> rows;
  };
  const auto make = [](const char* name) {
    Tree t;
    t.canvas = MakeCanvas(name);
    t.list = MakeRect(t.canvas, "List", {0, 0}, {300, 400});
    // The three rows stacked by this group are 20, 30 and 40 high, so a row hidden, destroyed or
    // moved to the front gives different positions.
    t.list->gameObject()->AddComponent<engine::VerticalLayoutGroup>()->SetChildForceExpandHeight(false);
    for (int i = 0; i < 3; ++i)
      t.rows.push_back(MakeRect(t.list->gameObject(), "Row", {}, {300, 20 + 10.0f * i}));
    return t;
  };
  struct Case {
    const char* change;
    std::function<void(Tree&)> apply;
  };
  const std::vector<Case> cases = {
      {"a row switched off", [](Tree& t) { t.rows[1]->gameObject()->SetActive(false); }},
      {"the group switched off",
       [](Tree& t) { t.list->gameObject()->GetComponent<engine::VerticalLayoutGroup>()->SetEnabled(false); }},
      {"the rows' order", [](Tree& t) { t.rows[2]->transform()->SetAsFirstSibling(); }},
      {"a layout element put on a row",
       [](Tree& t) { t.rows[0]->gameObject()->AddComponent<engine::LayoutElement>()->SetMinHeight(70); }},
      {"a row destroyed", [](Tree& t) { engine::DestroyImmediate(t.rows[1]->gameObject()); }},
      {"a new row", [](Tree& t) { MakeRect(t.list->gameObject(), "Row", {}, {300, 15}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Tree a = make("A"), b = make("B");
    host.StepFrames(3);
    // This counter belongs to one canvas and counts comparisons of inputs, not layouts. It is the
    // stricter measure: a tree that was woken, compared and found unchanged would still raise it.
    const uint64_t aCompared = engine::CanvasTreeComparisons(*a.canvas);
    const uint64_t bCompared = engine::CanvasTreeComparisons(*b.canvas);
    c.apply(b);
    host.StepFrames(3);
    // No frame may have compared the untouched tree, while the changed tree must have been
    // compared at least once; otherwise a silent counter could pass for a tree at rest.
    EXPECT_EQ(engine::CanvasTreeComparisons(*a.canvas), aCompared);
    EXPECT_GT(engine::CanvasTreeComparisons(*b.canvas), bCompared);
    ExpectAsAFullLayoutLeavesIt(*b.canvas);
    engine::Destroy(a.canvas);
    engine::Destroy(b.canvas);
    host.Step();
  }
}

// What no group or fitter reads (a bar moving on its own, a text outside any group, objects coming
// and going outside the groups) leaves a tree at rest; a nested group's inputs do not.
TEST_F(UiLayoutTest, OnlyWhatAGroupOrFitterReadsWakesATreeAtRest) {
  // The bar and its label lie outside any group. The list holds a row that is a group itself, and
  // that row holds two cells, the first with a text inside it. The cases can so change things that
  // are not read, things that are, and a text too deep to be read.
  struct Tree {
    GameObject* canvas;
    RectTransform* bar;
    engine::TextMeshText* barText;
    RectTransform* list;
    RectTransform* row;
    RectTransform* cell;
    engine::TextMeshText* cellText;
  };
  const auto make = [] {
    Tree t;
    t.canvas = MakeCanvas("Canvas");
    t.bar = MakeRect(t.canvas, "Bar", {10, 10}, {200, 20});
    t.barText = MakeRect(t.bar->gameObject(), "Label", {}, {200, 20})
                    ->gameObject()
                    ->AddComponent<engine::TextMeshText>();
    t.barText->SetText("HP 100");
    t.list = MakeRect(t.canvas, "List", {0, 100}, {300, 400});
    // The outer group places the row and the row's own group places the cells. A cell's size is an
    // input only to the inner one, and its change still has to wake the whole tree.
    auto* group = t.list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    t.row = MakeRect(t.list->gameObject(), "Row", {}, {300, 50});
    t.row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>()->SetChildForceExpandWidth(false);
    t.cell = MakeRect(t.row->gameObject(), "Cell", {}, {60, 50});
    MakeRect(t.row->gameObject(), "Cell", {}, {60, 50});
    // A text two levels below the row's group: its size is no one's input.
    t.cellText = MakeRect(t.cell->gameObject(), "Count", {}, {60, 50})
                     ->gameObject()
                     ->AddComponent<engine::TextMeshText>();
    t.cellText->SetText("x1");
    return t;
  };
  struct Case {
    const char* change;
    // Whether the change is expected to cause a layout; false means that the counter may not move
    // at all.
    bool laidOut;
    std::function<void(Tree&)> apply;
  };
  const std::vector<Case> cases = {
      {"the bar moved", false,
       [](Tree& t) {
         t.bar->SetAnchoredPosition({t.bar->anchoredPosition().x + 30, t.bar->anchoredPosition().y});
       }},
      {"the bar's text", false, [](Tree& t) { t.barText->SetText("HP 99"); }},
      {"the same text again", false, [](Tree& t) { t.barText->SetText(std::string("HP ") + "100"); }},
      {"the bar switched off", false, [](Tree& t) { t.bar->gameObject()->SetActive(false); }},
      {"a new object beside the bar", false,
       [](Tree& t) {
         MakeRect(t.canvas, "Popup", {}, {50, 50});
       }},
      {"a text below a cell", false, [](Tree& t) { t.cellText->SetText("x12345"); }},
      {"a nested group's cell width", true,
       [](Tree& t) {
         t.cell->SetSizeDelta({90, t.cell->sizeDelta().y});
       }},
      {"a nested group's cell switched off", true, [](Tree& t) { t.cell->gameObject()->SetActive(false); }},
      {"a new list row", true,
       [](Tree& t) {
         MakeRect(t.list->gameObject(), "Row", {}, {300, 50});
       }},
      {"the list moved", true,
       [](Tree& t) {
         // The group's own position counts among the inputs, so a moved list is laid out again
         // even though its rows keep their places inside it.
         t.list->SetAnchoredPosition({t.list->anchoredPosition().x, t.list->anchoredPosition().y + 5});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Tree t = make();
    host.StepFrames(3);
    const uint64_t layouts = engine::CanvasLayoutsRun();
    c.apply(t);
    host.StepFrames(2);
    // Compares the two truths, so a layout that ran without need fails in the same way as one that
    // was missed.
    EXPECT_EQ(engine::CanvasLayoutsRun() > layouts, c.laidOut);
    // Either way the tree stands as a full layout leaves it.
    ExpectAsAFullLayoutLeavesIt(*t.canvas);
    engine::Destroy(t.canvas);
    host.Step();
  }
}

// A tree of bars and labels has nothing to lay out; a group coming into it by any road (attached,
// moved in from elsewhere, or switched on where it lay inactive) is laid out in the next frame.
TEST_F(UiLayoutTest, AGroupComingIntoATreeWithoutAnyIsLaidOut) {
  // The panel starts without a group in each case; the cases differ in how and when the group gets
  // into the canvas's tree.
  struct Tree {
    GameObject* canvas;
    RectTransform* panel;  // 200 x 100, holding two cells 40 x 30 side by side under a group
    RectTransform* cell;
  };
  const auto makePanel = [](GameObject* parent) {
    RectTransform* panel = MakeRect(parent, "Panel", {0, 0}, {200, 100});
    // Both cells are made at the same spot. Only a layout can put them side by side, so the final
    // position proves that one ran.
    RectTransform* cell = MakeRect(panel->gameObject(), "Cell", {}, {40, 30});
    MakeRect(panel->gameObject(), "Cell", {}, {40, 30});
    return std::pair{panel, cell};
  };
  const auto grouped = [](RectTransform* panel) {
    auto* group = panel->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // With no expansion forced, the cells keep their 40 x 30 and the place of the second one
    // follows from the width and the spacing alone.
    group->SetChildForceExpandWidth(false), group->SetChildForceExpandHeight(false);
    group->SetSpacing(10);
  };
  struct Case {
    const char* road;
    // Sets the scene while the group is still out of the canvas's reach: either nothing, the panel
    // detached from the canvas, or the panel inactive. What the second function does afterwards is
    // the only change under test.
    std::function<void(Tree&)> prepare;  // before the tree comes to rest
    std::function<void(Tree&)> bring;
  };
  const std::vector<Case> cases = {
      {"attached", [](Tree&) {}, [&](Tree& t) { grouped(t.panel); }},
      {"moved in",
       [&](Tree& t) {
         // The panel leaves the canvas before it gets its group, so the canvas never has the group
         // in its tree until the panel is moved in.
         t.panel->transform()->SetParent(nullptr);
         grouped(t.panel);
       },
       [&](Tree& t) { t.panel->transform()->SetParent(t.canvas->transform(), false); }},
      {"switched on",
       [&](Tree& t) {
         // Switched off first for the same reason: the group is attached to an object that is
         // already inactive.
         t.panel->gameObject()->SetActive(false);
         grouped(t.panel);
       },
       [](Tree& t) { t.panel->gameObject()->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    Tree t;
    t.canvas = MakeCanvas("Canvas");
    MakeRect(t.canvas, "Bar", {0, 500}, {300, 20});
    std::tie(t.panel, t.cell) = makePanel(t.canvas);
    c.prepare(t);
    host.StepFrames(3);
    const uint64_t layouts = engine::CanvasLayoutsRun();
    // The counter stands still before the group arrives, including the case where the group
    // already exists outside the canvas.
    host.StepFrames(2);
    EXPECT_EQ(engine::CanvasLayoutsRun(), layouts);
    c.bring(t);
    // A single frame has to do; the tree may not need a few frames to notice the group.
    host.Step();
    // The second cell starts at 40 + 10 = 50, and hanging from the top of the 100 high panel its
    // lower edge is at 100 - 30 = 70.
    EXPECT_GT(engine::CanvasLayoutsRun(), layouts);
    // The second cell follows the first and the spacing.
    ExpectRect(t.panel->gameObject()->GetChild(1)->GetComponent<RectTransform>()->canvasRect(), 50, 70, 40,
               30);
    // A group gone leaves the tree with nothing to lay out again.
    engine::DestroyImmediate(t.panel->gameObject());
    // Two frames are allowed for whatever the removal itself sets off. Only the two after them
    // must pass without a layout.
    host.StepFrames(2);
    const uint64_t after = engine::CanvasLayoutsRun();
    host.StepFrames(2);
    EXPECT_EQ(engine::CanvasLayoutsRun(), after);
    engine::Destroy(t.canvas);
    host.Step();
  }
}

// A value that is not a number among a tree's layout inputs keeps it laid out every frame while it
// stands, and the tree comes to rest again once the value is a number.
TEST_F(UiLayoutTest, AnInputThatIsNotANumberKeepsATreeLaidOutUntilItIsOneAgain) {
  engine::LogCapture log;
  // Not equal to anything, itself included, so such an input can never be found unchanged by an
  // ordinary comparison.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Tree {
    GameObject* canvas;
    RectTransform* list;
    std::vector<RectTransform*> rows;
    engine::VerticalLayoutGroup* group;
    engine::LayoutElement* element;
  };
  // Each case writes to one input twice, first the bad value and then the good one, through the
  // same setter.
  struct Case {
    const char* input;
    std::function<void(Tree&, float)> set;  // the input to the value given
    // It has to be the value the tree is built with below, such as the spacing of 10 or the height
    // of 40, so that the tree goes back to its first state.
    float number;                           // what it held before
  };
  const std::vector<Case> cases = {
      {"the group's spacing", [](Tree& t, float v) { t.group->SetSpacing(v); }, 10},
      {"the group's own position",
       [](Tree& t, float v) {
         t.list->SetAnchoredPosition({v, t.list->anchoredPosition().y});
       },
       0},
      {"a row's pivot",
       [](Tree& t, float v) {
         t.rows[1]->SetPivot({v, t.rows[1]->pivot().y});
       },
       0},
      {"a row's layout size", [](Tree& t, float v) { t.element->SetPreferredHeight(v); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Tree t;
    t.canvas = MakeCanvas("Canvas");
    t.list = MakeRect(t.canvas, "List", {0, 0}, {300, 400});
    t.group = t.list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    t.group->SetSpacing(10);
    t.group->SetChildForceExpandHeight(false);
    // The group has to control the heights for the first row's preferred 40 to count as an input
    // of the layout.
    t.group->SetChildControlHeight(true);
    for (int i = 0; i < 3; ++i) t.rows.push_back(MakeRect(t.list->gameObject(), "Row", {}, {300, 10}));
    t.element = t.rows[0]->gameObject()->AddComponent<engine::LayoutElement>();
    t.element->SetPreferredHeight(40);
    host.StepFrames(3);
    uint64_t layouts = engine::CanvasLayoutsRun();
    host.StepFrames(2);
    EXPECT_EQ(engine::CanvasLayoutsRun(), layouts);
    // The tree was just shown to be at rest, so the layouts counted from here on come from the bad
    // value.
    c.set(t, kNaN);
    // The counter is read afresh in each round and must go up by exactly one: no frame may skip
    // the layout, and none may run it twice.
    for (int frame = 0; frame < 3; ++frame) {
      layouts = engine::CanvasLayoutsRun();
      host.Step();
      EXPECT_EQ(engine::CanvasLayoutsRun(), layouts + 1) << "frame " << frame;
    }
    c.set(t, c.number);
    // Some frames are left for the tree to settle after the number returns, and the next two must
    // then bring no layout.
    host.StepFrames(3);
    layouts = engine::CanvasLayoutsRun();
    host.StepFrames(2);
    EXPECT_EQ(engine::CanvasLayoutsRun(), layouts);
    // Also shows that no bad value stayed behind in a rectangle field, because the exact
    // comparison would fail on it.
    ExpectAsAFullLayoutLeavesIt(*t.canvas);
    engine::Destroy(t.canvas);
    host.Step();
  }
}

// A group with no canvas above it lays its own children out each frame; under a canvas the canvas
// does, and when the group leaves it or the canvas goes the group takes over again.
TEST_F(UiLayoutTest, AGroupLaysItselfOutWhileNoCanvasStandsAboveIt) {
  GameObject* root = GameObject::Create("Panel");
  auto* panel = root->AddComponent<RectTransform>();
  // Pinned to a point at the lower left, the panel keeps its 200 x 100 size whether or not
  // something stands above it.
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({0, 0});
  panel->SetPivot({0, 0});
  panel->SetSizeDelta({200, 100});
  auto* group = root->AddComponent<engine::HorizontalLayoutGroup>();
  group->SetChildForceExpandWidth(false), group->SetChildForceExpandHeight(false);
  group->SetSpacing(10);
  RectTransform* first = MakeRect(root, "Cell", {}, {40, 30});
  RectTransform* second = MakeRect(root, "Cell", {}, {40, 30});
  // In each step the one responsible for the layout changes, and then the first cell gets a new
  // width. The widths all differ, so a position left over from the step before cannot pass.
  struct Step {
    const char* state;
    std::function<void()> apply;
    float firstWidth;
  };
  // Filled in by the steps themselves: the holder by the first and the canvas by the third, for
  // the fourth to remove. The steps therefore work only in the order given.
  engine::Canvas* canvas = nullptr;
  GameObject* holder = nullptr;
  const std::vector<Step> steps = {
      {"a canvas above the panel",
       [&] {
         holder = MakeCanvas("Canvas");
         root->transform()->SetParent(holder->transform(), false);
       },
       50},
      {"moved out from under it", [&] { root->transform()->SetParent(nullptr, false); }, 70},
      {"a canvas on the panel", [&] { canvas = root->AddComponent<engine::Canvas>(); }, 80},
      {"the canvas gone", [&] { engine::DestroyImmediate(canvas); }, 20},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state);
    s.apply();
    // This frame lets the new arrangement take hold. The width is changed only after it, so the
    // layout that is checked must come from the frames' normal work and not from the rearranging
    // itself.
    host.Step();
    first->SetSizeDelta({s.firstWidth, first->sizeDelta().y});
    host.Step();
    // The second cell starts one width and one spacing after the first, for example 50 + 10 = 60
    // apart. Taking the difference leaves out where the panel itself stands, which changes from
    // step to step.
    EXPECT_NEAR(second->canvasRect().x - first->canvasRect().x, s.firstWidth + 10, 1e-3f);
  }
  // By now the panel has been moved out from under the holder, so destroying one does not take the
  // other along.
  engine::Destroy(root);
  engine::Destroy(holder);
  host.Step();
}

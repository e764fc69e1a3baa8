/*
 * These tests check layout helpers by setting up a small scene, applying the helper and reading
 * the engine components it changed. Grid cells, canvas matching and button styles are compared
 * with values worked out from the rectangle, screen or style, while the row data set is tested
 * without an engine. Where a helper acts on being enabled or added, its inputs are set beforehand.
 * The screen size and the time scale are put back at the end of the tests that change them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/TestHost.h"
#include "engine/camera/Projection.h"
#include "engine/render/Renderer.h"
#include "ui/framework/BtnSet.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/CellSizeControl.h"
#include "ui/framework/ScrollerCellDataSet.h"
#include "ui/framework/UvScroll.h"

namespace halvane {
namespace {

using frameworktest::MakeCanvas;
using frameworktest::MakeRect;

// GetLastOrAdd returns the last row while it has room and appends a new one when there is none or
// it is full. With three items to a row, seven items give rows of 3, 3 and 1.
TEST(ScrollerCellDataSetTest, ItemsFillFullRowsInOrderAndOnlyTheLastIsShort) {
  ScrollerCellDataSet<std::string> set(3);
  // This reference is kept while further rows are added, so it also tests that growing the set
  // leaves existing rows where they are.
  ScrollerCellRow<std::string>& first = set.GetLastOrAdd();
  EXPECT_EQ(1, set.Count());  // an empty set gets its first row
  for (int i = 0; i < 7; ++i) set.GetLastOrAdd().Add("item" + std::to_string(i));
  ASSERT_EQ(3, set.Count());
  EXPECT_EQ(3, set.Item(0).Count());
  EXPECT_EQ(3, set.Item(1).Count());
  EXPECT_EQ(1, set.Item(2).Count());
  EXPECT_EQ("item3", set.Item(1).Item(0));
  EXPECT_EQ("item6", set.Item(2).Item(0));
  // A row held before more rows came is still the set's first row.
  EXPECT_EQ(&first, &set.Item(0));
  // An explicitly added row takes the next items, though an earlier one is short.
  set.Add();
  // Only the last row is looked at: item7 goes to row 3, and row 2 stays at one item.
  set.GetLastOrAdd().Add("item7");
  EXPECT_EQ(1, set.Item(2).Count());
  EXPECT_EQ("item7", set.Item(3).Item(0));
  set.Clear();
  EXPECT_EQ(0, set.Count());
}

// The cell side is the whole part of the space left after padding and the gaps between cells,
// divided by the constraint count. A count of zero gives size 0 instead of a division by zero.
TEST(CellSizeControlTest, SquareCellsFillTheGridByItsConstraint) {
  engine::TestHost host;
  using Constraint = engine::GridLayoutGroup::Constraint;
  struct Case {
    const char* name;
    Constraint constraint;
    int32_t count;
    float expected;
  };
  const Case cases[] = {
      // (300 - 20 - 5 x 2) / 3: the horizontal padding once, the spacing's whole part.
      {"three columns", Constraint::FixedColumnCount, 3, 90},
      // (300 - 2 x 20 - 5 x 2) / 3: the vertical padding counts twice.
      {"three rows", Constraint::FixedRowCount, 3, 83},
      {"no columns", Constraint::FixedColumnCount, 0, 0},
      {"no rows", Constraint::FixedRowCount, 0, 0},
      // More cells than the width holds: no negative size.
      {"too many columns", Constraint::FixedColumnCount, 200, 0},
      // A flexible grid keeps the cells it had.
      {"flexible", Constraint::Flexible, 3, 77},
  };
  engine::GameObject* canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fractions of the size and the spacing matter. With three columns, 300.9 and 5.5 used
    // unrounded would give 89.97, cut to 89, where the whole parts 300 and 5 give 90.
    engine::RectTransform* rect = MakeRect(canvas, c.name, {0, 0}, {300.9f, 300.9f});
    // Kept inactive while the grid is configured, so the control first runs with the padding,
    // spacing and constraint in place.
    rect->gameObject()->SetActive(false);
    auto* grid = rect->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->SetPadding({10, 10, 10, 10});
    grid->SetSpacing({5.5f, 5.5f});
    grid->SetConstraint(c.constraint);
    grid->SetConstraintCount(c.count);
    // A starting size that differs from the computed ones, so an untouched grid can be told from a
    // sized one.
    grid->SetCellSize({77, 77});
    rect->gameObject()->AddComponent<CellSizeControl>();
    // Enabling sizes the cells.
    rect->gameObject()->SetActive(true);
    EXPECT_EQ(base::Vector2(c.expected, c.expected), grid->cellSize());
  }
}

// The match grows linearly with width over height. 1125 x 2436 is about 0.462 and gives 0.25, 1536
// x 2048 is 0.75 and gives 1. 1080 x 1920 is 0.5625, about 0.349 of the way between them, so it
// gives 0.25 + 0.75 x 0.349 = 0.512.
TEST(CanvasScalerHelperTest, TheMatchFollowsTheScreensRatioFromWidthToHeight) {
  engine::TestHost host;
  struct Case {
    float width, height, match;
  };
  for (const Case c : {Case{1125, 2436, 0.25f}, Case{1536, 2048, 1.0f}, Case{1080, 1920, 0.512f}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The size is set before the helper is added, because the match is expected to be in place
    // without a call to SetMatch.
    engine::Screen::SetSize(c.width, c.height);
    engine::GameObject* canvas = MakeCanvas("Popups");
    auto* helper = canvas->AddComponent<CanvasScalerHelper_Portrait>();
    engine::CanvasScaler* scaler = helper->GetCanvasScaler();
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler, canvas->GetComponent<engine::CanvasScaler>());
    EXPECT_NEAR(c.match, scaler->matchWidthOrHeight, 0.001f);
    EXPECT_NEAR(c.match, helper->GetRatioOfCurrent(), 0.001f);
    EXPECT_EQ(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, scaler->uiScaleMode);
    EXPECT_EQ(engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, scaler->screenMatchMode);
    EXPECT_EQ(base::Vector2(600, 1024), scaler->referenceResolution);
    engine::DestroyImmediate(canvas);
  }
  // The screen size is static and would otherwise carry over into later tests.
  engine::Screen::ResetSize();
}

TEST(CanvasScalerHelperTest, ASecondSetMatchMeasuresTheScreenAgain) {
  engine::TestHost host;
  engine::Screen::SetSize(1125, 2436);
  auto* helper = MakeCanvas("HUD")->AddComponent<CanvasScalerHelper_Portrait>();
  EXPECT_NEAR(0.25f, helper->GetCanvasScaler()->matchWidthOrHeight, 0.001f);
  engine::Screen::SetSize(1536, 2048);
  // The ratio is stored in currentRatio, and this call refreshes it after the screen has changed.
  helper->SetMatch();
  EXPECT_NEAR(0.75f, helper->currentRatio, 1e-6f);
  EXPECT_NEAR(1.0f, helper->GetCanvasScaler()->matchWidthOrHeight, 0.001f);
  // Bounds without a span would divide by zero.
  helper->maxRatio = helper->minRatio;
  // With equal bounds the result falls back to the low end of the match range, although the stored
  // ratio is still 0.75.
  EXPECT_EQ(0.25f, helper->GetRatioOfCurrent());
  engine::Screen::ResetSize();
}

TEST(BtnSetTest, SetButtonKeepsTheWidthAndXAndStylesTheRest) {
  engine::TestHost host;
  engine::RectTransform* rect = MakeRect(MakeCanvas("Canvas"), "Button", {40, 12}, {220, 80});
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  auto* caption =
      engine::GameObject::Create("Text", rect->gameObject())->AddComponent<engine::TextMeshText>();
  // The depth of 5 is there to be lost: styling writes the y of the style and a z of 0, and keeps
  // only x.
  rect->SetAnchoredPosition3D({40, 12, 5});
  const BtnSet style{"UI/Button_Reward_On", 96, -30, base::Color(1, 0.8f, 0.2f, 1)};
  const auto [styledImage, styledText] = style.SetButton(image, caption);
  EXPECT_EQ(image, styledImage);
  EXPECT_EQ(caption, styledText);
  EXPECT_EQ("UI/Button_Reward_On", image->sprite());
  EXPECT_EQ(base::Vector2(220, 96), rect->sizeDelta());
  EXPECT_EQ(base::Vector3(40, -30, 0), rect->anchoredPosition3D());
  EXPECT_EQ(base::Color(1, 0.8f, 0.2f, 1), caption->color);
  // A style applied without a caption (or an image) styles what it has.
  EXPECT_EQ(nullptr, style.SetButton(image, nullptr).second);
}

// The offset is the game time multiplied by the negated speed on each axis, so a positive u speed
// moves the texture towards negative u.
TEST(UvScrollTest, TheTextureMovesWithGameTimeAndStandsStillWhilePaused) {
  engine::TestHost host;
  engine::GameObject* water = engine::GameObject::Create("Water");
  auto* renderer = water->AddComponent<engine::SkinnedMeshRenderer>();
  auto* scroll = water->AddComponent<UvScroll>();
  scroll->scrollSpeed_u = 0.5f;
  scroll->scrollSpeed_v = -0.25f;
  host.RunFor(2);
  const base::Vector2 moved = renderer->material().GetTextureOffset(UvScroll::MainTexture);
  const float t = engine::Time::time();
  EXPECT_NEAR(-t * 0.5f, moved.x, 1e-5f);
  EXPECT_NEAR(t * 0.25f, moved.y, 1e-5f);
  // Shows that time really advanced; at time zero the two comparisons above would hold for a
  // texture that had not moved.
  EXPECT_LT(moved.x, -0.9f);
  host.engine().SetTimeScale(0);
  host.RunFor(1);
  EXPECT_EQ(moved, renderer->material().GetTextureOffset(UvScroll::MainTexture));
  host.engine().SetTimeScale(1);
}

}  // namespace
}  // namespace halvane

#include "engine/ui/KeptScreenRects.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "engine/Engine.h"

namespace {

using base::Vector2;
using engine::GameObject;
using engine::RectTransform;
using uitest::MakeCanvas;
using uitest::MakeRect;

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A kept rectangle is the one screenRect works out afresh after every kind of change it is
// worked out from, each made between two questions; each step moves the rectangle, so a keeper
// answering from before the step fails it.
TEST(KeptScreenRectsTest, AKeptRectangleFollowsEachChangeItIsWorkedOutFrom) {
  engine::TestHost host;
  engine::Screen::SetSize(600, 1024);
  GameObject* root = MakeCanvas("Canvas");
  auto* canvas = root->GetComponent<engine::Canvas>();
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {600, 1024};
  RectTransform* panel = MakeRect(root, "Panel", {100, 200}, {300, 400});
  panel->SetAnchorMin({0.5f, 0.5f});  // placed from the screen's middle, so its size moves it
  panel->SetAnchorMax({0.5f, 0.5f});
  RectTransform* badge = MakeRect(panel->gameObject(), "Badge", {10, 20}, {50, 30});
  GameObject* holder = GameObject::Create("Holder", root);
  RectTransform* other = MakeRect(root, "Other", {300, 500}, {200, 200});

  engine::KeptScreenRects kept;
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the element's own position",
       [&] {
         badge->SetAnchoredPosition({15, 25});
       }},
      {"its parent's size, the element stretched across it",
       [&] {
         badge->SetAnchorMax({1, 1});
         panel->SetSizeDelta({320, 400});
       }},
      {"its parent's pivot",
       [&] {
         panel->SetPivot({0.5f, 0.5f});
       }},
      // The writers besides the five setters, each of which must count as a rectangle written.
      {"its parent's upper corner",
       [&] {
         panel->SetOffsetMax(panel->offsetMax() + Vector2{10, 20});
       }},
      {"its parent's lower corner",
       [&] {
         panel->SetOffsetMin(panel->offsetMin() - Vector2{6, 4});
       }},
      {"its width along its anchors",
       [&] { badge->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 30); }},
      {"pinned to its parent's left edge",
       [&] { badge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 4, 12); }},
      {"its position with a depth",
       [&] {
         badge->SetAnchoredPosition3D({7, 9, 1});
       }},
      {"its parent turned",
       [&] {
         panel->transform()->SetLocalEulerAngles({0, 0, 30});
       }},
      {"its parent scaled",
       [&] {
         panel->transform()->SetLocalScale({2, 2, 1});
       }},
      {"the scaler's reference",
       [&] {
         scaler->referenceResolution = {300, 512};
       }},
      {"the scaler switched off", [&] { scaler->SetEnabled(false); }},
      {"the canvas's own scale", [&] { canvas->scaleFactor_ = 3; }},
      {"the screen's size", [] { engine::Screen::SetSize(1200, 2048); }},
      {"moved under another parent", [&] { badge->transform()->SetParent(other->transform(), false); }},
      {"under a parent without a rectangle",
       [&] { badge->transform()->SetParent(holder->transform(), false); }},
      {"that parent given one",
       [&] {
         auto* rt = holder->AddComponent<RectTransform>();
         rt->SetSizeDelta({40, 40});
       }},
      {"the canvas in the world", [&] { canvas->renderMode = engine::Canvas::RenderMode::WorldSpace; }},
      {"the world canvas moved",
       [&] {
         root->transform()->SetPosition({5, 6, 7});
       }},
      {"the canvas made a child of another object",
       [&] {
         GameObject* stand = GameObject::Create("Stand");
         stand->transform()->SetPosition({-50, 0, 0});
         root->transform()->SetParent(stand->transform(), false);
       }},
  };
  engine::Rect before = kept.Of(*badge);
  ASSERT_TRUE(SameRect(before, badge->screenRect()));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const engine::Rect fresh = badge->screenRect();
    EXPECT_FALSE(SameRect(fresh, before)) << "the step does not move the rectangle";
    const engine::Rect answer = kept.Of(*badge);
    EXPECT_TRUE(SameRect(answer, fresh))
        << answer.x << "," << answer.y << " " << answer.width << "x" << answer.height << " kept; " << fresh.x
        << "," << fresh.y << " " << fresh.width << "x" << fresh.height << " now";
    // Asked again with nothing changed: the same answer.
    EXPECT_TRUE(SameRect(kept.Of(*badge), fresh));
    before = fresh;
  }
}

// Elements asked for side by side, one by one or together, each keep their own rectangle, under
// canvases of their own scales, and an element made where a destroyed one stood is never answered
// with the old one's.
TEST(KeptScreenRectsTest, EachElementHasItsOwnRectangleAndAnElementGoneTakesItsAlong) {
  engine::TestHost host;
  engine::Screen::SetSize(600, 1024);
  GameObject* root = MakeCanvas("Canvas");
  RectTransform* a = MakeRect(root, "A", {0, 0}, {10, 10});
  RectTransform* b = MakeRect(root, "B", {100, 100}, {20, 20});
  engine::KeptScreenRects kept;
  EXPECT_TRUE(SameRect(kept.Of(*a), a->screenRect()));
  EXPECT_TRUE(SameRect(kept.Of(*b), b->screenRect()));
  EXPECT_TRUE(SameRect(kept.Of(*a), a->screenRect()));

  // Together, under two canvases of different scales, in and out of their order.
  GameObject* scaled = MakeCanvas("Scaled");
  auto* scaler = scaled->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {300, 512};
  RectTransform* c = MakeRect(scaled, "C", {50, 60}, {20, 20});
  std::vector<engine::Rect> together;
  const auto askTogether = [&] {
    const RectTransform* asked[] = {a, c, b, c};
    kept.Of(asked, together);
    ASSERT_EQ(4u, together.size());
    EXPECT_TRUE(SameRect(together[0], a->screenRect()));
    EXPECT_TRUE(SameRect(together[1], c->screenRect()));
    EXPECT_TRUE(SameRect(together[2], b->screenRect()));
    EXPECT_TRUE(SameRect(together[3], c->screenRect()));
  };
  askTogether();
  EXPECT_FALSE(SameRect(together[1], engine::Rect{50, 60, 20, 20})) << "the scaled canvas scales its element";
  scaler->referenceResolution = {600, 1024};
  askTogether();
  EXPECT_TRUE(SameRect(together[1], engine::Rect{50, 60, 20, 20}));

  for (int i = 0; i < 4; ++i) {
    host.engine().DestroyImmediate(a->gameObject());
    a = MakeRect(root, "A", {static_cast<float>(30 * (i + 1)), 0}, {10, 10});
    EXPECT_TRUE(SameRect(kept.Of(*a), a->screenRect())) << "made again " << i + 1;
  }
  EXPECT_TRUE(SameRect(kept.Of(*b), b->screenRect()));
}

}  // namespace

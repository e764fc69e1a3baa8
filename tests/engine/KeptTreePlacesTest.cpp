#include "engine/ui/KeptTreePlaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "engine/Engine.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using uitest::MakeCanvas;
using uitest::MakeRect;

// A HUD-like tree (a canvas with a bar and a top bar holding a button, the button a badge) beside a
// room of its own: what is kept from the bar's and the button's rectangles and the top bar's activity
// stands through any change in the room or below them, and falls with each change up their chains,
// in the tree's make-up, or in what their rectangles read from outside it.
struct Trees {
  engine::TestHost host;
  GameObject* hud;
  engine::Canvas* canvas;
  engine::CanvasScaler* scaler;
  RectTransform* bar;
  GameObject* top;
  RectTransform* button;
  RectTransform* badge;
  GameObject* room;
  GameObject* shot;
  RectTransform* roomRect;
  Trees() {
    engine::Screen::SetSize(600, 1024);
    hud = MakeCanvas("Hud");
    canvas = hud->GetComponent<engine::Canvas>();
    scaler = hud->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {600, 1024};
    bar = MakeRect(hud, "Bar", {0, 0}, {600, 120});
    top = MakeRect(hud, "Top", {0, 900}, {600, 124})->gameObject();
    button = MakeRect(top, "Button", {10, 950}, {60, 60});
    badge = MakeRect(button->gameObject(), "Badge", {0, 0}, {10, 10});
    room = GameObject::Create("Room");
    shot = GameObject::Create("Shot", room);
    roomRect = MakeRect(MakeCanvas("RoomCanvas"), "Mark", {0, 0}, {5, 5});
  }
  void Keep(engine::KeptTreePlaces& kept) {
    const GameObject* objects[] = {bar->gameObject(), top};
    const RectTransform* elements[] = {bar, button};
    kept.Keep(*hud, objects, elements);
  }
};

TEST(KeptTreePlacesTest, AKeptAnswerFallsWithEachChangeInItsTreeOrWhatItReadsAndStandsThroughTheRoom) {
  Trees t;
  engine::KeptTreePlaces kept;
  EXPECT_FALSE(kept.Holds(*t.hud)) << "nothing kept yet";
  t.Keep(kept);
  EXPECT_TRUE(kept.Holds(*t.hud));
  EXPECT_TRUE(kept.Holds(*t.badge->gameObject())) << "asked from anywhere in the tree";

  struct Step {
    const char* what;
    std::function<void()> change;
    bool holds;
  } steps[] = {
      // Elsewhere, or no change at all.
      {"a shot moved in the room",
       [&] {
         t.shot->transform()->SetPosition({3, 0, 4});
       },
       true},
      {"a rectangle written in another canvas",
       [&] {
         t.roomRect->SetAnchoredPosition({9, 9});
       },
       true},
      {"an object switched off in the room", [&] { t.shot->SetActive(false); }, true},
      {"an object made in the room", [&] { GameObject::Create("Drop", t.room); }, true},
      {"the bar's rectangle written with the bits it holds",
       [&] {
         t.bar->SetSizeDelta({600, 120});
       },
       true},
      {"the button's pose set as it is",
       [&] {
         t.button->transform()->SetLocalScale({1, 1, 1});
       },
       true},
      // Below the elements: nothing up their chains.
      {"the badge moved, below the button",
       [&] {
         t.badge->transform()->SetLocalPosition({1, 0, 0});
       },
       true},
      {"the badge's rectangle written",
       [&] {
         t.badge->SetSizeDelta({12, 10});
       },
       true},
      {"the badge switched off", [&] { t.badge->gameObject()->SetActive(false); }, true},
      // Up the chains: poses, rectangles and activity.
      {"the top bar scaled",
       [&] {
         t.top->transform()->SetLocalScale({1, 2, 1});
       },
       false},
      {"the canvas turned",
       [&] {
         t.hud->transform()->SetLocalEulerAngles({0, 0, 5});
       },
       false},
      {"the bar's rectangle written",
       [&] {
         t.bar->SetSizeDelta({600, 140});
       },
       false},
      {"the button's corner written",
       [&] {
         t.button->SetOffsetMax({80, 1020});
       },
       false},
      {"the button switched off", [&] { t.button->gameObject()->SetActive(false); }, false},
      {"the button switched on", [&] { t.button->gameObject()->SetActive(true); }, false},
      {"the top bar switched off", [&] { t.top->SetActive(false); }, false},
      // The tree's make-up, anywhere in it.
      {"an object made below the button", [&] { GameObject::Create("Glow", t.button->gameObject()); }, false},
      {"a component attached to the bar", [&] { t.bar->gameObject()->AddComponent<engine::Image>(); }, false},
      {"the badge destroyed", [&] { t.host.engine().DestroyImmediate(t.badge->gameObject()); }, false},
      {"a room object moved into the tree", [&] { t.shot->transform()->SetParent(t.top->transform()); },
       false},
      // What the rectangles read outside the tree.
      {"the screen's size", [] { engine::Screen::SetSize(1200, 2048); }, false},
      {"the scaler's reference",
       [&] {
         t.scaler->referenceResolution = {300, 512};
       },
       false},
      {"the scaler switched off", [&] { t.scaler->SetEnabled(false); }, false},
      {"the canvas's own scale", [&] { t.canvas->scaleFactor_ = 2; }, false},
      {"the canvas in the world", [&] { t.canvas->renderMode = engine::Canvas::RenderMode::WorldSpace; },
       false},
      {"the tree under another object", [&] { t.hud->transform()->SetParent(t.room->transform()); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(s.holds, kept.Holds(*t.hud));
    t.Keep(kept);
    EXPECT_TRUE(kept.Holds(*t.hud)) << "kept again";
  }
}

// An element or an object outside the tree is moved by what the tree's counts do not see: an answer
// read from one is not kept.
TEST(KeptTreePlacesTest, AnAnswerReadFromOutsideTheTreeIsNotKept) {
  Trees t;
  engine::KeptTreePlaces kept;
  const RectTransform* outsideElement[] = {t.bar, t.roomRect};
  kept.Keep(*t.hud, {}, outsideElement);
  EXPECT_FALSE(kept.Holds(*t.hud)) << "an element outside";
  const GameObject* outsideObject[] = {t.top, t.shot};
  const RectTransform* inside[] = {t.bar};
  kept.Keep(*t.hud, outsideObject, inside);
  EXPECT_FALSE(kept.Holds(*t.hud)) << "an object outside";
  const GameObject* withNone[] = {nullptr, t.top};
  kept.Keep(*t.hud, withNone, inside);
  EXPECT_TRUE(kept.Holds(*t.hud)) << "no object is no object outside";
  kept.Forget();
  EXPECT_FALSE(kept.Holds(*t.hud));
}

}  // namespace

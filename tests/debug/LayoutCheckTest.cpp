// The layout check on small screens built by hand: a text's words under a button beside it, a text
// cut by the mask of its list, a text under a picture drawn after it, a button drawn under another
// that takes its tap and a button over the room, each found and named; the same screens laid out
// right give no fault.
#include "debug/LayoutCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {
namespace {

class LayoutCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    root = engine::GameObject::Create("Screen");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
  }
  void TearDown() override { engine::Screen::ResetSize(); }

  engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, base::Vector2 at,
                              base::Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
  }
  engine::GameObject* ButtonAt(engine::GameObject* parent, const std::string& name, base::Vector2 at,
                               base::Vector2 size) {
    engine::GameObject* o = Rect(parent, name, at, size)->gameObject();
    o->AddComponent<engine::Image>()->raycastTarget = true;
    o->AddComponent<engine::Button>();
    return o;
  }
  engine::TextMeshText* TextAt(engine::GameObject* parent, const std::string& name, base::Vector2 at,
                               base::Vector2 size, const std::string& words) {
    auto* text = Rect(parent, name, at, size)->gameObject()->AddComponent<engine::TextMeshText>();
    text->SetText(words);
    text->SetFontSize(20);
    text->SetEnableWordWrapping(false);
    text->raycastTarget = false;
    return text;
  }
  std::vector<std::string> Faults() { return layoutcheck::LayoutFaults(root->transform()); }

  engine::TestHost host;
  engine::GameObject* root = nullptr;
};

bool Mentions(const std::vector<std::string>& faults, const std::string& part) {
  for (const std::string& fault : faults)
    if (fault.find(part) != std::string::npos) return true;
  return false;
}

std::string Lines(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& fault : faults) all += fault + "\n";
  return all;
}

// A shop cell's name fills the cell's width; its "i" button sits at the cell's right end. The name
// is read where its words are: centred and short it keeps clear of the button, long it runs under.
TEST_F(LayoutCheckTest, ATextWhoseWordsRunUnderAButtonBesideItIsFoundThoughItsBoxFillsItsParent) {
  engine::GameObject* cell = Rect(root, "Cell", {20, 500}, {200, 40})->gameObject();
  engine::TextMeshText* name = TextAt(cell, "Text_Name", {0, 0}, {200, 40}, "Box");
  name->SetAlignment(engine::TextMeshText::Alignment::Center);
  ButtonAt(cell, "Button_Info", {150, 5}, {40, 30});
  EXPECT_EQ("", Lines(Faults()));

  name->SetAlignment(engine::TextMeshText::Alignment::Left);
  name->SetText("Summon of heroes");
  name->SetEnableAutoSizing(false);
  const std::vector<std::string> faults = Faults();
  EXPECT_TRUE(Mentions(faults, "Screen/Cell/Text_Name [")) << Lines(faults);
  EXPECT_TRUE(Mentions(faults, "overlaps Screen/Cell/Button_Info")) << Lines(faults);
}

// A row's label wider than the scrolled list that masks it shows only its first letters.
TEST_F(LayoutCheckTest, ATextCutByTheMaskOfItsListIsFound) {
  engine::GameObject* list = Rect(root, "List", {100, 300}, {120, 200})->gameObject();
  list->AddComponent<engine::RectMask2D>();
  engine::TextMeshText* label = TextAt(list, "Text_Label", {0, 100}, {120, 30}, "Pass");
  EXPECT_EQ("", Lines(Faults()));

  label->rectTransform()->SetAnchoredPosition({90, 100});
  const std::vector<std::string> faults = Faults();
  EXPECT_TRUE(Mentions(faults, "Screen/List/Text_Label: text \"Pass\" is cut by the mask Screen/List"))
      << Lines(faults);
}

// A row's label at the panel's edge with the row's solid panel drawn after it: the words under the
// panel are named; moved clear, or with the panel drawn first, they read.
TEST_F(LayoutCheckTest, ATextUnderASolidPictureDrawnAfterItIsFound) {
  engine::TextMeshText* label = TextAt(root, "Row_Free", {10, 500}, {40, 20}, "Free");
  engine::GameObject* row = Rect(root, "Row", {30, 450}, {480, 120})->gameObject();
  row->AddComponent<engine::Image>();
  std::vector<std::string> faults = Faults();
  EXPECT_TRUE(Mentions(faults, "Screen/Row_Free: text \"Free\"")) << Lines(faults);
  EXPECT_TRUE(Mentions(faults, "is hidden under the picture Screen/Row [30,450 480x120]")) << Lines(faults);

  row->transform()->SetAsFirstSibling();
  EXPECT_FALSE(Mentions(Faults(), "is hidden under")) << Lines(Faults());
  row->transform()->SetAsLastSibling();
  label->rectTransform()->SetAnchoredPosition({10, 600});
  EXPECT_FALSE(Mentions(Faults(), "is hidden under")) << Lines(Faults());
}

// Two buttons of one screen drawn over each other at one corner: the lower one's middle is still
// tapped; once the upper one covers that middle, the lower is named as under it.
TEST_F(LayoutCheckTest, AButtonUnderAnotherThatTakesItsTapIsFound) {
  engine::GameObject* panel = Rect(root, "Panel", {0, 0}, {540, 300})->gameObject();
  ButtonAt(panel, "Button_Back", {20, 20}, {200, 60});
  engine::GameObject* rates = ButtonAt(panel, "Button_Rates", {300, 20}, {200, 60});
  std::vector<std::string> faults = Faults();
  EXPECT_FALSE(Mentions(faults, "which takes its tap")) << Lines(faults);

  rates->GetComponent<engine::RectTransform>()->SetAnchoredPosition({60, 30});
  faults = Faults();
  EXPECT_TRUE(Mentions(faults, "Screen/Panel/Button_Back [20,20 200x60] is under Screen/Panel/Button_Rates"))
      << Lines(faults);
  EXPECT_TRUE(Mentions(faults, "which takes its tap")) << Lines(faults);
  // A button held by the one over it (a cell's own control) is not under another.
  ButtonAt(rates, "Button_Inner", {10, 10}, {40, 40});
  EXPECT_FALSE(Mentions(Faults(), "Button_Inner [70,40 40x40] is under")) << Lines(Faults());
}

// The fight's HUD over the room the camera shows: a skill button inside the room's lower right is
// named, one beside the room is not, nor is a backdrop over the whole screen.
TEST_F(LayoutCheckTest, AButtonOverTheRoomTheHeroesWalkIsFound) {
  const engine::Rect room(15, 150, 510, 660);
  engine::GameObject* bar = Rect(root, "Skills", {0, 100}, {540, 120})->gameObject();
  engine::GameObject* skill = ButtonAt(bar, "Skill_0", {430, 20}, {84, 84});
  ButtonAt(root, "Backdrop", {0, 0}, {540, 960});
  const std::vector<std::string> over = layoutcheck::ControlsOver(root->transform(), room, "the room");
  ASSERT_EQ(1u, over.size()) << Lines(over);
  EXPECT_EQ("Screen/Skills/Skill_0 [430,120 84x84] lies over the room [15,150 510x660]", over[0]);

  skill->GetComponent<engine::RectTransform>()->SetAnchoredPosition({430, -60});
  EXPECT_EQ("", Lines(layoutcheck::ControlsOver(root->transform(), room, "the room")));
}

}  // namespace
}  // namespace halvane

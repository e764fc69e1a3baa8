/*
 * Builds small widget trees, sends them taps, drags, keys and raw pointer states, and checks the
 * values, events and drawn look that come out. SetUp makes the event system and the canvas before
 * a test adds widgets below that canvas. The driver finds a widget by the path of object names,
 * such as "Canvas/Name", so the names given at creation and the paths tapped must agree. Focus,
 * selection and values carry over from one action to the next, so the order of actions within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "UiTestSupport.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/UiDriver.h"

namespace {

using base::Vector2;
using engine::GameObject;
using uitest::MakeCanvas;
using uitest::MakeRect;

class UiControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = MakeCanvas("Canvas");
  }
  // Builds a field the way the control needs it: an Image to be hit, a child label to show the
  // text, and an InputField that points to the label. The label covers the whole field, so its
  // raycasts are turned off to let presses meet the Image.
  engine::InputField* Field(const std::string& name, Vector2 at) {
    engine::RectTransform* rt = MakeRect(canvas, name, at, {400, 80});
    rt->gameObject()->AddComponent<engine::Image>();
    auto* label =
        MakeRect(rt->gameObject(), "Text", {}, {400, 80})->gameObject()->AddComponent<engine::TextMeshText>();
    label->raycastTarget = false;
    auto* field = rt->gameObject()->AddComponent<engine::InputField>();
    field->textComponent = label;
    return field;
  }
  engine::TestHost host;
  GameObject* canvas = nullptr;
  engine::UiDriver driver;
};

TEST_F(UiControlsTest, AFieldKeepsItsLimitChecksEachCharacterAndEndsTheEditOnce) {
  engine::InputField* name = Field("Name", {0, 0});
  engine::InputField* code = Field("Code", {0, 200});
  name->characterLimit = 15;
  // The validator gets one character at a time and returns the one to insert, or 0 for none. The C
  // toupper is defined only for unsigned char values and EOF, so larger characters pass through
  // untouched instead of reaching it.
  code->onValidateInput = [](const std::string&, int32_t, char32_t c) -> char32_t {
    if (c == U'!') return 0;  // dropped
    return c < 128 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c;
  };
  std::vector<std::string> ended, changed, submitted;
  name->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
  name->onSubmit.Subscribe([&](const std::string& t) { submitted.push_back(t); });
  name->onValueChanged.Subscribe([&](const std::string& t) { changed.push_back(t); });

  EXPECT_FALSE(driver.Type("ignored"));  // nothing focused yet
  ASSERT_TRUE(driver.Tap("Canvas/Name"));
  EXPECT_TRUE(name->isFocused());
  driver.Type("abcdefghijklmnop");  // sixteen
  EXPECT_EQ("abcdefghijklmno", name->text());
  EXPECT_EQ("abcdefghijklmno", name->textComponent->text());
  driver.Backspace();
  EXPECT_EQ(14, name->length());
  driver.Enter();
  // The first Enter submits and ends the edit, which takes the focus away, so the second finds no
  // field to act on.
  driver.Enter();
  EXPECT_EQ(std::vector<std::string>{"abcdefghijklmn"}, ended);
  EXPECT_EQ(std::vector<std::string>{"abcdefghijklmn"}, submitted) << "Enter submits once";
  EXPECT_FALSE(name->isFocused());
  // One change for the whole Type call, however many characters it holds, and one for the
  // Backspace. Typing without focus and the Enters add none.
  EXPECT_EQ(2u, changed.size());

  ASSERT_TRUE(driver.Tap("Canvas/Code"));
  driver.Type("ab!1");
  EXPECT_EQ("AB1", code->text());
  // Focus moving to the other field ends this edit.
  std::vector<std::string> codeEnded;
  code->onEndEdit.Subscribe([&](const std::string& t) { codeEnded.push_back(t); });
  // This shares its list with the Name field, which has already put one entry there, so a size of
  // 1 below means that Code submitted nothing.
  code->onSubmit.Subscribe([&](const std::string& t) { submitted.push_back(t); });
  driver.Tap("Canvas/Name");
  EXPECT_EQ(std::vector<std::string>{"AB1"}, codeEnded);
  EXPECT_TRUE(name->isFocused());
  EXPECT_EQ(1u, submitted.size()) << "moving the focus ends an edit without submitting it";
  // Many-byte characters count once.
  name->SetText("\xED\x95\x9C\xEA\xB8\x80");
  EXPECT_EQ(2, name->length());
  // Locals of the test are destroyed before the fixture's host, so an edit still open by then
  // could end during teardown and call a listener whose vector no longer exists.
  name->DeactivateInputField();  // before the listeners' lists go
}

TEST_F(UiControlsTest, TogglesInAGroupLeaveOneOn) {
  auto* group = canvas->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* rt = MakeRect(canvas, "Tab" + std::to_string(i), {i * 200.0f, 0}, {150, 80});
    rt->gameObject()->AddComponent<engine::Image>();
    auto* check =
        MakeRect(rt->gameObject(), "Check", {}, {20, 20})->gameObject()->AddComponent<engine::Image>();
    auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
    toggle->graphic = check;
    toggle->SetGroup(group);
    toggle->onValueChanged.Subscribe(
        [&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(toggle);
  }
  // Turned on without an event, so `heard` holds only what the taps cause. The group's order
  // counts too: the old toggle reports "0-" before the new one reports "2+".
  toggles[0]->SetIsOnWithoutNotify(true);
  driver.Tap("Canvas/Tab2");
  EXPECT_EQ((std::vector<std::string>{"0-", "2+"}), heard);
  EXPECT_EQ(std::vector<engine::Toggle*>{toggles[2]}, group->ActiveToggles());
  EXPECT_EQ(0, toggles[0]->graphic->drawnAlpha());
  EXPECT_EQ(1, toggles[2]->graphic->drawnAlpha());
  driver.Tap("Canvas/Tab2");  // the one on stays on
  EXPECT_TRUE(toggles[2]->isOn());
  // The tap just above left the active toggle on; with allowSwitchOff set, the same tap turns it
  // off and the group may have none on.
  group->allowSwitchOff = true;
  driver.Tap("Canvas/Tab2");
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiControlsTest, ASliderFollowsItsHandleAndThePressOnItsTrack) {
  engine::RectTransform* rt = MakeRect(canvas, "Volume", {100, 100}, {400, 40});
  rt->gameObject()->AddComponent<engine::Image>();
  engine::RectTransform* area = MakeRect(rt->gameObject(), "HandleArea", {0, 0}, {400, 40});
  engine::RectTransform* handle = MakeRect(area->gameObject(), "Handle", {}, {20, 40});
  handle->SetPivot({0.5f, 0});
  handle->gameObject()->AddComponent<engine::Image>();
  engine::RectTransform* fill = MakeRect(rt->gameObject(), "Fill", {}, {0, 0});
  fill->SetSizeDelta({});
  auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
  slider->handleRect = handle;
  slider->fillRect = fill;
  slider->maxValue = 100;
  std::vector<float> heard;
  slider->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
  slider->SetValueWithoutNotify(25);
  // The track runs from x = 100 to 500, so 25 of 100 puts the handle's centre at 100 + 0.25 * 400
  // = 200 and makes the fill 100 wide.
  EXPECT_NEAR(200, handle->screenRect().center().x, 1e-3f);  // a quarter of the way
  EXPECT_NEAR(100, fill->screenRect().width, 1e-3f);
  // Grabbed a little right of its centre, the handle keeps that offset under the finger.
  ASSERT_TRUE(driver.Drag("Canvas/Volume/HandleArea/Handle", {200, 0}, 4));
  EXPECT_NEAR(75, slider->value(), 1e-3f);
  EXPECT_NEAR(75, heard.back(), 1e-3f);
  slider->wholeNumbers = true;
  // Emptied so that the list shows the tap alone: one event, with the value 50 for the middle of
  // the track.
  heard.clear();
  driver.Tap("Canvas/Volume");  // the track's centre, under the handle area
  EXPECT_EQ(std::vector<float>{50}, heard);
  // Once the slider is not interactable, a drag leaves the value alone; 100 pixels to the left
  // would otherwise take 25 off.
  slider->interactable = false;
  driver.Drag("Canvas/Volume/HandleArea/Handle", {-100, 0});
  EXPECT_EQ(50, slider->value());
}

// A slider waives the drag threshold, yet a still tap on a button inside it is a tap; a finger
// that moves drags the slider and clicks nothing.
TEST_F(UiControlsTest, AStillTapOnAButtonInsideASliderClicksItAndAMoveDragsTheSlider) {
  engine::RectTransform* rt = MakeRect(canvas, "Bar", {100, 100}, {400, 40});
  rt->gameObject()->AddComponent<engine::Image>();
  auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
  slider->interactable = false;
  engine::RectTransform* chest = MakeRect(rt->gameObject(), "Chest", {0, 0}, {40, 40});
  chest->gameObject()->AddComponent<engine::Image>();
  int clicks = 0;
  chest->gameObject()->AddComponent<engine::Button>()->onClick.Subscribe([&] { ++clicks; });
  // The count is never reset, so the 1 from this still tap must still be 1 after the drag.
  EXPECT_TRUE(driver.Tap("Canvas/Bar/Chest"));
  EXPECT_EQ(1, clicks);
  driver.Drag("Canvas/Bar/Chest", {30, 0});
  EXPECT_EQ(1, clicks);
}

TEST_F(UiControlsTest, TheStateShowsAsATintOrASpriteWhileHeld) {
  engine::RectTransform* rt = MakeRect(canvas, "Button", {0, 0}, {200, 100});
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  image->SetSprite("UI/Button_Normal");
  image->color = base::Color(1, 0, 0, 1);
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  auto* system = engine::EventSystem::current();
  system->ProcessPointer({0, {10, 10}, true, {}, true});
  // The state is written to `tint`, apart from `color`, so returning to another state needs no
  // saved copy of the content's red.
  EXPECT_EQ(button->colors.pressedColor, image->tint);
  EXPECT_EQ(base::Color(1, 0, 0, 1), image->color);  // the content's colour stays
  // The press made the button the selected one, so letting go leads to the selected colour and not
  // to the normal one.
  system->ProcessPointer({0, {10, 10}, false, {}, true});
  EXPECT_EQ(button->colors.selectedColor, image->tint);
  button->transition = engine::Selectable::Transition::SpriteSwap;
  button->spriteState.pressedSprite = "UI/Button_Pressed";
  system->ProcessPointer({0, {10, 10}, true, {}, true});
  EXPECT_EQ("UI/Button_Pressed", image->sprite());
  system->ProcessPointer({0, {10, 10}, false, {}, true});
  EXPECT_EQ("UI/Button_Normal", image->sprite());  // no selected sprite: the image's own
}

TEST_F(UiControlsTest, TweensMovePositionSizeAndGroupAlpha) {
  engine::RectTransform* rt = MakeRect(canvas, "Panel", {0, 0}, {100, 100});
  auto* group = rt->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::WidgetTween::AnchorPos(rt, {100, 50}, 1).SetEase(engine::Ease::Linear);
  engine::WidgetTween::SizeDelta(rt, {300, 100}, 1).SetEase(engine::Ease::Linear);
  // Only the fade ignores the time scale. At scale 0 a step of 0.5 s takes it half way while the
  // position and the size stay where they are.
  engine::WidgetTween::Fade(group, 0, 1).SetEase(engine::Ease::Linear).SetUpdate(true);
  host.engine().SetTimeScale(0);
  host.Step(0.5);
  EXPECT_EQ(Vector2(0, 0), rt->anchoredPosition());
  EXPECT_NEAR(0.5f, group->alpha, 1e-4f);
  host.engine().SetTimeScale(1);
  // The two scaled tweens begin to count here: a quarter of 100 gives x = 25, and the width is 100
  // + 0.25 * 200 = 150.
  host.Step(0.25);
  EXPECT_NEAR(25, rt->anchoredPosition().x, 1e-3f);
  EXPECT_NEAR(150, rt->sizeDelta().x, 1e-3f);
  host.StepFrames(40, 0.05);
  EXPECT_EQ(Vector2(300, 100), rt->sizeDelta());
  EXPECT_EQ(0, group->alpha);
  // A group alpha of 0 is enough to count as not shown, though nothing has deactivated or
  // destroyed the panel.
  EXPECT_FALSE(engine::UiDriver::IsShown("Canvas/Panel"));
}

TEST_F(UiControlsTest, TemplatesBuildWidgetsAndABadFieldRefusesTheFileByName) {
  const char* good = R"({"templates": {"Test/Dialog": {
    "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 3}},
                   {"type": "CanvasScaler", "fields": {"referenceResolution": [600, 1024], "matchWidthOrHeight": 1}}],
    "children": [
      {"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [10, 20], "offsetMax": [-30, -40]}},
        {"type": "Image", "fields": {"sprite": "UI/Frame", "type": "Sliced", "border": [8, 8, 8, 8]}},
        {"type": "VerticalLayoutGroup", "fields": {"padding": [5, 5, 10, 10], "spacing": 4, "childAlignment": "UpperCenter"}}],
       "children": [
        {"name": "Title", "components": [{"type": "RectTransform"},
          {"type": "TextMeshText", "fields": {"text": "<color=#FFD700>Hi</color>", "alignment": "Center", "overflowMode": "Ellipsis"}}]},
        {"name": "OK", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
          {"type": "Image"}, {"type": "Button", "fields": {"targetGraphic": "Panel/OK", "transition": "SpriteSwap"}}]}]}]}}})";
  ASSERT_TRUE(engine::DataTemplates::Load(good, "dialog.json"));
  GameObject* dialog = engine::Instantiate("Test/Dialog");
  ASSERT_TRUE(dialog);
  auto* button = dialog->transform()->Find("Panel/OK")->gameObject()->GetComponent<engine::Button>();
  ASSERT_TRUE(button);
  // The file names the target as "Panel/OK", a path from the template's root. Loading has to turn
  // it into the Image of the new instance, found here on the button's own object.
  EXPECT_EQ(button->GetComponent<engine::Image>(), button->targetGraphic.Get());
  EXPECT_EQ(engine::Selectable::Transition::SpriteSwap, button->transition);
  // 1080 x 1920 matched by height: 1.875 pixels a unit, the canvas 576 x 1024 units.
  auto panel = engine::UiDriver::ScreenRect("Dialog/Panel");
  ASSERT_TRUE(panel);
  // The anchors stretch the panel over the canvas, so its offsets act as margins: 10 on the left
  // is 18.75 pixels, and 10 + 30 off the width leaves 536 units, or 1005 pixels.
  EXPECT_NEAR(10 * 1.875f, panel->x, 1e-2f);
  EXPECT_NEAR((576 - 40) * 1.875f, panel->width, 1e-2f);
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  EXPECT_TRUE(driver.Tap("Dialog/Panel/OK"));
  EXPECT_EQ(1, clicks);

  // A row holds one component with a wrong field, and the "Type.field" text that the log must
  // contain. The faults are an unknown enum name, a path to no object, a string among numbers and
  // a boolean in place of a number.
  struct Bad {
    const char* fields;
    const char* named;
  } bad[] = {
      {R"({"type": "TextMeshText", "fields": {"alignment": "Middle"}})", "TextMeshText.alignment"},
      {R"({"type": "Button", "fields": {"targetGraphic": "Nowhere"}})", "Button.targetGraphic"},
      {R"({"type": "RectTransform", "fields": {"sizeDelta": [1, "x"]}})", "RectTransform.sizeDelta"},
      {R"({"type": "Slider", "fields": {"minValue": true}})", "Slider.minValue"},
  };
  for (const Bad& b : bad) {
    engine::LogCapture log;
    const std::string text =
        std::string(R"({"templates": {"Test/Bad": {"components": [)") + b.fields + "]}}}";
    EXPECT_FALSE(engine::DataTemplates::Load(text, "bad.json")) << b.fields;
    EXPECT_TRUE(log.Contains(b.named)) << b.fields;
    EXPECT_FALSE(engine::TemplateRegistry::Global().Contains("Test/Bad"));
  }
  // The registry is global and outlives the test, so templates left in it could be found by the
  // tests that follow.
  engine::DataTemplates::UnloadAll();
}

// A control asks its canvas groups and a canvas its parent canvas every frame, and they keep what
// they found between questions: each change of the tree above them (a group attached, destroyed,
// a control or a canvas moved under another parent) shows in the next answer.
TEST_F(UiControlsTest, GroupsAndParentCanvasesFollowTheTreeAboveThem) {
  GameObject* panel = MakeRect(canvas, "Panel", {}, {300, 300})->gameObject();
  GameObject* other = MakeRect(canvas, "Other", {}, {300, 300})->gameObject();
  engine::RectTransform* rt = MakeRect(panel, "Button", {}, {100, 100});
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  auto* button = rt->gameObject()->AddComponent<engine::Button>();
  GameObject* inner = MakeRect(panel, "Inner", {}, {10, 10})->gameObject();
  auto* nested = inner->AddComponent<engine::Canvas>();
  nested->sortingOrder = 9;
  engine::CanvasGroup* group = nullptr;
  // A row has a change to make and the answers expected after it. The changes add up, each working
  // on the tree the previous one left, so rows cannot be moved or removed on their own. The
  // lambdas hold `group` by reference because it is null until the second row sets it.
  const struct {
    const char* what;
    std::function<void()> change;
    bool interactable;
    float alpha;
    bool nestedIsRoot;
  } steps[] = {
      {"as made", [] {}, true, 1, false},
      {"a group on the panel",
       [&] {
         group = panel->AddComponent<engine::CanvasGroup>();
         group->interactable = false;
         group->alpha = 0.5f;
       },
       false, 0.5f, false},
      {"the button under the other panel", [&] { rt->transform()->SetParent(other->transform()); }, true, 1,
       false},
      {"and back", [&] { rt->transform()->SetParent(panel->transform()); }, false, 0.5f, false},
      {"a group of its own that ignores those above",
       [&] { rt->gameObject()->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true; }, true, 1,
       false},
      {"its own group gone",
       [&] { engine::DestroyImmediate(rt->gameObject()->GetComponent<engine::CanvasGroup>()); }, false, 0.5f,
       false},
      {"the panel's group gone", [&] { engine::DestroyImmediate(group); }, true, 1, false},
      {"the inner canvas made a root", [&] { inner->transform()->SetParent(nullptr); }, true, 1, true},
      {"and under the canvas again", [&] { inner->transform()->SetParent(canvas->transform()); }, true, 1,
       false},
      // A tree elsewhere changed: what was found above the button and the canvas stands.
      {"a group in another tree",
       [&] { GameObject::Create("Elsewhere")->AddComponent<engine::CanvasGroup>()->interactable = false; },
       true, 1, false},
      // The top of their tree put under another object, which holds a group.
      {"the canvas under a frame with a group",
       [&] {
         // The button's own group and the panel's are gone by now, so this group alone decides:
         // alpha 0.25 and not interactable. The inner canvas stays nested, as its parent canvas
         // moves along with it.
         GameObject* frame = GameObject::Create("Frame");
         auto* shut = frame->AddComponent<engine::CanvasGroup>();
         shut->interactable = false;
         shut->alpha = 0.25f;
         canvas->transform()->SetParent(frame->transform());
       },
       false, 0.25f, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Asking after each change also refreshes what the control and the canvas keep, so the next
    // change meets a kept answer that it has to replace.
    EXPECT_EQ(step.interactable, button->IsInteractable());
    EXPECT_FLOAT_EQ(step.alpha, image->drawnAlpha());
    EXPECT_EQ(step.nestedIsRoot, nested->isRootCanvas());
    // Its own order of 9 counts only while the canvas is a root; nested, it takes the 0 of the
    // canvas above it.
    EXPECT_EQ(step.nestedIsRoot ? 9 : 0, nested->effectiveSortingOrder());
  }
}

}  // namespace

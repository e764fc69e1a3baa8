/*
 * Checks colour tweens, sliders, fill amounts, canvas scaling, vertical layout, screen
 * transitions, camera projection and off-screen indicators. Objects are created through the
 * engine, and time moves only when a test steps the fixture's TestHost, so the progress of a tween
 * or a transition can be worked out exactly from the seconds stepped. Tweens follow the engine's
 * time scale while transition effects ignore it, and tests of both set the scale to zero to show
 * the difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/transition/TransitionEffect.h"
#include "engine/ui/OffScreenIndicator.h"
#include "engine/ui/Widgets.h"

namespace {

using base::Color;
using base::Vector3;
using engine::GameObject;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class WidgetTest : public ::testing::Test {
 protected:
  engine::TestHost host;
};

TEST_F(WidgetTest, AColourTweenedBackEndsOnTheBaseAndStandsStillAtTimeScaleZero) {
  auto* image = GameObject::Create("Bar")->AddComponent<engine::Image>();
  auto* text = GameObject::Create("Label")->AddComponent<engine::TextMeshText>();
  const Color base(0.2f, 0.4f, 0.6f, 1);
  image->color = Color::red();
  text->color = base;
  engine::WidgetTween::Color(image, base, 0.25f).SetEase(engine::Ease::Linear);
  engine::WidgetTween::Fade(text, 0, 0.25f).SetEase(engine::Ease::Linear);
  // The five frames add up to 0.25 s, the full length of both tweens, so a tween running on
  // unscaled time would already have finished at the checks below.
  host.engine().SetTimeScale(0);
  host.StepFrames(5, 0.05);
  EXPECT_EQ(Color::red(), image->color);
  EXPECT_FLOAT_EQ(1, text->color.a);
  host.engine().SetTimeScale(1);
  // Half of the 0.25 s: red is midway from 1 to 0.2, which is 0.6, and the alpha midway from 1 to
  // 0.
  host.Step(0.125);
  EXPECT_NEAR(0.6f, image->color.r, 1e-5f);
  EXPECT_NEAR(0.5f, text->color.a, 1e-5f);
  // These 0.15 s run past the 0.125 s still left. The exact comparison with the base shows that
  // the end value is neither overshot nor left a rounding error away.
  host.StepFrames(3, 0.05);
  EXPECT_EQ(base, image->color);
  EXPECT_FLOAT_EQ(0, text->color.a);
  EXPECT_FLOAT_EQ(base.r, text->color.r);
}

TEST_F(WidgetTest, ASliderSetWithoutNotificationCallsNoListener) {
  auto* slider = GameObject::Create("Volume")->AddComponent<engine::Slider>();
  std::vector<float> heard;
  slider->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
  // The silent call still has to store the value. If it did not, the next SetValue(0.3f) would
  // count as a change and 0.3 would be heard before the 1.
  slider->SetValueWithoutNotify(0.3f);
  slider->SetValue(0.3f);  // no change, nothing to tell
  slider->SetValue(2);     // clamped
  EXPECT_EQ((std::vector<float>{1}), heard);
  EXPECT_FLOAT_EQ(1, slider->value());
}

TEST_F(WidgetTest, NotANumberReadsZero) {
  auto* slider = GameObject::Create("S")->AddComponent<engine::Slider>();
  // A minimum of -1 keeps zero apart from the lower bound: a NaN clamped to the minimum would read
  // -1, and one that was ignored would leave 0.5.
  slider->minValue = -1;
  slider->SetValue(0.5f);
  slider->SetValue(kNaN);
  EXPECT_EQ(0, slider->value());
  auto* image = GameObject::Create("I")->AddComponent<engine::Image>();
  image->SetFillAmount(kNaN);
  EXPECT_EQ(0, image->fillAmount());
  image->SetFillAmount(1.5f);
  EXPECT_EQ(1, image->fillAmount());
  // One bad side rejects the whole size: the valid 100 beside it is not taken either, and the
  // screen stays at 1080 by 1920.
  engine::Screen::SetSize(kNaN, 100);
  engine::Screen::SetSize(100, -1);
  EXPECT_EQ(1080, engine::Screen::width());
  EXPECT_EQ(1920, engine::Screen::height());
}

TEST_F(WidgetTest, TheScalerBlendsWidthAndHeightAndTheLayoutStacksChildren) {
  auto* scaler = GameObject::Create("Canvas")->AddComponent<engine::CanvasScaler>();
  // The scales imply a reference size of 576 by 1024: 1080 / 576 and 1920 / 1024 are both 1.875,
  // so the match value makes no difference there. At 1152 by 1024 the width asks for 2 and the
  // height for 1. Halfway gives the square root of 2, since the blend is geometric; a linear one
  // would give 1.5.
  struct Case {
    float width, height, match, scale;
  } cases[] = {
      {1080, 1920, 0, 1.875f},
      {1080, 1920, 1, 1.875f},
      {1152, 1024, 0, 2},
      {1152, 1024, 1, 1},
      {1152, 1024, 0.5f, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(c.scale, scaler->scaleFactor(), 1e-5f) << c.width << " " << c.match;
  }

  GameObject* list = GameObject::Create("List");
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  layout->SetSpacing(10);
  layout->SetPaddingTop(5);
  std::vector<engine::RectTransform*> rows;
  for (float h : {40.0f, 60.0f, 20.0f}) {
    auto* r = GameObject::Create("Row", list)->AddComponent<engine::RectTransform>();
    r->SetSizeDelta({r->sizeDelta().x, h});
    r->SetPivot({0.5f, 1});  // the row's top edge is its anchored position
    rows.push_back(r);
  }
  // An inactive row takes neither height nor spacing: the third row starts at 5 + 40 + 10 = 55
  // below the top, not at 125.
  rows[1]->gameObject()->SetActive(false);
  layout->Layout();
  EXPECT_FLOAT_EQ(-5, rows[0]->anchoredPosition().y);
  EXPECT_FLOAT_EQ(-55, rows[2]->anchoredPosition().y);
  // From here the layout sets the heights from the LayoutElement values, so the first row shrinks
  // from 40 to 30 and the third starts at 5 + 30 + 10 = 45.
  layout->SetChildControlHeight(true);
  for (engine::RectTransform* r : rows) {
    auto* element = r->gameObject()->AddComponent<engine::LayoutElement>();
    element->SetMinHeight(30);
    element->SetPreferredHeight(30);
  }
  layout->Layout();
  EXPECT_FLOAT_EQ(-45, rows[2]->anchoredPosition().y);
  EXPECT_FLOAT_EQ(30, rows[2]->sizeDelta().y);
}

TEST_F(WidgetTest, AWipeStepEndsOnceOnRealTimeForTheListenerLeft) {
  auto* wipe = GameObject::Create("Wipe")->AddComponent<engine::WipeEffect>();
  wipe->outStepTime = 0.05f;
  std::vector<std::string> heard;
  wipe->onOutStepComplete.Subscribe([&] { heard.push_back("old"); });
  wipe->RemoveAllListeners();
  wipe->onOutStepComplete.Subscribe([&] { heard.push_back("new"); });
  // Game time stands still from here, so the progress can only come from real time: 0.025 s of a
  // 0.05 s step gives a cutoff of 0.5.
  host.engine().SetTimeScale(0);
  wipe->StartOut();
  host.Step(0.025);
  EXPECT_TRUE(heard.empty());
  EXPECT_NEAR(0.5f, wipe->cutoff, 1e-5f);
  host.Step(0.025);
  EXPECT_EQ((std::vector<std::string>{"new"}), heard);
  EXPECT_FLOAT_EQ(1, wipe->cutoff);
  EXPECT_FALSE(wipe->transitioning());
  host.StepFrames(3, 0.025);
  EXPECT_EQ(1u, heard.size());
}

TEST_F(WidgetTest, AZeroStepEndsAtTheNextUpdateAndADisabledEffectRunsNothing) {
  auto* fade = GameObject::Create("Fade")->AddComponent<engine::FadeEffect>();
  auto* focus = GameObject::Create("Wipe")->AddComponent<engine::WipeEffect>();
  int fadeIn = 0, focusOut = 0;
  fade->onInStepComplete.Subscribe([&] { ++fadeIn; });
  focus->onOutStepComplete.Subscribe([&] { ++focusOut; });
  fade->inStepTime = 0;
  fade->StartIn();
  // Even a step of zero length does not complete inside StartIn; its listener is called from the
  // next update.
  EXPECT_EQ(0, fadeIn);
  focus->outStepTime = 0.1f;
  // Starting a disabled effect is remembered but makes no progress, although the five frames last
  // 0.25 s against a step of 0.1 s. Once enabled, two frames of 0.05 s complete it.
  focus->SetEnabled(false);
  focus->StartOut();
  host.StepFrames(5, 0.05);
  EXPECT_EQ(1, fadeIn);
  EXPECT_FLOAT_EQ(0, fade->color.a);
  EXPECT_EQ(0, focusOut);
  EXPECT_FLOAT_EQ(0, focus->cutoff);
  focus->SetEnabled(true);
  host.StepFrames(2, 0.05);
  EXPECT_EQ(1, focusOut);
  EXPECT_FLOAT_EQ(1, focus->cutoff);
}

TEST_F(WidgetTest, TheLookAtPointMapsToTheCentreAndTheRightEdgeToTheScreenWidth) {
  struct Case {
    bool orthographic;
    Vector3 position, euler;
  } cases[] = {
      {true, {0, 0, -10}, {0, 0, 0}},
      {true, {3, 20, 1}, {90, 0, 0}},    // looking down
      {false, {0, 5, -8}, {30, 45, 0}},  // turned perspective
  };
  for (const Case& c : cases) {
    GameObject* o = GameObject::Create("Cam");
    auto* camera = o->AddComponent<engine::Camera>();
    camera->orthographic = c.orthographic;
    // The same ratio as the 1080 by 1920 screen, so the viewport centre falls on pixel (540, 960).
    camera->aspect = 0.5625f;
    o->transform()->SetPosition(c.position);
    o->transform()->SetRotation(base::Quaternion::Euler(c.euler));
    const float depth = 7;
    const Vector3 lookAt = c.position + o->transform()->forward() * depth;
    const Vector3 v = engine::WorldToViewportPoint(*camera, lookAt);
    EXPECT_NEAR(0.5f, v.x, 1e-4f);
    EXPECT_NEAR(0.5f, v.y, 1e-4f);
    EXPECT_NEAR(depth, v.z, 1e-4f);
    const Vector3 centre = engine::WorldToScreenPoint(*camera, lookAt);
    EXPECT_NEAR(540, centre.x, 1e-2f);
    EXPECT_NEAR(960, centre.y, 1e-2f);
    // Half the height of the visible area at this depth: constant for an orthographic camera,
    // growing with the distance for a perspective one. Multiplied by the aspect it gives half the
    // width, which leads from the centre to the right edge.
    const float halfH = c.orthographic ? camera->orthographicSize
                                       : depth * std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180);
    const Vector3 rightEdge = lookAt + o->transform()->right() * (halfH * camera->aspect);
    EXPECT_NEAR(1080, engine::WorldToScreenPoint(*camera, rightEdge).x, 1e-2f);
    // A round trip through both directions, away from the centre and with different x and y, so
    // that swapping the axes in one direction would show.
    const Vector3 back = engine::ViewportToWorldPoint(*camera, {0.25f, 0.75f, depth});
    const Vector3 again = engine::WorldToViewportPoint(*camera, back);
    EXPECT_NEAR(0.25f, again.x, 1e-4f);
    EXPECT_NEAR(0.75f, again.y, 1e-4f);
    const auto axes = engine::CameraBillboardAxes(*camera);
    EXPECT_NEAR(0, Vector3::Dot(axes.right, axes.forward), 1e-5f);
  }
}

// Replaces the placing of indicators with a rule a test can steer: a target counts as on screen
// while its x is below 10. It also notes the index of each record it is handed. It reads the
// target's position unchecked, so it relies on the base class to skip records whose target is
// gone.
class Indicators : public engine::OffScreenIndicator {
 public:
  std::vector<int32_t> placed;
  void UpdateIndicatorPosition(engine::IndicatorRecord& r, int32_t index) override {
    placed.push_back(index);
    r.SetOnScreen(r.target->position().x < 10);
  }
};

TEST_F(WidgetTest, IndicatorRecordsFollowLiveTargetsAndCallTheirHookOnChange) {
  auto* ind = GameObject::Create("Indicators")->AddComponent<Indicators>();
  EXPECT_FALSE(ind->CheckFields());
  ind->indicatorStyles.resize(2);
  ind->indicatorStyles[1].offScreenColor.r = kNaN;
  EXPECT_FALSE(ind->CheckFields());
  ind->indicatorStyles[1].offScreenColor.r = 1;
  EXPECT_TRUE(ind->CheckFields());
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  ind->AddIndicator(a->transform(), 1);
  ind->AddIndicator(b->transform(), 2);  // no such style
  ind->AddIndicator(b->transform(), 0);
  EXPECT_TRUE(ind->ExistsIndicator(a->transform()));
  std::vector<bool> looks;
  ind->FindIndicator(a->transform())->onScreenChanged = [&](engine::IndicatorRecord&, bool on) {
    looks.push_back(on);
  };
  // The target at x = 0 is on screen and the hook stays silent, so a record starts out as on
  // screen. Moving to x = 20 calls the hook once, and the frame after that brings no repeat.
  host.Step();
  a->transform()->SetPosition({20, 0, 0});
  host.Step();
  host.Step();
  EXPECT_EQ((std::vector<bool>{false}), looks);
  engine::Destroy(b);
  host.Step();  // b goes at the end of this frame
  host.Step();  // b's record stays but is skipped
  // Five frames were stepped: the first four place a's record 0 and b's record 1, the last only
  // record 0. Had the refused style made a record, there would be an index 2.
  EXPECT_EQ((std::vector<int32_t>{0, 1, 0, 1, 0, 1, 0, 1, 0}), ind->placed);
  ind->RemoveIndicator(a->transform());
  EXPECT_FALSE(ind->ExistsIndicator(a->transform()));
}

}  // namespace

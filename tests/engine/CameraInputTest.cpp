/*
 * Drives a 2D camera controller and the input actions through a test host, stepping frames by hand
 * and checking the state they leave behind. Each fixture holds its own host, which is constructed
 * before SetUp makes objects or binds actions. Camera tests move the hero or change controller
 * settings, step, then read the camera's position or size. Input tests script held keys on a
 * source or touch an on-screen stick, then read the result by action name. Key changes are read
 * after a step, while a stick's reset shows at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"

namespace {

using base::Vector2;
using base::Vector3;
using engine::Key;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* o = engine::GameObject::Create("Camera");
    camera = o->AddComponent<engine::Camera>();
    controller = o->AddComponent<engine::Camera2DController>();
    hero = engine::GameObject::Create("Hero")->transform();
    // The offset puts the camera's goal two units above the hero, so a hero at y 4 gives a camera
    // y of 6.
    controller->AddCameraTarget(hero, {0, 2});
  }
  engine::TestHost host;
  engine::Camera* camera = nullptr;
  engine::Camera2DController* controller = nullptr;
  engine::Transform* hero = nullptr;
};

TEST_F(CameraTest, SmoothnessZeroKeepsTheCameraOnTheTargetAndBoundariesClamp) {
  controller->horizontalFollowSmoothness = 0;
  controller->verticalFollowSmoothness = 0;
  // The depth of -10 must survive following: only x and y come from the target.
  controller->transform()->SetPosition({0, 0, -10});
  hero->SetPosition({3, 4, 0});
  host.Step();
  EXPECT_EQ(Vector3(3, 6, -10), controller->transform()->position());

  controller->useNumericBoundaries = true;
  controller->leftBoundary = -20;
  controller->rightBoundary = 20;
  controller->bottomBoundary = -10;
  controller->topBoundary = 10;
  camera->orthographicSize = 5;  // half width 8.9
  hero->SetPosition({18, 9, 0});
  host.Step();
  // Boundaries limit the view's edges, not its centre: 20 less a half width of 8.89 gives 11.11,
  // short of the hero's 18.
  EXPECT_NEAR(20 - 5 * 16.0f / 9.0f, controller->transform()->position().x, 1e-4f);
  // The goal is 9 + 2 = 11, but the top edge at 10 less the half height of 5 holds the centre at
  // 5.
  EXPECT_FLOAT_EQ(5, controller->transform()->position().y);

  // Smoothed, it lags behind and then gets there.
  controller->useNumericBoundaries = false;
  controller->horizontalFollowSmoothness = 0.2f;
  hero->SetPosition({0, 9, 0});
  // x starts from about 11.11 with its goal at 0, so one short frame must leave it still on the
  // way.
  host.Step(0.05);
  const float x = controller->transform()->position().x;
  EXPECT_GT(x, 0.5f);
  host.RunFor(3, 0.05);
  EXPECT_NEAR(0, controller->transform()->position().x, 1e-3f);
}

TEST_F(CameraTest, AnimatedSizeEasesInAndOutAndEndsOnTheSize) {
  camera->orthographicSize = 5;
  controller->UpdateScreenSize(9, 0.5f);
  host.Step(0.125);
  // A quarter of the 0.5 s has passed, so the cosine ease gives 5 + 4 * 0.146, about 5.59, where a
  // linear one would give 6.
  EXPECT_NEAR(5 + 4 * (1 - std::cos(0.25f * 3.14159274f)) / 2, camera->orthographicSize, 1e-4f);
  // Seven frames make 0.875 s, well past the end, so this also shows that the size does not
  // overshoot.
  host.StepFrames(6, 0.125);
  EXPECT_FLOAT_EQ(9, camera->orthographicSize);
  EXPECT_FALSE(controller->sizeAnimating());

  controller->Zoom(100);  // not allowed
  EXPECT_FLOAT_EQ(9, camera->orthographicSize);
  controller->allowZoom = true;
  controller->Zoom(100);
  EXPECT_FLOAT_EQ(controller->maxSize, camera->orthographicSize);
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = std::make_shared<engine::ScriptedInputSource>();
    input().SetSource(source);
    // The stick is bound by name before any joystick called that is added; until then the keys
    // alone decide the axis.
    input().BindAxis("Move", Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow, "Stick");
    input().BindButton("Back", {Key::Escape});
  }
  engine::InputActions& input() { return engine::InputActions::Current(); }
  engine::TestHost host;
  std::shared_ptr<engine::ScriptedInputSource> source;
};

TEST_F(InputTest, OppositeKeysCancelAndTheStickWinsWhileHeld) {
  struct Case {
    std::vector<Key> held;
    Vector2 expected;
  } cases[] = {
      {{Key::UpArrow}, {0, 1}},
      {{Key::UpArrow, Key::DownArrow}, {0, 0}},
      {{Key::LeftArrow, Key::UpArrow}, {-1, 1}},
      {{Key::LeftArrow, Key::RightArrow, Key::DownArrow}, {0, -1}},
  };
  for (const auto& c : cases) {
    // Held keys stay held across steps, so each case starts by dropping those of the last.
    source->ReleaseAll();
    for (Key k : c.held) source->Hold(k);
    host.Step();
    EXPECT_EQ(c.expected, input().GetAxis("Move"));
  }

  engine::OnScreenJoystick& stick = input().AddJoystick("Stick", 100);
  stick.TouchDown({500, 500});
  stick.TouchMove({550, 500});
  host.Step();
  // A move of 50 against the size of 100 gives 0.5, and the keys still held from the last case add
  // nothing to it.
  EXPECT_EQ(Vector2(0.5f, 0), input().GetAxis("Move"));
  stick.Reset();  // drops the held touch
  EXPECT_FALSE(stick.held());
  EXPECT_TRUE(stick.visible());
  // No step is needed: with the touch dropped, the last case's keys count again, left and right
  // cancelling to leave down.
  EXPECT_EQ(Vector2(0, -1), input().GetAxis("Move"));
  stick.Hide();
  stick.TouchDown({0, 0});
  EXPECT_FALSE(stick.held());
}

// A two-axis action is on while its stick is held (even at rest) or its keys give a direction.
TEST_F(InputTest, ATwoAxisActionIsOnWhileItsStickIsHeldOrItsKeysGiveADirection) {
  EXPECT_FALSE(input().IsAxisActive("Missing"));
  host.Step();
  EXPECT_FALSE(input().IsAxisActive("Move"));
  source->Hold(Key::LeftArrow);
  host.Step();
  EXPECT_TRUE(input().IsAxisActive("Move"));
  source->Hold(Key::RightArrow);  // opposite keys cancel: no direction
  host.Step();
  EXPECT_FALSE(input().IsAxisActive("Move"));
  source->ReleaseAll();
  engine::OnScreenJoystick& stick = input().AddJoystick("Stick", 100);
  // There is no move after the touch, so the stick gives no direction and only being held turns
  // the action on.
  stick.TouchDown({500, 500});
  host.Step();
  EXPECT_TRUE(input().IsAxisActive("Move"));
  stick.Reset();
  EXPECT_FALSE(input().IsAxisActive("Move"));
}

TEST_F(InputTest, ButtonsGoDownAndUpOnTheScriptedFrames) {
  // Scripted frames are absolute numbers, so they are counted from the host's current frame: the
  // press lands on the first step below and the release on the third.
  const int64_t next = host.engine().frameCount() + 1;
  source->At(next, [](engine::ScriptedInputSource& s) { s.Hold(Key::Escape); });
  source->At(next + 2, [](engine::ScriptedInputSource& s) { s.Release(Key::Escape); });
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    host.Step();
    seen.push_back(std::string(input().GetButtonDown("Back") ? "down" : "") +
                   (input().GetButton("Back") ? "held" : "") + (input().GetButtonUp("Back") ? "up" : ""));
  }
  // On the press frame down and held are both true, while on the release frame only up is.
  EXPECT_EQ((std::vector<std::string>{"downheld", "held", "up", ""}), seen);
}

}  // namespace

// The move stick's one-shot touch action and the spectator camera's bounds.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/ui/OnScreenStick.h"
#include "ui/ingame/DPadManager.h"
#include "ui/ingame/SpectateCamera.h"

namespace halvane {
namespace {

// Checks the stage's touch controls and the spectator camera by calling them directly, without
// simulated touches. The pad keeps one pending action, which waits through unpressed steps, runs
// on the first pressed one and is then spent. The camera's bounds come from a pure calculation,
// tested with plain numbers, and its template is then instantiated and set up without a room.
TEST(DPadManagerTest, APendingTouchActionRunsOnTheFirstPressedStepAndOnlyOnce) {
  engine::TestHost host;
  auto* pad = engine::GameObject::Create("UIControl_Canvas")->AddComponent<DPadManager>();
  int runs = 0;
  pad->OnTouchAction = [&] { ++runs; };
  pad->OnPressed(false);  // steps in which the stick does not move the hero
  pad->OnPressed(false);
  EXPECT_EQ(runs, 0);
  pad->OnPressed(true);
  EXPECT_EQ(runs, 1);
  pad->OnPressed(true);
  pad->OnPressed(true);
  EXPECT_EQ(runs, 1);
  // A new guide replaces a pending one.
  pad->SetPressedAction([&] { runs += 10; });
  pad->SetPressedAction([&] { runs += 100; });
  pad->OnPressed(true);
  pad->OnPressed(true);
  // The total is 1 from the first action plus 100 from the last one set. The replaced action would
  // have added 10.
  EXPECT_EQ(runs, 101);
}

TEST(DPadManagerTest, TheControlCanvasSwitchesWithTheStickReset) {
  engine::TestHost host;
  auto* pad = engine::GameObject::Create("UIControl_Canvas")->AddComponent<DPadManager>();
  engine::GameObject* control = engine::GameObject::Create("UIControl", pad->gameObject());
  pad->UIControl_Canvas_ = pad->gameObject();
  pad->UIControl_ = control;
  pad->stick = control->AddComponent<engine::OnScreenStick>();
  pad->SetUIControl_CanvasOnOff(false);
  EXPECT_FALSE(pad->gameObject()->activeSelf());
  // Only the canvas object goes inactive; the stick component itself stays enabled.
  EXPECT_TRUE(pad->stick->enabled());
  pad->SetUIControl_CanvasOnOff(true);
  EXPECT_TRUE(pad->gameObject()->activeSelf());
}

TEST(SpectateCameraTest, TheBoundsAreTheRoomAndHalfAScreenAround) {
  // Each bound is half the room plus half of 10: 38 / 2 + 5 = 24 up and down, 30 / 2 + 5 = 20 to
  // the sides.
  const SpectateCamera::Boundaries b = SpectateCamera::BoundsFor({0, 0, 0}, 30, 38, 10);
  EXPECT_FLOAT_EQ(b.top, 24);
  EXPECT_FLOAT_EQ(b.bottom, -24);
  EXPECT_FLOAT_EQ(b.right, 20);
  EXPECT_FLOAT_EQ(b.left, -20);
  const SpectateCamera::Boundaries moved = SpectateCamera::BoundsFor({100, 3, -50}, 30, 38, 10);
  // The centre's z shifts the vertical bounds, -50 + 24 = -26, and its x the sides, 100 - 20 = 80.
  // Its y of 3 plays no part.
  EXPECT_FLOAT_EQ(moved.top, -26);
  EXPECT_FLOAT_EQ(moved.left, 80);
}

TEST(SpectateCameraTest, ThePooledTemplateCarriesTheControllerAndTheTarget) {
  engine::TestHost host;
  // The template must be registered before it can be instantiated by name.
  SpectateCamera::RegisterTemplate();
  engine::GameObject* object = engine::Instantiate("InGamePools/SpectateCamera");
  ASSERT_TRUE(object);
  auto* spectate = object->GetComponent<SpectateCamera>();
  ASSERT_TRUE(spectate);
  EXPECT_EQ(spectate->camera.Get(), object->GetComponent<engine::Camera2DController>());
  ASSERT_TRUE(spectate->Target);
  // Without a room or a store: the default distance around the origin, pan and zoom on.
  spectate->Init(nullptr);
  EXPECT_TRUE(spectate->camera->useNumericBoundaries && spectate->camera->allowPan &&
              spectate->camera->allowZoom);
  EXPECT_FLOAT_EQ(spectate->camera->topBoundary, spectate->size / 2);
  // A target parented to the camera's object would move along with the camera that follows it.
  EXPECT_NE(spectate->Target->parent(), object->transform());
  ASSERT_FALSE(spectate->camera->targets().empty());
  EXPECT_FLOAT_EQ(spectate->Target->localPosition().y, SpectateCamera::TargetRaise);
}

}  // namespace
}  // namespace halvane

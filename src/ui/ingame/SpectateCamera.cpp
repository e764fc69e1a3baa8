/*
 * Sets up the spectator's free camera over a room, and moves a second, independent camera that
 * follows and looks at a target. The registered template builds the pooled spectator object; Init
 * then reads the stored camera distance, derives the pan limits from the room, places the target
 * and applies the screen size. Init can run again on a reused object, since it sets these values
 * afresh.
 */
#include "ui/ingame/SpectateCamera.h"

#include <string>

#include "base/Quaternion.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/StageMap.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// The spectator looks straight down on the room from this height.
constexpr float CameraHeight = 20;

}  // namespace

// Top and bottom lie on z, left and right on x. A room 10 wide and 20 high at the origin with size
// 6 gives top 10 + 3 = 13, bottom -13, right 5 + 3 = 8 and left -8.
SpectateCamera::Boundaries SpectateCamera::BoundsFor(const base::Vector3& centre, float width, float height,
                                                     float size) {
  Boundaries b;
  b.top = centre.z + height / 2 + size / 2;
  b.bottom = centre.z - height / 2 - size / 2;
  b.right = centre.x + width / 2 + size / 2;
  b.left = centre.x - width / 2 - size / 2;
  return b;
}

// Missing inputs have fallbacks: no store gives the default distance, and no map gives a room of
// no extent at the origin. Without a camera the bounds and size are still computed.
void SpectateCamera::Init(StageMap* stageMap) {
  if (camera) {
    camera->allowPan = true;
    camera->allowZoom = true;
  }
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  size = store ? store->GetPlayerCameraDistance() : PlayerManager::CameraDistance_Default;
  const base::Vector3 centre = stageMap ? stageMap->FinalOffset : base::Vector3{};
  const float width = stageMap ? stageMap->Width() : 0;
  const float height = stageMap ? stageMap->Height() : 0;
  cameraBoundaries = BoundsFor(centre, width, height, size);
  if (camera) {
    camera->useNumericBoundaries = true;
    camera->topBoundary = cameraBoundaries.top;
    camera->bottomBoundary = cameraBoundaries.bottom;
    camera->rightBoundary = cameraBoundaries.right;
    camera->leftBoundary = cameraBoundaries.left;
  }
  if (Target) {
    // The camera follows its target: a target under the camera would be carried along with it,
    // so it waits beside the camera, under the same holder.
    if (Target->parent() == transform()) Target->SetParent(transform()->parent(), true);
    Target->SetPosition(centre);
    if (camera) {
      // Added only to an empty list, so a reused camera does not collect its target a second time.
      if (camera->targets().empty()) camera->AddCameraTarget(Target.Get());
      // The raise does not add up over repeated calls, because the target was put back on the
      // centre just above.
      if (engine::Transform* first = camera->targets().front().transform.Get())
        first->SetLocalPosition(Target->localPosition() + base::Vector3{0, TargetRaise, 0});
    }
  }
  SetScreenSize();
}

void SpectateCamera::InitWithCurrentRoom() { Init(StageManager::CurrentMap()); }

void SpectateCamera::SetScreenSize() {
  if (camera) camera->UpdateScreenSize(size, 0);
}

void SpectateCamera::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(
      std::string(InGamePools::ResourceFolder) + std::string(PoolName), [](engine::GameObject& root) {
        // The pool hands out and takes back the controller's object: the camera is the root.
        root.transform()->SetLocalPosition({0, CameraHeight, 0});
        // Turned this way, the view spans the room's x and z, which is why the controller works on
        // the XZ axes.
        root.transform()->SetLocalEulerAngles({90, 0, 0});
        auto* lens = root.AddComponent<engine::Camera>();
        lens->orthographic = true;
        auto* controller = root.AddComponent<engine::Camera2DController>();
        controller->camera = lens;
        controller->axis = engine::Camera2DController::Axis::XZ;
        controller->allowPan = true;
        controller->allowZoom = true;
        // Starts as the camera's child; Init moves it out beside the camera.
        engine::GameObject* target = engine::GameObject::Create("Target", &root);
        auto* spectate = root.AddComponent<SpectateCamera>();
        spectate->camera = controller;
        spectate->Target = target->transform();
      });
}

// ---- the look-at camera ----

void CameraLookAtTarget::Update() { Step(engine::Time::deltaTime()); }

void CameraLookAtTarget::Step(float dt) {
  if (!TargetObject) return;
  engine::Transform* moved = camera ? camera.Get() : transform();
  const base::Vector3 d = fixedLookDirection.normalized();
  const base::Vector3 at = TargetObject->position();
  // With the default values and a target at the origin, d is about 0.58 on each axis, so this
  // gives about -2.89 for x and z; y is then replaced by followHeight, 2.
  base::Vector3 wanted = at - d * followDistance;
  wanted.y = at.y + followHeight;
  const base::Vector3 now = moved->position();
  // When smoothed, a step covers the fraction dt * smoothSpeed of the remaining way: 0.02 s at
  // speed 5 covers a tenth of it.
  moved->SetPosition(smoothedFollow ? now + (wanted - now) * (dt * smoothSpeed) : wanted);
  const base::Vector3 look = (at - moved->position()).normalized();
  // A camera exactly on its target has no direction to look in and keeps its rotation.
  if (look.sqrMagnitude() > 0) moved->SetRotation(base::Quaternion::LookRotation(look));
}

}  // namespace halvane

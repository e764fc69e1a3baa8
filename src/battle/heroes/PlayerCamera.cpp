// The party manager's camera: following the hero or the room, the distance option, the tilt,
// shakes, soft-follow periods, boundaries and the free spectator camera.
#include <algorithm>

#include "base/Format.h"
#include "battle/actors/ActorAILinks.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using StageType = GameDefine::StageType;

// No linked stage counts as Normal, which decides both the camera offset and how its distance is
// worked out.
StageType CurrentStage() { return HeroLinks::stage ? HeroLinks::stage->StageType() : StageType::Normal; }
UserSecureDataManager* Store() { return PlayerSources::Current().store; }
// Shaking is on by default: only a store whose option is off disables it.
bool ShakingOn() {
  UserSecureDataManager* store = Store();
  return !store || store->GetUIOption_CameraShaking();
}
// Separate bits of one direction value, so both can be set together.
constexpr int32_t kUp = 8, kDown = 16;

}  // namespace

void PlayerManager::Awake() {
  // Creates the follow point only if none is assigned yet, and records its parent so
  // SetPlayerCamera can tell whether it has to move.
  if (!playerCameraTarget) {
    engine::GameObject* point = engine::GameObject::Create("PlayerCameraTarget", gameObject());
    playerCameraTarget = point->transform();
    playerCameraTargetParent = transform();
  }
}

// Both shake methods share this one time stamp, so a shake of either kind holds back the other
// until the cool time has passed.
bool PlayerManager::CanCameraShake() const {
  return engine::Clock().MonotonicSeconds() - CameraShakeTime > CameraShakeCoolTime;
}

void PlayerManager::SetCameraMode(CameraMode mode) {
  // Asking for the current mode does nothing, so SetPlayerCamera and SetPlayerCameraDistance can
  // request Normal on each call, and a repeated Spectate spawns no second camera.
  if (mode == playerCameraMode) return;
  playerCameraMode = mode;
  PartyStageLink* stage = PartyStageLink::registered;
  if (mode == CameraMode::Spectate) {
    if (playerCamera) playerCamera->gameObject()->SetActive(false);
    PlayerActions::Hide();
    if (engine::Transform* object = stage ? stage->Spawn("SpectateCamera") : nullptr) {
      if (engine::Transform* cameras = stage->CameraParent()) object->SetParent(cameras, true);
      spectateCamera = object->GetComponent<engine::Camera2DController>();
      if (spectateCamera) {
        spectateCamera->allowPan = true;
        spectateCamera->allowZoom = true;
      }
      if (auto* spectate = object->GetComponent<SpectateCameraLink>()) spectate->InitWithCurrentRoom();
    }
    // The spectator looks round the room: no hero's target is pointed at.
    if (ActorAILinks::stage) ActorAILinks::stage->RemoveAllIndicatorTargets();
    return;
  }
  if (mode == CameraMode::Normal) {
    // The camera goes back to the stage only if the stage still counts it as spawned. The
    // reference is cleared either way.
    if (spectateCamera && stage && stage->IsSpawned(spectateCamera->transform()))
      stage->Despawn(spectateCamera->transform());
    spectateCamera = nullptr;
    if (playerCamera) playerCamera->gameObject()->SetActive(true);
    PlayerActions::Show();
  }
}

base::Vector2 PlayerManager::SetPlayerCameraOffset(int32_t direction) const {
  const bool up = (direction & kUp) != 0, down = (direction & kDown) != 0;
  // Up and down cancel out: 8 gives plus Camera_DirectionOffset, 16 gives minus, and 24, with both
  // bits set, gives 0. Outside Normal stages the result is then lowered by 2.5.
  float y = Camera_DirectionOffset * (up && !down ? 1.0f : down && !up ? -1.0f : 0.0f);
  if (CurrentStage() != StageType::Normal) y -= 2.5f;
  return {0, y};
}

void PlayerManager::SetPlayerCamera(engine::Transform* target, int32_t direction) {
  Log(base::Format("인게임 플레이어 카메라 타겟 세팅 {0}", target ? target->gameObject()->name() : "none"));
  // The camera tracks the follow point, not the hero, so changing heroes means moving the point
  // under the new one and zeroing its local position. A null target leaves the point where it is.
  if (target && playerCameraTarget && playerCameraTargetParent.Get() != target) {
    playerCameraTarget->SetParent(target, false);
    playerCameraTarget->SetLocalPosition(base::Vector3());
    playerCameraTargetParent = target;
  }
  if (!playerCamera) return;
  SetCameraMode(CameraMode::Normal);
  const base::Vector2 offset = SetPlayerCameraOffset(direction);
  if (playerCamera->targets().empty()) {
    playerCamera->AddCameraTarget(playerCameraTarget.Get(), offset);
  } else {
    playerCamera->RemoveAllCameraTargets();
    playerCamera->AddCameraTarget(playerCameraTarget.Get(), offset);
  }
  engine::Transform* camera = playerCamera->transform();
  base::Vector3 at = camera->position();
  at.x = 0;
  camera->SetPosition(at);
  UserSecureDataManager* store = Store();
  SetPlayerCameraDistance(store ? store->GetPlayerCameraDistance() : CameraDistance_Default);
  InitPlayerCameraRotation();
}

void PlayerManager::SetPlayerCameraDistance(float value) {
  const StageType type = CurrentStage();
  // In a Normal stage the passed value is replaced by one worked out from the canvas match: a
  // match of 1 gives 12.3 and 0.25 gives 15.5. With no stage registered, 1 is used.
  if (type == StageType::Normal) {
    const float m = PartyStageLink::registered ? PartyStageLink::registered->CanvasMatchWidthOrHeight() : 1;
    value = ((m - 0.25f) / -0.75f + 1) * 3.2f + 12.3f;
  }
  SetCameraMode(CameraMode::Normal);
  if (type == StageType::Raid) {
    // Raid stretches the same option over a longer range: the value's place between Min and Max,
    // clamped to 0..1, is applied between Min and MaxRaid. Halfway on the option stays halfway
    // here.
    const float t =
        std::clamp((value - CameraDistance_Min) / (CameraDistance_Max - CameraDistance_Min), 0.0f, 1.0f);
    value = CameraDistance_Min + (CameraDistance_MaxRaid - CameraDistance_Min) * t;
  }
  if (playerCamera) playerCamera->UpdateScreenSize(value, 0.5f);
}

void PlayerManager::InitPlayerCameraRotation() {
  if (playerCamera) playerCamera->transform()->SetLocalEulerAngles(CameraInitRotation);
}

void PlayerManager::ClearPlayerCamera() {
  // Takes the follow point back under the manager, so it no longer hangs below a hero.
  if (!playerCameraTarget) return;
  playerCameraTarget->SetParent(transform(), false);
  playerCameraTargetParent = transform();
}

void PlayerManager::ShakePlayerCamera_Critical() {
  // Even a refused shake resets the rotation, so the camera is not left tilted.
  if (!ShakingOn() || !CanCameraShake() || !playerCamera) {
    InitPlayerCameraRotation();
    return;
  }
  CameraShakeTime = engine::Clock().MonotonicSeconds();
  engine::Ref<PlayerManager> self(this);
  engine::Tween::ShakeRotation(playerCamera->transform(), CameraShakeDuration, CameraShakeStrength,
                               CameraShakeVibrato, 0, true)
      .OnComplete([self] {
        if (self) self->InitPlayerCameraRotation();
      });
}

// The callback runs when the shake completes, or at once when none is started, so callers may
// chain on it whether or not shaking is switched on.
void PlayerManager::ShakePlayerCamera(float duration, const base::Vector3& strength,
                                      std::function<void()> callback) {
  if (ShakingOn() && CanCameraShake()) {
    CameraShakeTime = engine::Clock().MonotonicSeconds();
    if (playerCamera && playerCamera->enabled()) {
      engine::Ref<PlayerManager> self(this);
      engine::Tween::ShakeRotation(playerCamera->transform(), duration, strength, 10, 90, true)
          .OnComplete([self, callback] {
            if (self) self->InitPlayerCameraRotation();
            if (callback) callback();
          });
      return;
    }
  }
  InitPlayerCameraRotation();
  if (callback) callback();
}

void PlayerManager::SetPlayerCameraSmoothness(float horizontal, float vertical) {
  if (!playerCamera) return;
  playerCamera->horizontalFollowSmoothness = horizontal;
  playerCamera->verticalFollowSmoothness = vertical;
}

void PlayerManager::ResetPlayerCameraSmoothness() {
  SetPlayerCameraSmoothness(Camera_HorizontalFollowSmoothness, Camera_VerticalFollowSmoothness);
}

void PlayerManager::SetPlayerCameraSmoothness(float horizontal, float vertical, float time,
                                              std::function<void()> callback) {
  // Only one soft-follow period runs at a time. The old tween is stopped first so it cannot
  // overwrite the new values, and the old timer is disposed of so it cannot restore the defaults
  // halfway through the new period.
  smoothnessTweener.Kill();
  // An interrupted period still owes its callback, which is paid here. The exchange empties the
  // field before the call, so the same callback is not run twice.
  if (auto pending = std::exchange(smoothCompleteAction, nullptr)) pending();
  smoothnessTimer.Dispose();
  SetPlayerCameraSmoothness(horizontal, vertical);
  smoothCompleteAction = callback;
  engine::Ref<PlayerManager> self(this);
  smoothnessTweener =
      engine::Tween::Float(horizontal, Camera_HorizontalFollowSmoothness, time, [self](float value) {
        if (self) self->SetPlayerCameraSmoothness(value, value);
      }).SetTarget(this);
  smoothnessTimer = engine::Timer(time, [self, callback] {
    if (!self) return;
    self->ResetPlayerCameraSmoothness();
    // Cleared before the callback runs: if the callback starts another period, that call finds
    // nothing pending and does not run this one again.
    self->smoothCompleteAction = nullptr;
    if (callback) callback();
  });
  smoothnessTimer.AddTo(this);
}

void PlayerManager::SetHeightCameraScale(float baseSize) {
  if (!playerCamera || !player_) return;
  PartyStageLink* stage = PartyStageLink::registered;
  const float ground = stage ? stage->GroundY() : 0;
  const float y = player_->transform()->position().y;
  engine::Transform* camera = playerCamera->transform();
  base::Vector3 at = camera->position();
  at.y = y - ground + CameraY;
  camera->SetPosition(at);
  // The higher the hero, the wider the view, up to the stage's largest size at its height;
  // without a stage the camera keeps the saved distance.
  UserSecureDataManager* store = Store();
  const float distance = store ? store->GetPlayerCameraDistance() : CameraDistance_Default;
  const auto maximums = stage ? stage->CameraMaxSizes() : std::nullopt;
  // A height of zero would be divided by below, so it is treated like having no maximums. The size
  // is kept at 1 or more.
  if (!maximums || !(maximums->height != 0)) {
    playerCamera->UpdateScreenSize(std::max(1.0f, distance * baseSize), 0);
    return;
  }
  const float largest = maximums->size * baseSize;
  // Goes in a straight line from the saved distance at ground level to the largest size at full
  // height: with distance 10, largest 20 and the hero halfway up, the size is 15.
  const float size = distance + (largest - distance) * ((y - ground) / maximums->height);
  // The inner max keeps the upper bound from falling below 1, since std::clamp needs its bounds in
  // order.
  playerCamera->UpdateScreenSize(std::clamp(size, 1.0f, std::max(1.0f, largest)), 0);
}

void PlayerManager::SetCameraBoundary(bool on, const base::Vector3& position) {
  const std::pair<float, float> bounds{position.x - 7, position.x + 7};
  // Repeating the same boundary is a cheap no-op. The bounds reach 7 to each side, so a position
  // of x = 10 gives 3 to 17.
  if (on && Camera_UseBoundary && Camera_UseBoundaryOffset == bounds) return;
  Camera_UseBoundary = on;
  Camera_UseBoundaryOffset = bounds;
  if (!playerCamera) return;
  // Switching off leaves the camera's old edges in place and only stops their use through the flag
  // below.
  if (on) {
    playerCamera->leftBoundary = bounds.first;
    playerCamera->rightBoundary = bounds.second;
  }
  playerCamera->useNumericBoundaries = on;
}

}  // namespace halvane

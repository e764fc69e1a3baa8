/*
 * Turns pointer movement into a spin speed and applies that speed to the model of a
 * UIObject3DSetter in Update. A press on this object sets beingDragged; while it holds, ApplyPush
 * takes the speed from the pointer and keeps a running average, and on release the average becomes
 * the speed. Pushes from code go through ApplyPush too and leave the turning to the next Update.
 */
#include "ui/shop/model3d/UIObject3DDragRotater.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/camera/Projection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "ui/shop/model3d/UIObject3DSetter.h"
#include "ui/shop/model3d/UIObject3DSpecificObject.h"

namespace halvane {

namespace {

void NotifySpeedChange(UIObject3DSetter* setter) {
  if (UIObject3DSpecificObject* settings = setter ? setter->SpecificObject() : nullptr)
    settings->SpeedChangeAction();
}

}  // namespace

void UIObject3DDragRotater::Awake() {
  // A drag belongs to this object only when the pointer went down on it.
  auto* trigger = gameObject()->GetOrAddComponent<engine::EventTrigger>();
  engine::Ref<UIObject3DDragRotater> self(this);
  trigger->AddListener(engine::EventKind::PointerDown, [self](engine::PointerEventData&) {
    if (UIObject3DDragRotater* rotater = self.Get()) rotater->beingDragged = true;
  });
}

// Pushes tell the model's settings about the new speed; release and decay in Update change speed
// without telling them.
void UIObject3DDragRotater::ApplyPush(const base::Vector3& push) {
  if (fixedSpeed) {
    // The spin only ever grows.
    if (speed.sqrMagnitude() < push.sqrMagnitude()) {
      speed = push;
      NotifySpeedChange(uiObject3D.Get());
    }
    return;
  }
  speed = push;
  // At a frame time of 0.02 s the weight is 0.1, so the average moves a tenth of the way to the
  // push. It keeps the drag's motion even when the last held frame brings a push of zero.
  averageSpeed = base::Vector3::Lerp(averageSpeed, push, engine::Time::deltaTime() * 5);
  NotifySpeedChange(uiObject3D.Get());
}

void UIObject3DDragRotater::Update() {
  UIObject3DSetter* setter = uiObject3D.Get();
  if (!setter) return;
  engine::EventSystem* events = engine::EventSystem::current();
  const std::vector<int32_t> held = events ? events->HeldPointers() : std::vector<int32_t>{};
  const base::Vector2 pointer =
      events ? events->PrimaryPointerPosition().value_or(lastPosition) : lastPosition;
  // Zero stands for no position yet; taking the pointer here keeps the first delta from being a
  // jump from the screen corner.
  if (lastPosition == base::Vector2(0, 0)) lastPosition = pointer;

  // A pinch goes to the zoom hook and nothing else happens this frame.
  if (TryZoom && held.size() >= 2 && beingDragged) {
    // events is not null here, as held is empty without an event system.
    const engine::PointerEventData* first = events->Pointer(held[0]);
    const engine::PointerEventData* second = events->Pointer(held[1]);
    if (first && second) setter->TryCameraZoom(base::Vector2::Distance(first->position, second->position));
    return;
  }

  const bool down = !held.empty();
  if (down && beingDragged && !lockInput) {
    // The movement becomes a percentage of the screen, whatever its resolution: 12 pixels on a
    // 1200 wide screen give 1.
    base::Vector2 delta = (pointer - lastPosition) * 100;
    delta.x /= engine::Screen::width();
    delta.y /= engine::Screen::height();
    if (fixedDir) {
      const base::Vector2 spin(speed.x, speed.y);
      const base::Vector2 n = (spin - delta).normalized();
      if (n.y < 0 && base::Vector2::Dot(n, spin) < 0 && delta.y != 0) delta.y = -delta.y;
    }
    ApplyPush(base::Vector3(-delta.x * xMultiplier(), delta.y * yMultiplier(), 0));
  } else {
    // lockInput ends the drag as a release does, so after unlocking a new press is needed.
    if (beingDragged && (!down || lockInput)) {
      if (!fixedSpeed) speed = averageSpeed;
      beingDragged = false;
    }
    if (!fixedSpeed) {
      if (UseInertia) {
        const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        speed = base::Vector3::Lerp(speed, base::Vector3::zero(), dt * SlowSpeed);
      } else {
        speed = base::Vector3::zero();
      }
    }
  }

  if (speed != base::Vector3::zero()) {
    if (RotateX)
      setter->TryObjectRotate(base::Vector3::up() * (speed.x * RotationSpeed), UIObject3DSetter::Space::Self);
    if (RotateY)
      setter->TryObjectRotate(base::Vector3::right() * (speed.y * RotationSpeed),
                              UIObject3DSetter::Space::Self);
  }
  lastPosition = pointer;
}

// Outside a drag, the next Update zeroes speed before it turns the model unless UseInertia or
// fixedSpeed is set, so the push shows only with one of them.
void UIObject3DDragRotater::PushToItem(const base::Vector3& start, const base::Vector3& last, float power) {
  base::Vector2 d((start.x - last.x) * power, (start.y - last.y) * power);
  if (fixedDir) {
    const base::Vector2 n = (base::Vector2(speed.x, speed.y) - d).normalized();
    if (d.x != 0 && n.x < 0)
      d.x = -d.x;
    else if (n.y < 0 && d.y != 0)
      d.y = -d.y;
  }
  ApplyPush(base::Vector3(-d.x * xMultiplier(), d.y * yMultiplier(), 0));
}

}  // namespace halvane

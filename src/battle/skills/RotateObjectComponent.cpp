/*
 * Spaces tokens evenly on a circle around a target and turns the whole ring by yaw on each fixed
 * step. Adding a token lays out the ring again and wakes the object, while the fixed step puts it
 * to sleep once no token or target is left. Init has to supply the target first, because a fixed
 * step without one clears the list.
 */
#include "battle/skills/RotateObjectComponent.h"

#include <algorithm>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

}  // namespace

void RotateObjectComponent::Init(engine::Transform* target) {
  _target = target;
  if (target && transform()->parent() != target) {
    transform()->SetParent(target, false);
    transform()->SetLocalPosition(base::Vector3());
  }
}

void RotateObjectComponent::InitRotateValue(float length, float speed) {
  _rotateLength = length;
  _rotateSpeed = speed;
  _rotateItems.clear();
}

void RotateObjectComponent::AddRotateObject(engine::GameObject* token) {
  if (!token) return;
  token->transform()->SetParent(transform(), false);
  const bool listed =
      std::any_of(_rotateItems.begin(), _rotateItems.end(),
                  [token](const engine::Ref<engine::GameObject>& item) { return item.Get() == token; });
  if (!listed) _rotateItems.emplace_back(token);
  RefreshObjects();
  // An empty ring switches itself off in FixedUpdate, so the next token has to reattach it to the
  // target and switch it on.
  if (!gameObject()->activeSelf()) {
    if (_target && transform()->parent() != _target.Get()) {
      transform()->SetParent(_target.Get(), false);
      transform()->SetLocalPosition(base::Vector3());
    }
    gameObject()->SetActive(true);
  }
}

void RotateObjectComponent::RefreshObjects() {
  // Destroyed tokens go first, so that n counts only live ones and the loop below never
  // dereferences an empty reference.
  std::erase_if(_rotateItems, [](const engine::Ref<engine::GameObject>& item) { return !item; });
  const auto n = static_cast<float>(_rotateItems.size());
  for (size_t i = 0; i < _rotateItems.size(); ++i) {
    // Four tokens stand at 0, 90, 180 and 270 degrees. With no tokens the loop does not run, so n
    // is never a zero divisor.
    const base::Vector3 direction =
        base::Quaternion::AngleAxis(360.0f / n * static_cast<float>(i), base::Vector3::up()) *
        base::Vector3::forward();
    engine::Transform* t = _rotateItems[i]->transform();
    t->SetPosition(transform()->position() + direction * _rotateLength);
    t->SetRotation(base::Quaternion::LookRotation(direction, base::Vector3::up()));
  }
}

void RotateObjectComponent::Clear() {
  InGamePoolsLink* pools = Pools();
  // The items move to a local list before any Despawn call, so the loop does not depend on the
  // member list staying unchanged.
  const auto items = std::move(_rotateItems);
  _rotateItems.clear();
  for (const auto& item : items) {
    if (item && pools && pools->IsSpawned(item->transform())) pools->Despawn(item->transform());
  }
}

void RotateObjectComponent::FixedUpdate() {
  if (!_target || (!_target->gameObject()->activeInHierarchy() && !_rotateItems.empty())) {
    Clear();
    gameObject()->SetActive(false);
    return;
  }
  if (_rotateItems.empty()) {
    gameObject()->SetActive(false);
    return;
  }
  // At 180 degrees per second, a fixed step of 0.02 seconds adds 3.6 degrees.
  const float yaw = transform()->eulerAngles().y + _rotateSpeed * engine::Time::fixedDeltaTime();
  transform()->SetRotation(base::Quaternion::Euler(0, yaw, 0));
}

}  // namespace halvane

#pragma once

#include <string>

#include "base/Vector3.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"

namespace engine {
class SphereCollider;
}  // namespace engine

namespace halvane {

class MainMenu_UI_AutoPlay_Actor;

// A hero's bullet in the lobby diorama: flies to its target and, on touching a monster, works
// out a damage number with the combat formulas and hands it to the monster.
class MainMenu_UI_AutoPlay_Projectile final : public engine::Component {
 public:
  static constexpr const char* FallbackTemplate = "InGamePools/FX_Mine_0";
  static constexpr const char* HitEffect = "HitFX_Hero_New";
  static constexpr float ColliderRadius = 2;

  engine::Ref<MainMenu_UI_AutoPlay_Actor> _actor;
  engine::Ref<engine::GameObject> _modelItem;
  engine::Ref<engine::SphereCollider> _collider;
  engine::Tween _moveTween;
  engine::Subscription _timer;
  RecordPtr<MSP_Shot_Bullet> _shotBullet;
  float _dispawnTimer = 3;

  const RecordPtr<MSP_Shot_Bullet>& ShotBullet() const { return _shotBullet; }
  std::string BulletKey() const;

  void Awake() override;
  void Init(MainMenu_UI_AutoPlay_Actor* owner, RecordPtr<MSP_Shot_Bullet> shotBullet);
  void Throw(const base::Vector3& startPos, const base::Vector3& target);
  void ClearTimers();
  void ClearTweens();
  // The contact with another actor's collider.
  void OnTriggerEnter(engine::Collider* other) override;
  // What the shooter deals to the actor hit: the attack's hit type (True for other attacks),
  // plus the critical value on a critical draw.
  static float DamageOf(MainMenu_UI_AutoPlay_Actor& shooter, MainMenu_UI_AutoPlay_Actor& target,
                        bool critical);
  void OnDestroy() override;
};

}  // namespace halvane

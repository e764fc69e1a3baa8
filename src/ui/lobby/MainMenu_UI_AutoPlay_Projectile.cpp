/*
 * Flies one bullet of the lobby diorama to its target and turns the contact into a damage number.
 * Init binds the shooter and the bullet row and loads the model; Throw needs that row and starts a
 * move tween and a timer, and whichever finishes first switches the object off. OnTriggerEnter can
 * end the flight sooner: it lets only an enemy actor through, works out the damage, shows the hit
 * effect and hides the bullet. The object is deactivated, not destroyed, so Init and Throw can use
 * it again.
 */
#include "ui/lobby/MainMenu_UI_AutoPlay_Projectile.h"

#include <exception>

#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "engine/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "hub/Core.h"
#include "presentation/GameEffectManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Actor.h"

namespace halvane {

std::string MainMenu_UI_AutoPlay_Projectile::BulletKey() const {
  return _shotBullet ? std::to_string(_shotBullet->Index) : std::string();
}

// An existing sphere collider is reused and one is added only when the object has none. It is a
// trigger, so contacts arrive in OnTriggerEnter without pushing the actors.
void MainMenu_UI_AutoPlay_Projectile::Awake() {
  engine::SphereCollider* collider = gameObject()->GetComponent<engine::SphereCollider>();
  if (!collider) collider = gameObject()->AddComponent<engine::SphereCollider>();
  collider->radius = ColliderRadius;
  collider->isTrigger = true;
  _collider = collider;
}

void MainMenu_UI_AutoPlay_Projectile::ClearTimers() {
  _timer.Dispose();
  _timer = engine::Subscription();
}

void MainMenu_UI_AutoPlay_Projectile::ClearTweens() {
  if (_moveTween.IsActive()) _moveTween.Kill();
  _moveTween = engine::Tween();
}

void MainMenu_UI_AutoPlay_Projectile::Init(MainMenu_UI_AutoPlay_Actor* owner,
                                           RecordPtr<MSP_Shot_Bullet> shotBullet) {
  // The last flight's timer and tween go first; left running, their callbacks would hide the
  // object or move it during the next shot.
  ClearTimers();
  ClearTweens();
  _actor = owner;
  // The same bullet keeps its model: only a new row loads another.
  if (_shotBullet && (!shotBullet || shotBullet->Key == _shotBullet->Key)) return;
  _shotBullet = std::move(shotBullet);
  if (engine::GameObject* old = _modelItem.Get()) engine::Destroy(old);
  _modelItem = nullptr;
  if (!_shotBullet) return;
  std::string name = _shotBullet->BulletPrefab.str();
  // A prefab name of "0" sends the lookup to the first entry of BulletPrefabList, or to an empty
  // name when that list is missing or empty.
  if (name == "0")
    name = _shotBullet->BulletPrefabList && !_shotBullet->BulletPrefabList->empty()
               ? (*_shotBullet->BulletPrefabList)[0].str()
               : std::string();
  std::string path = "InGamePools/" + name;
  if (!engine::TemplateRegistry::Global().Contains(path)) {
    GameUtils::Warning("MainMenu_UI_AutoPlay_Projectile / no bullet template " + path + ", " +
                       FallbackTemplate + " instead");
    path = FallbackTemplate;
  }
  // The fallback template can be absent as well; the bullet then has no model, but it still flies
  // and hits.
  engine::GameObject* model =
      engine::TemplateRegistry::Global().Contains(path) ? engine::Instantiate(path, transform()) : nullptr;
  if (!model) return;
  model->SetName(model->name() + "MainMenu");
  model->transform()->SetLocalPosition(base::Vector3::zero());
  if (const int32_t layer = engine::LayerMask::NameToLayer("UIObject3D"); layer >= 0) model->SetLayer(layer);
  _modelItem = model;
}

void MainMenu_UI_AutoPlay_Projectile::Throw(const base::Vector3& startPos, const base::Vector3& target) {
  if (!_shotBullet) {
    GameUtils::Error("Shot Data is Null");
    return;
  }
  gameObject()->SetActive(true);
  transform()->SetPosition(startPos);
  const base::Vector3 d = (target - startPos).normalized();
  transform()->SetRotation(GameUtils::LookAt3D(d, 30));
  // The callback holds a reference rather than a bare pointer, so it does nothing if the bullet is
  // destroyed in flight.
  engine::Ref<MainMenu_UI_AutoPlay_Projectile> self(this);
  auto off = [self] {
    if (MainMenu_UI_AutoPlay_Projectile* p = self.Get()) p->gameObject()->SetActive(false);
  };
  // The tween is speed based: at a BulletSpeed of 10, a target 20 units away is reached in 2
  // seconds. At 40 units the flight would need 4 seconds, so the 3 second default of _dispawnTimer
  // hides the bullet first.
  _moveTween = engine::Tween::Move(transform(), target, _shotBullet->BulletSpeed)
                   .SetSpeedBased()
                   .SetEase(engine::Ease::Linear)
                   .OnComplete(off);
  // A start equal to the target gives a zero direction, and the model then keeps its rotation.
  if (engine::GameObject* model = _modelItem.Get(); model && d.sqrMagnitude() > 0)
    model->transform()->SetRotation(GameUtils::LookAt3D(d, _shotBullet->Is3DObject == 1 ? 30.0f : 90.0f));
  _timer = engine::Timer(_dispawnTimer, off, engine::TimeKind::Scaled);
  _timer.AddTo(this);
}

float MainMenu_UI_AutoPlay_Projectile::DamageOf(MainMenu_UI_AutoPlay_Actor& shooter,
                                                MainMenu_UI_AutoPlay_Actor& target, bool critical) {
  using GameDefine::HitType;
  HitType type = HitType::True;
  if (const auto& attack = shooter.normalAttack()) {
    switch (attack->skillAttackType) {
      case GameDefine::SkillAttackType::Melee:
        type = HitType::Melee;
        break;
      case GameDefine::SkillAttackType::Range:
        type = HitType::Range;
        break;
      case GameDefine::SkillAttackType::Magic:
        type = HitType::Magic;
        break;
      default:
        break;
    }
  }
  const MSP_Status& a = *shooter.StatusData();
  const MSP_Status& d = *target.StatusData();
  float damage = CoreStats::GetHitDamage(type, a, d);
  // The critical value is added to the hit, not multiplied into it.
  if (critical) damage += CoreStats::GetHitDamage(HitType::Critical, a, d);
  return damage;
}

void MainMenu_UI_AutoPlay_Projectile::OnTriggerEnter(engine::Collider* other) {
  MainMenu_UI_AutoPlay_Actor* shooter = _actor.Get();
  if (!other || !other->gameObject() || !shooter) return;
  if (other->gameObject() == shooter->gameObject()) return;
  // The collider may sit below the actor's object or above it, so parents are searched before
  // children.
  auto* hit = other->gameObject()->GetComponentInParent<MainMenu_UI_AutoPlay_Actor>(true);
  if (!hit) hit = other->gameObject()->GetComponentInChildren<MainMenu_UI_AutoPlay_Actor>(true);
  if (!hit || hit == shooter) return;
  if (!MainMenu_UI_AutoPlayManager::IsEnemy(shooter->teamIdx(), hit->teamIdx())) return;
  float damage = 0;
  try {
    const float chance = CoreStats::GetBT_HitCritical(*shooter->StatusData(), hit->StatusData().get(), 0);
    // The chance must be above 0 because a draw of exactly 0 would otherwise pass the comparison
    // and make a critical hit at no chance.
    const bool critical = chance > 0 && GameUtils::ViewRandom().Value() <= chance;
    damage = DamageOf(*shooter, *hit, critical);
  } catch (const std::exception& e) {
    // Stats the balance cannot read show no number; the hit still lands.
    GameUtils::LogException(e);
  }
  if (!GameEffectManager::CantShowHitEffect()) {
    Core* core = Core::Instance();
    if (InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr)
      if (engine::Transform* fx = pools->Spawn(HitEffect, true)) {
        fx->SetPosition(other->transform()->position());
        if (const int32_t layer = engine::LayerMask::NameToLayer("UIObject3D"); layer >= 0)
          fx->gameObject()->SetLayer(layer);
      }
  }
  hit->HitDamage(damage, true);
  // Hiding the bullet ends its flight at this actor, so it does not travel on to another.
  gameObject()->SetActive(false);
}

void MainMenu_UI_AutoPlay_Projectile::OnDestroy() {
  _timer.Dispose();
  if (_moveTween.IsActive()) _moveTween.Kill();
}

}  // namespace halvane

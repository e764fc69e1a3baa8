/*
 * Gives pooled objects their own endings and small behaviours, and settles in one place how an
 * object leaves the scene. LifeTimeObject and DespawnEffect end through effects::Despawn, which
 * asks the hub's pool first; a step count and a frame watch decide when, and both are dropped once
 * the object is switched off. The enable callbacks put per-use state back, because a reused object
 * runs them again. PhysicsEffect gathers monsters through its trigger callbacks, and a later Hit
 * pushes those still listed, with their navigation off until the push ends.
 */
#include "presentation/EffectHelpers.h"

#include <algorithm>
#include <memory>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/NavigationController.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "hub/HubLinks.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

AIActor* ActorOf(engine::Collider* other) {
  if (!other) return nullptr;
  auto* model = other->gameObject()->GetComponentInParent<ModelActorLink>(true);
  return model ? model->AiActor.Get() : nullptr;
}

void SwitchNavigation(AIActor* actor, bool on) {
  if (actor && actor->navigationController) actor->navigationController->OnOffNavAgent(on);
}

std::optional<engine::Bounds> StageRoomBounds() {
  engine::BoxCollider* box = StageManager::boxCollider();
  if (!box) return std::nullopt;
  return box->bounds();
}

}  // namespace

namespace effects {

bool IsSpawned(const engine::Transform* object) {
  InGamePoolsLink* pools = Pools();
  return pools && object && pools->IsSpawned(object);
}

// Asking IsSpawned first keeps an object that has already gone back from being returned a second
// time; without a hub or a pool it is merely switched off.
void Despawn(engine::Transform* object) {
  if (!object) return;
  if (InGamePoolsLink* pools = Pools(); pools && pools->IsSpawned(object)) {
    pools->Despawn(object);
    return;
  }
  object->gameObject()->SetActive(false);
}

}  // namespace effects

// ---- LifeTimeObject ----

void LifeTimeObject::init(float inMaxLifeTime, bool inIsLoop) {
  _maxLifeTime = inMaxLifeTime;
  _curLifeTime = 0;
  _isLoop = inIsLoop;
  count_.Dispose();
  if (_isLoop) return;
  engine::Ref<LifeTimeObject> self(this);
  auto step = [self] {
    LifeTimeObject* life = self.Get();
    if (!life) return true;
    // The check comes before the adding, so the step that passes the limit still leaves the object
    // shown until the next one. With a limit of 0.05 and steps of 0.02 the life reads 0.02, 0.04,
    // 0.06, and the fourth step despawns. An object that is inactive in the hierarchy ends here
    // whatever its time.
    if (life->gameObject()->activeInHierarchy() && life->_curLifeTime < life->_maxLifeTime) {
      life->_curLifeTime += engine::Time::fixedDeltaTime();
      return false;
    }
    life->count_.Dispose();
    life->despawn();
    return true;
  };
  // The first step is counted at once, the others one physics step apart.
  if (step()) return;
  // Reached only if the first step left some life over: with a limit of 0 the object has already
  // despawned inside init, and no count is started for it.
  count_ = engine::EveryFixedUpdate([step](int64_t) { step(); });
  count_.AddTo(this, engine::EndOn::Disable);
}

void LifeTimeObject::despawn() {
  // activeSelf is false once the object itself is switched off, so the OnDisable that this very
  // despawn sets off stops here instead of despawning again.
  if (!gameObject()->activeSelf() || !Core::Instance()) return;
  effects::Despawn(transform());
}

void LifeTimeObject::OnDisable() {
  count_.Dispose();
  despawn();
}

// ---- DespawnEffect ----

void DespawnEffect::OnEnable() {
  engine::ParticleSystem* own = GetComponent<engine::ParticleSystem>();
  if (!own) {
    for (engine::ParticleSystem* found :
         gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      if (found->gameObject() != gameObject()) {
        own = found;
        break;
      }
    }
  }
  particleSystem = own;
  StartDespawnTimer();
}

void DespawnEffect::StartDespawnTimer() {
  despawnTimer.Dispose();
  // The alive state passes on when it changed and then held for SettleFrames frames.
  struct Watch {
    bool seen = false;
    bool last = false;
    bool pending = false;
    int32_t held = 0;
  };
  auto watch = std::make_shared<Watch>();
  engine::Ref<DespawnEffect> self(this);
  despawnTimer = engine::EveryUpdate([self, watch](int64_t) {
    DespawnEffect* effect = self.Get();
    if (!effect) return;
    engine::ParticleSystem* system = effect->particleSystem.Get();
    const bool alive = system && system->IsAlive();
    // The first frame and each change only start the count. A state first seen in frame 1 is held
    // through frames 2 to 6 and passes in frame 6; a flicker in between starts it over.
    if (!watch->seen || alive != watch->last) {
      watch->seen = true;
      watch->last = alive;
      watch->pending = true;
      watch->held = 0;
      return;
    }
    if (!watch->pending || ++watch->held < SettleFrames) return;
    watch->pending = false;
    // Without a particle system alive also reads false, so the reference is checked too: such an
    // object is not despawned by the watch.
    if (effect->particleSystem && !alive) effect->DespawnSelf();
  });
  despawnTimer.AddTo(this, engine::EndOn::Destroy);
}

void DespawnEffect::DespawnSelf() {
  if (!gameObject()->activeInHierarchy()) return;
  transform()->SetParent(nullptr);
  effects::Despawn(transform());
}

// ---- MGE_DestroyThisTimed ----

void MGE_DestroyThisTimed::FixedUpdate() {
  time += engine::Time::fixedDeltaTime();
  if (time > destroyTime) gameObject()->SetActive(false);
}

// ---- RandomizeEnable ----

void RandomizeEnable::OnEnable() {
  // All pieces go off first, since the one drawn last time is still on in a reused object.
  for (const engine::Ref<engine::GameObject>& item : items)
    if (item) item->SetActive(false);
  if (items.empty()) return;
  const int32_t pick = GameUtils::RandomRange(0, static_cast<int32_t>(items.size()));
  if (engine::GameObject* chosen = items[static_cast<size_t>(pick)].Get()) chosen->SetActive(true);
}

// ---- TrailReset ----

void TrailReset::OnEnable() {
  if (auto* trail = GetComponent<engine::TrailRenderer>()) trail->Clear();
}

// ---- IgnoreTimeScaleToParticle_Component ----

void IgnoreTimeScaleToParticle_Component::Awake() {
  _particleSystems.clear();
  for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    _particleSystems.emplace_back(system);
}

// _lastTime is stale after a break: hidden at second 10 and shown at 25, the particles would
// otherwise jump 15 seconds ahead.
void IgnoreTimeScaleToParticle_Component::OnEnable() { started_ = false; }

void IgnoreTimeScaleToParticle_Component::Update() {
  const float now = engine::Time::realtimeSinceStartup();
  // The first frame has no previous one: it only takes the time.
  if (started_) {
    const float step = now - _lastTime;
    for (const engine::Ref<engine::ParticleSystem>& system : _particleSystems)
      if (system) system->Simulate(step, true, false);
  }
  started_ = true;
  _lastTime = now;
}

// ---- PhysicsEffect ----

void PhysicsEffect::Awake() { Collider = GetComponent<engine::Collider>(); }

void PhysicsEffect::OnTriggerEnter(engine::Collider* other) {
  AIActor* actor = ActorOf(other);
  if (!actor || actor->actorType != GameDefine::AiActorType::Monster || !actor->CheckActive()) return;
  OnHitItems.emplace_back(actor);
}

// Leaving asks neither type nor activity, so a monster that died inside the trigger is still taken
// off the list when its collider leaves.
void PhysicsEffect::OnTriggerExit(engine::Collider* other) {
  AIActor* actor = ActorOf(other);
  if (!actor) return;
  const auto found =
      std::find_if(OnHitItems.begin(), OnHitItems.end(),
                   [actor](const engine::Ref<AIActor>& listed) { return listed.Get() == actor; });
  if (found != OnHitItems.end()) OnHitItems.erase(found);
}

void PhysicsEffect::Hit() {
  std::erase_if(bounces_, [](const std::shared_ptr<engine::Tween>& move) { return !move->IsActive(); });
  const base::Vector3 centre = Collider ? Collider->bounds().center : transform()->position();
  const std::optional<engine::Bounds> room = RoomBounds ? RoomBounds() : StageRoomBounds();
  for (const engine::Ref<AIActor>& listed : OnHitItems) {
    AIActor* actor = listed.Get();
    if (!actor) continue;
    SwitchNavigation(actor, false);
    base::Vector3 d = actor->transform()->position() - centre;
    d.y = 0;
    // Height was dropped above, so the push stays level. With bounceValue 5, a monster 2 away is
    // moved 5 / 4 = 1.25 and one 0.5 away the full 5, since the divisor never falls below 1.
    const base::Vector3 push = d.normalized() * bounceValue / std::max(1.0f, d.sqrMagnitude());
    engine::Ref<AIActor> pushed(actor);
    // The move ends itself at the room's edge through a handle this component keeps.
    auto handle = std::make_shared<engine::Tween>();
    // The move's own callback holds the handle weakly; a strong one would make the move keep
    // itself alive. The owning pointer sits in bounces_.
    std::weak_ptr<engine::Tween> self = handle;
    *handle = engine::Tween::BlendableMoveBy(actor->transform(), push, bounceTime)
                  .SetEase(engine::Ease::OutQuint)
                  .OnUpdate([pushed, room, self] {
                    AIActor* a = pushed.Get();
                    if (!a || !room) return;
                    ModelActorLink* model = a->CurrentModelActor.Get();
                    engine::Collider* body = model ? model->collider.Get() : nullptr;
                    const base::Vector3 at = body ? body->bounds().center : a->transform()->position();
                    const base::Vector3 lo = room->min(), hi = room->max();
                    if (at.z > hi.z || at.z < lo.z || at.x > hi.x || at.x < lo.x) {
                      if (auto move = self.lock()) move->Kill();
                      // Navigation is handed back here because the move is cut short before its
                      // normal end.
                      SwitchNavigation(a, true);
                    }
                  })
                  .OnComplete([pushed] { SwitchNavigation(pushed.Get(), true); });
    bounces_.push_back(std::move(handle));
  }
}

// ---- DropItem ----

void DropItem::SetDropItem(const MSP_ItemData* itemData) {
  // A drop without a label, an item or a hub keeps whatever text it had.
  if (!itemData || !Text_ItemName_UI) return;
  Core* hub = Core::Instance();
  if (!hub) return;
  Text_ItemName_UI->SetText(hub->Skins().GetItemExpressionName(*itemData));
}

void DropItem::OnOffShadow(bool onOff) {
  if (Obj_Shadow) Obj_Shadow->SetActive(onOff);
}

}  // namespace halvane

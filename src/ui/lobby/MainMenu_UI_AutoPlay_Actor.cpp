/*
 * Runs one fighter of the lobby diorama, hero or monster, from set-up through fighting to death
 * and return. Init stores the start point, restarts the actor and, for a new asset, gets a model
 * through InitModel and AttachModel, which also sets its side. FixedUpdate then steps it by side:
 * a hero waits, aims and arms a shot that the model's animation event releases in OnFire, while a
 * monster walks up and strikes. HitDamage takes health and leads to DeadEvent, whose timers switch
 * the actor off and bring it back through Refresh. Targets and projectiles come from the keeper on
 * Core.
 */
#include "ui/lobby/MainMenu_UI_AutoPlay_Actor.h"

#include <cmath>
#include <utility>

#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "hub/Core.h"
#include "presentation/GameEffectManager.h"
#include "presentation/Hit_Text.h"
#include "presentation/ModelActor.h"
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Projectile.h"

namespace halvane {

namespace {

constexpr const char* ActorModelLayer = "UIObject3D";

MainMenu_UI_AutoPlayManager* ActorKeeper() {
  Core* core = Core::Instance();
  return core ? core->mainmenu_ui_autoPlayManager.Get() : nullptr;
}

// Sets the whole tree beneath the node, since a child does not follow its parent's layer here. A
// negative layer changes nothing.
void PutActorOnLayer(engine::Transform* node, int32_t layer) {
  if (!node || layer < 0) return;
  node->gameObject()->SetLayer(layer);
  for (int32_t i = 0; i < node->childCount(); ++i) PutActorOnLayer(node->GetChild(i), layer);
}

// A uniform point inside the unit sphere.
base::Vector3 ActorInsideUnitSphere() {
  // Draws from the cube around the sphere and keeps the first point inside it, which leaves the
  // spread uniform. About half the draws fit, so 32 misses are very unlikely; the centre is then
  // used.
  for (int attempt = 0; attempt < 32; ++attempt) {
    const base::Vector3 p(GameUtils::ViewRandom().Range(-1.0f, 1.0f),
                          GameUtils::ViewRandom().Range(-1.0f, 1.0f),
                          GameUtils::ViewRandom().Range(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1) return p;
  }
  return base::Vector3::zero();
}

}  // namespace

// ---- set-up ----

void MainMenu_UI_AutoPlay_Actor::Init(engine::Transform* inRect, const MSP_Costume& costume,
                                      std::shared_ptr<MSP_Status> status, AIType ownerType,
                                      const base::Vector3& setPosition, const base::Vector3& rot,
                                      int32_t minHp, int32_t maxHp) {
  // Stored before Refresh, which places the actor from it.
  if (_setPosition != setPosition) _setPosition = setPosition;
  if (!status) status = std::make_shared<MSP_Status>();
  // Written into the caller's own shared status, so one status object should not serve a hero and
  // a monster at once.
  status->statusOwnerType = GameDefine::StatusOwnerType::Hero;
  Refresh();
  // With an unchanged key the loaded model stays and InitModel is skipped, so status, side,
  // element and rotation are not applied again.
  if (_assetKey != costume.Key.str()) {
    const std::string asset = costume.AssetNameKey && !costume.AssetNameKey->empty()
                                  ? (*costume.AssetNameKey)[0].str()
                                  : std::string();
    // The loaded model is known by the costume's key, so a second costume on one asset reloads.
    InitModel(asset, status, ownerType, static_cast<GameDefine::ElementalType>(costume.Elemental), rot);
    _assetKey = costume.Key.str();
  }
  _minHP = minHp;
  _maxHP = maxHp;
  // Full health replaces whatever Refresh rolled above from the earlier range.
  _curHP = maxHp;
  _rectTransform = inRect;
}

void MainMenu_UI_AutoPlay_Actor::Init(engine::Transform* inRect, const MSP_Monster& monster,
                                      std::shared_ptr<MSP_Status> status, AIType ownerType,
                                      const base::Vector3& setPosition, const base::Vector3& rot,
                                      int32_t minHp, int32_t maxHp, float scaleRatio) {
  if (_setPosition != setPosition) _setPosition = setPosition;
  if (!status) status = std::make_shared<MSP_Status>();
  status->statusOwnerType = GameDefine::StatusOwnerType::Monster_Normal;
  Refresh();
  if (_assetKey != monster.Prefab.str()) {
    // Kept as well as applied, because MonsterStep uses the scale as its striking distance.
    _scale = scaleRatio;
    transform()->SetLocalScale(base::Vector3(scaleRatio, scaleRatio, scaleRatio));
    InitModel(monster.Prefab.str(), status, ownerType,
              static_cast<GameDefine::ElementalType>(monster.Elemental), rot);
  }
  _minHP = minHp;
  _maxHP = maxHp;
  _curHP = maxHp;
  _rectTransform = inRect;
}

// The search for "Boss" is case-sensitive and applies only off the Player side: "BossOrc" gives
// "Character/MonsterBoss/BossOrc", while a Player's "Knight" gives "Character/01_Heroes/Knight".
std::string MainMenu_UI_AutoPlay_Actor::FallbackModelPath(AIType ownerType, const std::string& key) {
  if (ownerType == AIType::Player) return "Character/01_Heroes/" + key;
  if (key.find("Boss") != std::string::npos) return "Character/MonsterBoss/" + key;
  return "Character/Monster/" + key;
}

void MainMenu_UI_AutoPlay_Actor::InitModel(const std::string& key, std::shared_ptr<MSP_Status> status,
                                           AIType ownerType, GameDefine::ElementalType elementalType,
                                           const base::Vector3& rot) {
  _statusData->ResetPools();
  _statusData->AddStatus(status);
  if (engine::GameObject* old = _modelItem.Get()) engine::Destroy(old);
  // Cleared at once, so until the new model arrives ModelAnimator finds nothing and a hero does
  // not attack.
  _modelItem = nullptr;
  _modelActor = nullptr;
  _eventManager = nullptr;
  // Numbers each request so that a late answer can be told from the current one: if request 1
  // answers after request 2 was made, modelRequest_ is 2 and answer 1 is ignored.
  const uint64_t request = ++modelRequest_;
  const std::string fallback = FallbackModelPath(ownerType, key);
  Core* core = Core::Instance();
  AddressableAssetManager* assets = core ? core->addressableAssetManager.Get() : nullptr;
  // Without the asset manager the model is attached at once from the fallback path; otherwise this
  // waits for the load callback.
  if (!assets) {
    AttachModel(fallback, key, status, ownerType, elementalType, rot);
    return;
  }
  engine::Ref<MainMenu_UI_AutoPlay_Actor> self(this);
  assets->LoadGameObjectQueuing(
      key,
      [self, request, fallback, key, status, ownerType, elementalType,
       rot](std::shared_ptr<const GameObjectTemplate> loaded) {
        MainMenu_UI_AutoPlay_Actor* actor = self.Get();
        // A later model asked for meanwhile wins.
        if (!actor || actor->modelRequest_ != request) return;
        // An empty load result also ends at the fallback path.
        actor->AttachModel(loaded ? loaded->path : fallback, key, status, ownerType, elementalType, rot);
      },
      AddressableAssetManager::LoadingType::Semi, 10);
}

void MainMenu_UI_AutoPlay_Actor::AttachModel(const std::string& path, const std::string& key,
                                             std::shared_ptr<MSP_Status> status, AIType ownerType,
                                             GameDefine::ElementalType elementalType,
                                             const base::Vector3& rot) {
  (void)key;
  engine::GameObject* model =
      engine::TemplateRegistry::Global().Contains(path) ? engine::Instantiate(path, transform()) : nullptr;
  // Returning here leaves the side and element as they were, since they are set further down.
  if (!model) {
    GameUtils::Warning("MainMenu_UI_AutoPlay_Actor / no model at " + path);
    return;
  }
  model->SetName(model->name() + "MainMenu");
  model->transform()->SetLocalPosition(base::Vector3::zero());
  PutActorOnLayer(model->transform(), engine::LayerMask::NameToLayer(ActorModelLayer));
  // Both references are set before ModelAnimator is called, because it searches through them.
  _modelItem = model;
  _modelActor = model->GetComponent<ModelActor>();
  if (engine::Animator* animator = ModelAnimator()) {
    // The models animate on real time, as the model-in-UI renderer runs every animator of its
    // scene; the actors themselves wait on the game's time.
    animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
    auto* receiver = animator->gameObject()->AddComponent<engine::AnimationEventReceiver>();
    engine::Ref<MainMenu_UI_AutoPlay_Actor> self(this);
    // The animation decides when the shot leaves: HeroStep only arms it, and this event calls
    // OnFire.
    receiver->Bind(FireEvent, [self](const engine::AnimationEvent&) {
      if (MainMenu_UI_AutoPlay_Actor* actor = self.Get()) actor->OnFire();
    });
    _eventManager = receiver;
  }
  _statusData->AddStatus(status);
  _statusData->statusOwnerType = status ? status->statusOwnerType : GameDefine::StatusOwnerType::None;
  _statusData->statusElemetalType = elementalType;
  _statusData->ForceUpdate();
  // FixedUpdate chooses its step by this value, so an actor takes its side only once its model is
  // in place.
  _teamIdx = ownerType;
  // A zero vector gives no direction to look along, so the model then keeps the rotation it was
  // made with.
  if (rot.sqrMagnitude() > 0)
    model->transform()->SetRotation(base::Quaternion::LookRotation(rot, base::Vector3::up()));
}

// Prefers the animator named by the ModelActor and searches the model's children only without one.
// Null while no model is attached.
engine::Animator* MainMenu_UI_AutoPlay_Actor::ModelAnimator() const {
  if (ModelActor* model = _modelActor.Get(); model && model->animator) return model->animator.Get();
  engine::GameObject* item = _modelItem.Get();
  return item ? item->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

// ---- restart, liveness ----

void MainMenu_UI_AutoPlay_Actor::Refresh() {
  // Both at 0 let a hero attack almost at once: the first step only adds to _curTime, and the
  // second finds it above _maxTime.
  _maxTime = _curTime = 0;
  _targetActor = nullptr;
  // Disarms the shot, so an animation event left over from before the restart fires nothing.
  fireRegistered_ = false;
  base::Vector3 position = _setPosition;
  if (_refreshToRandStartPos) {
    position = _setPosition + ActorInsideUnitSphere() * _randRadius;
    // The random offset spreads the actor over x and z only; its height stays that of the start
    // point.
    position.y = _setPosition.y;
  }
  transform()->SetPosition(position);
  // Only an actor that has lost health gets a new roll; one at full health stays full.
  if (_curHP != _maxHP) _curHP = GameUtils::ViewRandom().Range(_minHP, _maxHP);
  SetFlag("Die", false);
  SetFlag("Move", false);
  ColliderAcitve(true);
}

// Models lacking the parameter are passed over, and a flag already at the value is not written
// again.
void MainMenu_UI_AutoPlay_Actor::SetFlag(const char* name, bool value) {
  engine::Animator* animator = ModelAnimator();
  if (animator && animator->HasParameter(name) && animator->GetBool(name) != value)
    animator->SetBool(name, value);
}

// Zero health still counts as alive: an actor with 3 takes four hits, 3 to 2, 1, 0 and then -1.
// One switched off while waiting to return is not alive.
bool MainMenu_UI_AutoPlay_Actor::IsAlive() const {
  return gameObject() && gameObject()->activeInHierarchy() && !gameObject()->IsDestroying() && _curHP >= 0;
}

void MainMenu_UI_AutoPlay_Actor::ColliderAcitve(bool inValue) {
  engine::GameObject* item = _modelItem.Get();
  if (!item) return;
  for (engine::Collider* collider : item->GetComponentsInChildren<engine::Collider>(true))
    if (collider->enabled() != inValue) collider->SetEnabled(inValue);
}

void MainMenu_UI_AutoPlay_Actor::ClearTimers() {
  GameUtils::Log("#AUTOPLAY#ClearTimers");
  _timer.Dispose();
  _timer = engine::Subscription();
}

void MainMenu_UI_AutoPlay_Actor::OnDisable() {
  // Switched off in the middle of dying: it comes back whole when switched on again.
  if (!_timer.IsDisposed()) Refresh();
  ClearTimers();
}

void MainMenu_UI_AutoPlay_Actor::OnDestroy() { _timer.Dispose(); }

// ---- steps ----

void MainMenu_UI_AutoPlay_Actor::FixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  if (_teamIdx == AIType::Player)
    HeroStep(step);
  else if (_teamIdx == AIType::Monster)
    MonsterStep(step);
}

bool MainMenu_UI_AutoPlay_Actor::IsLeftOfViewRightEdge(const engine::Camera& camera,
                                                       const base::Vector3& world) {
  return engine::WorldToViewportPoint(camera, world).x < 1;
}

// Scales the viewport point to pixels for the hit texts and drops: (0.5, 0.25) on a 1920 by 1080
// screen gives (960, 270). Without a camera the world position is returned.
base::Vector3 MainMenu_UI_AutoPlay_Actor::ScreenPosition() const {
  engine::Camera* camera = _targetCamera.Get();
  if (!camera) return transform()->position();
  const base::Vector3 viewport = engine::WorldToViewportPoint(*camera, transform()->position());
  return base::Vector3(viewport.x * engine::Screen::width(), viewport.y * engine::Screen::height(), 0);
}

void MainMenu_UI_AutoPlay_Actor::HeroStep(float step) {
  // The wait ends once _curTime has passed _maxTime; OnFire then starts a new one.
  if (_maxTime >= _curTime) {
    _curTime += step;
    return;
  }
  engine::Animator* animator = ModelAnimator();
  // Waiting for Idle keeps the trigger from being set again while the attack still plays.
  if (!_normalAttack || !animator || !animator->IsName("Idle")) return;
  MainMenu_UI_AutoPlay_Actor* target = _targetActor.Get();
  // A living target is kept even when another comes nearer; the search runs only after it is lost.
  if (!target || !target->IsAlive()) {
    MainMenu_UI_AutoPlayManager* keeper = ActorKeeper();
    target = keeper ? keeper->FindPrioirtyEnemy(transform()->position(), _teamIdx) : nullptr;
    _targetActor = target;
  }
  if (!target || !target->IsAlive()) return;
  // Only what the view shows is shot at: the target must lie left of the view's right edge.
  if (engine::Camera* camera = _targetCamera.Get();
      camera && !IsLeftOfViewRightEdge(*camera, target->transform()->position()))
    return;
  Rotate(target->transform()->position() - transform()->position());
  animator->SetTrigger("Skill_0");
  // Arms exactly one shot; the projectile is made later, when the animation event arrives.
  fireRegistered_ = true;
}

void MainMenu_UI_AutoPlay_Actor::OnFire() {
  if (!fireRegistered_) return;
  // Spent before the checks, so an event that fails one of them throws nothing and starts no new
  // wait; the hero may try again once Idle.
  fireRegistered_ = false;
  MainMenu_UI_AutoPlay_Actor* target = _targetActor.Get();
  if (!target || !_modelItem || !_normalAttack) return;
  if (_normalAttack->skillLaunchType != GameDefine::SkillLaunchType::Launch) return;
  if (_normalAttack->ShotCollection.size() < 3) return;
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return;
  auto& bullets = core->mspManager->Shot_Bullet();
  // The third entry names the bullet row: a value of 17 looks up "Shot_Bullet_17".
  const auto row = bullets.find("Shot_Bullet_" + std::to_string(_normalAttack->ShotCollection[2]));
  if (row == bullets.end() || !row->second) return;
  MainMenu_UI_AutoPlayManager* keeper = ActorKeeper();
  MainMenu_UI_AutoPlay_Projectile* projectile =
      keeper
          ? keeper->GetAutoPlayProjectileInstance(std::to_string(row->second->Index), transform()->parent())
          : nullptr;
  if (!projectile) return;
  // Set up before the throw, as a pooled projectile may still carry its last owner and row.
  projectile->Init(this, row->second);
  // A model without a FirePos node throws from its own position.
  engine::Transform* firePoint = _modelItem->transform()->Find("FirePos");
  projectile->Throw(firePoint ? firePoint->position() : _modelItem->transform()->position(),
                    target->transform()->position());
  // A new random wait begins only after a real throw.
  _curTime = 0;
  _maxTime = GameUtils::ViewRandom().Range(_attackRandTimeMin, _attackRandTimeMax);
}

void MainMenu_UI_AutoPlay_Actor::MonsterStep(float step) {
  if (!IsAlive()) return;
  MainMenu_UI_AutoPlay_Actor* target = _targetActor.Get();
  if (!target || !target->IsAlive()) {
    MainMenu_UI_AutoPlayManager* keeper = ActorKeeper();
    target = keeper ? keeper->FindPrioirtyEnemy(transform()->position(), _teamIdx) : nullptr;
    _targetActor = target;
  }
  if (!target || !target->IsAlive()) return;
  const base::Vector3 d = target->transform()->position() - transform()->position();
  // Compared as squares: with a scale of 1.5 the monster walks while the squared distance is above
  // 2.25, then stops and strikes.
  if (d.sqrMagnitude() > _scale * _scale) {
    SetFlag("Move", true);
    // The direction is brought to length 1, so the pace depends on MonsterSpeed and the step and
    // not on how far the target is.
    transform()->Translate(d.normalized() * (MonsterSpeed * step));
  } else {
    SetFlag("Move", false);
    if (engine::Animator* animator = ModelAnimator(); animator && animator->IsName("Idle"))
      animator->SetTrigger("Skill_0");
  }
  Rotate(d);
}

// Turns the model only; the actor's own transform, which MonsterStep moves, keeps its rotation.
void MainMenu_UI_AutoPlay_Actor::Rotate(const base::Vector3& dir) {
  engine::GameObject* item = _modelItem.Get();
  if (!item || dir.sqrMagnitude() == 0) return;
  item->transform()->SetRotation(base::Quaternion::LookRotation(dir, base::Vector3::up()));
}

// ---- hits and death ----

int64_t MainMenu_UI_AutoPlay_Actor::ShownDamage(float damage) {
  // Rounds up, so 12.1 shows as 13. Infinity and NaN show as 0, because converting them to an
  // integer is undefined.
  const double up = std::ceil(static_cast<double>(damage));
  return std::isfinite(up) ? static_cast<int64_t>(up) : 0;
}

void MainMenu_UI_AutoPlay_Actor::HitDamage(float inDamage, bool showHitEffect) {
  // Hitting a dead actor again does no harm: DeadEvent stops at the "Die" flag it has already set.
  if (!IsAlive()) {
    DeadEvent();
    return;
  }
  if (!GameEffectManager::CantShowEffect() && _modelItem && showHitEffect) {
    Core* core = Core::Instance();
    if (InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr) {
      // Those gone are dropped before the spawn, which may hand one of them out again.
      std::erase_if(_hitTexts, [pools](const engine::Ref<engine::Transform>& up) {
        return !up || !up->gameObject()->activeInHierarchy() || !pools->IsSpawned(up.Get());
      });
      if (engine::Transform* shown = pools->Spawn(Hit_Text::Template_White, true, _rectTransform.Get())) {
        // The number of texts still up sets the height of the new one, counted before it is added:
        // the first sits at step 0, the next at 1, and after HitTextSteps they start again from
        // the bottom.
        const auto step = static_cast<float>(static_cast<int32_t>(_hitTexts.size()) % HitTextSteps);
        _hitTexts.emplace_back(shown);
        shown->SetLocalScale(base::Vector3(1, 1, 1));
        shown->SetPosition(ScreenPosition() + base::Vector3(0, step * HitTextStep, 0));
        if (auto* text = shown->GetComponent<Hit_Text>())
          text->SetText(std::to_string(ShownDamage(inDamage)));
      }
    }
  }
  // A hit counts only past this line; with showHitEffect false or hit effects off, it takes no
  // health.
  if (GameEffectManager::CantShowHitEffect() || !showHitEffect) return;
  if (ModelActor* model = _modelActor.Get()) model->SetAddColor(_beHitColor, HitFlashSeconds);
  // Every counted hit takes one, whatever its damage: the number is for show.
  --_curHP;
  if (!IsAlive()) DeadEvent();
}

void MainMenu_UI_AutoPlay_Actor::DeadEvent() {
  ColliderAcitve(false);
  engine::Animator* animator = ModelAnimator();
  // Without an animator no death is played and no timer starts. The flag lets the drop and the
  // timer happen once per life, until Refresh clears it.
  if (!animator || (animator->HasParameter("Die") && animator->GetBool("Die"))) return;
  SetFlag("Die", true);
  TryDropToItem();
  _timer.Dispose();
  engine::Ref<MainMenu_UI_AutoPlay_Actor> self(this);
  _timer = engine::Timer(
      DeathSeconds,
      [self] {
        MainMenu_UI_AutoPlay_Actor* actor = self.Get();
        if (!actor) return;
        // Must come before the next timer is stored: switching off runs OnDisable, which clears
        // _timer and would cancel the wait for the return.
        actor->gameObject()->SetActive(false);
        const float wait = GameUtils::ViewRandom().Range(RespawnMinSeconds, RespawnMaxSeconds);
        actor->_timer = engine::Timer(
            wait,
            [self] {
              MainMenu_UI_AutoPlay_Actor* back = self.Get();
              if (!back) return;
              // Restored while still switched off, so the actor reappears at its start point with
              // health and flags reset.
              back->Refresh();
              back->gameObject()->SetActive(true);
              back->_timer = engine::Subscription();
            },
            engine::TimeKind::Scaled);
        actor->_timer.AddTo(actor);
      },
      engine::TimeKind::Scaled);
  _timer.AddTo(this);
}

// Spawns one drop for each listed name, so a name listed twice drops twice. Nothing drops without
// the pools.
void MainMenu_UI_AutoPlay_Actor::TryDropToItem() {
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  if (!pools) return;
  const base::Vector3 at = ScreenPosition();
  for (const std::string& name : _dropItemData)
    if (engine::Transform* drop = pools->OutGameSpawn(name, false, _rectTransform.Get())) {
      // Placed before it is switched on, so it does not show first at some other position.
      drop->SetPosition(at);
      drop->gameObject()->SetActive(true);
    }
}

}  // namespace halvane

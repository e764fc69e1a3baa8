/*
 * Runs the floor hazards that hurt hero-side actors: spikes, a saw blade on a rail and a turret.
 * Each Init reads the tile's parameters over defaults and starts the hazard's cycle, which is
 * built from one-shot timers. Trigger events track the actors inside the volume; a tracked actor
 * is hit and then hit again by a timer that re-arms itself while the hazard is active. OnActive
 * and OnInactive open and close that window for everyone tracked, while leaving the volume drops
 * one actor. The write-back methods turn the current values into a parameter dictionary that Init
 * can read again.
 */
#include "world/maps/HazardObjects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorSides.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsGeometry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "hub/Core.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileProperty_Component.h"

namespace halvane {

namespace {

using Key = ZF_TilerProperty_Parameter;
// In seconds. It serves twice: as the damage interval the hazards start from before their
// parameters are read, and as the wait when a timer is asked for with NaN or infinity.
constexpr float kDefaultInterval = 0.5f;

// Writes the shortest text that reads back as the same float, whatever the locale: 0.1f gives
// "0.1" and 2.0f gives "2", so a value written to the tile parameters and read again does not
// drift.
std::string Decimal(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

// ---- hit base ----

engine::Subscription StartHazardTimer(engine::Object* owner, float waitingTime,
                                      std::function<bool()> finishCondition,
                                      std::function<void()> finishAction) {
  if (!std::isfinite(waitingTime)) waitingTime = kDefaultInterval;
  // The condition is asked when the wait is over, not when the timer is armed. An empty condition
  // counts as true; a false one drops the action for good, since this is a one-shot.
  auto fire = [condition = std::move(finishCondition), action = std::move(finishAction)] {
    if (condition && !condition()) return;
    if (action) action();
  };
  engine::Subscription timer;
  engine::Engine* running = engine::Engine::Current();
  // With an engine running, a negative wait takes the same road as zero. Without one there is no
  // clock to compare against, so even a zero wait goes to the plain timer.
  if (waitingTime > 0 || !running) {
    timer = engine::Timer(waitingTime, std::move(fire), engine::TimeKind::Scaled);
  } else {
    // A zero wait completes on the first later frame in which scaled time has moved: never
    // inside the call that armed it (a re-arming hazard would otherwise hit without end in one
    // frame), and never while the stage is paused.
    const double armedAt = running->Now(engine::TimeKind::Scaled);
    // The callback has to dispose its own subscription, which exists only once EveryUpdate has
    // returned. The shared holder is captured empty and filled by that return value.
    auto self = std::make_shared<engine::Subscription>();
    *self = engine::EveryUpdate([self, armedAt, fire = std::move(fire)](int64_t) mutable {
      engine::Engine* engine = engine::Engine::Current();
      if (!engine || engine->Now(engine::TimeKind::Scaled) <= armedAt) return;
      engine::Subscription done = *self;
      // The subscription holds the callback and the callback holds the subscription; letting go of
      // the holder here breaks that ring. The local copy is still there to dispose, and that
      // happens before the action runs, so an action that arms a new timer does not find this one
      // still ticking.
      self.reset();
      done.Dispose();
      fire();
    });
    timer = *self;
  }
  // The callbacks passed in by the hazards capture a bare this, so the timer must end with its
  // owner.
  if (owner) timer.AddTo(owner);
  return timer;
}

// Arms the next hit of one actor. The action hits and then calls this method again, so with an
// interval of 0.5 an actor hit on entry at 0 s is hit again at about 0.5 s, 1.0 s and so on. The
// chain ends when the record is gone, because the lookup finds nothing, or when the condition
// fails as the wait runs out.
void TileHitObject::SetStartHitTimer(AIActor* target) {
  auto it = currentHitTime.find(target);
  if (it == currentHitTime.end()) return;
  // The old timer goes first, so an actor never has two chains running and is not hit at double
  // rate.
  DisposeAndClear(it->second);
  it->second = StartHitTimer(
      damageWaitingTime,
      [this, target] {
        // The target pointer may outlive its actor, so it is resolved through Live before anything
        // is read from it.
        AIActor* actor = Live(target);
        return actor && IsActive && actor->CheckActive();
      },
      [this, target] {
        Hit(target, damage);
        SetStartHitTimer(target);
      });
}

void TileHitObject::OnActive() {
  // Set before the timers are armed, since their condition reads it.
  IsActive = true;
  // Walks a copy because a hit may change the records. An actor forgotten or destroyed by an
  // earlier hit in this same loop is skipped by the check below.
  for (AIActor* actor : Snapshot()) {
    if (!Tracked(actor) || !Live(actor)) continue;
    Hit(actor, damage);
    SetStartHitTimer(actor);
  }
}

// Stops the repeat hits but keeps the records: whoever is still standing inside is hit again by
// the next OnActive without having to enter anew.
void TileHitObject::OnInactive() {
  IsActive = false;
  for (auto& entry : currentHitTime) DisposeAndClear(entry.second);
}

void TileHitObject::Hit(AIActor* target, float value) {
  if (AIActor* actor = Live(target)) actor->BeHit(GameDefine::HitType::Melee, value);
}

// Drops the records together with the timers, so an actor that stays inside is not hit again until
// a new trigger enter tracks it.
void TileHitObject::ResetTimers() { ForgetAll(); }

// Reads a list such as "[1, 2,3]": brackets and spaces are removed wherever they stand, leaving
// "1,2,3", and the pieces between the commas become {1, 2, 3}.
std::vector<int32_t> TileHitObject::GetDataFromSerializeString(const std::string& text) {
  std::string stripped;
  for (char c : text) {
    if (c != '[' && c != ']' && c != ' ') stripped.push_back(c);
  }
  std::vector<int32_t> values;
  for (const std::string& piece : TileProperty_Component::Split(stripped, ',')) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be a number that fits 32 bits: "12x" stops short of its end and is
    // refused. One bad piece gives up the whole list, the values already read included, and the
    // default set is returned after logging.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) {
      GameUtils::LogException("FormatException",
                              "Input string was not in a correct format: \"" + piece + "\"",
                              "TileHitObject.GetDataFromSerializeString", "");
      return {60100, 60100, 60100};
    }
    values.push_back(value);
  }
  return values;
}

// ---- registry ----

void TileHitObjectManager::AddObject(TileHitObject* hitObject) {
  // A second add of the same object leaves the list as it is, so one remove is enough to take it
  // out.
  for (const auto& known : hitObjectList) {
    if (known.Get() == hitObject) return;
  }
  hitObjectList.emplace_back(hitObject);
}

void TileHitObjectManager::RemoveObject(TileHitObject* hitObject) {
  std::erase_if(hitObjectList,
                [hitObject](const engine::Ref<TileHitObject>& o) { return o.Get() == hitObject; });
}

// ---- the tool write-back, shared ----

namespace {

// The hazard's own object is asked first, then its parents; the result is null when neither
// carries the component, and the callers then do nothing.
TileProperty_Component* PropertyOf(engine::Component* self) {
  auto* property = self->gameObject()->GetComponent<TileProperty_Component>();
  if (!property) property = self->gameObject()->GetComponentInParent<TileProperty_Component>();
  return property;
}

}  // namespace

// ---- spikes ----

void ThornObject::Init(const ParamDict& parameters) {
  // The running cycle is stopped before its delays are replaced; InitStartTimer at the end begins
  // again with the new values.
  StopCycle();
  datas = parameters;
  const std::string tile = gameObject()->name();
  ReadCycle(tile, Key::Map_Object_SpearField_0_Start_Type, Key::Map_Object_SpearField_0_Start_Delay,
            Key::Map_Object_SpearField_0_Change_Delay_0_to_1,
            Key::Map_Object_SpearField_0_Change_Delay_1_to_0);
  damage = 0.1f;
  damageWaitingTime = kDefaultInterval;
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_SpearField_0_Damage, damage, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_SpearField_0_Damage_Interval, damageWaitingTime,
                                    tile);
  InitStartTimer();
}

void ThornObject::OnTileTriggerEnter(engine::Collider* other) {
  AIActor* actor = CheckHeroAllies(other);
  if (!actor || Tracked(actor)) return;
  // Tracked even while the spikes are in, because OnActive only reaches tracked actors. Someone
  // already standing there when the spikes come out is hit through that record.
  Track(actor);
  if (currentObjectInOutType != InOut::OutSide) return;
  Hit(actor, damage);
  SetStartHitTimer(actor);
}

void ThornObject::OnTileTriggerExit(engine::Collider* other) {
  if (AIActor* actor = CheckHeroAllies(other)) Forget(actor);
}

// Passes the value on as a ratio, where the base passes it to BeHit as an amount. That is why the
// default damage here is 0.1.
void ThornObject::Hit(AIActor* target, float value) {
  if (AIActor* actor = Live(target)) actor->BeHitRatio(GameDefine::HitType::Melee, value);
}

void ThornObject::SetDatasToTileParameters() {
  TileProperty_Component* property = PropertyOf(this);
  if (!property) return;
  ParamDict d;
  d.insert_or_assign(Key::Map_Object_SpearField_0_Start_Type,
                     std::to_string(static_cast<int32_t>(startObjectInOutType)));
  d.insert_or_assign(Key::Map_Object_SpearField_0_Start_Delay, Decimal(startDelayTime));
  d.insert_or_assign(Key::Map_Object_SpearField_0_Change_Delay_0_to_1, Decimal(typeChangeTimeToOutside));
  d.insert_or_assign(Key::Map_Object_SpearField_0_Change_Delay_1_to_0, Decimal(typeChangeTimeToInside));
  d.insert_or_assign(Key::Map_Object_SpearField_0_Damage, Decimal(damage));
  d.insert_or_assign(Key::Map_Object_SpearField_0_Damage_Interval, Decimal(damageWaitingTime));
  property->SetDictionary(d);
}

// Goes through Init, so reading the parameters back also restarts the cycle.
void ThornObject::GetDatasFromTileParameters() {
  if (TileProperty_Component* property = PropertyOf(this)) Init(property->GetDictionary());
}

// ---- saw blade ----

void SawBladeObject::Init(const ParamDict& parameters) {
  // Both timers and the move of an earlier Init are ended first. A leftover of any of them would
  // drive the blade alongside the new cycle.
  DisposeAndClear(startDelayTimer);
  DisposeAndClear(typeChangeTimer);
  MoveTweener.Kill();
  MoveTweener = engine::Tween();
  datas = parameters;
  // The ends of the travel come from where the two end tiles stand, not from the distance
  // parameter. Dress moves TileB, so it has to run before Init for a new length to count.
  if (engine::Transform* a = TileA.Get()) APos = a->localPosition().z;
  if (engine::Transform* b = TileB.Get()) BPos = b->localPosition().z;
  const std::string tile = gameObject()->name();
  angleOfTileB = 0;
  distanceOfTileB = 1;
  int32_t start = 0;
  startDelayTime = 0;
  typeChangeTimeAtoB = typeChangeTimeBtoA = 2;
  SpeedAtoB = SpeedBtoA = 2;
  damage = 0.02f;
  damageWaitingTime = kDefaultInterval;
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Direction, angleOfTileB, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Distance, distanceOfTileB, tile);
  TileProperty_Component::ReadInt(datas, Key::Map_Object_FloorSawBlade_0_Start_Type, start, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Start_Delay, startDelayTime, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Change_Delay_0_to_1,
                                    typeChangeTimeAtoB, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Change_Delay_1_to_0,
                                    typeChangeTimeBtoA, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Change_Speed_0_to_1, SpeedAtoB,
                                    tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Change_Speed_1_to_0, SpeedBtoA,
                                    tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Damage, damage, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FloorSawBlade_0_Damage_Interval, damageWaitingTime,
                                    tile);
  startSawBladeObjectType = start == 0 ? Side::A : Side::B;
  // Nothing moves before the start delay is over. Even a delay of zero waits for a later frame, so
  // the code calling Init finishes first.
  startDelayTimer = StartHitTimer(startDelayTime, {}, [this] {
    gameObject()->SetActive(true);
    IsActive = true;
    currentSawBladeObjectType = startSawBladeObjectType;
    tweeners.clear();
    sprites.clear();
    InitSprites();
    Rest();
  });
}

// One half of the blade's loop: wait at an end, flip the side, move, and come back here when the
// move completes. With the defaults, the blade rests 2 s at A, then covers a rail of length 1 at
// speed 2 in half a second and rests 2 s at B.
void SawBladeObject::Rest() {
  DisposeAndClear(typeChangeTimer);
  // Written as a negated comparison so that a NaN distance also counts as no length. A negative
  // distance is a real rail, hence the absolute value.
  if (!(std::fabs(distanceOfTileB) >= 0.01f)) return;  // a rail without length: the blade stays
  const float rest = currentSawBladeObjectType == Side::A ? typeChangeTimeAtoB : typeChangeTimeBtoA;
  typeChangeTimer = StartHitTimer(rest, {}, [this] {
    // Flipped before the move starts, so while the blade travels this names the end it is heading
    // for.
    currentSawBladeObjectType = currentSawBladeObjectType == Side::A ? Side::B : Side::A;
    StartMoveTo(currentSawBladeObjectType);
  });
}

void SawBladeObject::StartMoveTo(Side target) {
  MoveTweener.Kill();
  MoveTweener = engine::Tween();
  engine::Transform* moving = blade.Get();
  // Without a blade the loop ends here, since only the completed move calls Rest again.
  if (!moving) return;
  const bool toB = target == Side::B;
  MoveTweener = engine::Tween::LocalMoveZ(moving, toB ? BPos : APos, toB ? SpeedAtoB : SpeedBtoA);
  // Speed based: the number handed to LocalMoveZ is units per second and not a duration, so a
  // longer rail takes longer to cross.
  MoveTweener.SetSpeedBased().SetEase(engine::Ease::Linear).OnComplete([this] { Rest(); });
}

void SawBladeObject::OnTileTriggerEnter(engine::Collider* other) {
  AIActor* actor = CheckHeroAllies(other);
  if (!actor || Tracked(actor)) return;
  Track(actor);
  // The hit on entry does not ask for IsActive; the repeats do, through the condition of their
  // timer.
  Hit(actor, damage);
  SetStartHitTimer(actor);
}

void SawBladeObject::OnTileTriggerExit(engine::Collider* other) {
  if (AIActor* actor = CheckHeroAllies(other)) Forget(actor);
}

void SawBladeObject::Hit(AIActor* target, float value) {
  if (AIActor* actor = Live(target)) actor->BeHitRatio(GameDefine::HitType::Melee, value);
}

void SawBladeObject::ResetTimers() {
  DisposeAndClear(startDelayTimer);
  DisposeAndClear(typeChangeTimer);
  TileHitObject::ResetTimers();
}

void SawBladeObject::SetDatasToTileParameters() {
  TileProperty_Component* property = PropertyOf(this);
  if (!property) return;
  ParamDict d;
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Direction, Decimal(angleOfTileB));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Distance, Decimal(distanceOfTileB));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Start_Type,
                     std::to_string(static_cast<int32_t>(startSawBladeObjectType)));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Start_Delay, Decimal(startDelayTime));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Change_Delay_0_to_1, Decimal(typeChangeTimeAtoB));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Change_Delay_1_to_0, Decimal(typeChangeTimeBtoA));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Change_Speed_0_to_1, Decimal(SpeedAtoB));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Change_Speed_1_to_0, Decimal(SpeedBtoA));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Damage, Decimal(damage));
  d.insert_or_assign(Key::Map_Object_FloorSawBlade_0_Damage_Interval, Decimal(damageWaitingTime));
  property->SetDictionary(d);
}

void SawBladeObject::GetDatasFromTileParameters() {
  if (TileProperty_Component* property = PropertyOf(this)) Init(property->GetDictionary());
}

// Lays the rail out for a given length, taking end A as z 0. For a distance of 4, TileB goes to z
// 4, the rail is centred at z 2 and its z scale becomes 4.6, the 0.6 being added whatever the
// length.
void SawBladeObject::Dress(float distance, int32_t startSide) {
  auto setZ = [](engine::Transform* t, float z) {
    base::Vector3 p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
  };
  engine::Transform* b = TileB.Get();
  if (b) setZ(b, distance);
  if (engine::Transform* r = rail.Get()) {
    setZ(r, distance * 0.5f);
    base::Vector3 s = r->localScale();
    s.z = distance + 0.6f;
    r->SetLocalScale(s);
  }
  engine::Transform* end = startSide != 0 ? b : TileA.Get();
  // Read after TileB has been moved, so a blade starting at B lands on the new end.
  if (engine::Transform* moving = blade.Get(); moving && end) setZ(moving, end->localPosition().z);
}

// ---- turret ----

void TurretObject::Init(const ParamDict& parameters) {
  // Ends a cool-down or breath still pending from an earlier Init; its completion would otherwise
  // start a second attack loop.
  DisposeAndClear(attackCoolTimer);
  DisposeAndClear(particelEndTimer);
  datas = parameters;
  const std::string tile = gameObject()->name();
  int32_t direction = 0, targeting = 0, attack = 0, trigger = 0;
  damage = 0.1f;
  damageWaitingTime = kDefaultInterval;
  attackCoolTime = 2;
  rotateDuration = 0.8f;
  rotateTowardAngle = 0.5f;
  TileProperty_Component::ReadInt(datas, Key::Map_Object_AreaAttack_0_Direction, direction, tile);
  TileProperty_Component::ReadInt(datas, Key::Map_Object_AreaAttack_0_Targeting_Type, targeting, tile);
  TileProperty_Component::ReadInt(datas, Key::Map_Object_AreaAttack_0_Attack_Type, attack, tile);
  auto effect = datas.find(Key::Map_Object_AreaAttack_0_Effect_Prefab);
  EffectName = effect != datas.end() && !effect->second.empty() ? effect->second : "ActionFX_FireBreath_1";
  auto shots = datas.find(Key::Map_Object_AreaAttack_0_Shot_Type);
  // A missing, empty or "0" entry means the default set and is not parsed, so it logs nothing.
  ShotSet = shots == datas.end() || shots->second.empty() || shots->second == "0"
                ? std::vector<int32_t>{60100, 60100, 60100}
                : GetDataFromSerializeString(shots->second);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_AreaAttack_0_Damage, damage, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_AreaAttack_0_Damage_Interval, damageWaitingTime,
                                    tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_AreaAttack_0_Attack_Cooldown, attackCoolTime,
                                    tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_AreaAttack_0_Rotate_Time, rotateDuration, tile);
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_AreaAttack_0_Rotate_Angle, rotateTowardAngle,
                                    tile);
  TileProperty_Component::ReadInt(datas, Key::Map_Object_AreaAttack_0_Trigger_Type, trigger, tile);
  rotateInitAngle = static_cast<float>(direction);
  targetType = static_cast<TargetType>(targeting);
  launchType = static_cast<LaunchType>(attack);
  triggerType = static_cast<TriggerType>(trigger);
  // Shots are fired in the name of this AIObject, so it is given the turret's damage as well.
  if (AIObject* object = Object()) object->damage = damage;
  InitSet();
}

AIObject* TurretObject::Object() const { return gameObject()->GetComponent<AIObject>(); }

void TurretObject::InitSet() {
  engine::Transform* head = Head.Get();
  // Stored once as the reference direction. RotateCheck measures each aim from it and not from
  // where the head points at the time, so the limited turns of successive attacks do not add up.
  HeadAngle = head ? head->forward() : transform()->forward();
  Init_Rotate();
  StartAttackCoolTimer(triggerType == TriggerType::OnTimer);
}

void TurretObject::Init_Rotate() {
  const base::Vector3 look =
      GameUtils::GetAppliedDirection(rotateInitAngle, base::Vector3::forward(), base::Vector3::up());
  TurnHead(base::Quaternion::LookRotation(look, base::Vector3::up()));
}

void TurretObject::TurnHead(const base::Quaternion& to) {
  engine::Transform* head = Head.Get();
  if (!head) return;
  // A newer turn replaces the one still running instead of fighting it.
  rotateTween_.Kill();
  rotateTween_ =
      engine::Tween::Rotate(head, to.eulerAngles(), rotateDuration, engine::Tween::RotateMode::Fast);
}

// The turret's loop: close the damage window, cool down, attack, and come back here when the
// attack completes. With a cool-down of 2 s and a breath of 1.5 s, attacks start about 3.5 s
// apart.
void TurretObject::StartAttackCoolTimer(bool IsTimer) {
  IsReadyToCool = false;
  OnInactive();
  DisposeAndClear(attackCoolTimer);
  attackCoolTimer = StartHitTimer(attackCoolTime, {}, [this, IsTimer] {
    IsReadyToCool = true;
    // Destroyed actors are removed before the emptiness test, or a dead handle would count as
    // someone in range.
    PruneReadyActors();
    // IsReadyToCool stays true on this return, which is what lets OnReadyTriggerEnter start the
    // attack later.
    if (!IsTimer && ReadyActor.empty()) return;  // ready: the next hero in range sets it off
    OnActive();
    AttackStart([this, IsTimer] { StartAttackCoolTimer(IsTimer); });
  });
}

void TurretObject::AttackStart(std::function<void()> onComplete) {
  RotateCheck();
  engine::Transform* muzzle = FirePos.Get();
  if (launchType == LaunchType::Projectile) {
    const base::Vector3 origin = muzzle ? muzzle->position() : transform()->position();
    if (MapLinks::presentation && muzzle)
      MapLinks::presentation->SpawnHitEffect(MuzzleEffect, muzzle, origin, 1);
    engine::Transform* head = Head.Get();
    const base::Vector3 direction = head ? head->forward() : transform()->forward();
    if (MapLinks::shots) MapLinks::shots->FireSelfShot(Object(), origin, direction, ShotSet);
    // A projectile attack is over at once. The completion closes the window that OnActive has just
    // opened, so actors inside the volume get the one hit from OnActive and no repeats.
    if (onComplete) onComplete();
    return;
  }
  // Cleared for the length of the breath, so a hero stepping into range meanwhile is only noted
  // and does not start a second attack.
  IsReadyToCool = false;
  // Without a pool or an effect the attack still runs: the damage window stays open for this one
  // second.
  float duration = 1;
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  if (engine::Transform* effect =
          pools ? pools->Spawn(EffectName, true, muzzle ? muzzle : transform()) : nullptr) {
    effect->SetLocalPosition(base::Vector3::zero());
    // A pooled effect may come back with the pose of its last use, so it is set flush with its new
    // parent.
    effect->SetLocalRotation(base::Quaternion::identity());
    effect->SetLocalScale(base::Vector3::one());
    if (auto* particles = effect->gameObject()->GetComponentInChildren<engine::ParticleSystem>(true)) {
      // A duration that is no time span keeps the breath's default second.
      if (std::isfinite(particles->duration) && particles->duration >= 0) duration = particles->duration;
    }
    if (MapLinks::root) MapLinks::root->SetLayerRecursively(effect->gameObject());
  }
  DisposeAndClear(particelEndTimer);
  particelEndTimer = StartHitTimer(duration, {}, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void TurretObject::RotateCheck() {
  if (targetType != TargetType::ToTarget) return;
  PruneReadyActors();
  base::Quaternion target = base::Quaternion::Euler(0, 0, 0);
  if (!ReadyActor.empty()) {
    // The front is the one who has been in range longest of those still there; later arrivals do
    // not draw the aim away.
    AIActor* first = ReadyActor.front().Get();
    base::Vector3 flat = (first->transform()->position() - transform()->position()).normalized();
    flat.y = 0;
    const float angle =
        std::clamp(base::Vector3::Angle(HeadAngle, flat), -rotateTowardAngle, rotateTowardAngle);
    const base::Vector3 axis = base::Vector3::Cross(HeadAngle.normalized(), flat.normalized());
    // A hero straight ahead or straight behind gives no axis to turn about: the head stays.
    if (!(axis.sqrMagnitude() > 1e-12f)) return;
    const base::Vector3 aim = base::Quaternion::AngleAxis(angle, axis.normalized()) * HeadAngle;
    target = base::Quaternion::LookRotation(aim);
    if (MapLinks::root) {
      auto text = [](const base::Vector3& v) { return base::Format("({0}, {1}, {2})", v.x, v.y, v.z); };
      MapLinks::root->InGameLog(base::Format("TurretObject RotateCheck {0} to {1} / {2} => {3}",
                                             text(HeadAngle), text(flat), angle, text(target.eulerAngles())));
    }
  }
  TurnHead(target);
}

void TurretObject::PruneReadyActors() {
  std::erase_if(ReadyActor, [](const engine::Ref<AIActor>& actor) { return !actor.Get(); });
}

void TurretObject::OnTileTriggerEnter(engine::Collider* other) {
  AIActor* actor = CheckHeroAllies(other);
  if (!actor || Tracked(actor)) return;
  // Recorded even between attacks, so that the next OnActive reaches an actor already standing in
  // the volume.
  Track(actor);
  if (!IsActive) return;
  Hit(actor, damage);
  SetStartHitTimer(actor);
}

void TurretObject::OnTileTriggerExit(engine::Collider* other) {
  if (AIActor* actor = CheckHeroAllies(other)) Forget(actor);
}

void TurretObject::OnReadyTriggerEnter(engine::Collider* other) {
  // The range trigger matters only to turrets set off by it; a timed turret leaves ReadyActor
  // empty.
  if (triggerType != TriggerType::OnTrigger) return;
  AIActor* actor = CheckHeroAllies(other);
  if (!actor) return;
  const bool known = std::any_of(ReadyActor.begin(), ReadyActor.end(),
                                 [actor](const engine::Ref<AIActor>& r) { return r.Get() == actor; });
  // Noted even while cooling down, because the cool-down's end looks at this list to decide
  // whether to attack at once.
  if (!known) ReadyActor.emplace_back(actor);
  if (!IsReadyToCool) return;
  OnActive();
  // The attack's end restarts the cool-down with false, keeping the turret in trigger mode.
  AttackStart([this] { StartAttackCoolTimer(false); });
}

void TurretObject::OnReadyTriggerExit(engine::Collider* other) {
  if (triggerType != TriggerType::OnTrigger || !other) return;
  // Whoever leaves is let go, alive or not: a hero that died in range would otherwise keep the
  // turret firing at the spot for the rest of the stage.
  auto* model = other->gameObject()->GetComponent<ModelActorLink>();
  AIActor* actor = model ? model->AiActor.Get() : nullptr;
  if (!actor || !ActorSides::CheckUnmonsterActorType(actor->actorType)) return;
  std::erase_if(ReadyActor, [actor](const engine::Ref<AIActor>& r) { return r.Get() == actor; });
}

void TurretObject::Hit(AIActor* target, float value) {
  if (AIActor* actor = Live(target)) actor->BeHitRatio(GameDefine::HitType::Magic, value);
}

void TurretObject::ResetTimers() {
  DisposeAndClear(attackCoolTimer);
  DisposeAndClear(particelEndTimer);
  TileHitObject::ResetTimers();
}

void TurretObject::SetDatasToTileParameters() {
  TileProperty_Component* property = PropertyOf(this);
  if (!property) return;
  ParamDict d;
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Direction, Decimal(rotateInitAngle));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Targeting_Type,
                     std::to_string(static_cast<int32_t>(targetType)));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Attack_Type,
                     std::to_string(static_cast<int32_t>(launchType)));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Effect_Prefab, EffectName);
  // Writes the form GetDataFromSerializeString reads, such as "[1,2,3]". A set of any other size
  // leaves the key out of the dictionary.
  if (ShotSet.size() == 3)
    d.insert_or_assign(Key::Map_Object_AreaAttack_0_Shot_Type,
                       base::Format("[{0},{1},{2}]", ShotSet[0], ShotSet[1], ShotSet[2]));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Damage, Decimal(damage));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Damage_Interval, Decimal(damageWaitingTime));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Attack_Cooldown, Decimal(attackCoolTime));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Rotate_Time, Decimal(rotateDuration));
  d.insert_or_assign(Key::Map_Object_AreaAttack_0_Rotate_Angle, Decimal(rotateTowardAngle));
  property->SetDictionary(d);
}

void TurretObject::GetDatasFromTileParameters() {
  if (TileProperty_Component* property = PropertyOf(this)) Init(property->GetDictionary());
}

}  // namespace halvane

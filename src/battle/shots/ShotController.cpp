// The pattern's firing: the cool time and target type, the shot and bullet loops as routines of
// the pattern (stopped when its object is switched off), the projectile spawns and guide lines.
#include "battle/shots/ShotController.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ProjectileSkill.h"
#include "common/GameUtilsLog.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using base::Vector3;

InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

double Now() { return engine::Clock().MonotonicSeconds(); }

// Drops the height, so that angles are compared on the ground plane only.
Vector3 Flatten(const Vector3& v) { return {v.x, 0, v.z}; }

// The placement's eraser is copied into every firing of the grid; whichever runs first erases.
std::function<void()> Once(std::function<void()> erase) {
  // An empty eraser stays empty instead of being wrapped in a callable that would throw when run.
  if (!erase) return {};
  // The flag lives on the heap because copying a std::function copies its captures; a plain bool
  // would give each grid copy its own flag and let the line be erased twice.
  auto done = std::make_shared<bool>(false);
  return [done, erase = std::move(erase)] {
    if (*done) return;
    *done = true;
    erase();
  };
}

// A pooled object of that name, or none (unknown or empty name, no pool).
engine::Transform* SpawnPooled(const std::string& name) {
  InGamePoolsLink* pools = Pools();
  return pools && !name.empty() ? pools->Spawn(name) : nullptr;
}

// An object taken but not usable goes straight back.
void GiveBack(engine::Transform* object) {
  InGamePoolsLink* pools = Pools();
  if (object && pools && pools->IsSpawned(object)) pools->Despawn(object);
}

// Waits that end false when the firing was stopped or the pattern has gone.
template <class Awaiter>
engine::Task<bool> Await(Awaiter awaiter, engine::Ref<ShotController> alive) {
  try {
    co_await std::move(awaiter);
  } catch (const engine::OperationCanceledException&) {
    co_return false;
  }
  // The wait may end normally although the pattern was destroyed meanwhile. The reference is held
  // in this coroutine's frame, so it can still be asked; on false the callers leave without
  // touching a member.
  co_return static_cast<bool>(alive);
}

}  // namespace

// ---- firing ----

bool ShotController::CanFire() const {
  const float coolTime = Shot_Type ? Shot_Type->CoolTime : 0;
  // Strictly greater: with a cool time of 2, a firing at 10.0 allows the next one only after 12.0.
  // The time comes from the device's monotonic clock, while the loops wait in scaled time.
  return Now() - coolTimeCheck > coolTime;
}

void ShotController::Init_OnComplete() {
  // The callback is dropped without being run, so a pattern reused from the pool cannot report to
  // its earlier user.
  OnShotComplete = nullptr;
  CurrentShotFinished = CurrentBulletFinished = CheckShotComplete = CheckSpawnComplete = true;
  ShotPos = ShotRot = BulletPos = BulletDirection = Vector3::zero();
}

void ShotController::Fire(const PlacementGrid& grid, std::function<void()> onComplete) {
  TryFire(grid, std::move(onComplete));
}

bool ShotController::TryFire(const PlacementGrid& grid, std::function<void()> onComplete) {
  if (!Shot_Type || !Shot_Flight || !Shot_Bullet) {
    GameUtils::Error("ShotController Fire without cards");
    return false;
  }
  // A cool time of zero or less skips the check, so such a pattern may fire again at once.
  if (Shot_Type->CoolTime > 0 && !CanFire()) return false;
  coolTimeCheck = Now();
  OnShotComplete = std::move(onComplete);
  if (Shot_Type->TargetType != 0) return false;
  FireToNearestTarget(grid);
  return true;
}

void ShotController::FireToNearestTarget(const PlacementGrid& grid) {
  CurrentShotCount = 0;
  // The record holds its own copy of the grid and shares ownership of the cards, so laying the
  // pattern out again does not change a firing under way. Both loops share this record, and it
  // lives as long as either of them needs it.
  auto record = std::make_shared<Data_ShotItem>(grid);
  record->SetData(InitPos, InitDirection, Shot_Type, Shot_Flight, Shot_Bullet);
  ShotLoop(std::move(record), routines_.Token()).Forget();
}

float ShotController::WaitScale() const {
  const AIActor* owner = OwnerActor.Get();
  if (!owner || !owner->CheckActive()) return 1;
  // An attack speed rate of 0.25 gives 0.75, so a delay of 0.4 seconds becomes 0.3. Each loop
  // reads the scale once at its start, so a change of rate is not felt by waits of a loop already
  // running. Without an active owner the delays stay as the card gives them.
  return 1 - static_cast<float>(const_cast<AIActor*>(owner)->status().GetStatus_Type_AttackSpeed_Rate(0));
}

engine::Task<void> ShotController::ShotLoop(std::shared_ptr<Data_ShotItem> record,
                                            engine::CancellationToken token) {
  engine::Ref<ShotController> alive(this);
  const float scale = WaitScale();
  const int32_t shots = record->shotType->Shot_Count;
  const float delay = record->shotType->Shot_Delay;
  if (shots <= 0) CheckSpawnComplete = true;  // nothing to spawn: the firing ends at once
  for (int32_t i = 0; i < shots; ++i) {
    // A shot starts only when the previous one has launched its bullets and waited out their
    // delays, even if the shot delay ended earlier.
    while (!(record->CurrentShotFinished && record->CurrentBulletFinished)) {
      const bool more = co_await Await(engine::EndOfFrame(token), alive);
      if (!more) co_return;
    }
    // Lowered before BulletLoop starts, since that loop raises it again at its end; lowering it
    // afterwards could undo that and leave the next shot waiting forever.
    record->CurrentShotFinished = false;
    BulletLoop(record, i, token).Forget();
    // Launching a bullet or running the callback may have switched off or destroyed the pattern,
    // so this is checked before a member is used again.
    if (!alive || token.IsCancellationRequested()) co_return;
    if (delay > 0) {
      // The shot delay runs alongside the bullet delays and is not added to them. At scale 1,
      // three bullets with a delay of 0.1 take about 0.3 seconds: a shot delay of 0.2 then starts
      // the next shot after about 0.3, and one of 0.5 after about 0.5.
      const bool more = co_await Await(engine::Delay(delay * scale, engine::TimeKind::Scaled, token), alive);
      if (!more) co_return;
    }
    ++CurrentShotCount;
  }
  // The last shot's BulletLoop may still be waiting, with CheckSpawnComplete false. This call then
  // does nothing, and the TryOnComplete at the end of that loop runs the callback.
  CheckShotComplete = true;
  TryOnComplete();
}

engine::Task<void> ShotController::BulletLoop(std::shared_ptr<Data_ShotItem> record, int32_t s,
                                              engine::CancellationToken token) {
  engine::Ref<ShotController> alive(this);
  const float scale = WaitScale();
  // Holds the completion callback back while this shot still has bullets to launch.
  CheckSpawnComplete = false;
  CurrentBulletCount = 0;
  const int32_t bullets = record->shotType->Bullet_Count;
  const float delay = record->shotType->Bullet_Delay;
  for (int32_t b = 0; b < bullets; ++b) {
    while (!record->CurrentBulletFinished) {
      const bool more = co_await Await(engine::EndOfFrame(token), alive);
      if (!more) co_return;
    }
    const PlacementGrid& grid = record->positionDirections;
    if (s >= static_cast<int32_t>(grid.size()) || b >= static_cast<int32_t>(grid[s].size())) {
      // A grid smaller than its cards (a received one): the firing ends here.
      record->CurrentShotFinished = record->CurrentBulletFinished = true;
      // With these and the two record flags raised, neither a waiting ShotLoop nor the callback is
      // held up by bullets that will not come.
      CheckShotComplete = CheckSpawnComplete = true;
      TryOnComplete();
      co_return;
    }
    // Done for each bullet, so that with a shot type that follows its owner, later bullets leave
    // from where the owner is now. The aim in initDirection stays as it was when the firing began.
    TrySetInitPosition();
    record->initPosition = InitPos;
    const Data_PositionDirection& p = grid[s][b];
    // The offsets are plain sums: a start of (10, 0, 5), a shot offset of (1, 0, 0) and a bullet
    // offset of (0, 0, 2) give (11, 0, 7). The direction is added up the same way and is not
    // normalized here.
    const Vector3 position = record->initPosition + p.shotPosition + p.bulletPosition;
    const Vector3 direction = record->initDirection + p.shotRotation + p.bulletDirection;
    AIActor* owner = OwnerActor.Get();
    // With an inactive or missing owner nothing is launched, but the loop keeps its pace to the
    // end, so the callback still runs and the pattern can be given back.
    if (owner && owner->isActive) SpawnSkill(*record, position, direction, p.targetPos, Target.Get());
    if (!alive || token.IsCancellationRequested()) co_return;
    // The guide line goes once its placement has had its turn, whether or not a bullet was
    // launched. The placement belongs to the record, which this coroutine's shared pointer keeps
    // alive.
    p.RemoveLines();
    record->CurrentBulletFinished = false;
    // Without a delay the loop does not yield here, so the bullets of a shot leave in the same
    // frame.
    if (delay > 0) {
      const bool more = co_await Await(engine::Delay(delay * scale, engine::TimeKind::Scaled, token), alive);
      if (!more) co_return;
    }
    ++CurrentBulletCount;
    record->CurrentBulletFinished = true;
  }
  CheckSpawnComplete = true;
  // Raised before TryOnComplete, because the callback may return the pattern to the pool; it also
  // lets a waiting ShotLoop go on.
  record->CurrentShotFinished = true;
  TryOnComplete();
}

void ShotController::TryOnComplete() {
  if (!CheckShotComplete || !CheckSpawnComplete || !OnShotComplete) return;
  // Cleared first: the callback may give this pattern back and lay it out anew.
  std::function<void()> done = std::move(OnShotComplete);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; the check
  // above relies on it being empty to run a callback only once.
  OnShotComplete = nullptr;
  // Last statement on purpose: after the callback the pattern may belong to someone else, so no
  // member is used past this point.
  done();
}

void ShotController::OnDisable() {
  // The waiting loops see the cancellation and leave without running OnShotComplete.
  routines_.Cancel();
  // A cancelled source stays cancelled, so a fresh one is needed or the next firing of this object
  // would stop at its first wait.
  routines_ = engine::CancellationTokenSource();
}

bool ShotController::CheckOwner() const {
  const AIActor* owner = OwnerActor.Get();
  return owner && owner->CheckActive();
}

// ---- projectiles ----

std::string ShotController::GetCurrentBulletPrefab() const {
  if (!Shot_Bullet) return {};
  // A throwaway record with just the bullet card, so that both overloads choose the prefab by the
  // same rule.
  Data_ShotItem record{PlacementGrid{}};
  record.shotBullet = Shot_Bullet;
  return GetCurrentBulletPrefab(record);
}

std::string ShotController::GetCurrentBulletPrefab(const Data_ShotItem& record) const {
  const MSP_Shot_Bullet* bullet = record.shotBullet.get();
  if (!bullet) return {};
  const auto& list = bullet->BulletPrefabList;
  const size_t count = list ? list->size() : 0;
  // A list with a single entry counts as no list, and the card's own BulletPrefab is used.
  if (count < 2) return bullet->BulletPrefab.str();
  // Shots beyond the list repeat its last entry: with three prefabs, shot counts 0, 1, 2 and 5
  // pick entries 0, 1, 2 and 2. Negative counts are raised to 0 before the cast, which would
  // otherwise turn them into huge indexes.
  const size_t at = std::min(static_cast<size_t>(std::max(CurrentShotCount, 0)), count - 1);
  return (*list)[at].str();
}

void ShotController::SpawnSkill(Data_ShotItem& record, const Vector3& position, const Vector3& direction,
                                const Vector3& targetPosition, AIActor* target) {
  engine::Transform* object = SpawnPooled(GetCurrentBulletPrefab(record));
  // Nothing pooled under the card's prefab: the overload without an object looks for its own,
  // which for a hero is the shot set's bullet.
  if (!object) {
    SpawnBullet(record, position, direction, targetPosition, target);
    return;
  }
  auto* projectile = object->GetComponent<ProjectileSkill>();
  if (!projectile) {
    // Ownership of the spawned object passes to this overload, which throws it or gives it back.
    SpawnBullet(record, object, position, direction, targetPosition, target);
    return;
  }
  projectile->Init(OwnerActor.Get(), skillData, record.shotType, record.shotFlight, record.shotBullet);
  projectile->Throw(position, direction, targetPosition, target);
}

PlayerShotSetLink* ShotController::HeroShotSet(Player*& hero) const {
  AIActor* owner = OwnerActor.Get();
  hero = dynamic_cast<Player*>(owner);
  // An owner of the hero kind need not be a Player; the stage's controlled hero then lends its
  // shot set. The hero is handed out through the parameter and may be null, in which case the
  // answer is null too.
  if (!hero) hero = ShotLinks::Stage().ControlledHero();
  return hero ? hero->GetComponent<PlayerShotSetLink>() : nullptr;
}

namespace {

void ThrowHeroBullet(ProjectileBullet& bullet, Player* hero, PlayerShotSetLink& set,
                     const Data_ShotItem& record, const Vector3& position, const Vector3& direction,
                     const Vector3& targetPosition, AIActor* target) {
  // Attack and bullet data come from the hero's set, while the cards are those of the firing
  // record. Init comes before Throw because the bullet is pooled and may carry its last user's
  // data.
  bullet.InitBullet(hero, set.NormalAttack(), set.bulletData(), record.shotType, record.shotFlight,
                    record.shotBullet);
  bullet.Throw(position, direction, targetPosition, target);
}

}  // namespace

void ShotController::SpawnBullet(Data_ShotItem& record, const Vector3& position, const Vector3& direction,
                                 const Vector3& targetPosition, AIActor* target) {
  AIActor* owner = OwnerActor.Get();
  if (!owner) return;
  if (GameDefine::HasFlag(owner->actorType, GameDefine::AiActorType::Hero)) {
    Player* hero = nullptr;
    PlayerShotSetLink* set = HeroShotSet(hero);
    engine::Transform* object = set ? SpawnPooled(set->firePrefab()) : nullptr;
    auto* bullet = object ? object->GetComponent<ProjectileBullet>() : nullptr;
    // Covers both a failed spawn and an object without the component, since GiveBack ignores null.
    if (!bullet) return GiveBack(object);
    ThrowHeroBullet(*bullet, hero, *set, record, position, direction, targetPosition, target);
    return;
  }
  engine::Transform* object = SpawnPooled(GetCurrentBulletPrefab(record));
  if (!object) return;
  if (owner->actorType == GameDefine::AiActorType::Supporter) {
    if (auto* bullet = object->GetComponent<ProjectileBullet>()) {
      bullet->Throw(position, direction, targetPosition, target);
      return;
    }
  } else if (auto* projectile = object->GetComponent<ProjectileSkill>()) {
    projectile->Init(owner, skillData, Shot_Type, Shot_Flight, Shot_Bullet);
    projectile->Throw(position, direction, targetPosition, target);
    return;
  }
  // Reached when the object lacks the component its owner's kind needs.
  GiveBack(object);
}

void ShotController::SpawnBullet(Data_ShotItem& record, engine::Transform* spawned, const Vector3& position,
                                 const Vector3& direction, const Vector3& targetPosition, AIActor* target) {
  AIActor* owner = OwnerActor.Get();
  if (!owner || !spawned) return GiveBack(spawned);
  if (GameDefine::HasFlag(owner->actorType, GameDefine::AiActorType::Hero)) {
    Player* hero = nullptr;
    PlayerShotSetLink* set = HeroShotSet(hero);
    auto* bullet = spawned->GetComponent<ProjectileBullet>();
    // Unlike the other overload, this one uses the object already spawned and needs the set only
    // for its data.
    if (!bullet || !set) return GiveBack(spawned);
    ThrowHeroBullet(*bullet, hero, *set, record, position, direction, targetPosition, target);
    return;
  }
  if (GameDefine::HasFlag(owner->actorType, GameDefine::AiActorType::Supporter)) {
    if (auto* bullet = spawned->GetComponent<ProjectileBullet>()) {
      bullet->Throw(position, direction, targetPosition, target);
      return;
    }
    return GiveBack(spawned);
  }
  // The spawned object is no skill projectile: it goes back, and the template is asked again.
  GiveBack(spawned);
  engine::Transform* object = SpawnPooled(GetCurrentBulletPrefab(record));
  auto* projectile = object ? object->GetComponent<ProjectileSkill>() : nullptr;
  if (!projectile) return GiveBack(object);
  projectile->Init(owner, skillData, record.shotType, record.shotFlight, record.shotBullet);
  projectile->Throw(position, direction, targetPosition, target);
}

void PlayerShotController::SpawnBullet(Data_ShotItem& record, const Vector3& position,
                                       const Vector3& direction, const Vector3&, AIActor* target) {
  // SpawnSkill arrives here by virtual call when the card's prefab is not pooled. The hero is
  // taken from the set, so the owner's kind plays no part.
  PlayerShotSetLink* set = playerShotControllerManager.Get();
  engine::Transform* object = set ? SpawnPooled(set->firePrefab()) : nullptr;
  auto* bullet = object ? object->GetComponent<ProjectileBullet>() : nullptr;
  if (!bullet) return GiveBack(object);
  // Toward the pattern's aim point, not the placement's.
  ThrowHeroBullet(*bullet, set->player(), *set, record, position, direction, TargetPosition, target);
}

// ---- guide lines ----

void ShotController::DrawGuidLines() {
  if (!Shot_Type || !Shot_Flight || !Shot_Bullet) return;
  ShotGuideLineLink* drawer = ShotLinks::guideLines;
  if (!drawer) return;
  constexpr float kCircleRadius = 5;
  constexpr float kLineLength = 100;
  const int32_t appear = Shot_Type->AppearType;
  const float groundY = ShotLinks::Stage().GroundY();
  for (auto& shot : DataPositionDirections) {
    for (auto& p : shot) {
      const Vector3 at = InitPos + p.shotPosition + p.bulletPosition;
      // These appear types are marked where the projectile appears, with the height replaced by
      // the ground's, whatever the flight type.
      if (appear == 5 || appear == 7 || appear == 9 || appear == 10) {
        p.RemoveLine = Once(drawer->DrawWarningCircle({at.x, groundY, at.z}, kCircleRadius));
      } else if (Shot_Flight->FlightType != 0) {
        // Among the other appear types, a flight type other than 0 gets a mark only with this
        // ground reaction; the rest are skipped and keep whatever eraser they had.
        if (Shot_Bullet->CrashReactionType_Ground != 6) continue;
        const Vector3 v = InitDirection + p.bulletDirection;
        const Vector3 from = From ? From->position() : InitPos;
        const Vector3 w = (TargetPosition - from).normalized();
        // With the limit at 13 degrees, a placement turned 20 degrees from the target line is
        // marked at its own landing point: from (0, 1, 0) along (0, 0, 1) with a base distance of
        // 30 that is (0, 1, 30). One turned 10 degrees is marked at the target itself.
        if (Vector3::Angle(Flatten(v), Flatten(w)) > ArcConfigAngle) {
          p.RemoveLine =
              Once(drawer->DrawWarningCircle(at + v * Shot_Flight->Trajectory_BaseDistance, kCircleRadius));
        } else {
          p.RemoveLine = Once(drawer->DrawWarningCircle(TargetPosition, kCircleRadius));
        }
      } else {
        // Uses the same direction sum as BulletLoop, so the line shows the path the bullet will be
        // thrown along.
        p.RemoveLine =
            Once(drawer->DrawGuideLine(at, InitDirection + p.shotRotation + p.bulletDirection, kLineLength,
                                       Shot_Bullet->ReactionCountObj, Shot_Bullet.get()));
      }
    }
  }
}

void ShotController::RemoveGuideLines() {
  for (size_t s = 0; s < DataPositionDirections.size(); ++s) {
    auto& shot = DataPositionDirections[s];
    for (size_t b = 0; b < shot.size(); ++b) {
      try {
        // These erasers share their flag with the copies in a running firing, so a line already
        // taken down by its bullet is not erased again.
        shot[b].RemoveLines();
      } catch (const std::exception& e) {
        // The first failure is logged with its shot and bullet index and ends the walk, leaving
        // the later lines untouched.
        GameUtils::Error(base::Format("{0} : {1}{2}", s, b, e.what()));
        return;
      }
    }
  }
}

// ---- templates ----

void RegisterShotControllerTemplates() {
  auto& registry = engine::TemplateRegistry::Global();
  // The root needs its ShotController here, because SelfShotManager looks that component up on the
  // object it gets from the pool and rejects one without it.
  registry.Register(SelfShotControllerTemplate,
                    [](engine::GameObject& root) { root.AddComponent<ShotController>(); });
  registry.Register(PlayerShotControllerTemplate,
                    [](engine::GameObject& root) { root.AddComponent<PlayerShotController>(); });
}

}  // namespace halvane

// The pattern's layout: the cards, the appear point and aim, then one placement per (shot,
// bullet) by the shot type's position, fan and scatter rules.
#include <cmath>
#include <string>
#include <utility>

#include "base/Format.h"
#include "base/Quaternion.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorParts.h"
#include "battle/actors/ActorSearch.h"
#include "battle/shots/ShotController.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"

namespace halvane {

namespace {

using base::Vector3;

// Turns three shot cards and an aim into a grid of placements, one row per shot and one column per
// bullet. The steps hand their results on through members: InitPos and InitDirection describe the
// pattern, though some appear types rewrite them per shot, ShotPos and ShotRot one shot, BulletPos
// and BulletDirection one bullet. The order of the steps therefore matters: appear point, shot
// position, shot rotation, then bullet position and bullet rotation. A missing card ends in
// LayoutFailed, which hands back an empty grid.
constexpr float kGroundAppearY = 0.7f;

// Turns a vector about the vertical axis, so its y is kept and a straight-down direction comes out
// unchanged.
Vector3 Rotate(const Vector3& v, float degrees) {
  return base::Quaternion::AngleAxis(degrees, Vector3::up()) * v;
}
Vector3 Flatten(const Vector3& v) { return {v.x, 0, v.z}; }
Vector3 AtGround(const Vector3& v) { return {v.x, kGroundAppearY, v.z}; }

// No usable target: none, no model or no body.
bool NoUsableTarget(const AIActor* actor) {
  return !actor || !actor->ModelActor || !ActorParts::Body(*actor);
}

Vector3 Centre(const AIActor& actor) { return ActorSearch::AimPoint(actor); }

// The owner's fire point; its own position when it has none.
Vector3 FirePoint(AIActor& actor) {
  const engine::Transform* point = actor.firePos();
  return point ? point->position() : actor.transform()->position();
}

float OverHeadHeight() { return ShotLinks::Stage().Height_OverHeadProjectile(); }
Vector3 MapRandom() { return ShotLinks::Stage().GetCurrentMapRandomPosition(); }

Vector3 OverHead(float height, float angle, const Vector3& point) {
  return Core::GetTargetOverHeadToAngleMovePosition(point, height, angle);
}

// A zero vector from the search counts as no target found, and a random map point takes its place.
Vector3 RandomTargetOrMap(const AIActor* owner) {
  const Vector3 t = ActorSearch::GetRandomTargetPos(owner);
  return t == Vector3::zero() ? MapRandom() : t;
}

template <class Row>
std::shared_ptr<const Row> CardRow(const char* prefix, int32_t index) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<Row>();
  // The row key is the prefix and the card index joined, so "Shot_Type_" with 12 looks up
  // "Shot_Type_12". Missing tables and an unknown key both give null, which the callers turn into
  // LayoutFailed.
  const auto it = table.find(prefix + std::to_string(index));
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// ---- entry steps ----

bool ShotController::SetCards(AIActor* owner, std::shared_ptr<const Data_Skill> skill, ShotTypeRow shotType,
                              ShotFlightRow shotFlight, ShotBulletRow shotBullet) {
  // The members are replaced even when a card is missing. A false return therefore has to go on to
  // LayoutFailed, which clears the three cards again.
  OwnerActor = owner;
  From = owner ? owner->transform() : nullptr;
  skillData = std::move(skill);
  // The test scene tries cards out on the hero's normal attack.
  if (ShotLinks::Stage().IsTestScene() && owner && owner->actorType == GameDefine::AiActorType::Hero &&
      skillData && skillData->skillProperty == GameDefine::SkillProperty::NormalAttack) {
    shotType = TestShotType;
    shotFlight = TestShotFlight;
    shotBullet = TestShotBullet;
  }
  Shot_Type = std::move(shotType);
  Shot_Flight = std::move(shotFlight);
  Shot_Bullet = std::move(shotBullet);
  return Shot_Type && Shot_Flight && Shot_Bullet;
}

// Brings every failed layout to one state: no cards, no guide lines and an empty grid. The null
// Shot_Type is also what makes a later TrySetInitPosition return at once.
PlacementGrid ShotController::LayoutFailed(const std::string& why) {
  GameUtils::Error("ShotController: " + why);
  Shot_Type = nullptr;
  Shot_Flight = nullptr;
  Shot_Bullet = nullptr;
  RemoveGuideLines();
  DataPositionDirections.clear();
  return {};
}

PlacementGrid ShotController::InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                        AIActor* target) {
  if (!skill) return LayoutFailed("a skill pattern needs its skill");
  // The collection is read by position: type, flight, bullet. Entries after the third are ignored,
  // and fewer than three is a failure.
  const auto& cards = skill->ShotCollection;
  if (cards.size() < 3) return LayoutFailed("fewer than three shot cards in " + skill->key);
  auto type = CardRow<MSP_Shot_Type>("Shot_Type_", cards[0]);
  auto flight = CardRow<MSP_Shot_Flight>("Shot_Flight_", cards[1]);
  auto bullet = CardRow<MSP_Shot_Bullet>("Shot_Bullet_", cards[2]);
  if (!type || !flight || !bullet)
    return LayoutFailed(
        base::Format("no card row for {0} [{1}, {2}, {3}]", skill->key, cards[0], cards[1], cards[2]));
  return InitTypes(owner, std::move(skill), std::move(type), std::move(flight), std::move(bullet), target);
}

PlacementGrid ShotController::InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                        ShotTypeRow shotType, ShotFlightRow shotFlight,
                                        ShotBulletRow shotBullet, AIActor* target) {
  if (!SetCards(owner, std::move(skill), std::move(shotType), std::move(shotFlight), std::move(shotBullet)))
    return LayoutFailed("a pattern needs its three cards");
  FromCollection = false;
  // With an owner this point serves only the aim on the next line, because SetAppearPosition sets
  // InitPos anew from the appear type. Without an owner SetAppearPosition returns early, and the
  // zero point stays.
  InitPos = owner ? FirePoint(*owner) : Vector3::zero();
  InitDirection = Flatten(AimAtTarget());
  Target = target;
  if (target) TargetPosition = target->transform()->position();
  Init();
  DataPositionDirections = Init_PositionAndDirection();
  return DataPositionDirections;
}

PlacementGrid ShotController::InitTypes(AIActor* owner, std::shared_ptr<const Data_Skill> skill,
                                        ShotTypeRow shotType, ShotFlightRow shotFlight,
                                        ShotBulletRow shotBullet, AIActor* target, const Vector3& position,
                                        const Vector3& direction) {
  if (!SetCards(owner, std::move(skill), std::move(shotType), std::move(shotFlight), std::move(shotBullet)))
    return LayoutFailed("a pattern needs its three cards");
  FromCollection = false;
  // The caller's height is dropped for a fixed 0.5, so (3, 8, 5) starts at (3, 0.5, 5).
  InitPos = {position.x, 0.5f, position.z};
  InitDirection = Flatten(direction);
  Init();
  Target = target;
  // SetAppearPosition is not run on this path, so the card's InitAngle has to be applied here.
  // Calling the other grid builder would move InitPos away from the given position.
  InitDirection = Rotate(InitDirection, Shot_Type->InitAngle);
  const int32_t appear = Shot_Type->AppearType;
  if (appear != 5 && appear != 7 && appear != 9) InitDirection = Flatten(InitDirection);
  DataPositionDirections = Init_PositionAndDirection_WithoutAppearPos();
  return DataPositionDirections;
}

PlacementGrid ShotController::InitTypes_FromCollection(AIActor* owner, const Vector3& fromPos,
                                                       const Vector3& fromAngle,
                                                       std::shared_ptr<const Data_Skill> skill,
                                                       const std::vector<int32_t>& collection,
                                                       AIActor* target) {
  if (collection.size() < 3) return LayoutFailed("a collection needs three shot cards");
  auto type = CardRow<MSP_Shot_Type>("Shot_Type_", collection[0]);
  auto flight = CardRow<MSP_Shot_Flight>("Shot_Flight_", collection[1]);
  auto bullet = CardRow<MSP_Shot_Bullet>("Shot_Bullet_", collection[2]);
  if (!type || !flight || !bullet)
    return LayoutFailed(base::Format("no card row for the collection [{0}, {1}, {2}]", collection[0],
                                     collection[1], collection[2]));
  if (!SetCards(owner, std::move(skill), std::move(type), std::move(flight), std::move(bullet)))
    return LayoutFailed("a pattern needs its three cards");
  InitPos = fromPos;
  InitDirection = Flatten(fromAngle);
  // This flag makes SetAppearPosition and TrySetInitPosition return early, so the given point and
  // direction are not replaced by those of the card's appear type, and InitAngle is not applied.
  // It must be set before the grid is built. The ordinary InitTypes calls set it back to false.
  FromCollection = true;
  Target = target;
  if (target) TargetPosition = target->transform()->position();
  Init();
  DataPositionDirections = Init_PositionAndDirection();
  return DataPositionDirections;
}

PlacementGrid ShotController::UpdateShot(ShotTypeRow shotType, ShotFlightRow shotFlight,
                                         ShotBulletRow shotBullet) {
  // Only the cards change: owner, target, skill and FromCollection stay. Init is not called, so
  // the completion flags and the OnShotComplete callback live through the swap.
  Shot_Type = std::move(shotType);
  Shot_Flight = std::move(shotFlight);
  Shot_Bullet = std::move(shotBullet);
  if (!Shot_Type || !Shot_Flight || !Shot_Bullet) return LayoutFailed("a pattern needs its three cards");
  DataPositionDirections = Init_PositionAndDirection();
  return DataPositionDirections;
}

void ShotController::Init() {
  CheckShotComplete = false;
  CheckSpawnComplete = false;
  // The callback is dropped with the old run, so a caller has to attach its own after InitTypes
  // has returned; one attached earlier is lost.
  OnShotComplete = nullptr;
  ShotPos = ShotRot = BulletPos = BulletDirection = Vector3::zero();
}

// ---- the grid ----

namespace {
// Counts of 0 or less lay out an empty grid.
int32_t Count(int32_t n) { return n > 0 ? n : 0; }
}  // namespace

PlacementGrid ShotController::Init_PositionAndDirection() {
  RemoveGuideLines();
  const int32_t shots = Count(Shot_Type->Shot_Count), bullets = Count(Shot_Type->Bullet_Count);
  PlacementGrid grid(shots, std::vector<Data_PositionDirection>(bullets));
  // Runs once, before the loops, because every shot is measured from the InitPos and InitDirection
  // it leaves.
  SetAppearPosition();
  for (int32_t s = 0; s < shots; ++s) {
    SetShotPosition(s);
    SetShotRotation(s);
    // Taken before the bullet loop, since SetBulletRotation overwrites BulletDirection. With this
    // copy each bullet fans from the shot's direction and not from its neighbour's.
    const Vector3 shotDir = InitDirection + BulletDirection;
    for (int32_t b = 0; b < bullets; ++b) {
      SetBulletPosition(b);
      SetBulletRotation(shotDir, b);
      grid[s][b] = Data_PositionDirection(ShotPos, ShotRot, BulletPos, BulletDirection, TargetPosition);
    }
  }
  return grid;
}

PlacementGrid ShotController::Init_PositionAndDirection_WithoutAppearPos() {
  RemoveGuideLines();
  const int32_t shots = Count(Shot_Type->Shot_Count), bullets = Count(Shot_Type->Bullet_Count);
  PlacementGrid grid(shots, std::vector<Data_PositionDirection>(bullets));
  for (int32_t s = 0; s < shots; ++s) {
    SetShotPosition(s);
    SetShotRotation(s);
    // ShotRot is part of the sum because some appear types set InitDirection to zero and keep the
    // aim in ShotRot. For those, ShotRot plus the offset in BulletDirection gives the turned
    // direction.
    const Vector3 shotDir = InitDirection + ShotRot + BulletDirection;
    for (int32_t b = 0; b < bullets; ++b) {
      SetBulletPosition(b);
      SetBulletRotation(shotDir, b);
      grid[s][b] = Data_PositionDirection(ShotPos, ShotRot, BulletPos, BulletDirection, TargetPosition);
    }
  }
  return grid;
}

// Refills a grid the caller already has, going by the grid's own row and column counts and not by
// the card's. InitPos is not worked out again beforehand, and Shot_Type must be set, as the steps
// read it without a check.
void ShotController::Init_PositionAndDirection_Set(PlacementGrid& grid) {
  RemoveGuideLines();
  for (int32_t s = 0; s < static_cast<int32_t>(grid.size()); ++s) {
    SetShotPosition(s);
    SetShotRotation(s);
    const Vector3 shotDir = InitDirection + BulletDirection;
    for (int32_t b = 0; b < static_cast<int32_t>(grid[s].size()); ++b) {
      SetBulletPosition(b);
      SetBulletRotation(shotDir, b);
      grid[s][b] = Data_PositionDirection(ShotPos, ShotRot, BulletPos, BulletDirection, TargetPosition);
    }
  }
}

Vector3 ShotController::OwnerForward() const {
  const AIActor* owner = OwnerActor.Get();
  if (!owner) return Vector3::forward();
  // The turning part of the actor decides where it faces; the root transform serves only when
  // there is no such part.
  const engine::Transform* anchor = owner->rotationPos ? owner->rotationPos.Get() : owner->transform();
  return anchor->forward();
}

// Measures from InitPos, so InitPos has to be set before the call. The result is a unit vector
// that can point up or down, and callers that need a level aim flatten it afterwards.
Vector3 ShotController::AimAtTarget() const {
  const AIActor* target = Target.Get();
  if (NoUsableTarget(target)) return OwnerForward();
  return (Centre(*target) - InitPos).normalized();
}

void ShotController::SetAppearPosition() {
  AIActor* owner = OwnerActor.Get();
  if (!owner || FromCollection) return;
  ShotPos = Vector3::zero();
  // Appear type 9 and the types without a case leave InitPos at this zero. For type 9,
  // SetShotPosition then gives each shot a whole point of its own.
  InitPos = Vector3::zero();
  AIActor* target = Target.Get();
  const bool usable = !NoUsableTarget(target);
  const float height = OverHeadHeight();
  const int32_t appear = Shot_Type->AppearType;
  switch (appear) {
    case 0:
    case 2:
      InitPos = AtGround(Centre(*owner));
      InitDirection = AimAtTarget();
      break;
    case 1:
    case 3:
      InitPos = AtGround(FirePoint(*owner));
      InitDirection = AimAtTarget();
      break;
    case 11:
    case 13: {
      const engine::Transform* effect = owner->effectPos ? owner->effectPos.Get() : owner->transform();
      InitPos = AtGround(effect->position());
      InitDirection = AimAtTarget();
      break;
    }
    // InitPos lies straight above or below the target's centre, so the aim has no horizontal part:
    // a centre at (3, 1.2, 5) gives InitPos (3, 0.7, 5) and direction (0, 1, 0), which the
    // flattening at the end turns to zero.
    case 4:
      if (usable) {
        InitPos = AtGround(Centre(*target));
        InitDirection = (Centre(*target) - InitPos).normalized();
      } else {
        InitPos = AtGround(Centre(*owner));
        InitDirection = AimAtTarget();
      }
      break;
    // Starts overhead and falls. With the stage's default height of 10, a centre at (3, 1, 5)
    // gives InitPos (3, 10, 5). Only a usable target gets the shifted start of a non-zero
    // OverheadAngle.
    case 5: {
      const Vector3 c = usable ? Centre(*target) : Centre(*owner);
      InitPos = {c.x, height, c.z};
      if (usable && Shot_Type->OverheadAngle != 0) InitPos = OverHead(height, Shot_Type->OverheadAngle, c);
      InitDirection = Vector3::down();
      break;
    }
    case 6:
      InitPos = {0, kGroundAppearY, 0};
      InitDirection = AimAtTarget();
      break;
    // This start holds only until the first shot, as SetShotPosition picks a new target for each
    // shot and clears InitPos. Type 10 works the same way.
    case 7: {
      const Vector3 t = ActorSearch::GetRandomTargetPos(owner);
      InitPos = {t.x, height, t.z};
      InitDirection = Vector3::down();
      break;
    }
    // Stands as it is for owners that are not heroes. For a hero, SetShotPosition replaces the
    // point with a random enemy's for each shot but leaves InitDirection alone.
    case 8: {
      const Vector3 t = ActorSearch::GetRandomTargetPos(owner);
      InitPos = AtGround(t);
      InitDirection = (t - InitPos).normalized();
      break;
    }
    case 9:
      InitDirection = Vector3::down();
      break;
    case 10: {
      const Vector3 t = RandomTargetOrMap(owner);
      InitPos = AtGround(t);
      InitDirection = (t - InitPos).normalized();
      break;
    }
    case 12: {
      const Vector3 f = ShotLinks::Stage().CurrentMapFinalOffset();
      InitPos = AtGround(f);
      InitDirection = (f - InitPos).normalized();
      break;
    }
    default:
      break;
  }
  InitDirection = Rotate(InitDirection, Shot_Type->InitAngle);
  // Types 5, 7 and 9 aim straight down, and flattening would leave them a zero direction. The
  // other types fly level.
  if (appear != 5 && appear != 7 && appear != 9) InitDirection = Flatten(InitDirection);
}

Vector3 ShotController::GetPositionFromShotPositionType(int32_t n) const {
  // The cross product with up gives a sideways vector in the ground plane: direction (0, 0, 1)
  // gives (-1, 0, 0). Even n use that side and odd n the opposite one. A vertical direction gives
  // zero, so shots falling straight down are not spread sideways.
  const Vector3 u = Vector3::Cross((InitDirection + BulletDirection).normalized(), Vector3::up());
  return (n % 2 != 0 ? u * -1.0f : u) * ShotPositionOffset;
}

// Steps outward from the middle, using whole-number division. Centre 0 puts n = 0 in the middle
// and pairs the rest: 0, 1, 1, 2, 2. Centre 1 leaves the middle free: 0.5, 0.5, 1.5, 1.5. Other
// values keep everything at 0.
float ShotController::GetFloatFromCenterType(int32_t center, int32_t n) {
  if (center == 0) return static_cast<float>((n + 1) / 2);
  if (center == 1) return static_cast<float>(n / 2) + 0.5f;
  return 0;
}

std::optional<float> ShotController::FanAngle(float change, int32_t type, int32_t center, int32_t n) {
  // No value means there is no fan, which is not the same as an angle of 0: SetShotRotation then
  // clears the offset and SetBulletRotation leaves it alone. The negated test turns away NaN as
  // well as zero and negative changes.
  if (!(change > 0) || type == 0) return std::nullopt;
  const bool even = n % 2 == 0;
  switch (type) {
    case 1:
    case 2: {
      if (center != 0 && center != 1) return 0.0f;
      const float k = GetFloatFromCenterType(center, n);
      // LeftAndRight with odd centring starts straight and goes left first; the other three
      // combinations mirror it.
      const bool positive = (type == 1) == (center == 0) ? even : !even;
      // With a change of 10, type 1 and centre 0 give 0, -10, 10, -20, 20 for n = 0 to 4, while
      // type 1 and centre 1 give -5, 5, -15, 15 for n = 0 to 3. Type 2 swaps the signs.
      return positive ? change * k : -change * k;
    }
    // Types 3 and 4 sweep to one side from straight ahead: a change of 10 gives 0, -10, -20 for
    // type 3 and 0, 10, 20 for type 4.
    case 3:
      return -change * static_cast<float>(n);
    case 4:
      return change * static_cast<float>(n);
    default:
      return change;
  }
}

void ShotController::SetShotPosition(int32_t s) {
  // Cleared for each shot, because several cases below return without setting one or both of them.
  ShotPos = ShotRot = Vector3::zero();
  AIActor* owner = OwnerActor.Get();
  const float height = OverHeadHeight();
  const float angle = Shot_Type->OverheadAngle;
  switch (Shot_Type->AppearType) {
    case 6: {
      InitDirection = Vector3::zero();
      const Vector3 p = MapRandom();
      // The y is left at 0 because InitPos keeps the ground height for this type. The cases that
      // clear InitPos put the whole point, height included, into ShotPos.
      ShotPos = {p.x, 0, p.z};
      const AIActor* target = Target.Get();
      ShotRot = NoUsableTarget(target) ? OwnerForward() : (Centre(*target) - InitPos).normalized();
      return;
    }
    case 7: {
      InitDirection = Vector3::zero();
      const Vector3 t = RandomTargetOrMap(owner);
      InitPos = Vector3::zero();
      const Vector3 h = OverHead(height, angle, t);
      ShotPos = h;
      // Points from the overhead start back to the chosen spot, so a start moved aside by
      // OverheadAngle still comes down on it.
      ShotRot = (t - h).normalized();
      return;
    }
    case 8: {
      if (!owner || owner->actorType != GameDefine::AiActorType::Hero) return;
      float range = skillData ? skillData->skillAttackRange_Base : 0;
      // A base range of -1 stands for the skill's AttackDistance. Without a skill the search range
      // is 0.
      if (skillData && range == -1) range = skillData->AttackDistance;
      Vector3 e = ActorSearch::GetRandomEnemyPos(owner, range);
      // Zero is the answer when no enemy was found, and a random map point keeps the shot in play.
      if (e == Vector3::zero()) e = MapRandom();
      InitPos = Vector3::zero();
      ShotPos = e;
      return;
    }
    case 9: {
      InitDirection = Vector3::zero();
      const Vector3 p = MapRandom();
      InitPos = Vector3::zero();
      // Without an angle the shot starts straight over the point: (4, 0, 2) at height 10 gives
      // ShotPos (4, 10, 2), aimed down. With an angle the start is moved and the aim leads back to
      // the point.
      if (angle == 0) {
        ShotPos = {p.x, height, p.z};
        ShotRot = Vector3::down();
      } else {
        const Vector3 h = OverHead(height, angle, p);
        ShotPos = h;
        ShotRot = (p - h).normalized();
      }
      return;
    }
    case 10: {
      InitDirection = Vector3::zero();
      const Vector3 t = RandomTargetOrMap(owner);
      InitPos = Vector3::zero();
      ShotPos = AtGround(t);
      ShotRot = (t - InitPos).normalized();
      return;
    }
    default:
      if (Shot_Type->Shot_PositionType == 1)
        ShotPos = Flatten(GetPositionFromShotPositionType(s) * static_cast<float>(s));
      return;
  }
}

void ShotController::SetShotRotation(int32_t s) {
  const MSP_Shot_Type& t = *Shot_Type;
  if (auto a = FanAngle(t.Shot_AngleChange, t.Shot_AngleChangeType, t.Shot_AngleCenter, s)) {
    const Vector3 d = InitDirection + ShotRot;
    // Stored as a difference, so that adding InitDirection and ShotRot again gives the turned
    // direction. For d = (0, 0, 1) and 90 degrees the turned vector is (1, 0, 0) and the stored
    // one (1, 0, -1).
    BulletDirection = Rotate(d, *a) - d;
  } else {
    // Without this the shot would begin with the offset left by the last bullet of the shot before
    // it.
    BulletDirection = Vector3::zero();
  }
  SetAccuracy();
}

void ShotController::SetBulletPosition(int32_t b) {
  const float f = GetFloatFromCenterType(Shot_Type->Bullet_Center, b);
  // Bullets stand side by side across the flight direction. With Bullet_Distance 0.4, centre 1
  // puts bullets 0 to 3 at 0.2, -0.2, 0.6 and -0.6 times the sideways offset, and centre 0 puts
  // them at 0, -0.4, 0.4 and -0.8.
  BulletPos = GetPositionFromShotPositionType(b) * (Shot_Type->Bullet_Distance * f);
}

void ShotController::SetBulletRotation(const Vector3& shotDir, int32_t b) {
  const MSP_Shot_Type& t = *Shot_Type;
  if (auto a = FanAngle(t.Bullet_AngleChange, t.Bullet_AngleChangeType, t.Bullet_AngleCenter, b))
    BulletDirection = Rotate(shotDir, *a) - InitDirection;
  SetAccuracy();
}

void ShotController::SetAccuracy() {
  const float r = Shot_Type->AccuracyRadius;
  AIActor* target = Target.Get();
  // Scatter needs both a positive radius and a target, since the spread is worked out from the
  // distance to that target.
  if (!(r > 0) || !target) return;
  const Vector3 from = From ? From->position() : InitPos;
  const float d = Vector3::Distance(from, target->transform()->position());
  // The angle under which the radius is seen from the shooter, turned from radians into degrees,
  // so the scatter at the target stays about as wide at any distance. Radius 1 gives 45 degrees at
  // distance 1 and about 5.7 at distance 10.
  const float spread = std::atan2(r, d) * 57.29578f;
  const float a = GameUtils::RandomRange(-spread, spread);
  // The whole scattered direction, not a difference: later sums add the aim to it again.
  BulletDirection = Rotate(InitDirection + ShotRot + BulletDirection, a);
  TargetPosition = GameUtils::RandomCircle(target->transform()->position(), r);
  const int32_t appear = Shot_Type->AppearType;
  // Types 4 and 5 appear at or over the target, so turning the direction would hardly move where
  // they land. Their start point is scattered instead.
  if (appear == 4 || appear == 5) InitPos = GameUtils::RandomCircle(InitPos, r);
}

// Moves the start point to where the owner or target is now, for cards that ask for it with
// InitAppearType_OnShot 1. InitDirection and the finished grid are not touched, and appear types
// without a case keep their InitPos.
void ShotController::TrySetInitPosition() {
  AIActor* owner = OwnerActor.Get();
  if (!owner || FromCollection || !Shot_Type || Shot_Type->InitAppearType_OnShot != 1) return;
  switch (Shot_Type->AppearType) {
    case 0:
    case 2:
      InitPos = AtGround(Centre(*owner));
      break;
    case 1:
    case 3:
      InitPos = AtGround(FirePoint(*owner));
      break;
    case 4:
    case 5: {
      const AIActor* target = Target.Get();
      Vector3 a;
      if (!NoUsableTarget(target)) {
        a = Centre(*target);
      } else if (owner->CheckTarget()) {
        a = Centre(*owner->target);
      } else {
        a = Centre(*owner);
      }
      InitPos = Shot_Type->AppearType == 4 ? AtGround(a) : Vector3(a.x, OverHeadHeight(), a.z);
      break;
    }
    case 11:
    case 13: {
      const engine::Transform* effect = owner->effectPos ? owner->effectPos.Get() : owner->transform();
      InitPos = AtGround(effect->position());
      break;
    }
    case 12:
      InitPos = AtGround(ShotLinks::Stage().CurrentMapFinalOffset());
      break;
    default:
      break;
  }
}

}  // namespace halvane

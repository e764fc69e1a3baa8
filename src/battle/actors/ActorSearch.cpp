/*
 * Chooses targets from actor lists and turns them into points to aim at. The overloads that take a
 * list do the work; those without one fetch it from the actor lists, the stage roster or the
 * actor's own enemies and pass it on. Points are mostly body centres, and when no target qualifies
 * a position is still returned: the input position, the owner's, a scattered point or a default
 * vector, depending on the query. The random queries use the shared game random helpers. The last
 * functions map a monster grade to its icon and name.
 */
#include "battle/actors/ActorSearch.h"

#include <array>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLists.h"
#include "battle/actors/ActorParts.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/ActorSides.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"

namespace halvane {

using base::Vector3;

// A missing transform counts as not far, so callers get false both for near actors and for absent
// ones.
bool ActorSearch::IsFarFrom(const engine::Transform* a, const engine::Transform* b, float distance) {
  if (!a || !b) return false;
  return IsFarFrom(a->position(), b->position(), distance);
}

// Compares x and y and leaves z out, so depth does not make two actors far apart.
bool ActorSearch::IsFarFrom2D(const engine::Transform* a, const engine::Transform* b, float distance) {
  if (!a || !b) return false;
  const Vector3 p = a->position(), q = b->position();
  return IsFarFrom2D(Vector2(p.x, p.y), Vector2(q.x, q.y), distance);
}

// The centre of the body volume, or the actor's transform position when it has no collider.
Vector3 ActorSearch::AimPoint(const AIActor& actor) {
  if (engine::Collider* body = ActorParts::Body(actor)) return body->bounds().center;
  return actor.transform()->position();
}

// The owner is only a guard here: null gives no target, but the owner is not removed from the list
// if it appears there. Dead actors are skipped, and at equal distance the earlier entry stays.
AIActor* ActorSearch::GetNearByTarget(const Vector3& position, const AIActor* owner,
                                      const std::vector<AIActor*>& enemies) {
  if (!owner) return nullptr;
  AIActor* choice = nullptr;
  float bound = std::numeric_limits<float>::max();
  for (AIActor* e : enemies) {
    if (!e || !e->isAlive) continue;
    // Measured to the transform, while the callers below aim at the body centre, so the nearest
    // actor need not have the nearest aim point.
    const float d = Sqr3(position, e->transform()->position());
    if (d < bound) {
      bound = d;
      choice = e;
    }
  }
  return choice;
}

// With no living enemy or no owner the input position comes back, so the result alone does not
// tell whether a target was found.
Vector3 ActorSearch::GetNearByTargetPos(const Vector3& position, const AIActor* owner,
                                        const std::vector<AIActor*>& enemies) {
  const AIActor* near = GetNearByTarget(position, owner, enemies);
  return near ? AimPoint(*near) : position;
}

Vector3 ActorSearch::CheckNearByTragetOrOwner(const Vector3& position, const AIActor* owner,
                                              const std::vector<AIActor*>& enemies) {
  if (!owner) return position;
  const AIActor* near = GetNearByTarget(position, owner, enemies);
  // The fallback is the owner's transform position, not its body centre.
  return near ? AimPoint(*near) : owner->transform()->position();
}

// Draws once and does not draw again: if the drawn actor lacks a model or body, or is not spawned
// in the in-game pools, the result is the default vector even when other enemies would qualify.
Vector3 ActorSearch::GetRandomTargetPos(GameDefine::AiActorType kind) {
  const std::vector<AIActor*> enemies = ActorLists::GetAllEnemiesOfActor(kind);
  const AIActor* drawn = GameUtils::RandomItem(enemies);
  if (!drawn || !drawn->ModelActor) return Vector3();
  engine::Collider* body = ActorParts::Body(*drawn);
  const Core* hub = Core::Instance();
  if (!body || !hub || !hub->inGamePools || !hub->inGamePools->IsSpawned(drawn->transform()))
    return Vector3();
  return body->bounds().center;
}

Vector3 ActorSearch::GetRandomTargetPos(const AIActor* actor) {
  if (!actor) return Vector3();
  // Reads the actor's own enemy list, whose entries may be empty. Here the drawn enemy must be
  // alive, where the overload by kind asks the pools instead.
  const auto& enemies = actor->GetAllEnemies();
  // Must come before the draw, which would otherwise index into an empty list.
  if (enemies.empty()) return Vector3();
  const AIActor* drawn =
      enemies[static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(enemies.size())))].Get();
  if (!drawn || !drawn->ModelActor || !drawn->isAlive) return Vector3();
  engine::Collider* body = ActorParts::Body(*drawn);
  return body ? body->bounds().center : Vector3();
}

AIActor* ActorSearch::GetNearByTarget(const Vector3& position, const AIActor* owner) {
  if (!owner) return nullptr;
  return GetNearByTarget(position, owner, ActorLists::GetAllEnemiesOfActor(owner));
}

Vector3 ActorSearch::GetNearByTargetPos(const Vector3& position, const AIActor* owner) {
  // Repeats the guard of the list overload so that no enemy list is requested for a null owner.
  if (!owner) return position;
  return GetNearByTargetPos(position, owner, ActorLists::GetAllEnemiesOfActor(owner));
}

Vector3 ActorSearch::CheckNearByTragetOrOwner(const Vector3& position, const AIActor* owner) {
  if (!owner) return position;
  return CheckNearByTragetOrOwner(position, owner, ActorLists::GetAllEnemiesOfActor(owner));
}

Vector3 ActorSearch::GetRandomEnemyPos(const Vector3& position, float radius) {
  return GetRandomEnemyPos(position, radius, ActorRoster::Monsters());
}

// A null actor leaves the list empty and the centre at its default, so the result is a scattered
// point around that default.
Vector3 ActorSearch::GetRandomEnemyPos(const AIActor* actor, float radius) {
  std::vector<AIActor*> enemies;
  Vector3 centre;
  if (actor) {
    for (const auto& e : actor->GetAllEnemies())
      if (AIActor* a = e.Get()) enemies.push_back(a);
    if (engine::Collider* body = ActorParts::Body(*actor)) centre = body->bounds().center;
  }
  return GetRandomEnemyPos(centre, radius, enemies);
}

std::vector<Vector3> ActorSearch::GetOverlapRandomTargetObjectsPos(GameDefine::AiActorType kind,
                                                                   int32_t maximum) {
  // The candidates are the actors of the kinds allied with the given one.
  return GetOverlapRandomTargetObjectsPos(ActorLists::GetAllActor(ActorSides::GetAlliesActorTypeList(kind)),
                                          maximum);
}

// Collects body centres strictly inside the radius and draws one; life is not checked. With radius
// 4, a monster 3 away is kept (9 < 16) and one exactly 4 away is not.
Vector3 ActorSearch::GetRandomEnemyPos(const Vector3& position, float radius,
                                       const std::vector<AIActor*>& monsters) {
  std::vector<Vector3> kept;
  for (const AIActor* m : monsters) {
    if (!m || !m->ModelActor) continue;
    engine::Collider* body = ActorParts::Body(*m);
    if (!body) continue;
    const Vector3 centre = body->bounds().center;
    if (Sqr3(position, centre) < radius * radius) kept.push_back(centre);
  }
  if (!kept.empty()) return GameUtils::RandomItem(kept);
  // With nobody in range, the sphere's height is ignored and the point lies 1 above the input:
  // radius 4, position (10,0,10) and scatter (2,3,-1) give (12,1,9).
  const Vector3 scatter = GameUtils::EngineRandom().InsideUnitSphere() * radius;
  return {position.x + scatter.x, position.y + 1, position.z + scatter.z};
}

std::vector<Vector3> ActorSearch::GetOverlapRandomTargetObjectsPos(const std::vector<AIActor*>& candidates,
                                                                   int32_t maximum) {
  // The lower bound of 0 matters for a negative maximum, which would become a huge size in
  // reserve.
  const int32_t n = std::max(0, std::min(static_cast<int32_t>(candidates.size()), maximum));
  std::vector<Vector3> out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Draws are independent, so a position can repeat. The index stays below n: ten candidates and
    // a maximum of 3 give three draws among the first three entries.
    const AIActor* c = candidates[static_cast<size_t>(GameUtils::RandomRange(0, n))];
    // A null candidate still adds an entry, which keeps the result at n positions.
    out.push_back(c ? AimPoint(*c) : Vector3());
  }
  return out;
}

std::optional<std::string> ActorSearch::GetMonsterGradeIconPath(int32_t grade) {
  static constexpr std::array<const char*, 6> kPaths = {
      "Icons/Radar/Img_Radar_Icon_Normal", "Icons/Radar/Img_Radar_Icon_Champion",
      "Icons/Radar/Img_Radar_Icon_Rare",   "Icons/Radar/Img_Radar_Icon_MiddleBoss",
      "Icons/Radar/Img_Radar_Icon_Boss",   "Icons/Radar/Img_Radar_Icon_RaidBoss"};
  // Grades count from 1 and the table from 0, so grade 4 reads index 3, the MiddleBoss icon;
  // anything outside 1 to 6 has no path.
  if (grade < 1 || grade > 6) return std::nullopt;
  return std::string(kPaths[static_cast<size_t>(grade - 1)]);
}

GameUtils::SpritePtr ActorSearch::GetMonsterGradeIcon(int32_t grade) {
  const auto path = GetMonsterGradeIconPath(grade);
  // A grade without a path gives a null sprite and no icon is requested.
  return path ? GameUtils::GetIcon(*path) : nullptr;
}

// Grades are not range-checked here; the text table decides. Grade 4 looks up "MonsterGrade_4",
// and an empty text is reported as no name.
std::optional<std::string> ActorSearch::GetMonsterGradeName(int32_t grade) {
  std::string text = GameUtils::I2Format("MonsterGrade_" + std::to_string(grade));
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace halvane

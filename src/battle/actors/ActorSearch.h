#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "core/GameUtilsSprite.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"

// The shared target searches of heroes, AI heroes, monsters, summons, projectiles and the
// auto-target indicator. Every range is a squared distance compared with a squared distance
// (ranges are held squared); a 2D measure drops z (the 2D stage mode). The loops replace
// their choice only on a strictly smaller value, so the earliest candidate wins a tie and one
// exactly at the bound is never taken. Missing entries are skipped, never dereferenced. The
// searches keep no state: positions are read at the moment of the call.
namespace halvane {

class AIActor;

struct ActorSearch {
  using Vector3 = base::Vector3;
  using Vector2 = base::Vector2;
  // Whether a collider's object passes a side tag test (the side tables' CheckTag).
  using TagTest = std::function<bool(const engine::GameObject&)>;

  static float Sqr3(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }
  static float Sqr2(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
  }
  // Own active switch of the candidate's object.
  template <class T>
  static bool Shown(const T* c) {
    return c && c->gameObject() && c->gameObject()->activeSelf();
  }

  // ---- nearest over a set -------------------------------------------------------------------

  // The nearest shown candidate strictly under range (3D).
  template <class T>
  static T* GetNearestEnemy(std::span<T* const> candidates, const engine::Transform* from, float range) {
    return Nearest(candidates, from, range, true, false);
  }
  template <class T>
  static T* GetNearestEnemy(const std::vector<T*>& candidates, const engine::Transform* from, float range) {
    return GetNearestEnemy(std::span<T* const>(candidates), from, range);
  }
  // Without a range: shown or not, under 1000.
  template <class T>
  static T* GetNearestEnemy(const std::vector<T*>& candidates, const engine::Transform* from) {
    return Nearest(std::span<T* const>(candidates), from, 1000, false, false);
  }
  // 2D without a range: under 10000, shown or not.
  template <class T>
  static T* GetNearestEnemy2D(const std::vector<T*>& candidates, const engine::Transform* from) {
    return Nearest(std::span<T* const>(candidates), from, 10000, false, true);
  }
  template <class T>
  static T* GetNearestEnemy2D(const std::vector<T*>& candidates, const engine::Transform* from, float range) {
    return Nearest(std::span<T* const>(candidates), from, range, true, true);
  }
  // 2D, any candidate with a transform.
  template <class T>
  static T* GetNearestEnemyTag2D(const std::vector<T*>& candidates, const engine::Transform* from,
                                 float range) {
    return Nearest(std::span<T* const>(candidates), from, range, false, true);
  }
  // Every shown candidate under the bound, in list order (not only the nearest).
  template <class T>
  static std::vector<T*> GetNearestEnemyList(const std::vector<T*>& candidates, const engine::Transform* from,
                                             float range) {
    std::vector<T*> out;
    if (!from) return out;
    const Vector3 p = from->position();
    for (T* c : candidates) {
      if (!Shown(c)) continue;
      if (Sqr3(p, c->transform()->position()) < range) out.push_back(c);
    }
    return out;
  }

  // ---- nearest over a physics overlap (the range is also the overlap radius) ---------------

  template <class T>
  static T* GetNearestEnemy2D(const engine::Transform* from, float range) {
    if (!from) return nullptr;
    return GetNearestEnemyTag2D(GetNearEnemyType<T>(from->position(), range), from, range);
  }
  template <class T>
  static T* GetNearestEnemyTag2D(const TagTest& tag, const engine::Transform* from, float range) {
    if (!from) return nullptr;
    return GetNearestEnemyTag2D(GetNearEnemyTag2D<T>(tag, from->position(), range), from, range);
  }
  template <class T>
  static T* GetNearestEnemyTag(const TagTest& tag, const engine::Transform* from, float range) {
    if (!from) return nullptr;
    const auto found = GetNearEnemyTag<T>(tag, from->position(), range);
    return Nearest(std::span<T* const>(found), from, range, false, false);
  }

  // ---- cones --------------------------------------------------------------------------------

  // The nearest candidate inside the cone about the from transform's forward, when it lies
  // within range; a nearer one outside the cone is never chosen.
  template <class T>
  static T* GetForwardNearestEnemy(const std::vector<T*>& candidates, const engine::Transform* from,
                                   float range, float angle) {
    if (!from) return nullptr;
    const Vector3 p = from->position(), forward = from->forward();
    return Cone(
        candidates, p, [&](const Vector3& c) { return Vector3::Angle(c - p, forward); }, angle, range);
  }
  template <class T>
  static T* GetDirectionNearestEnemy(const std::vector<T*>& candidates, const Vector3& from,
                                     const Vector3& direction, float range, float angle) {
    const Vector3 flatFrom(from.x, 0, from.z);
    return Cone(
        candidates, from,
        [&](const Vector3& c) {
          return Vector3::Angle((Vector3(c.x, 0, c.z) - flatFrom).normalized(), direction);
        },
        angle, range);
  }
  // The 2D cone, without a range test.
  template <class T>
  static T* GetDirectionNearestEnemy(const std::vector<T*>& candidates, const Vector3& from,
                                     const Vector3& direction, float angle) {
    const Vector2 dir(direction.x, direction.y);
    return Cone(
        candidates, from,
        [&](const Vector3& c) { return Vector2::Angle(Vector2(c.x - from.x, c.y - from.y), dir); }, angle,
        std::nullopt);
  }

  // ---- HP searches (actors) -----------------------------------------------------------------

  // Takes a candidate only when it is both nearer and lower in HP than the current choice, so
  // the answer depends on the input order.
  template <class T>
  static T* GetNearestHPLowerEnemy(const std::vector<T*>& candidates, const engine::Transform* from,
                                   float range) {
    return ByHP(candidates, from, range, false);
  }
  template <class T>
  static T* GetNearestHPLessEnemy(const std::vector<T*>& candidates, const engine::Transform* from,
                                  float range) {
    return ByHP(candidates, from, range, false);
  }
  // The first in range, replaced by a later one that is nearer and has more HP.
  template <class T>
  static T* GetNearestHPHigherEnemy(const std::vector<T*>& candidates, const engine::Transform* from,
                                    float range) {
    return ByHP(candidates, from, range, true);
  }

  // ---- overlap searches (each a new array; entries may come back missing) -------------------

  // The component of the kind on the parent object of every collider whose object (or an
  // ancestor) carries one.
  template <class T>
  static std::vector<T*> GetNearEnemyType(const Vector3& position, float radius) {
    return OfParents<T>(engine::Physics::OverlapSphere(position, radius));
  }
  template <class T>
  static std::vector<T*> GetNearEnemyType2D(const Vector3& position, float radius) {
    return OfParents<T>(engine::Physics2D::OverlapCircleAll(Vector2(position.x, position.y), radius));
  }
  // The parent transform of every such collider.
  template <class T>
  static std::vector<engine::Transform*> GetNearEnemy(const Vector3& position, float radius) {
    std::vector<engine::Transform*> out;
    for (engine::Collider* c : engine::Physics::OverlapSphere(position, radius)) {
      if (c->GetComponentInParent<T>()) out.push_back(c->transform()->parent());
    }
    return out;
  }
  // Colliders whose object passes the tag test and carries the kind give their own component;
  // else, when the parent passes the tag test, the first of the kind from the collider upward.
  template <class T>
  static std::vector<T*> GetNearEnemyTag(const TagTest& tag, const Vector3& position, float radius) {
    return Tagged<T>(tag, engine::Physics::OverlapSphere(position, radius));
  }
  template <class T>
  static std::vector<T*> GetNearEnemyTag2D(const TagTest& tag, const Vector3& position, float radius) {
    return Tagged<T>(tag, engine::Physics2D::OverlapCircleAll(Vector2(position.x, position.y), radius));
  }

  // ---- area and proximity -------------------------------------------------------------------

  template <class T>
  static bool IsThereTargetInArea(const std::vector<T*>& candidates, const Vector3& position,
                                  float distance) {
    for (T* c : candidates)
      if (c && Sqr3(c->transform()->position(), position) < distance) return true;
    return false;
  }
  template <class T>
  static bool IsThereTargetInArea(const Vector3& position, float radius) {
    for (engine::Collider* c : engine::Physics::OverlapSphere(position, radius))
      if (c->GetComponentInParent<T>()) return true;
    return false;
  }
  template <class T>
  static bool IsThereTargetInArea2D(const std::vector<T*>& candidates, const Vector2& position,
                                    float distance) {
    const Vector3 p(position.x, position.y, 0);
    for (T* c : candidates)
      if (c && Sqr2(c->transform()->position(), p) < distance) return true;
    return false;
  }
  template <class T>
  static bool IsThereTargetInArea2D(const Vector2& position, float radius) {
    for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(position, radius))
      if (c->GetComponentInParent<T>()) return true;
    return false;
  }
  // A collider around the falling object carries the kind on its own object.
  template <class T>
  static bool IsGround(const engine::Transform* falling, float radius) {
    if (!falling) return false;
    for (engine::Collider* c : engine::Physics::OverlapSphere(falling->position(), radius))
      if (c->GetComponent<T>()) return true;
    return false;
  }
  static bool IsFarFrom(const Vector3& a, const Vector3& b, float distance) { return Sqr3(a, b) > distance; }
  static bool IsFarFrom(const engine::Transform* a, const engine::Transform* b, float distance);
  static bool IsFarFrom2D(const Vector2& a, const Vector2& b, float distance) {
    return (a - b).sqrMagnitude() > distance;
  }
  static bool IsFarFrom2D(const engine::Transform* a, const engine::Transform* b, float distance);
  static bool IsPlayerHasTarget(const engine::Transform* target) {
    return target && target->gameObject()->activeSelf();
  }

  // ---- nearby targets of an owner, given the owner's enemies --------------------------------

  // The nearest alive enemy from the position (3D), or none.
  static AIActor* GetNearByTarget(const Vector3& position, const AIActor* owner,
                                  const std::vector<AIActor*>& enemies);
  // Its aim point, or the position itself.
  static Vector3 GetNearByTargetPos(const Vector3& position, const AIActor* owner,
                                    const std::vector<AIActor*>& enemies);
  // Its aim point, or the owner's own position; the position itself without an owner.
  static Vector3 CheckNearByTragetOrOwner(const Vector3& position, const AIActor* owner,
                                          const std::vector<AIActor*>& enemies);
  // The same over the owner's enemies on the stage now.
  static AIActor* GetNearByTarget(const Vector3& position, const AIActor* owner);
  static Vector3 GetNearByTargetPos(const Vector3& position, const AIActor* owner);
  static Vector3 CheckNearByTragetOrOwner(const Vector3& position, const AIActor* owner);
  // The centre of the actor's body volume, or its position without one.
  static Vector3 AimPoint(const AIActor& actor);

  // ---- random positions ---------------------------------------------------------------------

  // The body centre of one uniformly drawn enemy of the kind, when it has a model and a body
  // and the pool reports it spawned; else zero (even when other enemies would qualify).
  static Vector3 GetRandomTargetPos(GameDefine::AiActorType kind);
  // The same among the actor's cached enemies, which must have a model and a body and be alive.
  static Vector3 GetRandomTargetPos(const AIActor* actor);
  // Over the running room's monsters.
  static Vector3 GetRandomEnemyPos(const Vector3& position, float radius);
  // A uniformly drawn monster's body centre among those whose centre lies under the plain
  // radius; with none, a point scattered within the radius, one unit above the position.
  static Vector3 GetRandomEnemyPos(const Vector3& position, float radius,
                                   const std::vector<AIActor*>& monsters);
  // The same among the actor's cached enemies, around its body centre (the origin without one).
  static Vector3 GetRandomEnemyPos(const AIActor* actor, float radius);
  // Over the stage's actors of the allied kinds of kind.
  static std::vector<Vector3> GetOverlapRandomTargetObjectsPos(GameDefine::AiActorType kind, int32_t maximum);
  // n = min(count, maximum) slots, each the body centre of one of the first n candidates drawn
  // uniformly (draws may repeat).
  static std::vector<Vector3> GetOverlapRandomTargetObjectsPos(const std::vector<AIActor*>& candidates,
                                                               int32_t maximum);

  // ---- monster grade labels -----------------------------------------------------------------

  // The radar icon path of a grade 1 to 6; none otherwise.
  static std::optional<std::string> GetMonsterGradeIconPath(int32_t grade);
  // Its sprite; nothing for grades outside 1 to 6.
  static GameUtils::SpritePtr GetMonsterGradeIcon(int32_t grade);
  // The localised "MonsterGrade_{grade}" text; none when the translation is empty.
  static std::optional<std::string> GetMonsterGradeName(int32_t grade);

 private:
  template <class T>
  static T* Nearest(std::span<T* const> candidates, const engine::Transform* from, float bound,
                    bool shownOnly, bool twoD) {
    if (!from) return nullptr;
    const Vector3 p = from->position();
    T* choice = nullptr;
    for (T* c : candidates) {
      if (!c || (shownOnly && !Shown(c))) continue;
      const engine::Transform* t = c->transform();
      if (!t) continue;
      const float d = twoD ? Sqr2(p, t->position()) : Sqr3(p, t->position());
      if (d < bound) {
        bound = d;
        choice = c;
      }
    }
    return choice;
  }

  template <class T, class AngleOf>
  static T* Cone(const std::vector<T*>& candidates, const Vector3& from, AngleOf&& angleOf, float halfAngle,
                 std::optional<float> range) {
    std::vector<std::pair<float, T*>> kept;
    for (T* c : candidates) {
      if (!c) continue;
      const Vector3 at = c->transform()->position();
      if (angleOf(at) < halfAngle) kept.emplace_back(Sqr3(at, from), c);
    }
    if (kept.empty()) return nullptr;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (range && !(kept.front().first <= *range)) return nullptr;
    return kept.front().second;
  }

  template <class T>
  static T* ByHP(const std::vector<T*>& candidates, const engine::Transform* from, float bound, bool higher) {
    if (!from) return nullptr;
    const Vector3 p = from->position();
    float best = higher ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    T* choice = nullptr;
    for (T* c : candidates) {
      if (!Shown(c)) continue;
      const float d = Sqr3(p, c->transform()->position());
      const bool better = higher ? c->hp > best : c->hp < best;
      if (d < bound && better) {
        choice = c;
        bound = d;
        best = c->hp;
      }
    }
    return choice;
  }

  template <class T, class C>
  static std::vector<T*> OfParents(const std::vector<C*>& colliders) {
    std::vector<T*> out;
    for (C* c : colliders) {
      if (!c->transform() || !c->template GetComponentInParent<T>()) continue;
      engine::GameObject* parent = c->gameObject()->parent();
      out.push_back(parent ? parent->template GetComponent<T>() : nullptr);
    }
    return out;
  }

  template <class T, class C>
  static std::vector<T*> Tagged(const TagTest& tag, const std::vector<C*>& colliders) {
    std::vector<T*> out;
    for (C* c : colliders) {
      if (!c->transform()) continue;
      engine::GameObject* object = c->gameObject();
      if (tag(*object)) {
        if (T* own = object->template GetComponent<T>()) {
          out.push_back(own);
          continue;
        }
      }
      if (object->parent() && tag(*object->parent())) {
        if (T* up = object->template GetComponentInParent<T>(true)) out.push_back(up);
      }
    }
    return out;
  }
};

}  // namespace halvane

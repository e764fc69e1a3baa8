// The side tests of ActorSides against a touched 3D or 2D collider.
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/ActorSides.h"
#include "engine/physics/Collider.h"

namespace halvane {

namespace {

using Kind = GameDefine::AiActorType;

// Tests flags, so a kind that carries further flags beside Hero or Supporter still counts.
bool HeroSide(Kind kind) { return HasFlag(kind, Kind::Hero) || HasFlag(kind, Kind::Supporter); }

// What the tests read of the touched side.
struct Touched {
  // The tags come from the collider and the actor from the model on the same object; the tests
  // below combine both. Valid only after Read has returned true.
  const AIActor* actor = nullptr;
  bool active = false;
  bool playerTag = false, supporterTag = false, monsterTag = false;
  bool allyTag() const { return playerTag || supporterTag; }
};

// The owner of the model on the collider's object; none without model or owner.
template <class C>
bool Read(const C* collider, Touched& out) {
  if (!collider) return false;
  const auto* model = collider->template GetComponent<ModelActorLink>();
  if (!model) return false;
  out.actor = model->AiActor.Get();
  if (!out.actor) return false;
  out.active = out.actor->CheckActive();
  out.playerTag = collider->CompareTag("Player");
  out.supporterTag = collider->CompareTag("Supporter");
  out.monsterTag = collider->CompareTag("Monster");
  return true;
}

// One body for 3D and 2D colliders. Inactive actors are nobody's allies.
template <class C>
bool Allies(const AIActor* actor, const C* collider) {
  Touched t;
  if (!actor || !Read(collider, t) || !t.active) return false;
  // Heroes and supporters need the same team: team 1 touching a "Supporter" of team 1 is allied,
  // one of team 2 is not.
  if (HeroSide(actor->actorType) && t.allyTag() && actor->teamIndex == t.actor->teamIndex) return true;
  // Monsters are allied whatever their team. The kind is compared whole here, so a monster kind
  // with an extra flag does not match.
  return actor->actorType == Kind::Monster && t.monsterTag;
}

}  // namespace

bool ActorSides::CheckAlliesActor(const AIActor* actor, const engine::Collider* collider) {
  return Allies(actor, collider);
}

bool ActorSides::CheckAlliesActor(const AIActor* actor, const engine::Collider2D* collider) {
  return Allies(actor, collider);
}

// Any one of four grounds is enough, and the Enemy flag shifts the first two: a hero carrying it
// is not set against monsters, and monsters leave alone a touched actor that carries it.
bool ActorSides::CheckEnemiesActor(const AIActor* actor, const engine::Collider* collider) {
  Touched t;
  if (!actor || !Read(collider, t) || !t.active) return false;
  const Kind kind = actor->actorType;
  const bool heroSide = HeroSide(kind);
  const bool askerEnemy = HasFlag(kind, Kind::Enemy);
  const bool touchedEnemy = HasFlag(t.actor->actorType, Kind::Enemy);
  if (heroSide && !askerEnemy && t.monsterTag) return true;
  if ((kind == Kind::Monster || kind == Kind::MapObject) && t.allyTag() && !touchedEnemy) return true;
  // Between hero sides the team alone decides, whatever the Enemy flags say.
  if (heroSide && t.allyTag() && actor->teamIndex != t.actor->teamIndex) return true;
  // Battle royal: every hero fights every other, whatever the teams.
  return heroSide && t.playerTag && t.actor != actor &&
         ActorRoster::CurrentStageType() == GameDefine::StageType::BattleRoyal;
}

// Goes by kind, tag and team only. The Enemy flag, map objects and battle royal play no part, so
// the answer can differ from the 3D test for the same two actors.
bool ActorSides::CheckEnemiesActor(const AIActor* actor, const engine::Collider2D* collider) {
  Touched t;
  if (!actor || !Read(collider, t) || !t.active) return false;
  const Kind kind = actor->actorType;
  const bool heroSide = HeroSide(kind);
  if (heroSide && t.monsterTag) return true;
  if (kind == Kind::Monster && t.allyTag()) return true;
  return heroSide && t.allyTag() && actor->teamIndex != t.actor->teamIndex;
}

}  // namespace halvane

/*
 * Answers who is on the stage and who stands with or against whom, reading the roster link afresh
 * on each roster query and copying the matching pointers out. Kind queries take their kinds from
 * ActorSides and feed them back into the per-kind lists. Actor queries compare teamIndex instead,
 * except that a monster falls back to the kind query. Skill targets come from the references the
 * actor itself holds, not from the roster.
 */
#include "battle/actors/ActorLists.h"

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/ActorSides.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using Kind = GameDefine::AiActorType;

// A cached reference whose Get() gives null is skipped, so the result can be shorter than the
// cache but keeps its order.
std::vector<AIActor*> Live(const std::vector<engine::Ref<AIActor>>& cached) {
  std::vector<AIActor*> out;
  out.reserve(cached.size());
  for (const auto& ref : cached) {
    if (AIActor* a = ref.Get()) out.push_back(a);
  }
  return out;
}

// The list comes in by value, so erasing touches this copy alone. The null test must stay ahead of
// CheckActive, which is called on the entry.
std::vector<AIActor*> ActiveOnly(std::vector<AIActor*> actors) {
  std::erase_if(actors, [](const AIActor* a) { return !a || !a->CheckActive(); });
  return actors;
}

}  // namespace

// ---------------------------------------------------------------- the stage's roster

GameDefine::StageType ActorRoster::CurrentStageType() {
  // The roster link outranks the in-game root, which is asked only while no link is registered.
  if (link) return link->StageType();
  InGameLink* root = InGameLink::Instance();
  return root ? root->CurrentStageType() : GameDefine::StageType::None;
}

std::vector<AIActor*> ActorRoster::Heroes() { return link ? link->Heroes() : std::vector<AIActor*>{}; }

std::vector<AIActor*> ActorRoster::Monsters() { return link ? link->Monsters() : std::vector<AIActor*>{}; }

// ---------------------------------------------------------------- lists

std::vector<AIActor*> ActorLists::GetAllActor() {
  std::vector<AIActor*> out = ActorRoster::Heroes();
  for (AIActor* m : ActorRoster::Monsters()) out.push_back(m);
  return out;
}

std::vector<AIActor*> ActorLists::GetAllActor(Kind kind) {
  std::vector<AIActor*> out;
  if (HasFlag(kind, Kind::Hero)) {
    for (AIActor* h : ActorRoster::Heroes()) {
      // Equality rather than the flag: a hero whose type carries further flags beyond the kind
      // asked for is left out.
      if (h && h->actorType == kind) out.push_back(h);
    }
  } else if (kind == Kind::Monster) {
    out = ActorRoster::Monsters();
  }
  return out;
}

std::vector<AIActor*> ActorLists::GetAllActor(const std::vector<Kind>& kinds) {
  std::vector<AIActor*> out;
  for (Kind k : kinds) {
    // A kind listed twice puts its actors in the result twice.
    for (AIActor* a : GetAllActor(k)) out.push_back(a);
  }
  return out;
}

std::vector<AIActor*> ActorLists::GetAllActor(AIActor* actor, GameDefine::SkillTargetType type) {
  using GameDefine::SkillTargetType;
  if (!actor) return {};
  switch (type) {
    case SkillTargetType::HeroSelf:
      return {actor};
    case SkillTargetType::AllAllies:
      return Live(actor->GetAllAllies());
    case SkillTargetType::TargetEnemy:
      if (actor->target) return {actor->target};
      return {};
    case SkillTargetType::AllEnemies:
      return Live(actor->GetAllEnemies());
    default:
      return {};
  }
}

std::vector<AIActor*> ActorLists::GetAllEnemiesOfActor(Kind kind) {
  return ActiveOnly(GetAllActor(ActorSides::GetEnemiesActorTypeList(kind)));
}

std::vector<AIActor*> ActorLists::GetAllAlliesOfActor(Kind kind) {
  return GetAllActor(ActorSides::GetAlliesActorTypeList(kind));
}

std::vector<AIActor*> ActorLists::GetAllEnemiesOfActor(const AIActor* actor) {
  if (!actor) return {};
  if (actor->actorType == Kind::Monster) return GetAllEnemiesOfActor(Kind::Monster);
  std::vector<AIActor*> out;
  for (AIActor* h : ActorRoster::Heroes()) {
    if (h && h->CheckActive() && h->teamIndex != actor->teamIndex) out.push_back(h);
  }
  // With active heroes on teams 0, 0 and 1 and two active monsters, a team 0 hero without the
  // Enemy flag gets one hero, then both monsters. The team 1 hero with the flag returns here with
  // the two team 0 heroes.
  if (HasFlag(actor->actorType, Kind::Enemy)) return out;
  for (AIActor* m : ActorRoster::Monsters()) {
    if (m && m->CheckActive()) out.push_back(m);
  }
  return out;
}

std::vector<AIActor*> ActorLists::GetAllAlliesOfActor(const AIActor* actor) {
  if (!actor) return {};
  // The kind query does not filter, so a monster's allies can include inactive actors, while the
  // loop below keeps active heroes only.
  if (actor->actorType == Kind::Monster) return GetAllAlliesOfActor(Kind::Monster);
  std::vector<AIActor*> out;
  for (AIActor* h : ActorRoster::Heroes()) {
    if (h && h->CheckActive() && h->teamIndex == actor->teamIndex) out.push_back(h);
  }
  return out;
}

}  // namespace halvane

// The actor's side caches and its model references.
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLists.h"
#include "battle/actors/ActorModelLinks.h"

namespace halvane {

void ModelActorLink::Init(AIActor* actor) { AiActor = actor; }

namespace {

std::vector<engine::Ref<AIActor>> Refs(const std::vector<AIActor*>& actors) {
  return std::vector<engine::Ref<AIActor>>(actors.begin(), actors.end());
}

}  // namespace

void AIActor::UpdateAllies() {
  allies_ = Refs(ActorLists::GetAllAlliesOfActor(this));
  alliesArray_ = allies_;
}

void AIActor::UpdateEnemies() {
  enemies_ = Refs(ActorLists::GetAllEnemiesOfActor(this));
  enemiesArray_ = enemies_;
}

}  // namespace halvane

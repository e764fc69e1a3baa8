/*
 * Keeps the book of which hero-side actors a tile holds and which repeat timer runs for each.
 * Track and Forget change three containers together: the records, the handles that tell whether an
 * actor still exists, and the order of arrival. A tile resolves a collider with CheckHeroAllies,
 * tracks the actor, stores a timer in its record and goes through Live before touching the actor
 * again.
 */
#include "world/maps/ActorTrackingTile.h"

#include <type_traits>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorSides.h"
#include "battle/skills/SmallRecords.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "world/maps/HazardObjects.h"

namespace halvane {

template <class Entry>
engine::Subscription ActorTrackingTile<Entry>::StartHitTimer(float waitingTime,
                                                             std::function<bool()> finishCondition,
                                                             std::function<void()> finishAction) {
  return StartHazardTimer(this, waitingTime, std::move(finishCondition), std::move(finishAction));
}

template <class Entry>
AIActor* ActorTrackingTile<Entry>::CheckHeroAllies(engine::Collider* collider) {
  if (!collider) return nullptr;
  auto* model = collider->gameObject()->GetComponent<ModelActorLink>();
  AIActor* actor = model ? model->AiActor.Get() : nullptr;
  if (!actor || !actor->CheckActive() || !ActorSides::CheckUnmonsterActorType(actor->actorType))
    return nullptr;
  return actor;
}

template <class Entry>
engine::Subscription& ActorTrackingTile<Entry>::TimerOf(Entry& entry) {
  // A bare Subscription has no timer member, so the choice must be made at compile time: the
  // branch not taken is not instantiated.
  if constexpr (std::is_same_v<Entry, engine::Subscription>) {
    return entry;
  } else {
    return entry.timer;
  }
}

template <class Entry>
void ActorTrackingTile<Entry>::DisposeAndClear(engine::Subscription& timer) {
  timer.Dispose();
  timer = engine::Subscription();
}

template <class Entry>
void ActorTrackingTile<Entry>::Track(AIActor* target) {
  // Only a new record joins the order: tracking an actor again keeps its timer and its place, and
  // just renews the handle.
  if (currentHitTime.emplace(target, Entry(engine::Subscription())).second) order_.push_back(target);
  alive_[target] = engine::Ref<AIActor>(target);
}

template <class Entry>
void ActorTrackingTile<Entry>::Forget(AIActor* target) {
  auto it = currentHitTime.find(target);
  if (it == currentHitTime.end()) return;
  TimerOf(it->second).Dispose();
  currentHitTime.erase(it);
  alive_.erase(target);
  std::erase(order_, target);
}

template <class Entry>
void ActorTrackingTile<Entry>::ForgetAll() {
  for (auto& entry : currentHitTime) TimerOf(entry.second).Dispose();
  currentHitTime.clear();
  alive_.clear();
  order_.clear();
}

// Uses the address only as a key, so the pointer of an actor already destroyed may be passed in.
template <class Entry>
AIActor* ActorTrackingTile<Entry>::Live(AIActor* target) const {
  auto it = alive_.find(target);
  return it == alive_.end() ? nullptr : it->second.Get();
}

template <class Entry>
std::vector<AIActor*> ActorTrackingTile<Entry>::Snapshot() const {
  return order_;
}

// The hazards keep the bare timer, the interaction floors their target record.
template class ActorTrackingTile<engine::Subscription>;
// The bodies live in this .cpp, so a tile with another Entry type needs its own line here to link.
template class ActorTrackingTile<Data_InteractionTarget>;

}  // namespace halvane

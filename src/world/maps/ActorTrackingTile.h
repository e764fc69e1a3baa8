#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/Object.h"
#include "engine/Subscription.h"
#include "world/maps/TileScript.h"

namespace engine {
class Collider;
}

namespace halvane {

class AIActor;

// The shared base of the tiles that keep the hero-side actors inside their volume, each with its
// own repeat timer. `Entry` is a tracked actor's record: its timer alone, or a record holding it
// as `timer`. The handles of the tracked actors are kept beside the records, so that an actor
// destroyed while tracked is seen as gone rather than touched.
template <class Entry>
class ActorTrackingTile : public TileScript {
 public:
  // Tracked actors and their records; a record's timer is the running repeat timer (the empty
  // handle when none).
  std::map<AIActor*, Entry> currentHitTime;

  // A one-shot of `waitingTime` seconds of scaled game time, ended with this object. It never
  // completes before the next frame, so a zero interval acts at most once a frame.
  engine::Subscription StartHitTimer(float waitingTime, std::function<bool()> finishCondition,
                                     std::function<void()> finishAction);
  // The actor behind a collider when it is hero-side (Hero or Supporter) and active, else none.
  static AIActor* CheckHeroAllies(engine::Collider* collider);

 protected:
  bool Tracked(AIActor* target) const { return currentHitTime.count(target) != 0; }
  void Track(AIActor* target);
  // Stops the actor's timer and drops its record.
  void Forget(AIActor* target);
  // Stops every timer and drops every record.
  void ForgetAll();
  // The tracked actor while it still exists, else none.
  AIActor* Live(AIActor* target) const;
  // The tracked actors as they are now, in the order they were tracked, for loops whose steps may
  // change the records.
  std::vector<AIActor*> Snapshot() const;
  static void DisposeAndClear(engine::Subscription& timer);
  static engine::Subscription& TimerOf(Entry& entry);

 private:
  std::map<AIActor*, engine::Ref<AIActor>> alive_;
  // The tracked actors in the order they came in. The records are kept by address, and a heap laid
  // out otherwise would hit a party in another order from run to run.
  std::vector<AIActor*> order_;
};

}  // namespace halvane

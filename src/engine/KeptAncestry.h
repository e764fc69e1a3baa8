#pragma once

#include <cstdint>

#include "engine/GameObject.h"

namespace engine {

// Says whether what a component found by looking at an object and the objects above it (the
// canvas above it, the groups on its way up) still holds, for the controls that ask every frame.
// Such an answer changes only with a component attached to or taken off one of the objects the
// look went through, or one of them moved under another parent. GameObject::StructureStamp()
// counts these anywhere (a shot fired in the room moves it); the SubtreeStamp() of the highest
// object the look read (where it stopped, or the topmost object) only those within its subtree,
// which holds every object the look went through. A kept answer holds while either count stands:
// the global one is read first, as it costs a load; the walk up to where the look stopped is made
// only once it moved. Not thread-safe: for the main thread's frame code.
class KeptAncestry {
 public:
  // Whether what was found from `object` upwards when Keep(object, ...) was last called holds.
  bool Holds(const GameObject* object) {
    if (!kept_ || object != object_) return false;
    if (!object) return true;  // nothing above nothing changes
    const uint64_t structure = GameObject::StructureStamp();
    if (structure == structure_) return true;
    // Every object met is live, being at or above a live object; the id tells the one the look
    // stopped at from a new object made where it stood once destroyed.
    const GameObject* at = object;
    while (at != upTo_ && at->parent()) at = at->parent();
    if (at != upTo_ || at->GetInstanceID() != upToId_ || at->SubtreeStamp() != upToStamp_) return false;
    // A look that went up to the top would go further once the top has a parent.
    if (upToWasTop_ && at->parent()) return false;
    structure_ = structure;
    return true;
  }
  // What is kept was found from `object` upwards just now, reading the objects up to `upTo` (one
  // of them, or null: up to the topmost).
  void Keep(const GameObject* object, const GameObject* upTo = nullptr) {
    object_ = object;
    if (object && !upTo)
      for (upTo = object; upTo->parent();) upTo = upTo->parent();
    upTo_ = upTo;
    upToId_ = upTo ? upTo->GetInstanceID() : 0;
    upToStamp_ = upTo ? upTo->SubtreeStamp() : 0;
    upToWasTop_ = upTo && !upTo->parent();
    structure_ = GameObject::StructureStamp();
    kept_ = true;
  }

 private:
  const GameObject* object_ = nullptr;
  const GameObject* upTo_ = nullptr;
  int32_t upToId_ = 0;
  uint64_t upToStamp_ = 0;
  bool upToWasTop_ = false;
  uint64_t structure_ = 0;
  bool kept_ = false;
};

}  // namespace engine

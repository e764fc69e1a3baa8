#pragma once

#include <cstdint>

#include "engine/GameObject.h"

namespace engine {

// Says whether what a control found by looking at an object and every object above it (the canvas
// groups on its way up) still holds, for the controls that ask every frame. Such an answer changes
// only with a component attached to or taken off one of those objects, or one of them moved under
// another parent. GameObject::StructureStamp() counts these anywhere (a shot fired in the room
// moves it); the topmost object's SubtreeStamp() only those within its own tree, which holds every
// object the look went through. A kept answer holds while either count stands: the global one is
// read first, as it costs a load; the walk up to the topmost object is made only once it moved.
// Not thread-safe: for the main thread's frame code.
class KeptAncestry {
 public:
  // Whether what was found from `object` upwards when Keep(object) was last called still holds.
  bool Holds(const GameObject* object) {
    if (!kept_ || object != object_) return false;
    if (!object) return true;  // nothing above nothing changes
    const uint64_t structure = GameObject::StructureStamp();
    if (structure == structure_) return true;
    // The top reached is live, being above a live object; its id tells it from a new object made
    // where the one kept stood once destroyed.
    const GameObject* top = TopmostAbove(object);
    if (top != top_ || top->GetInstanceID() != topId_ || top->SubtreeStamp() != topStamp_) return false;
    structure_ = structure;
    return true;
  }
  // What is kept was found from `object` upwards just now.
  void Keep(const GameObject* object) {
    object_ = object;
    top_ = object ? TopmostAbove(object) : nullptr;
    topId_ = top_ ? top_->GetInstanceID() : 0;
    topStamp_ = top_ ? top_->SubtreeStamp() : 0;
    structure_ = GameObject::StructureStamp();
    kept_ = true;
  }

 private:
  static const GameObject* TopmostAbove(const GameObject* o) {
    while (o->parent()) o = o->parent();
    return o;
  }
  const GameObject* object_ = nullptr;
  const GameObject* top_ = nullptr;
  int32_t topId_ = 0;
  uint64_t topStamp_ = 0;
  uint64_t structure_ = 0;
  bool kept_ = false;
};

}  // namespace engine

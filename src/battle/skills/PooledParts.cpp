/*
 * Collects the transforms of the texts, bars and optionally projectiles below an object into one
 * list without repeats. The three searches feed the same filter, so the list keeps search order
 * and nothing is detached here.
 */
#include "battle/skills/PooledParts.h"

#include <algorithm>

#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane {

std::vector<engine::Transform*> PooledPartsUnder(const engine::GameObject& object, bool withProjectiles) {
  std::vector<engine::Transform*> parts;
  const auto add = [&](engine::Component* part) {
    // The cast below gives null for a text link that is not an engine component, and such a text
    // is passed over.
    if (!part || part->gameObject() == &object) return;
    // Components on one object share its transform: a text and a bar together give one entry, at
    // the text's place.
    if (std::find(parts.begin(), parts.end(), part->transform()) == parts.end())
      parts.push_back(part->transform());
  };
  // The texts are the presentation's components, seen here only as the actors' text link.
  for (ActorTextLink* text : object.GetComponentsInChildren<ActorTextLink>(true))
    add(dynamic_cast<engine::Component*>(text));
  for (HPSliderLink* bar : object.GetComponentsInChildren<HPSliderLink>(true)) add(bar);
  if (withProjectiles)
    for (SkillProjectileLink* shot : object.GetComponentsInChildren<SkillProjectileLink>(true)) add(shot);
  return parts;
}

}  // namespace halvane

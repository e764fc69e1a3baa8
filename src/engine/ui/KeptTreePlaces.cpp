/*
 * Remembers what a screen-place answer was worked out from and tells whether it still stands. Keep
 * lists the parent chains and root canvases involved and notes the tree's stamps; Holds compares
 * them with the present ones. The kept pointers own nothing, so Holds confirms the tree before it
 * follows them.
 */
#include "engine/ui/KeptTreePlaces.h"

#include <algorithm>

#include "base/Mathf.h"
#include "engine/GameObject.h"
#include "engine/camera/Projection.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const GameObject* KeptTreePlaces::TopmostAbove(const GameObject* o) {
  while (o->parent()) o = o->parent();
  return o;
}

bool KeptTreePlaces::Holds(const GameObject& inTree) const {
  if (!kept_) return false;
  // The tree first: while it stands, every object and canvas kept below is a live one of it.
  const GameObject* top = TopmostAbove(&inTree);
  // The address alone could belong to a new object allocated where the old one stood, so the
  // instance id is compared too.
  if (top != top_ || top->GetInstanceID() != topId_ || top->SubtreeStamp() != subtree_) return false;
  for (const GameObject* o : chains_)
    if (o->PlacedAt() > clock_) return false;
  const ScreenMetrics screen = Screen::metrics();
  if (!base::SameBits(screen.width, screenWidth_) || !base::SameBits(screen.height, screenHeight_))
    return false;
  return std::all_of(roots_.begin(), roots_.end(), [&](const Root& root) {
    // Read afresh, because switching the scaler on or off changes which scale ScaleInput takes.
    const bool scaled = root.scaler && root.scaler->enabled();
    return root.canvas->renderMode == root.mode && scaled == root.scaled &&
           base::SameBits(ScaleInput(root, scaled, screen), root.input);
  });
}

float KeptTreePlaces::ScaleInput(const Root& root, bool scaled, const ScreenMetrics& screen) {
  return scaled ? root.scaler->scaleFactor(screen) : root.canvas->scaleFactor_;
}

bool KeptTreePlaces::AddChain(const GameObject* o) {
  // Chains share their upper parts: a walk stops at the first object listed already.
  for (; o; o = o->parent()) {
    // A listed object needs no further walk: Keep gives up at the first chain that does not end at
    // top_, so this one's upper part has already passed.
    if (std::find(chains_.begin(), chains_.end(), o) != chains_.end()) return true;
    chains_.push_back(o);
    if (!o->parent()) return o == top_;
  }
  // Reached only when `o` is null, which adds nothing and counts as success.
  return true;
}

void KeptTreePlaces::Keep(const GameObject& inTree, std::span<const GameObject* const> objects,
                          std::span<const RectTransform* const> elements) {
  // Cleared first and set last, so an early return leaves half-filled lists that Holds does not
  // read.
  kept_ = false;
  top_ = TopmostAbove(&inTree);
  chains_.clear();
  roots_.clear();
  const ScreenMetrics screen = Screen::metrics();
  for (const GameObject* o : objects)
    if (!AddChain(o)) return;
  for (const RectTransform* element : elements) {
    if (!AddChain(element->gameObject())) return;
    const Canvas* nearest = element->canvas();
    const Canvas* root = nearest ? nearest->rootCanvas() : nullptr;
    // Elements under one root canvas share its entry. An element without one adds no entry, though
    // its chain is still watched.
    if (!root || std::any_of(roots_.begin(), roots_.end(), [&](const Root& r) { return r.canvas == root; }))
      continue;
    Root kept{root, root->GetComponent<CanvasScaler>(), root->renderMode, false, 0};
    kept.scaled = kept.scaler && kept.scaler->enabled();
    kept.input = ScaleInput(kept, kept.scaled, screen);
    roots_.push_back(kept);
  }
  topId_ = top_->GetInstanceID();
  subtree_ = top_->SubtreeStamp();
  clock_ = GameObject::PlacementClock();
  screenWidth_ = screen.width;
  screenHeight_ = screen.height;
  kept_ = true;
}

}  // namespace engine

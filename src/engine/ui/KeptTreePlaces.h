#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/ui/Canvas.h"

namespace engine {

class GameObject;
class RectTransform;

// Says whether what a caller worked out from where a few elements of one tree stand on the screen
// (their screen rectangles) and whether some of its objects show still holds, for an answer asked
// for every frame while little of the tree changes: the HUD works its world insets out of its
// bars' and buttons' rectangles, and working each out again walks its chain up to the canvas.
//
// An element's screen rectangle and an object's activity are worked out from the objects up their
// chains alone, and from the screen. A kept answer holds while all of these stand, each checked by
// Holds:
// - the tree: the same topmost object, with the same SubtreeStamp (no component or object came,
//   went or moved within it), so every chain is the one it was worked out from, of live objects;
// - each object up those chains: none placed since (GameObject::PlacedAt: its pose moved, its
//   rectangle written, it switched on or off), whatever moves below or beside them (a cooldown's
//   fill in a button, a shot in the room);
// - the screen's size, and the mode and the scale of each root canvas above the elements: its
//   scaler's answer for the screen (the scaler found once, as the tree stands), or its own scale
//   without one switched on.
// What Keep is given must lie in that tree: an answer read from an object elsewhere is not kept
// (Holds is false until the next Keep). Not thread-safe: for the main thread's frame code.
class KeptTreePlaces {
 public:
  // Whether the answer kept from `inTree`'s tree with the last Keep still holds.
  bool Holds(const GameObject& inTree) const;
  // The answer was worked out just now from the tree holding `inTree`: from the activity of
  // `objects` (nulls left out) and the screen rectangles of `elements`.
  void Keep(const GameObject& inTree, std::span<const GameObject* const> objects,
            std::span<const RectTransform* const> elements);
  void Forget() { kept_ = false; }

 private:
  static const GameObject* TopmostAbove(const GameObject* o);
  // Adds `o` and the objects above it not yet listed; false when the chain is not in the tree.
  bool AddChain(const GameObject* o);
  // A root canvas's scale is its scaler's answer while one is on, else worked out from its own
  // scale: the same inputs give the same scale.
  struct Root {
    const Canvas* canvas;
    const CanvasScaler* scaler;
    Canvas::RenderMode mode;
    bool scaled;  // the scaler on
    float input;  // its answer, or the canvas's own scale
  };
  static float ScaleInput(const Root& root, bool scaled, const ScreenMetrics& screen);
  const GameObject* top_ = nullptr;
  int32_t topId_ = 0;
  uint64_t subtree_ = 0;
  uint64_t clock_ = 0;  // GameObject::PlacementClock() when the answer was worked out
  std::vector<const GameObject*> chains_;
  float screenWidth_ = 0, screenHeight_ = 0;
  std::vector<Root> roots_;
  bool kept_ = false;
};

}  // namespace engine

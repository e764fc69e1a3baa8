#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/Vector2.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace engine {

class GameObject;
class RectTransform;

// The screen rectangles (RectTransform::screenRect) of the few rect transforms a caller asks for
// every frame, each worked out again only when something it is worked out from may have changed:
// the HUD asks for its bars' and buttons' rectangles each frame to tell the world's insets, and
// working each out walks its chain up to the canvas, looking components up at every step.
//
// A kept rectangle stands while all of these do, each checked at every question:
// - the tree holding the element: the same topmost object, still a root, with the same subtree
//   stamp (GameObject::SubtreeStamp: no component attached or taken off, no object added, moved
//   or destroyed anywhere in it), so the chain of rect transforms and canvases is the one it was
//   worked out from;
// - the rectangles of that chain, field by field, to the bit (what their setters write), compared
//   only once some rectangle was written since they last were (RectTransform::RectChanges: most
//   frames write none);
// - the poses of the element and every object above it (Transform::PoseUnchangedSince: a turn or
//   a scale of an element, the world pose of a world-space canvas);
// - the root canvas's mode and scale, and the screen's size.
// Anything else GetWorldCorners reads is one of these. The answers are the same numbers
// screenRect gives. Not thread-safe: for the main thread's frame code.
class KeptScreenRects {
 public:
  Rect Of(const RectTransform& rect);
  // The rectangles of several elements asked for together, in their order, into out: the screen
  // and each root canvas's scale are read once for them all (reading a scale costs more than
  // checking the rest of a kept rectangle), as nothing runs between the questions.
  void Of(std::span<const RectTransform* const> rects, std::vector<Rect>& out);
  // Forgets every kept rectangle (they are also forgotten once more are kept than a caller asks
  // for in a frame, see Of).
  void Clear() { kept_.clear(); }

 private:
  // One element of the chain as the rectangle was worked out from it.
  struct Link {
    const RectTransform* rect;
    Vector2 anchoredPosition, sizeDelta, anchorMin, anchorMax, pivot;
  };
  struct Kept {
    const RectTransform* rect = nullptr;
    int32_t rectId = 0;
    int32_t topId = 0;
    uint64_t topStamp = 0;
    uint64_t poseClock = 0;
    uint64_t rectChanges = 0;      // RectTransform::RectChanges() when the chain was last as kept
    const Canvas* root = nullptr;  // the root canvas above the element, if any
    Canvas::RenderMode mode{};
    float scale = 0, screenWidth = 0, screenHeight = 0;
    std::vector<Link> chain;
    Rect screen;
  };
  // What one round of questions reads once: the screen, and the scale of the last root canvas
  // read (the elements asked together mostly share one).
  class Asked {
   public:
    ScreenMetrics screen = Screen::metrics();
    float ScaleOf(const Canvas& root);

   private:
    const Canvas* root_ = nullptr;
    float scale_ = 0;
  };
  Rect One(const RectTransform& rect, Asked& asked);
  static bool Stands(Kept& k, const RectTransform& rect, Asked& asked);
  static void Fill(Kept& k, const RectTransform& rect, Asked& asked);
  std::vector<Kept> kept_;
  // Where the next question's element is looked for first: the callers ask for the same elements in
  // the same order frame after frame, and they were kept in that order.
  size_t next_ = 0;
};

}  // namespace engine

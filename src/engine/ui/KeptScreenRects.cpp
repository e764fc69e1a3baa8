#include "engine/ui/KeptScreenRects.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/Mathf.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Projection.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// More than any caller asks for in a frame: past it, the rectangles of elements no longer asked
// for (buttons gone with their bar) would only pile up.
constexpr size_t kMostKept = 64;

// The bits of a vector, both floats: two vectors are the same to the bit when these are equal.
uint64_t VectorBits(Vector2 v) { return std::bit_cast<uint64_t>(v); }
static_assert(sizeof(Vector2) == sizeof(uint64_t));

const GameObject* TopmostAbove(const GameObject* o) {
  while (o->parent()) o = o->parent();
  return o;
}

}  // namespace

float KeptScreenRects::Asked::ScaleOf(const Canvas& root) {
  if (root_ != &root) {
    root_ = &root;
    scale_ = root.scaleFactor();
  }
  return scale_;
}

void KeptScreenRects::Fill(Kept& k, const RectTransform& rect, Asked& asked) {
  k.rect = &rect;
  k.rectId = rect.GetInstanceID();
  const GameObject* top = TopmostAbove(rect.gameObject());
  k.topId = top->GetInstanceID();
  k.topStamp = top->SubtreeStamp();
  k.poseClock = Transform::PoseClock();
  k.rectChanges = RectTransform::RectChanges();
  k.chain.clear();
  for (const RectTransform* at = &rect; at; at = at->parentRectTransform())
    k.chain.push_back(
        {at, at->anchoredPosition(), at->sizeDelta(), at->anchorMin(), at->anchorMax(), at->pivot()});
  // The root canvas as GetWorldCorners finds it: above the nearest canvas at or above the element.
  const Canvas* nearest = rect.canvas();
  k.root = nearest ? nearest->rootCanvas() : nullptr;
  if (k.root) {
    k.mode = k.root->renderMode;
    k.scale = asked.ScaleOf(*k.root);
  }
  k.screenWidth = asked.screen.width;
  k.screenHeight = asked.screen.height;
  k.screen = rect.screenRect();
}

bool KeptScreenRects::Stands(Kept& k, const RectTransform& rect, Asked& asked) {
  // The tree first: while it stands, every pointer kept below is of a live object.
  const GameObject* top = TopmostAbove(rect.gameObject());
  if (top->GetInstanceID() != k.topId || top->SubtreeStamp() != k.topStamp) return false;
  if (!base::SameBits(asked.screen.width, k.screenWidth) ||
      !base::SameBits(asked.screen.height, k.screenHeight))
    return false;
  if (!rect.transform()->PoseUnchangedSince(k.poseClock)) return false;
  if (k.root && (k.root->renderMode != k.mode || !base::SameBits(asked.ScaleOf(*k.root), k.scale)))
    return false;
  if (k.rectChanges == RectTransform::RectChanges()) return true;
  // Each link's five vectors are compared together, their differing bits gathered without a branch
  // each: most frames every link stands, and a chain is read for every element asked for.
  for (const Link& link : k.chain) {
    const RectTransform& at = *link.rect;
    const uint64_t differ = (VectorBits(at.anchoredPosition()) ^ VectorBits(link.anchoredPosition)) |
                            (VectorBits(at.sizeDelta()) ^ VectorBits(link.sizeDelta)) |
                            (VectorBits(at.anchorMin()) ^ VectorBits(link.anchorMin)) |
                            (VectorBits(at.anchorMax()) ^ VectorBits(link.anchorMax)) |
                            (VectorBits(at.pivot()) ^ VectorBits(link.pivot));
    if (differ != 0) return false;
  }
  // The chain is as kept with every rectangle written so far: the next frames need not read it
  // again until another is.
  k.rectChanges = RectTransform::RectChanges();
  return true;
}

Rect KeptScreenRects::One(const RectTransform& rect, Asked& asked) {
  // A kept entry of an element gone is matched by its instance id, never by its address alone.
  const int32_t id = rect.GetInstanceID();
  const auto same = [&](const Kept& k) { return k.rect == &rect && k.rectId == id; };
  auto found = next_ < kept_.size() && same(kept_[next_]) ? kept_.begin() + static_cast<ptrdiff_t>(next_)
                                                          : std::find_if(kept_.begin(), kept_.end(), same);
  if (found != kept_.end()) {
    next_ = static_cast<size_t>(found - kept_.begin()) + 1;
    if (Stands(*found, rect, asked)) return found->screen;
  } else {
    if (kept_.size() >= kMostKept) kept_.clear();
    found = kept_.emplace(kept_.end());
    next_ = kept_.size();
  }
  Fill(*found, rect, asked);
  return found->screen;
}

Rect KeptScreenRects::Of(const RectTransform& rect) {
  Asked asked;
  return One(rect, asked);
}

void KeptScreenRects::Of(std::span<const RectTransform* const> rects, std::vector<Rect>& out) {
  out.clear();
  Asked asked;
  for (const RectTransform* rect : rects) out.push_back(One(*rect, asked));
}

}  // namespace engine

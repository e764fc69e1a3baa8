/*
 * Gathers the drawable components under a root into one flat list and reuses it until the tree
 * changes. Of goes through KeptFor, which joins the root's own components with its children's kept
 * lists; below the children, Walk recurses and keeps nothing. Entries sit in kept_ by object
 * address, so a frame asks Of for its roots first and then calls DropUnused with the same number.
 */
#include "window/DrawnComponents.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Canvas.h"

namespace platform {

const std::vector<DrawnComponents::Drawn>& DrawnComponents::Of(engine::GameObject& root, int64_t frame) {
  return KeptFor(root, 0, frame).drawn;
}

void DrawnComponents::DropUnused(int64_t frame) {
  // An entry last used in frame 10 survives frame 12 and goes in frame 13.
  std::erase_if(kept_, [frame](const auto& entry) { return frame - entry.second.usedInFrame > 2; });
}

const DrawnComponents::Kept& DrawnComponents::KeptFor(engine::GameObject& object, int depth, int64_t frame) {
  // An element's place stays put as others come in: the reference holds through the children's.
  Kept& kept = kept_[&object];
  kept.usedInFrame = frame;
  // The id tells a new object at a reused address from the old one. A hit skips the recursion that
  // would mark the children, so they are marked by hand, or DropUnused would erase them and the
  // next change would walk them all again.
  if (kept.filled && kept.instanceId == object.GetInstanceID() && kept.stamp == object.SubtreeStamp()) {
    // Its children's stay in use with it.
    if (depth == 0)
      for (size_t i = 0; i < object.childCount(); ++i)
        if (auto it = kept_.find(object.GetChild(i)); it != kept_.end()) it->second.usedInFrame = frame;
    return kept;
  }
  kept.drawn.clear();
  Own(object, kept.drawn);
  for (size_t i = 0; i < object.childCount(); ++i) {
    engine::GameObject& child = *object.GetChild(i);
    if (depth == 0) {
      const std::vector<Drawn>& below = KeptFor(child, depth + 1, frame).drawn;
      kept.drawn.insert(kept.drawn.end(), below.begin(), below.end());
    } else {
      Walk(child, kept.drawn);
    }
  }
  kept.filled = true;
  kept.instanceId = object.GetInstanceID();
  kept.stamp = object.SubtreeStamp();
  return kept;
}

void DrawnComponents::Own(engine::GameObject& o, std::vector<Drawn>& out) {
  // An object holding its transform alone (a model's joint, a group) has nothing to draw.
  if (o.componentCount() <= 1) return;
  // The kind must match the pointer's real type, since Frame::Take casts by it. Inactive
  // components go in too: a filter here would go stale while the stamp stands.
  if (auto* c = o.GetComponent<engine::Canvas>()) out.push_back({Kind::Canvas, c});
  for (auto* c : o.GetComponents<engine::Camera>()) out.push_back({Kind::Camera, c});
  for (auto* t : o.GetComponents<engine::Tilemap>()) out.push_back({Kind::Tilemap, t});
  for (auto* s : o.GetComponents<engine::SpriteRenderer>()) out.push_back({Kind::Sprite, s});
  for (auto* t : o.GetComponents<engine::TrailRenderer>()) out.push_back({Kind::Trail, t});
  for (auto* p : o.GetComponents<engine::ParticleSystem>()) out.push_back({Kind::Particles, p});
}

void DrawnComponents::Walk(engine::GameObject& o, std::vector<Drawn>& out) {
  // Parent before children, the same order KeptFor builds.
  Own(o, out);
  for (size_t i = 0; i < o.childCount(); ++i) Walk(*o.GetChild(i), out);
}

}  // namespace platform

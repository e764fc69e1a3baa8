#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace platform {

// The components a frame may draw under a root (its canvases, cameras, tile maps, sprites, trails
// and particle systems), in the order a walk of the tree meets them, active or not: a crowd's
// figures are trees of joints that hold nothing to draw, and walking every object of them anew
// each frame was a sixth of the window's drawing. What a subtree holds is kept while its count of
// changes (GameObject::SubtreeStamp: components attached or taken off, children added, taken away
// or moved) stands; a root's children are kept each on its own, so one figure changing does not
// walk the crowd again. Whether each one shows this frame is for the caller to ask.
class DrawnComponents {
 public:
  enum class Kind : uint8_t { Canvas, Camera, Tilemap, Sprite, Trail, Particles };
  struct Drawn {
    Kind kind;
    engine::Component* component;
  };

  // The root's components of those kinds, valid until the next call; an object's first canvas
  // alone, as the canvas it lays out.
  const std::vector<Drawn>& Of(engine::GameObject& root, int64_t frame);
  // Subtrees not asked of for a few frames are let go (an object that went may leave its address
  // to another).
  void DropUnused(int64_t frame);

 private:
  struct Kept {
    bool filled = false;
    int32_t instanceId = 0;
    uint64_t stamp = 0;
    std::vector<Drawn> drawn;
    int64_t usedInFrame = 0;
  };
  // `depth` 0 is a root; its children are kept as 1, and below them the tree is walked.
  const Kept& KeptFor(engine::GameObject& object, int depth, int64_t frame);
  static void Own(engine::GameObject& object, std::vector<Drawn>& out);
  static void Walk(engine::GameObject& object, std::vector<Drawn>& out);

  std::unordered_map<const engine::GameObject*, Kept> kept_;
};

}  // namespace platform

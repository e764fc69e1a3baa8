#pragma once

#include "engine/Component.h"

namespace engine {

class GameObject;

// Alpha, interactivity and touch blocking for a whole subtree. Groups multiply down the tree;
// one with ignoreParentGroups stops the groups above it from counting. A group that does not
// block raycasts lets touches pass through its subtree to what lies under it.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // For an object: the product of the enabled groups' alphas on it and above it (a NaN alpha
  // reads 0, logged), whether all of them are interactable, and whether all block raycasts.
  static float GroupAlpha(const GameObject* object);
  static bool GroupsAllowInteraction(const GameObject* object);
  static bool GroupsBlockRaycasts(const GameObject* object);
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/KeptAncestry.h"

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

  // The groups on one object and above it, in the order the walk up meets them, kept by a
  // control that asks every frame: they are looked for again only once the objects above it may
  // hold others (KeptAncestry). Their settings are read at each question.
  class Chain {
   public:
    float Alpha(const GameObject* object);
    bool AllowInteraction(const GameObject* object);

    struct Link {
      CanvasGroup* group;
      bool lastOnObject;  // the walk stops after it when a group of its object ignores its parents
    };

   private:
    const std::vector<Link>& Of(const GameObject* object);
    std::vector<Link> links_;
    KeptAncestry kept_;
  };
};

}  // namespace engine

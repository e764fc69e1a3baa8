/*
 * Walks scene hierarchies recursively, either to change a whole subtree or to find one named
 * child. The two setters share a walk that handles an object before its children, and the two
 * finders share a search that differs only in its name test. The finders return their result
 * through target, which also stops the recursion at each level.
 */
#include "core/GameUtilsObjects.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane::GameUtils {

namespace {
template <class Apply>
void ForSelfAndBelow(engine::GameObject* go, const Apply& apply) {
  if (!go) return;
  apply(*go);
  for (size_t i = 0; i < go->childCount(); ++i) ForSelfAndBelow(go->GetChild(i), apply);
}

// p itself is not tested. If p has children A and X, and A has its own child X, the X under A wins
// because A's subtree is finished before the next sibling.
template <class Match>
void FindChild(engine::Transform* p, const Match& match, engine::Transform*& target) {
  if (!p) return;
  for (int32_t i = 0; i < p->childCount() && !target; ++i) {
    engine::Transform* child = p->GetChild(i);
    if (match(child->gameObject()->name())) {
      target = child;
      return;
    }
    FindChild(child, match, target);
  }
}
}  // namespace

void SetLayerRecursively(engine::GameObject* go, int32_t layerNumber) {
  ForSelfAndBelow(go, [layerNumber](engine::GameObject& o) { o.SetLayer(layerNumber); });
}

void SetTagRecursively(engine::GameObject* go, std::string_view tag) {
  ForSelfAndBelow(go, [tag](engine::GameObject& o) { o.SetTag(std::string(tag)); });
}

void FindChildNameEquals(engine::Transform* p, std::string_view name, engine::Transform*& target) {
  if (target) return;
  FindChild(
      p, [name](const std::string& n) { return n == name; }, target);
}

void FindChildNameIndex(engine::Transform* p, std::string_view name, engine::Transform*& target) {
  if (target) return;
  FindChild(
      p, [name](const std::string& n) { return n.find(name) != std::string::npos; }, target);
}

}  // namespace halvane::GameUtils

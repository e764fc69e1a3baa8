#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Operations on scene objects shared by the game.
namespace halvane::GameUtils {

// Gives the object and every object below it, inactive ones included, the layer (the tag).
void SetLayerRecursively(engine::GameObject* go, int32_t layerNumber);
void SetTagRecursively(engine::GameObject* go, std::string_view tag);

// Depth-first search below p for the first child whose name equals name (the second form: whose
// name contains it). Each child is tested before its own children; once target holds a
// transform nothing more is searched, so a target that is already set comes back untouched.
void FindChildNameEquals(engine::Transform* p, std::string_view name, engine::Transform*& target);
void FindChildNameIndex(engine::Transform* p, std::string_view name, engine::Transform*& target);

}  // namespace halvane::GameUtils

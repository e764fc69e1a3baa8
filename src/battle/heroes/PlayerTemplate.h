#pragma once

#include <functional>
#include <string_view>

namespace engine {
class GameObject;
}

namespace halvane {

// The pooled hero object "InGamePools/Player": the hero actor, its controller and body marker,
// and the children "RotatePos", "ModelPos" and "RotatePos/FirePos". The subsystems that bring
// the hero's other components (skill caster, shot set, model loader, effects, path follower)
// add them through AddPart before the template is first built.
struct PlayerTemplate {
  static constexpr std::string_view Path = "InGamePools/Player";
  static void Register();
  static void AddPart(std::function<void(engine::GameObject& root)> part);
  static void ClearParts();
  static void Build(engine::GameObject& root);
};

}  // namespace halvane

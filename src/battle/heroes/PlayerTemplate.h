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
  // The children every hero object has and the parts the other subsystems added.
  static void BuildCommon(engine::GameObject& root);
};

// The pooled AI hero objects: "InGamePools/OtherPlayer_SupportAI" (supporters of the controlled
// hero) and "InGamePools/OtherPlayer_AI" (allies and enemy heroes): the hero object's children
// and parts with the AI hero, its controller and its cool-down tables.
struct OtherPlayerTemplate {
  static constexpr std::string_view SupportPath = "InGamePools/OtherPlayer_SupportAI";
  static constexpr std::string_view Path = "InGamePools/OtherPlayer_AI";
  static void Register();
  static void Build(engine::GameObject& root);
};

}  // namespace halvane

#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace halvane {

// The pooled monster object "InGamePools/Monster": the monster with its skill caster, shot and
// animation controllers, the path follower (seeker and avoidance agent beside it), a network
// view and the AI agent's child; the children "modelPos" (parent of the loaded model),
// "RotatePos" with "FirePos", "EffectPos" and "deadBody" (the corpse sprite, hidden). The
// state-smoothing stream of network play stays empty offline.
struct MonsterTemplate {
  static constexpr std::string_view Path = "InGamePools/Monster";
  static void Register();
  static void Build(engine::GameObject& root);
};

}  // namespace halvane

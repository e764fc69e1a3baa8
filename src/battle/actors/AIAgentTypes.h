#pragma once

#include <cstdint>

namespace halvane {

// Which of the four actor kinds that carry an AI an actor is; the AI agent binds to the first
// kind it finds on its parent in the order OtherPlayer, Player, Monster, AIObject.
enum class AIActorKind : int32_t { None = 0, OtherPlayer = 1, Player = 2, Monster = 3, AIObject = 4 };

// The kind of actor an agent drives, as the agent records it.
enum class AIAgentType : int32_t { Player = 0, Supporter = 1, Monster = 2, AIObject = 3, None = 99 };

}  // namespace halvane

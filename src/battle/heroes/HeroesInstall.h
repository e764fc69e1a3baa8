#pragma once

namespace halvane {

// Registers the hero objects' pool templates ("InGamePools/Player",
// "InGamePools/OtherPlayer_SupportAI", "InGamePools/OtherPlayer_AI") and the party manager's
// ("InGame/PlayerManager"), which the in-game root wires into its party slot.
void InstallHeroes();

// The party manager's template path.
inline constexpr const char* PlayerManagerTemplatePath = "InGame/PlayerManager";

}  // namespace halvane

#pragma once

#include <cstdint>

#include "battle/heroes/HeroLinks.h"
#include "world/stage/flow/InGameLoadLinks.h"

namespace halvane {

// The party HUD as the heroes reach it: the party bar of the running HUD, the skill bar in its
// slot and the in-game root's move stick. Without a HUD every call does nothing.
class HeroHud final : public HeroHudLink {
 public:
  bool HasHud() const override;
  void AddViewHeroes(int32_t actorIndex, Player* player) override;
  void UpdateHeroHP(int32_t actorIndex, float hp, float maxHp) override;
  void UpdateHeroDPS(int32_t actorIndex, float damage) override;
  void SetSpecialSkillList(int32_t slot, int32_t heroIndex) override;
  void DPadOnPressed(bool pressed) override;

  static HeroHud& Link();
};

// The in-game screens' answers to the load chain, the pause and the return: the HUD answers the
// hero info refresh; the other members keep their neutral answers until their screens exist.
class InGameScreens final : public InGameLoadScreens {
 public:
  void RefreshHeroInfo() override;

  static InGameScreens& Link();
};

// The HUD's component types, for the content's templates (before the content loads).
void RegisterInGameHudComponentTypes();
// The one install of the in-game screens: the HUD's template parts (the spectator camera, the
// control canvas of every in-game root), the heroes' HUD link and the stage flow's screen slots
// (the load screens and the clear flow's result road). A slot another part holds is left.
void InstallInGameScreens();

}  // namespace halvane

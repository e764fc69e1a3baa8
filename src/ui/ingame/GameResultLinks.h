#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/balance/HeroSchemas.h"
#include "data/balance/Record.h"
#include "engine/Task.h"

// What the end-of-stage screens ask of the hero screens built elsewhere: the new-hero showcase
// (on its popup's script, found by the popup's name; the shop's reveal screens build it) and the
// lobby's hero tab. Without them the asks are logged and nothing opens; tests record them.
namespace halvane {

// "UI_Popup_RandomBox_NewCostume": shows one newly won hero; onClose runs when it closes.
class NewCostumeShowcaseLink {
 public:
  static constexpr std::string_view PopUpName = "UI_Popup_RandomBox_NewCostume";
  virtual ~NewCostumeShowcaseLink() = default;
  virtual engine::Task<void> SetViewAsync(RecordPtr<MSP_Costume> costume, std::function<void()> onClose) = 0;
};

// The lobby footer's hero tab, opened without its own opening effects.
class HeroTabLink {
 public:
  virtual ~HeroTabLink() = default;
  virtual void JustShowHeroTab() = 0;
  static inline HeroTabLink* registered = nullptr;  // not owned
};

// The hero list and the team editor the upgrade choice opens by name.
inline constexpr std::string_view HeroListPopUpName = "UI_PopUp_Heroes";
inline constexpr std::string_view TeamEditorPopUpName = "UI_PopUp_StageStart_SelectHero";

// Back in the lobby: the hero tab, the hero list and the detail of the hero of that index on a tab
// (0 level-up, 2 equipment, 3 advance); without such a hero only the list opens.
void OpenHeroDetail(int32_t heroIndex, int32_t tab);
// The hero at the team leader's place in the current team, -1 when that place is empty.
int32_t CurrentTeamLeaderHero();

}  // namespace halvane

#pragma once

#include <cstdint>
#include <string_view>

namespace halvane {

// What the hero detail asks of the team editor it is opened over: the neighbouring hero of the
// editor's grid for its arrows, and the redraw once the detail closes (a hero may have changed).
// The editor's popup script answers it; the detail finds it by the popup's name.
class TeamEditorLink {
 public:
  static constexpr std::string_view PopUpName = "UI_PopUp_StageStart_SelectHero";
  virtual ~TeamEditorLink() = default;
  // The hero index after (isRight) or before this one in the grid's order, wrapping at both ends;
  // an index the grid does not hold comes back unchanged.
  virtual int32_t ReturnHeroIndex(int32_t index, bool isRight) const = 0;
  virtual void SetView_TopHeroes() = 0;
  virtual void SetInventoryItemsWithoutReload() = 0;
};

}  // namespace halvane

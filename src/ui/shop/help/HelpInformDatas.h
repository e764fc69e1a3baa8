#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvane {

// The help tags the balance data assigns help texts to: "Game_Base_Info_Tag" lists the tags and
// "Game_Base_Info_Description" the text key of each, at the same place. The constants name the
// tags screens use.
struct HelpInformDatas {
  static constexpr std::string_view GetGrowthSkillKey = "Tab_Growth_Skill";
  static constexpr std::string_view GetGrowthTownKey = "Tab_Growth_Town";
  static constexpr std::string_view GetGrowthStatsKey = "Tab_Growth_Stats";
  static constexpr std::string_view GetGrowthRebirthKey = "Tab_Growth_Rebirth";
  static constexpr std::string_view GetGrowthRuinsKey = "Tab_Growth_Ruins";
  static constexpr std::string_view GetGrowthSkinKey = "Tab_Growth_Skin";
  static constexpr std::string_view GetGrowthPlanetPowerKey = "Tab_Growth_PlanetPower";
  static constexpr std::string_view GetConstellationKey = "Tab_Growth_MagicCircle";
  static constexpr std::string_view GetTitleMissionKey = "Tab_Growth_Title";
  static constexpr std::string_view GetMagicDollKey = "Tab_Growth_MagicDoll";
  static constexpr std::string_view GetQuiverKey = "Tab_Item_ArrowQuiver";

  // The text key of a help tag; none for a tag the rows do not list (or a text list too short
  // to hold its entry).
  static std::optional<std::string> GetHelpInformLocalization(std::string_view Key);
};

}  // namespace halvane

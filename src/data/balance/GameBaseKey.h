#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// The keys of the "Game_Base" rows the game reads, one named constant per row. A row is
// Required when its readers take it without looking first (its absence is a data error), or
// Optional when they test for it and fall back to a default of their own.
//
// One list feeds the constants and the catalogue, so a key cannot be in one and not the other.
#define HALVANE_GAME_BASE_KEYS(X)                        \
  X(AD_Interstitial_NormalStage, Required)               \
  X(AD_Movie_2xChapterStarReward, Required)              \
  X(AD_Movie_2xGameResultReward, Required)               \
  X(AD_Movie_5xGameResultRetryReward, Required)          \
  X(AD_Movie_2xSpeedInGamePlay, Required)                \
  X(AD_Movie_Ability, Required)                          \
  X(AD_Movie_Hero_Resurrection, Required)                \
  X(AD_Movie_MainMenuADBox_0, Required)                  \
  X(AD_Movie_WaitingTime, Required)                      \
  X(AutoPlay_EXP_Base, Required)                         \
  X(AutoPlay_EXP_Up, Required)                           \
  X(AutoPlay_LvMax, Required)                            \
  X(AutoPlay_Time_Base, Required)                        \
  X(AutoPlay_Time_Up, Required)                          \
  X(ChapterOpen, Required)                               \
  X(CommentReward, Required)                             \
  X(Common_Grade_JewelImage, Required)                   \
  X(Common_Grade_Text_Color, Required)                   \
  X(Costume_Change_Material_0, Required)                 \
  X(Costume_Change_Material_1, Required)                 \
  X(DemoMap_HP_Rate, Required)                           \
  X(Energy_ChargeDelayTime, Required)                    \
  X(Energy_ChargeMaxCount, Required)                     \
  X(FX_Mon_Summon_Grade, Required)                       \
  X(Grade, Required)                                     \
  X(HPRecoveryTic, Required)                             \
  X(Hero_Resurrection_ChapterCountMax, Required)         \
  X(Hero_Resurrection_ChapterCountMax_AD, Required)      \
  X(Hero_Resurrection_Diamond_Base, Required)            \
  X(Hero_Resurrection_Diamond_Up, Required)              \
  X(Hero_Resurrection_InvincibleTime, Required)          \
  X(Hero_Resurrection_WaitingTime, Required)             \
  X(InGamePrepare_Grade_Text_Color, Required)            \
  X(Info_Tag, Required)                                  \
  X(Info_Description, Required)                          \
  X(Ingame_Reward_RotateCycle, Optional)                 \
  X(MainMenu_Button_RecommendedPackage, Required)        \
  X(MapData_NormalStageDefault, Required)                \
  X(NormalStage_ClearRewardOpenDifficultyType, Required) \
  X(NormalStage_Info_AutoBalance_MobATK, Required)       \
  X(NormalStage_Info_AutoBalance_MobDEF, Required)       \
  X(NormalStage_Info_AutoBalance_MobHP, Required)        \
  X(NormalStage_Info_AutoBalance_MobEXP, Required)       \
  X(NormalStage_Info_AutoBalance_MobGold, Required)      \
  X(NormalStage_Info_Elemental, Required)                \
  X(NormalStage_Lock, Optional)                          \
  X(ServerChange, Required)                              \
  X(Shop_CheckOpenDuration, Required)                    \
  X(Shop_Group_Array, Required)                          \
  X(Shop_Group_ImageColor, Required)                     \
  X(Shop_Group_ImageType, Required)                      \
  X(Shop_Group_Localizing, Required)                     \
  X(Shop_LimitedEvent_New, Required)                     \
  X(Shop_RecommendPackage, Required)                     \
  X(Shop_Tab_Array, Required)                            \
  X(Shop_Tab_Localizing, Required)                       \
  X(StageAutoBalance_AllySkillCooltime, Optional)        \
  X(StageAutoBalance_EnemySkillCooltime, Optional)       \
  X(StagePerChapter, Required)                           \
  X(UpdateReward, Required)

namespace halvane::GameBaseKey {

inline constexpr std::string_view Prefix = "Game_Base_";
// Rewarded-ad rows share this prefix (all but AD_Movie_WaitingTime describe one ad placement).
inline constexpr std::string_view AdMoviePrefix = "Game_Base_AD_Movie_";

enum class Presence : bool { Required, Optional };

#define HALVANE_GAME_BASE_KEY_CONSTANT_(name, presence) \
  inline constexpr std::string_view name = "Game_Base_" #name;
HALVANE_GAME_BASE_KEYS(HALVANE_GAME_BASE_KEY_CONSTANT_)
#undef HALVANE_GAME_BASE_KEY_CONSTANT_

struct Entry {
  std::string_view key;
  Presence presence;
};

#define HALVANE_GAME_BASE_KEY_ENTRY_(name, presence) Entry{name, Presence::presence},
inline constexpr std::array Catalogue = {HALVANE_GAME_BASE_KEYS(HALVANE_GAME_BASE_KEY_ENTRY_)};
#undef HALVANE_GAME_BASE_KEY_ENTRY_

// True only for catalogue rows whose readers supply a default; unknown keys are not optional.
constexpr bool IsOptional(std::string_view key) {
  return std::any_of(Catalogue.begin(), Catalogue.end(),
                     [&](const Entry& e) { return e.key == key && e.presence == Presence::Optional; });
}

constexpr bool IsCatalogued(std::string_view key) {
  return std::any_of(Catalogue.begin(), Catalogue.end(), [&](const Entry& e) { return e.key == key; });
}

}  // namespace halvane::GameBaseKey

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/MemberEnum.h"
#include "engine/Component.h"

namespace halvane {

// Every sound of the game goes through here: background music and effects by audio id, through
// the audio toolkit, honouring the player's music and effects switches. The name of an
// enumeration value is its audio id. It lives on the hub's object and has no fields of its own.
class GameSoundManager : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(BGM, TitleBGM = 0, OutGameBGM = 1, NomalBattleBGM = 2, BossBattleBGM = 3,
                      NomalBattleBGM_Chapter1 = 4)
  HALVANE_MEMBER_ENUM(FX, Sfx_Common_Click_001 = 0, SoundFX_Mon_Boss_Dead = 1, SoundFX_Mon_Normal_Dead = 2,
                      Sfx_Common_Popup_Close = 3, Sfx_Common_Popup_Open = 4, Sfx_Inagame_Attack_Bow = 5,
                      Sfx_Inagame_Attack_Magic = 6, Sfx_Inagame_Attack_Sword = 7, Sfx_Inagame_HeroDeath = 8,
                      Sfx_Inagame_Result_Defeat = 9, Sfx_Inagame_Result_GetStar = 10,
                      Sfx_Inagame_Result_Victory = 11, Sfx_Inagame_SkillChargeComplete = 12,
                      Sfx_Inagame_SkillUse = 13, Sfx_Inagame_Timer = 14, Sfx_Inagame_Warf = 15,
                      Sfx_Outgame_Gacha_BoxOpen = 16, Sfx_Outgame_Gacha_CardDraw = 17,
                      Sfx_Outgame_Gacha_CardLight = 18, Sfx_Outgame_Gacha_NewHero = 19,
                      Sfx_Outgame_Gacha_Spin = 20, Sfx_Outgame_HeroLevelUp = 21, Sfx_Outgame_HeroUpgrade = 22,
                      Sfx_Outgame_UserLevelUp = 23, SoundFX_Mon_Champion_Advent = 24,
                      SoundFX_Mon_Rare_Advent = 25, SoundFX_Mon_MiddleBoss_Advent = 26,
                      SoundFX_Mon_Boss_Advent = 27, SoundFX_Mon_RaidBoss_Advent = 28)

  // Where the player's two switches are read; the hub binds its option accessors here. Unbound
  // switches read as on, their stored default.
  void SetSwitches(std::function<bool()> backgroundOn, std::function<bool()> effectOn);

  // Stops every other music; then, when music is on and `bgm` is not already playing, plays it.
  void Play_BGM(BGM bgm);
  void Stop_BGMExcept(BGM exceptBGM);
  void StopAllBGM();

  // Effects by id play only when effects are on and the toolkit knows the id.
  void PlayFx(FX fx);
  void PlayFx(std::string_view fx);
  void StopFx(FX fx);
  void StopFx(std::string_view fx);
  // Whether the effect plays, whatever the switches say.
  bool CheckSoundPlay(FX fx) const;
  // Any id is handed to the toolkit while effects are on.
  void Play_ES(std::string_view esName);
  void Play_ES_Button_Common();

 private:
  bool BackgroundOn() const { return !backgroundOn_ || backgroundOn_(); }
  bool EffectOn() const { return !effectOn_ || effectOn_(); }

  std::function<bool()> backgroundOn_;
  std::function<bool()> effectOn_;
};

}  // namespace halvane

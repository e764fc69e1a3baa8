#pragma once

#include <cstdint>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/heroes/HeroLinks.h"
#include "battle/skills/SkillLinks.h"
#include "world/maps/MapLinks.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/flow/InGameLoadLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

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
  // The return to the lobby is the lobby's own.
  void ShowMainMenu(bool isLevelUp, std::function<void()> done) override;
  void ShowMainMenu_And_ShowLevelUpPopup(int32_t before, int32_t after,
                                         const std::vector<std::pair<std::string, double>>& rewards,
                                         std::function<void()> onLoadMainMenu) override;
  // The top bar's wave box, play-limit timer and goal marker.
  void RefreshWaveInfo() override;
  void CheckPlayLimit() override;
  void CheckLastLine() override;
  // The top bar's duration cells, kept across the pause.
  int32_t DurationItemCount() const override;
  float DurationItemRemain(int32_t position) const override;
  void RestartDurationItem(int32_t position, float seconds) override;
  // The popup manager's open popups.
  bool IsPopupShown(std::string_view popUpName) const override;
  // The skill bar's icons.
  void StopSpecialSkillTimers() override;
  void ResetSpecialSkillList() override;
  bool HasSpecialSkillIcon(int32_t actorIndex) const override;
  void StopCooldownTimer_Force(int32_t actorIndex) override;
  void StartCooldownTimer(int32_t actorIndex) override;
  // The pause screen and the popups over it.
  void HideAllPause() override;

  static InGameScreens& Link();
};

// The screens the stage owner opens. None of them is built yet: each member answers as the
// empty slot did (no popup opens and the action runs at once; a resurrection offer ends as
// declined, with the defeat result), until its screen fills it in.
class InGameStageScreens final : public StageScreensLink {
 public:
  // The top bar's play-limit timer.
  void PauseStageTimer(bool pause) override;
  void ShowResurrectionRequest(std::function<void()> giveUp, bool flag) override;
  void ShowDefeatResult() override;
  void ShowSelectShot(std::function<void()> action) override { Run(action); }
  void ShowSelectShotClearFinalBoss(std::function<void()> action) override { Run(action); }
  void ShowAbilityPopup(int32_t /*abilityCnt*/, bool /*canSelect*/, int32_t /*blessType*/,
                        bool /*onAdButton*/, std::function<void()> action) override {
    Run(action);
  }
  bool AddRetreatBubble(AIActor* /*hero*/, float /*seconds*/, std::function<void()> /*onEnd*/) override {
    return false;
  }
  void ShowInformation(const std::string& /*textKey*/, float /*peak*/) override {}

  static InGameStageScreens& Link();

 private:
  static void Run(const std::function<void()>& action) {
    if (action) action();
  }
};

// The choice screens the map NPCs open; none is built yet, so none opens (the NPC leaves as
// after a choice) and none is shown.
class InGameMapScreens final : public MapScreensLink {
 public:
  bool InitAbility(int32_t, int32_t, int32_t, bool, std::function<void()>) override { return false; }
  bool OpenCardBoard(CardBoard, int32_t, std::function<void()>) override { return false; }
  bool OpenPubRoulette(std::function<void()>) override { return false; }
  bool CheckIsView(const std::string& /*popUpName*/) const override { return false; }

  static InGameMapScreens& Link();
};

// The top bar as a monster's set-up reaches it: the advent banners and the big monsters' bars.
class InGameMonsterHud final : public MonsterHudLink {
 public:
  void OnOffAdventInfo(GameDefine::MonsterGrade grade, const MonsterDataSet& data) override;
  HPSliderLink* GetHPSlider(GameDefine::MonsterGrade grade) override;
  void SetMainSliderOnOff(HPSliderLink* bar, bool onOff) override;

  static InGameMonsterHud& Link();
};

// What a potion tells the player (one that may not be drunk twice at once): the toast
// "UI_Information" with the potion's text.
class InGamePotionNotices final : public SkillPotionLink {
 public:
  void ShowInformation(const std::string& textKey, float peak) override;

  static InGamePotionNotices& Link();
};

// The HUD's own component types, for the content's templates (before the content loads). The
// lobby's, the shop's and the rewards' share its template folder and are their own libraries'
// (ui/UiInstall.h registers them all).
void RegisterInGameHudComponentTypes();
// The one install of the in-game screens: the HUD's template parts (the spectator camera, the
// control canvas of every in-game root), the heroes' HUD link and the stage flow's screen slots
// (the load screens and the clear flow's result road). A slot another part holds is left.
void InstallInGameScreens();

}  // namespace halvane

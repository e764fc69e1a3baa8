#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "battle/stats/SkillRecords.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UIShine.h"
#include "ui/framework/ItemCells.h"
#include "ui/ingame/OutGame.h"

namespace halvane {

class Item_HeroInfoView;
class Player;

// A skill's icon: its sprite, name and tooltip; with viewType 0 it also shows the cool-down of
// a hero filling and shines once the skill is ready.
class Item_SkillIcon : public engine::Component {
 public:
  engine::Ref<engine::Image> Image_SkillImage;
  engine::Ref<engine::Image> Image_Cooldown;
  int32_t index = -1;
  std::shared_ptr<Data_HeroSkill> skillData;
  engine::Ref<engine::TextMeshText> Text_SkillName;
  engine::Ref<engine::UIShine> Effect_UIShiny;
  engine::Ref<engine::GameObject> tooltip;
  engine::Ref<engine::TextMeshText> Text_Tooltip_Name;
  engine::Ref<engine::TextMeshText> Text_Tooltip_Description;
  engine::Ref<engine::Slider> Slider_HeroSkill;
  engine::Ref<Player> player;
  int32_t viewType = 0;
  engine::Subscription disposable;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  const std::shared_ptr<Data_HeroSkill>& GetSkillData() const { return skillData; }
  // Shows the skill of the Hero_Skill row key; false (logged) when there is no such row.
  bool SetSkillWithoutLevel(const std::string& key);
  void SetTooptip(const Data_Skill& skill);
  void SetSkill(int32_t skillIndex);

  // The controlled hero's cool-down.
  void StartCooldownTimer();
  virtual void RestartCooldownTimer();
  virtual void StartCooldownTimer(Player* hero);
  virtual void StartShinyEffect();
  virtual void StopShinyEffect();
  virtual void StartUseSkillEffect() {}
  void StopCooldownTimer();
  void StopCooldownTimer_WithoutEffect();
  void StopCooldownTimer_Force(Player* hero);

  void ShowTooltip();
  void HideTooltip();
  void MoveTooltip(float xPos);

  // One refresh of the cool-down display; the timer runs it every 0.02 s of game time.
  void Tick();

 protected:
  // The hero icon skips its ticks while the stage holds cool-downs frozen and fills the hero's
  // HP-bar gauge once ready; the plain icon does neither.
  virtual bool SkipTick() const;
  virtual bool FillsGaugeWhenReady() const { return false; }
  static void SetHpBarSkillGauge(Player* hero, float share);
};

// The HUD's icon of a team hero: the party-bar slot of the same hero follows its ready state,
// and the first-use guide shows on it until a skill has been used once.
class Item_HeroSkillIcon final : public Item_SkillIcon {
 public:
  engine::Ref<halvane::Item_HeroInfoView> Item_HeroInfoView;
  engine::Ref<engine::GameObject> Guide_SkillUse;

  void StartCooldownTimer(Player* hero) override;
  void StartShinyEffect() override;
  void StopShinyEffect() override;
  void StartUseSkillEffect() override;

 protected:
  bool SkipTick() const override;
  bool FillsGaugeWhenReady() const override { return true; }
};

// A row of skill-set slots.
class UI_SlotSetList final : public engine::Component {
 public:
  std::vector<engine::Ref<Item_SlotSet>> SlotSetList;
  engine::Ref<engine::GameObject> Obj_PartyPlusButton;
  int32_t maxSlot = 0;
  int32_t currentSlot = 0;

  void Init(int32_t slots);
  void SelectSlot(int32_t slot);
  void OnSlotSetButtonClicked(int32_t slot);
  void OnBuySlotSetButtonClicked() {}
};

// The stage HUD's bottom-right bar: one skill icon per team slot and the auto, speed and
// assemble toggles, with the first-use guides of each.
class UI_SkillAndPotion final : public UI_SkillAndPotionLink {
 public:
  static constexpr const char* X2SpeedAdKey = "Game_Base_AD_Movie_2xSpeedInGamePlay";

  engine::Ref<engine::VerticalLayoutGroup> verticalLayoutGroup;
  engine::Ref<engine::GameObject> Btn_Auto, Btn_TimesFaster, Btn_Assemble;
  std::vector<engine::Ref<Item_SkillIcon>> SpecialSkillIconList;
  engine::Ref<engine::GameObject> Obj_AssembleButtonOn, Obj_AutoButtonOn;
  engine::Ref<engine::GameObject> Guide_Assemble, Guide_AutoSkill, Guide_AssemblePlay;
  std::vector<engine::Ref<engine::GameObject>> Obj_FasterButtons;
  std::vector<std::string> Sprite_FasterButtons;
  engine::Ref<engine::Image> Image_TimesFasterOff;
  std::vector<std::shared_ptr<Data_HeroSkill>> SpecialSkillDataList =
      std::vector<std::shared_ptr<Data_HeroSkill>>(5);
  engine::Subscription _disposable;
  float checkSec = 60;
  base::DateTime checkCoolTime;
  bool checkCanFaster2x = false;
  bool checkCanFaster3x = false;

  static int32_t skillSetIndex();
  static void set_skillSetIndex(int32_t value);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Init() override { SetSpecialSkillList(); }
  void SetSkillList() { SetSpecialSkillList(); }
  void Init_SetView() override {}
  void SetSlotEnable() {}
  void SetPotionAlignLeft(bool left) override;

  void SetSpecialSkillList();
  void SetSpecialSkillList(int32_t actorIndex, int32_t heroIndex) override;
  void SetSpecialSkillList(int32_t actorIndex, const std::string& key, int32_t level);
  void ResetSpecialSkillList();
  // Every icon's timer stops without its end effect (the pause).
  void StopSpecialSkillTimers();
  // The icon of a team slot, when the bar has one there and it is switched on.
  Item_SkillIcon* IconAt(int32_t actorIndex) const;

  void OnSkillButtonClicked_0(int32_t actorIndex);
  void OnAutoPlayButtonClicked();
  void OnAssembleButtonClicked();
  void OnFasterButtonClicked();
  void SetCurrentFasterType(int32_t current);
  void SetCurrentAssemble(bool current);
  void SetCurrentAutoView(bool currentAuto);
  static bool CheckLevel(int32_t needLevel);
  // The player team's hero at a party slot: from the party's list, else the controlled hero or
  // one of its supporters (a hero setting itself up is not listed yet); none without a party.
  static Player* TeamHero(int32_t actorIndex);

  // The speed check run when the bar comes on: 3x bought, else a 2x video window still open.
  engine::Task<void> CheckFaster();

 private:
  void ShowFasterButton(int32_t spriteIndex);
  void ShowFeatureClosed(const char* toastKey, const char* systemOpenKey);
  // The icon shows the skill of a hero's current set; nothing without an active skill.
  void ShowSkill(int32_t actorIndex, const Data_CurrentHeroSkill& skills, Player* hero);
  void SetOff(int32_t actorIndex);
};

}  // namespace halvane

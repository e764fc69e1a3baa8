#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "battle/stats/SkillRecords.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/heroes/HeroDetailCells.h"

namespace halvane {

// A skill that becomes available: its icon, level and name.
class Item_SkillOpen final : public engine::Component {
 public:
  void SetSkillOpen(const std::string& heroKey, const RecordPtr<MSP_Hero_Skill>& skill);
  engine::Ref<Item_Skill> skillItem;
  engine::Ref<engine::TextMeshText> text_skillTitle, text_skillLv;
};

// A skill replaced by a later level of it: the two icons, levels and names.
class Item_SkillLevelUp final : public engine::Component {
 public:
  void SetSkillLevelUp(const std::string& heroKey, const RecordPtr<MSP_Hero_Skill>& skill0,
                       const RecordPtr<MSP_Hero_Skill>& skill1);
  engine::Ref<Item_Skill> skillItem0, skillItem1;
  engine::Ref<engine::TextMeshText> text_skillLv0, text_skillLv1, text_skillTitle0, text_skillTitle1;
  int32_t _heroSkillLevel0 = 0, _heroSkillLevel1 = 0;
};

// The confirmation in front of a promotion (one level from a tenth level) and of the "+N"
// level-up: the skills that open or rise, the power before and after and the three costs against
// what is held. Its button checks the amounts, shows the result and hands the level-up back to
// the hero detail, which sends it.
class UI_PopUp_Heroes_Promotion final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Promotion";
  static constexpr int32_t SkillSlots = 4;
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  void ShowCallback() override {}
  void HideCallback() override {}
  // Promotion: skillData0 alone opens, both given means skillData0 rises to skillData1.
  void SetView(RecordPtr<MSP_HeroData> heroData, RecordPtr<MSP_Hero_Skill> skillData0,
               RecordPtr<MSP_Hero_Skill> skillData1, std::function<void()> onComplete);
  // Many levels at once (levelUpCount at least 1).
  void SetView(RecordPtr<MSP_HeroData> heroData, int32_t levelUpCount, std::function<void()> onComplete);
  void OnLevelUpButtonClicked();
  void OnCloseButtonClicked() override;

  // The skill slot's key list of a costume: 0 active, 1 to 3 the passives.
  static std::optional<std::string> SlotKey(const Data_CurrentHeroSkill& skills, int32_t slot);
  // The power of a status: the sum of the hero power of kinds 1, 2 and 3.
  static float Power(const MSP_Status& status);

  engine::Ref<engine::TextMeshText> text_popupTitle;
  std::vector<engine::Ref<Item_SkillOpen>> item_SkillOpenList;
  std::vector<engine::Ref<Item_SkillLevelUp>> item_SkillLevelUpList;
  base::Color color_Skill = base::Color::white();
  engine::Ref<engine::Image> Icon_Currency0, Icon_Currency1, Icon_Currency2;
  engine::Ref<engine::GameObject> obj_HeroExp1;
  engine::Ref<engine::TextMeshText> text_upStatus, text_beforeStatus, text_afterStatus;
  engine::Ref<engine::TextMeshText> text_Currency0, text_Currency1, text_Currency2;

  std::function<void()> _onComplete;
  bool _fullGold = false, _fullExp0 = false, _fullExp1 = false;
  RecordPtr<MSP_HeroData> _heroData;
  RecordPtr<MSP_Hero_Skill> _heroSkill0, _heroSkill1;
  int32_t _level = 1;
  std::optional<Data_CurrentHeroSkill> beforeSkillData, afterSkillData;

 private:
  void HideCells();
  void ShowCosts(float gold, float exp0, float exp1);
  void ShowPower(int32_t toLevel);
};

// What the level-up will give: power, attack, defence and HP before and after, and the skills.
// It is shown at once and hidden when the server refuses the level-up.
class UI_PopUp_Heroes_Promotion_Result final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Heroes_Promotion_Result";
  std::string_view PopUpName() const override { return Name; }

  void ShowCallback() override {}
  void HideCallback() override {}
  void SetView(RecordPtr<MSP_HeroData> prevHeroData, RecordPtr<MSP_Hero_Skill> prevSkillData,
               RecordPtr<MSP_Hero_Skill> nowSkillData, int32_t level0, int32_t level1, int32_t upGradeLevel);
  void SetView(RecordPtr<MSP_HeroData> prevHeroData, const Data_CurrentHeroSkill& beforeData,
               const Data_CurrentHeroSkill& afterData, int32_t upGradeLevel);
  void OnCloseButtonClicked() override;

  std::vector<engine::Ref<engine::TextMeshText>> statusList_prev, statusList;
  std::vector<engine::Ref<engine::GameObject>> Panel_SkillObjList;
  std::vector<engine::Ref<Item_SkillOpen>> item_SkillOpenList;
  std::vector<engine::Ref<Item_SkillLevelUp>> item_SkillLevelUpList;

 private:
  void HideAll();
  void ShowStats(const MSP_HeroData& hero, int32_t upGradeLevel);
};

}  // namespace halvane

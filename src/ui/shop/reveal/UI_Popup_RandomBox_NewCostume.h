#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "data/balance/HeroSchemas.h"
#include "data/balance/Record.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/heroes/HeroDetailCells.h"
#include "ui/ingame/GameResultLinks.h"

namespace halvane {

// The new-hero showcase "UI_Popup_RandomBox_NewCostume": a hero owned for the first time with its
// illustration, element, attack type, class, grade jewel, coloured grade name, name and up to
// four skills. Heroes handed over while one is on screen wait and follow in call order; closing
// the last runs the close action of the caller that opened the showcase and, when nothing else is
// open, asks for a due tutorial.
class UI_Popup_RandomBox_NewCostume final : public UI_PopUp_Request, public NewCostumeShowcaseLink {
 public:
  static constexpr std::string_view Name = "UI_Popup_RandomBox_NewCostume";
  static constexpr double IllustLoadTimeout = 10;
  std::string_view PopUpName() const override { return Name; }

  void OnEnable() override;
  void OnDisable() override;

  engine::Task<void> SetViewAsync(RecordPtr<MSP_Costume> inCostume,
                                  std::function<void()> onCloseAction) override;
  int32_t CostumeQueueCount() const { return static_cast<int32_t>(costumeQueue.size()); }
  void OnCloseButtonClicked() override;
  void OnSkillButtonClicked(int32_t index);
  engine::Task<void> GetSkillBalanceData();
  void SetScalePos();
  void SetScaleForViewHeight_Character();
  void SetPosForViewHeight_Character();
  void SetScaleForViewHeight_Skill();

  // The screen-shape factor of a canvas match value and what it does to the layout.
  static float ShapeFactor(float match) { return 1.0f - (match - 0.25f) / 0.75f; }
  static float HeroScale(float match) { return 1.0f + 0.3f * ShapeFactor(match); }
  static float HeroLift(float match) { return 1.0f + 20.0f * ShapeFactor(match); }
  static float SkillScale(float match) { return 1.0f + 0.1f * ShapeFactor(match); }

  engine::Ref<engine::TextMeshText> gradeText, characteNameText;
  std::array<engine::Ref<Item_Skill>, 4> skillInfo;
  engine::Ref<engine::Transform> image_Skill_Scale, image_Hero_Scale;
  engine::Ref<engine::Image> characterImage, characterElementalImage, characterAttackType,
      characterClassImage, Jewel;
  RecordPtr<MSP_Costume> curCostume;
  std::deque<RecordPtr<MSP_Costume>> costumeQueue;
  std::function<void()> onCloseAction;

 private:
  void FillView(const MSP_Costume& costume);
  bool loading_ = false;  // the showcase hides itself to load the next hero
  void SetForceSemiLoading(bool on);
};

// The skill sub-popup "UI_Popup_RandomBox_NewCostume_HeroSkill": a skill's name, kind and text.
class UI_Popup_RandomBox_NewCostume_HeroSkill final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_RandomBox_NewCostume_HeroSkill";
  void SetView(const RecordPtr<MSP_Hero_Skill>& skillData);
  void OnCloseButtonClicked();

  engine::Ref<engine::TextMeshText> titleText, typeText, descriptionText;
  RecordPtr<MSP_Hero_Skill> skillData;
};

}  // namespace halvane

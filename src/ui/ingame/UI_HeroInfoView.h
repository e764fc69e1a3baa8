#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "ui/framework/HeroInfoViewLink.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Slider;
class TextMeshText;
class UIShine;
}  // namespace engine

namespace halvane {

class AIActor;
class UI_HeroInfoView;

// One damage sample of a slot's damage-per-second number, dropped a second after it came.
struct Data_DPSCheck {
  int64_t damage = 0;
  engine::Subscription timer;
};

// One hero of the party bar: portrait, grade background, leader mark, HP bar with a hit flash,
// the skill-ready animation, the dead mark and the number under it. The hero dictionary cell
// of the hero screens derives from it.
class Item_HeroInfoView : public engine::Component {
 public:
  static constexpr base::Color DefaultBeHitColor{1, 0.66f, 0.66f, 1};

  engine::Ref<UI_HeroInfoView> UiHeroInfoView;
  engine::Ref<engine::Image> Img_Hero;
  engine::Ref<engine::Image> Img_HeroIllust;
  engine::Ref<engine::Image> Img_HeroGrade;
  engine::Ref<engine::Image> Img_DeadBG;
  engine::Ref<engine::TextMeshText> Text_HeroInfo;
  engine::Ref<engine::Slider> Slider_HeroHP;
  engine::Ref<engine::Slider> Slider_HeroSkill;
  engine::Ref<engine::UIShine> Effect_UIShiny;
  engine::Ref<engine::GameObject> Obj_Leader;
  engine::Ref<engine::GameObject> Obj_HeroBaseView;
  engine::Ref<engine::GameObject> Obj_HeroBigView;
  engine::Ref<engine::Animator> _animator;
  engine::Subscription HeroTimer;
  base::Color beHitColor = DefaultBeHitColor;
  engine::Tween colorTweener;
  engine::Ref<AIActor> owner;
  std::deque<std::shared_ptr<Data_DPSCheck>> CurrentDPS;

  // The slot shows a costume: its in-game portrait (queued sprite loads) and the grade
  // background of the costume's grade, or in the second form of the hero record's grade.
  virtual void SetHeroData(const MSP_Costume& data);
  virtual void SetHeroData(const MSP_HeroData& heroData, const MSP_Costume& data);

  void SetDead(bool onOff);
  void SetLeader(bool onOff);
  // The portrait turns beHitColor and fades back to white over duration seconds; a new hit
  // starts the fade again.
  void SetBeHitColor(float duration);
  void KillTweener();
  void CanUseSkillEffect(bool onOff);
  void StartUseSkillEffect();

  void AddDPSCheck(int64_t damage);
  void UpdateDPSText();
  void InitDPSCheck();

  void OnDisable() override { KillTweener(); }
  void OnDestroy() override;

 private:
  void ShowCostume(const MSP_Costume& data, int32_t grade);
  void RemoveOldestDPS();
};

// The party bar: one slot per position of the selected team, fed by the heroes' HP. It is the
// hero panel the reward effect flies items to while it lives.
class UI_HeroInfoView final : public engine::Component, public UI_HeroInfoViewLink {
 public:
  enum class HeroViewType { None = 0, DamagePerSec = 1, HP = 2 };
  static constexpr float SlotWidth = 140, SlotHeight = 180;
  static constexpr float BackgroundHeight = 220;

  engine::Ref<Item_HeroInfoView> MainHeroItem;
  std::vector<engine::Ref<Item_HeroInfoView>> HeroViewItems;
  engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
  engine::Ref<engine::RectTransform> BG;
  std::map<int32_t, engine::Ref<AIActor>> ViewHeroes;
  HeroViewType CurrentViewType = HeroViewType::DamagePerSec;
  // The bar's button that switches the number under the portraits.
  engine::Ref<engine::Button> viewTypeButton;

  void Awake() override { UI_HeroInfoViewLink::SetInstance(this); }
  void Start() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override { backgroundTimer_.Dispose(); }
  // The background's height for the HUD canvas's match value (220 at 0.25, 0 at 1).
  static float BackgroundHeightFor(float match);
  void SetBackgroundHeight();

  // The slots from the selected team and its leader.
  void SetHeroes();
  void AddViewHeroes(int32_t index, AIActor* actor);
  void UpdateHeroHP(int32_t index, float hp, float maxHp, bool onLoad);
  void UpdateHeroDPS(int32_t /*index*/, float /*damage*/) {}
  void UpdateViewHeroes();
  void OnHeroViewTypeButtonClicked();
  // Where the main slot's portrait is: the drop and item-gain effects fly there; none without a
  // main slot.
  engine::Transform* GetCharacterPosRect() override;

  Item_HeroInfoView* Slot(int32_t index) const;

 private:
  engine::Subscription backgroundTimer_;
};

}  // namespace halvane

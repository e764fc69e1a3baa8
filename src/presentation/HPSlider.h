#pragma once

// The health bar of one actor: the fill gauge, the HP number, the element icon, the middle
// boss's decoration, the timer ring of timed summons, the skill cool-down gauge and the name.
// Hideable bars hide 8 s of game time after the last HP change, fading out over 0.5 s.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/SummonLinks.h"
#include "battle/heroes/HeroModelLinks.h"
#include "common/GameDefine.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class TextMeshText;
}  // namespace engine

namespace halvane {

class AIActor;
class ReloadSlider;

class HPSlider : public HPSliderLink, public HPSliderReloadLink {
 public:
  static constexpr float hideTime = 8;
  static constexpr float fadeDuration = 0.5f;
  static constexpr double SkillCoolPeriod = 0.02;

  engine::Ref<engine::GameObject> hpBar, skillBar, Obj_Timer, BG_Nickname;
  engine::Ref<engine::Image> gauge, gauge_BG, Img_Elemental, gauge_Deco, gauge_TimerBG;
  engine::Ref<engine::Slider> gaugeSlider, skillSlider;
  engine::Ref<engine::TextMeshText> hpValue, Text_Nickname;
  // The legacy name label of hero bars: hidden until the tester's toggle shows it.
  engine::Ref<engine::TextMeshText> nickname;
  bool isMain = false;
  bool CheckCanHide = false;
  base::Vector3 offset_Timer{0, 0.52f, 0.9f};
  std::vector<engine::Ref<engine::Image>> ImageList;
  std::vector<engine::Tween> colorTweeners;
  bool isAlpha = false;
  engine::Subscription Timer_HideSlider, Timer_SkillCool;
  // The ammunition gauge of hero bars, hidden until the hero's ammunition shows it.
  engine::Ref<ReloadSlider> reloadSlider;

  HPSlider() {
    offset = base::Vector3(0, 0, 0.35f);
    offsetWithoutHeight = base::Vector3(0, 0.1731f, 0.3f);
  }

  // ---- visibility ----
  void SetHPBar(bool onOff, bool alpha) override;
  bool IsViewHP() const;
  bool IsMain() const override { return isMain; }

  // ---- values ----
  void UpdateGauge(float per);
  void UpdateGauge(float hp, float max) override;
  void UpdateGauge_Both(float hp, float max) override;
  void UpdateGauge_Timer(float per) override;
  void StartSkillCooltimer(std::function<std::pair<double, double>()> coolTime) override;
  void UpdateGauge_Skill(float per) override;

  // ---- styles (the element icon is the owning actor's) ----
  void SetElemental(GameDefine::ElementalType elementalType);
  void SetGauge_Player() override;
  void SetGauge_AllyPlayer() override { SetBaseGauge(); }
  void SetGauge_EnemyPlayer() override { SetBaseGauge(); }
  void SetGauge_Supporter() override { SetBaseGauge(); }
  void SetGauge_SupporterEnemy() override;
  void SetGauge_MonsterType(AIActor* monster) override;
  void SetNameKey(const std::string& nameKey) override;
  // The name the legacy label shows once the toggle switches it on; the label's visibility is
  // left alone.
  void SetNickname(const std::string& name) override;
  void FlipNicknameLabel() override;

  // ---- debug ----
  // The gauge at 0 of 0.
  void Test_UpdateGague() { UpdateGauge(0, 0); }
  // Places the bar anew over its actor from offset_Timer, the actor's head and scale, turned
  // to the player camera and shown.
  void Test_ResetPosition();

  // ---- ammunition gauge ----
  bool HasShownReloadSlider() const override;
  ReloadSlider* ReloadGauge() const override { return reloadSlider.Get(); }

  // ---- fades ----
  void SetHPBarAlpha(float value, float duration);
  void SetHPBarAlphaOne();

  // The images that fade, in the order the bar's edit-time command collects them: under the
  // bar, the timer ring, the element icon and the skill bar (active ones only).
  void FillImageList();

  void OnDisable() override;
  void OnDestroy() override;

  // The pooled bar templates, made in code.
  static void RegisterTemplates();
  static void RegisterTimerTemplates();

 private:
  static void AddReloadGauge(HPSlider& bar);
  void SetBaseGauge();
  void SetParts(bool on);
  AIActor* Owner() const;
};

}  // namespace halvane

#pragma once

// The boxes of the HUD's top bar that say where the stage stands: the play-limit timer whose end
// fails the stage, the demo stages' damage meter and the notices, the advent banners, the big
// monsters' HP bars and the floor markers, the wave box, and the room-exit arrows.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "core/GameUtilsText.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "ui/ingame/UI_HeroInfoView.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Slider;
class TextMeshText;
}  // namespace engine

namespace halvane {

class AIActor;
class MonsterDataSet;
class StageDataSet;
struct MSP_Monster;

// One advent banner of a monster grade. Banners are kept switched off: the game announces big
// monsters by their bars, not by a banner.
class UI_Top_StageMonsterAdvent final : public engine::Component {
 public:
  engine::Ref<engine::TextMeshText> Text_StageInfo_Level;
  engine::Ref<engine::TextMeshText> Text_StageInfo_Monster;
  engine::Subscription AdventTimer;

  void OnOffAdventInfo(bool onOff, const MonsterDataSet* monsterData);
  // The advent sound of a grade (Champion to RaidBoss); nothing for other grades.
  static void PlaySoundFX(GameDefine::MonsterGrade grade);
};

// The play-limit timer, the demo stages' damage meter, the notices and the advent banners.
class UI_Top_StageInfo final : public engine::Component {
 public:
  static constexpr std::string_view TimerAlarm = "TimerAlarm";
  static constexpr float PlainFontSize = 16;
  static constexpr float AlarmFontSize = 18;
  static constexpr int32_t AlarmSeconds = 10;

  engine::Ref<engine::TextMeshText> Text_StageType_Stage;
  engine::Ref<engine::TextMeshText> Text_StageLevel_Stage;
  engine::Ref<engine::GameObject> normalStage;
  engine::Ref<engine::GameObject> Button_DemoExit;
  GameDefine::StageClearCondition clearCondition = GameDefine::StageClearCondition::None;
  GameDefine::StageType _stageType = GameDefine::StageType::None;
  GameDefine::DungeonType _dungeonType{};
  std::shared_ptr<const StageDataSet> stageData;
  std::string stageType;
  engine::Ref<UI_Top_StageMonsterAdvent> UI_ChampionMonsterAdvent;
  engine::Ref<UI_Top_StageMonsterAdvent> UI_RareMonsterAdvent;
  engine::Ref<UI_Top_StageMonsterAdvent> UI_MiddleBossMonsterAdvent;
  engine::Ref<UI_Top_StageMonsterAdvent> UI_BossMonsterAdvent;
  engine::Ref<UI_Top_StageMonsterAdvent> UI_RaidBossMonsterAdvent;
  GameDefine::MonsterGrade CurrentAdventInfo = GameDefine::MonsterGrade::None;
  engine::Subscription StageTimer;
  engine::Subscription ScreenTimer;
  bool HasStageTimer = false;
  float maxSecond = 0;
  float remainSecond = 0;
  engine::Ref<engine::GameObject> Obj_StageTimer;
  engine::Ref<engine::Slider> Slider_StageTimer;
  engine::Ref<engine::TextMeshText> Text_StageTimer;
  engine::Ref<engine::Animator> Animator_StageTimer;
  engine::Ref<engine::GameObject> Obj_RightNotice;
  engine::Ref<engine::TextMeshText> Text_RightNotice;
  engine::Ref<engine::TextMeshText> Text_MainTopNotice;
  engine::Ref<engine::GameObject> Obj_MainTopNotice;
  engine::Ref<engine::GameObject> Obj_SceenTimer;
  engine::Ref<engine::TextMeshText> Text_ScreenTimer;
  engine::Tween Tweener_ScreenTimer;
  engine::Ref<engine::GameObject> Obj_LeftNotice;
  engine::Ref<engine::TextMeshText> Text_LeftNotice;
  engine::Ref<engine::Slider> Slider_LeftDPS;
  int64_t MaxDPS = 0;
  std::deque<std::shared_ptr<Data_DPSCheck>> CurrentDPS;

  // ---- stage set-up ----
  void SetStageInfo(std::shared_ptr<const StageDataSet> stage);
  void SetStageType(int32_t stageClearCondition);
  void SetObject(bool onOff);
  void SetStageInfoText() {}
  void OnStageInfoButtonClicked() {}
  void SetTryGameStartButton(bool) {}
  void ResetEndlessTowerTimeForResurrection() {}

  // ---- play-limit timer ----
  // Starts the full limit of the stage's clear condition. A limit list too short for it starts
  // no timer (with an error line): nothing would say when the stage should end.
  void CheckPlayLimitTime();
  void StartStageTimer(float time);
  void SetTimerText(int32_t remainSec);
  void TryPauseTimer(bool onOff);
  void PauseStageTimer(bool onOff);

  // ---- screen timer ----
  void StartScreenTimer(float time, std::function<void()> onComplete);
  void SetScreenTimerText(float remainSec);
  void ResetTimer();
  void KillTweeners();

  // ---- notices and buttons ----
  void SetLeftNotice_Localize(std::string_view localKey, const std::vector<TextValue>& args = {});
  void SetRightNotice_Localize(std::string_view localKey, const std::vector<TextValue>& args = {});
  void SetRightNotice(std::string_view text);
  void SetMainTopNotice(std::string_view localKey, const std::vector<TextValue>& args = {});
  void SetSquareTimerNotice(float remainSec);
  void DemoPlay_Exit();

  // ---- damage meter ----
  void AddDPSCheck(int64_t damage);
  void UpdateDPSText();
  void UpdateSlider(int64_t totalDamage);
  void InitDPSCheck();

  // ---- advent banners ----
  void OnOffAdventInfo(GameDefine::MonsterGrade monsterGrade, const MonsterDataSet* monsterData);

  void OnDestroy() override;

 private:
  void OnStageTimeOut();
  static void StopTimerSound();
};

// One floor marker of the row; the last one of the row is the stage's goal.
class Item_TopFloorInfo final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Obj_BattleFloor;
  engine::Ref<engine::GameObject> Obj_OnOff;
  engine::Ref<engine::GameObject> Obj_OnOffLine;
  engine::Ref<engine::Image> Image_Line;
  bool CheckLast = false;
  engine::Ref<engine::Image> Img_On;
  engine::Ref<engine::Image> Img_Off;
  std::string Sprite_DoorOn, Sprite_DoorOff, Sprite_NormalOn, Sprite_NormalOff, Sprite_BossOn, Sprite_BossOff;

  void SetFloorOnOff(bool onOff);
  void SetImg();
  void SetCurrentProgress(float value);
  void SetFloorBattle(bool onOff);
};

// A big monster's HP bar on the top bar (rare monsters, middle bosses, bosses): the gauge with
// both figures, the monster's element, the middle boss's decoration and its name. Unlike the bars
// that hang under their actors it never hides by itself; the monster's set-up and death switch it.
class UI_Top_MonsterHPSlider final : public HPSliderLink {
 public:
  engine::Ref<engine::GameObject> hpBar;
  engine::Ref<engine::GameObject> BG_Nickname;
  engine::Ref<engine::Slider> gaugeSlider;
  engine::Ref<engine::Image> Img_Elemental;
  engine::Ref<engine::Image> gauge_Deco;
  engine::Ref<engine::TextMeshText> hpValue;
  engine::Ref<engine::TextMeshText> Text_Nickname;

  bool IsMain() const override { return true; }
  void SetHPBar(bool onOff, bool alpha) override;
  void UpdateGauge(float hp, float max) override;
  void UpdateGauge_Both(float hp, float max) override;
  void SetGauge_MonsterType(AIActor* monster) override;
  void SetNameKey(const std::string& key) override;
};

// The big monsters' HP bars and the floor markers.
class UI_Top_GameInfo final : public engine::Component {
 public:
  std::vector<engine::Ref<Item_TopFloorInfo>> Obj_FloorOpen;
  engine::Ref<HPSliderLink> Main_HPSlider;
  engine::Ref<HPSliderLink> MainRareMob_HPSlider;
  engine::Ref<HPSliderLink> MainMiddleBoss_HPSlider;
  engine::Ref<HPSliderLink> MainBoss_HPSlider;
  int32_t CurrentFloor = 1;

  void Init();
  HPSliderLink* GetHPSlider(GameDefine::MonsterGrade monsterGrade);
  static void SetMainSliderOnOff(HPSliderLink* hpSlider, bool onOff);
  void SetMaxFloor(int32_t floor);
  void CheckLastLine();
  // A floor outside the marker row changes no marker (with an error line).
  void SetCurrentFloor(int32_t floor);
  void SetCurrentProgress(float value);

 private:
  Item_TopFloorInfo* Marker(int32_t index) const;
};

// The wave box: the wave reached of the room's waves, and the seconds to the next one.
class UI_Top_StageWaveInfo final : public engine::Component {
 public:
  engine::Ref<engine::TextMeshText> Text_WaveCount;
  engine::Ref<engine::TextMeshText> Text_WaveSpawnSec;
  engine::Ref<engine::TextMeshText> Text_WaveTooltip;
  // The key of the seconds text, which takes the seconds as its parameter.
  std::string WaveSpawnSecKey = "UI_Top_StageWaveInfo_NextWaveSec";
  engine::Subscription countDownTimer;

  static constexpr std::string_view CurrentWaveKey = "UI_Top_StageWaveInfo_CurrentWave";

  void SetView();
  void UpdateSetView();
  void SetClearView();
  // A new count-down replaces a running one, so only the latest writes the seconds.
  void StartCountDown(int32_t time);
  void DisposeTimer();

 private:
  void WriteSeconds(int32_t seconds);
};

// The room-exit arrows. Every road into it hides them.
class UI_StageMoveIndicator final : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(ViewType, None = 0, Normal = 1, MiddleBoss = 2, MainBoss = 3)
  static constexpr int32_t Right = 2;
  static constexpr int32_t Up = 8;

  engine::Ref<engine::GameObject> normal_Right, middleBoss_Right, mainBoss_Right;
  engine::Ref<engine::GameObject> normal_Up, middleBoss_Up, mainBoss_Up;
  ViewType CurrentViewType = ViewType::Normal;

  void Start() override { SetView(ViewType::None, Right); }
  void SetView(ViewType viewType, int32_t direction);
  void SetView(GameDefine::StageClearCondition, int32_t) { SetView(ViewType::None, Right); }
  void Hide() { SetView(ViewType::None, Right); }
};

// A monster of a stage's line-up: level, icon, element, and the boss mark.
class Item_Monster final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bossImage;
  engine::Ref<engine::Image> monsterImage;
  engine::Ref<engine::Image> monsterProperty;
  engine::Ref<engine::TextMeshText> monsterLevel;

  void SetView(const MSP_Monster& monster, int32_t level);
};

}  // namespace halvane

/*
 * Drives the HUD's stage display: time limits, notices, the damage meter, floor markers, monster
 * HP bars, wave count and exit arrows. SetStageInfo hides the timers and notices, then turns on
 * what the stage type needs and starts the play-limit count-down, whose end shows the lose pop-up
 * through the game result manager. The floor row and the wave box read the stage through the
 * InGame root, and the wave box also writes CurrentWave back to the StageManager. The stage timer,
 * the screen timer and SetSquareTimerNotice share remainSecond.
 */
#include "ui/ingame/UI_Top_StageInfo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/actors/ActorModelLinks.h"
#include "core/GameSoundManager.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/MonsterSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

namespace {

using Grade = GameDefine::MonsterGrade;

// A template may leave a reference empty; the test here lets callers such as SetStageInfo switch a
// whole row of objects without checking each one.
void InfoActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Switches the object that carries the component. A Ref to a GameObject would match both forms
// equally, and C++ then prefers the plain function above, so this one is left with the components.
template <class C>
void InfoActive(const engine::Ref<C>& component, bool on) {
  if (component) component->gameObject()->SetActive(on);
}

// Null before Core exists or while it has no sound manager, so callers test the result.
GameSoundManager* InfoSounds() {
  Core* core = Core::Instance();
  return core ? core->gameSoundManager.Get() : nullptr;
}

UIPopUpManagerLink* InfoPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// Shows nothing when there is no pop-up manager or when it hands back no UI_Information.
void InfoToast(std::string_view key, float maxAlpha, const std::vector<TextValue>& args = {}) {
  UIPopUpManagerLink* popUps = InfoPopUps();
  if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
    toast->Show(key, maxAlpha, args);
}

// Null without an in-game root, and also when the root's manager is not a StageManager. Callers
// must test it.
StageManager* InfoOwner() {
  InGame* root = InGame::Instance();
  return root ? dynamic_cast<StageManager*>(root->stageManager.Get()) : nullptr;
}

}  // namespace

// ---- advent banners ----

void UI_Top_StageMonsterAdvent::OnOffAdventInfo(bool /*onOff*/, const MonsterDataSet* /*monsterData*/) {
  // The banner stays off whatever is asked: the HP bars announce the big monsters.
  AdventTimer.Dispose();
  gameObject()->SetActive(false);
}

void UI_Top_StageMonsterAdvent::PlaySoundFX(GameDefine::MonsterGrade grade) {
  using FX = GameSoundManager::FX;
  GameSoundManager* sounds = InfoSounds();
  // Without a sound manager the advent is silent, as it is for a grade that has no case below.
  if (!sounds) return;
  switch (grade) {
    case Grade::Champion:
      sounds->PlayFx(FX::SoundFX_Mon_Champion_Advent);
      break;
    case Grade::Rare:
      sounds->PlayFx(FX::SoundFX_Mon_Rare_Advent);
      break;
    case Grade::MiddleBoss:
      sounds->PlayFx(FX::SoundFX_Mon_MiddleBoss_Advent);
      break;
    case Grade::Boss:
      sounds->PlayFx(FX::SoundFX_Mon_Boss_Advent);
      break;
    case Grade::RaidBoss:
      sounds->PlayFx(FX::SoundFX_Mon_RaidBoss_Advent);
      break;
    default:
      break;
  }
}

// ---- stage set-up ----

void UI_Top_StageInfo::SetStageInfo(std::shared_ptr<const StageDataSet> stage) {
  stageData = std::move(stage);
  // The former stage's samples go first: one of their timers firing later would remove the oldest
  // sample of the new stage.
  InitDPSCheck();
  // The hiding must come before the switch below, which turns some of these on again:
  // SetLeftNotice_Localize brings back Obj_LeftNotice, and CheckPlayLimitTime brings back
  // Obj_StageTimer and Text_StageTimer.
  InfoActive(Obj_StageTimer, false);
  InfoActive(Obj_LeftNotice, false);
  InfoActive(Obj_SceenTimer, false);
  InfoActive(Obj_RightNotice, false);
  InfoActive(Text_StageTimer, false);
  InfoActive(Text_RightNotice, false);
  InfoActive(Obj_MainTopNotice, false);
  HasStageTimer = false;
  OnOffAdventInfo(Grade::None, nullptr);
  // A null stage leaves the display cleared; _stageType and _dungeonType keep their former values.
  if (!stageData) return;
  _stageType = stageData->stageType;
  _dungeonType = stageData->dungeonType;
  switch (_stageType) {
    case GameDefine::StageType::DemoPlay:
      InfoActive(Button_DemoExit, true);
      InfoActive(normalStage, false);
      SetLeftNotice_Localize("UI_BattleTooltip_DamagePerSec", {TextValue(0)});
      if (Slider_LeftDPS) Slider_LeftDPS->SetValueWithoutNotify(0);
      break;
    case GameDefine::StageType::Normal:
      stageType = GameUtils::I2Format("UI_Top_Stage");
      clearCondition = stageData->stageClearType;
      CheckPlayLimitTime();
      break;
    default:
      break;
  }
}

void UI_Top_StageInfo::SetStageType(int32_t stageClearCondition) {
  clearCondition = static_cast<GameDefine::StageClearCondition>(stageClearCondition);
  CheckPlayLimitTime();
}

void UI_Top_StageInfo::SetObject(bool onOff) { InfoActive(normalStage, onOff); }

// ---- play-limit timer ----

void UI_Top_StageInfo::CheckPlayLimitTime() {
  InfoActive(Obj_StageTimer, true);
  InfoActive(Text_StageTimer, true);
  if (!stageData) {
    GameUtils::Error("UI_Top_StageInfo CheckPlayLimitTime: no stage data; no play-limit timer");
    return;
  }
  // The list holds the limit for a Normal clear first and the limit for other clear conditions
  // second. With {300, 600}, a Normal stage gets 300 seconds and the others 600. The size test
  // below keeps a list of one value from being read past its end.
  const size_t at = stageData->stageClearType == GameDefine::StageClearCondition::Normal ? 0 : 1;
  const std::vector<int32_t>* limits = stageData->playLimitTime.get();
  if (!limits || limits->size() <= at) {
    GameUtils::Error(base::Format(
        "UI_Top_StageInfo CheckPlayLimitTime: the play-limit list of {0} holds {1} "
        "values, too few for its clear condition {2}; no play-limit timer",
        stageData->stageLevel.str(), limits ? limits->size() : 0, EnumToString(stageData->stageClearType)));
    return;
  }
  const float limit = static_cast<float>((*limits)[at]);
  // maxSecond keeps the full limit for the slider. StartStageTimer does not set it, so a
  // count-down resumed after a pause is still drawn against the whole limit.
  maxSecond = limit;
  StartStageTimer(limit);
}

void UI_Top_StageInfo::StartStageTimer(float time) {
  HasStageTimer = true;
  // A running count-down is replaced, not joined: two of them would both write the text and the
  // slider.
  if (!StageTimer.IsDisposed()) {
    StageTimer.Dispose();
    StopTimerSound();
  }
  // Ticks of 0.1 s of game time: the first at once, 10 x count in all. The time-out also runs
  // when the count-down ends with this box (a HUD switched off or destroyed mid-stage): the
  // action itself only fails a stage still in play.
  const int32_t count = static_cast<int32_t>(time);
  // The added 1e-9 protects the truncation: a quotient just under a whole number, such as
  // 299.99999999999994, would otherwise lose a tick. 30 seconds give 300 ticks.
  const int64_t ticks = static_cast<int64_t>(static_cast<double>(count) / 0.1 + 1e-9);
  engine::Ref<UI_Top_StageInfo> self(this);
  // Both the last tick and the root's end can call finish, and the flag lets only the first
  // through. It is shared because the lambda is copied into both, and copies of a plain bool would
  // not see each other's change.
  auto done = std::make_shared<bool>(false);
  auto finish = [self, done] {
    if (*done) return;
    *done = true;
    // With the box gone there is no OnStageTimeOut to call, so the branch below makes the same
    // test and shows the same pop-up without it.
    if (self) {
      self->OnStageTimeOut();
    } else if (StageManager* owner = InfoOwner();
               owner && owner->StageProgressCondition == GameDefine::StageProgressCondition::Progress &&
               !InGame::IsTest()) {
      if (GameResultManagerLink* results = InGame::GameResultManager())
        results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail_TimeOut), true);
    }
  };
  auto tick = [self, ticks, count, finish](int64_t k) {
    if (!self) return;
    // r is the time left in tenths of a second. For 30 seconds, k = 0 gives r = 300 and the text
    // 30, k = 1 gives 299 and 29 (29.9 cut down), and the last call, k = 299, gives 1 and 0.
    const int64_t r = static_cast<int64_t>(count) * 10 - k;
    if (self->Slider_StageTimer && self->maxSecond > 0)
      self->Slider_StageTimer->SetValueWithoutNotify(static_cast<float>(r) / (self->maxSecond / 0.1f));
    self->SetTimerText(static_cast<int32_t>(0.1 * static_cast<double>(r)));
    if (k + 1 >= ticks) {
      // Disposed before finish runs, so that the root's end later finds this count-down already
      // over.
      self->StageTimer.Dispose();
      finish();
    }
  };
  // A time below one second is cut down to zero ticks and counts as a time-out at once, without a
  // timer.
  if (ticks <= 0) {
    finish();
    return;
  }
  // The first tick at once, then one every 0.1 s.
  engine::Subscription timer = engine::Timer(0.1, 0.1, [tick](int64_t k) { tick(k + 1); });
  StageTimer = timer;
  // The in-game root's end (switched off or destroyed) ends the count-down and runs the time-out.
  engine::Object* root = InGame::Instance();
  engine::Subscription::Create([timer, finish] {
    // A timer already disposed was finished, paused or replaced, and the root's end must not turn
    // that into a time-out.
    if (timer.IsDisposed()) return;
    timer.Dispose();
    finish();
  }).AddTo(root ? root : static_cast<engine::Object*>(this), engine::EndOn::Disable);
  tick(0);
}

void UI_Top_StageInfo::OnStageTimeOut() {
  if (Core::Instance()) StopTimerSound();
  StageManager* owner = InfoOwner();
  // A count-down can outlive the play it was started for. Only a stage still in Progress may be
  // lost by time, and a test run is not.
  if (!owner || owner->StageProgressCondition != GameDefine::StageProgressCondition::Progress ||
      InGame::IsTest())
    return;
  if (GameResultManagerLink* results = InGame::GameResultManager())
    results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail_TimeOut), true);
}

void UI_Top_StageInfo::StopTimerSound() {
  if (GameSoundManager* sounds = InfoSounds()) sounds->StopFx(GameSoundManager::FX::Sfx_Inagame_Timer);
}

void UI_Top_StageInfo::SetTimerText(int32_t remainSec) {
  // The stage timer calls this ten times a second, but the text, the font size and the animator
  // need an update only when the whole second changes. The test for an empty text lets the first
  // write through even when remainSecond already holds the value.
  if (static_cast<float>(remainSec) == remainSecond && Text_StageTimer && !Text_StageTimer->text().empty())
    return;
  remainSecond = static_cast<float>(remainSec);
  // 75 seconds split into 1 and 15 and are written as 01:15.
  const int32_t minutes = remainSec / 60, seconds = remainSec % 60;
  const bool alarm = remainSec <= AlarmSeconds;
  // The sound is started only when CheckSoundPlay does not report it, since this line is reached
  // once for each second of the alarm.
  if (alarm)
    if (GameSoundManager* sounds = InfoSounds();
        sounds && !sounds->CheckSoundPlay(GameSoundManager::FX::Sfx_Inagame_Timer))
      sounds->PlayFx(GameSoundManager::FX::Sfx_Inagame_Timer);
  if (Text_StageTimer) {
    Text_StageTimer->SetText(
        base::Format(alarm ? "<color=#FF0E0E>{0:00}:{1:00}</color>" : "{0:00}:{1:00}", minutes, seconds));
    Text_StageTimer->SetFontSize(alarm ? AlarmFontSize : PlainFontSize);
  }
  if (Animator_StageTimer) Animator_StageTimer->SetBool(TimerAlarm, alarm);
}

void UI_Top_StageInfo::TryPauseTimer(bool onOff) {
  // Without this test, ending a pause in a stage that has no limit would start a count-down from
  // whatever remainSecond holds, and a zero there would be a time-out at once.
  if (HasStageTimer) PauseStageTimer(onOff);
}

void UI_Top_StageInfo::PauseStageTimer(bool onOff) {
  // A pause ends the count-down, and resuming starts a new one from the last whole second written,
  // so the fraction is lost: paused at 42.7 seconds, it goes on from 42. The first tick then finds
  // 42 already written and returns; the next one, 0.1 seconds later, writes 41. An alarm sound
  // stopped here also comes back only with that next write.
  StageTimer.Dispose();
  StageTimer = {};
  StopTimerSound();
  if (!onOff) StartStageTimer(remainSecond);
}

// ---- screen timer ----

void UI_Top_StageInfo::StartScreenTimer(float time, std::function<void()> onComplete) {
  InfoActive(Obj_MainTopNotice, false);
  InfoActive(Text_ScreenTimer, true);
  InfoActive(Obj_SceenTimer, true);
  ScreenTimer.Dispose();
  // Only whole seconds are counted: 0.9 becomes 0 and completes at once, 3.9 becomes 3.
  const int32_t count = static_cast<int32_t>(time);
  engine::Ref<UI_Top_StageInfo> self(this);
  // The count-down's end and the root's end share this flag, so that onComplete runs at most once.
  auto done = std::make_shared<bool>(false);
  auto finish = [self, done, onComplete = std::move(onComplete)] {
    if (*done) return;
    *done = true;
    // onComplete does not depend on the box: it runs even when self is gone, and only the hiding
    // is skipped.
    if (onComplete) onComplete();
    if (self) {
      InfoActive(self->Text_ScreenTimer, false);
      InfoActive(self->Obj_SceenTimer, false);
    }
  };
  SetScreenTimerText(static_cast<float>(count));
  if (count <= 0) {
    finish();
    return;
  }
  // Unscaled time keeps this count-down going while the game's time scale is zero, unlike the wave
  // count-down, which is scaled.
  engine::Subscription timer = engine::CountDown(
      count,
      [self](int32_t left) {
        if (self) self->SetScreenTimerText(static_cast<float>(left));
      },
      finish, engine::TimeKind::Unscaled);
  ScreenTimer = timer;
  // When the in-game root is switched off before the end, the count-down completes early, so the
  // caller waiting for onComplete still gets it. A timer that has been disposed is left alone.
  if (InGame* root = InGame::Instance())
    engine::Subscription::Create([timer, finish] {
      if (timer.IsDisposed()) return;
      timer.Dispose();
      finish();
    }).AddTo(root, engine::EndOn::Disable);
}

void UI_Top_StageInfo::SetScreenTimerText(float remainSec) {
  // The former number's tween is killed and the scale set back to 1 first; otherwise the new
  // number would start from the size the last one had shrunk to.
  Tweener_ScreenTimer.Kill();
  remainSecond = remainSec;
  if (!Text_ScreenTimer) return;
  engine::Transform* t = Text_ScreenTimer->transform();
  t->SetLocalScale({1, 1, 1});
  Tweener_ScreenTimer = engine::Tween::Scale(t, 0.4f, 1);
  // Rounding up keeps a started second on show: 3.2 is written as 4 in the plain colour, while 3.0
  // is written as 3 in red.
  const int32_t shown = static_cast<int32_t>(std::ceil(remainSec));
  Text_ScreenTimer->SetText(shown < 4 ? base::Format("<color=#FF0E0E>{0}</color>", shown)
                                      : std::to_string(shown));
}

void UI_Top_StageInfo::ResetTimer() {
  ScreenTimer.Dispose();
  StopTimerSound();
}

void UI_Top_StageInfo::KillTweeners() { Tweener_ScreenTimer.Kill(); }

// ---- notices and buttons ----

void UI_Top_StageInfo::SetLeftNotice_Localize(std::string_view localKey, const std::vector<TextValue>& args) {
  // SetStageInfo switches the notice object off, so both the object and its text are switched on
  // before writing.
  InfoActive(Obj_LeftNotice, true);
  InfoActive(Text_LeftNotice, true);
  if (Text_LeftNotice) UiText::I2Format(Text_LeftNotice.Get(), localKey, TextArgs(args.data(), args.size()));
}

void UI_Top_StageInfo::SetRightNotice_Localize(std::string_view localKey,
                                               const std::vector<TextValue>& args) {
  InfoActive(Obj_RightNotice, true);
  InfoActive(Text_RightNotice, true);
  if (Text_RightNotice)
    UiText::I2Format(Text_RightNotice.Get(), localKey, TextArgs(args.data(), args.size()));
}

void UI_Top_StageInfo::SetRightNotice(std::string_view text) { SetRightNotice_Localize(text); }

void UI_Top_StageInfo::SetMainTopNotice(std::string_view localKey, const std::vector<TextValue>& args) {
  // Writes the text only; whether Obj_MainTopNotice can be seen is not changed here.
  if (Text_MainTopNotice)
    Text_MainTopNotice->SetText(GameUtils::I2Format(localKey, TextArgs(args.data(), args.size())));
}

void UI_Top_StageInfo::SetSquareTimerNotice(float remainSec) {
  remainSecond = remainSec;
  // The comparison is exact, so a toast appears only for 300, 240, 180, 120 and 60 seconds, with 5
  // down to 1 as the minutes, and for 0 further down. A value such as 299.5 shows nothing: the
  // caller has to pass whole seconds.
  for (int32_t minutes = 5; minutes >= 1; --minutes)
    if (remainSec == static_cast<float>(minutes * 60)) {
      InfoToast("UI_Tooltip_SquareNotice_AskReconnect", 0.8f, {TextValue(minutes)});
      return;
    }
  if (remainSec == 0) InfoToast("UI_Tooltip_SquareNotice_ConnectExpired", 0.8f);
}

void UI_Top_StageInfo::DemoPlay_Exit() {
  InGame* root = InGame::Instance();
  // While the root is changing rooms or stages the exit is refused with a toast; the pop-up that
  // leads out comes only when no transition is running.
  if (root && root->IsTransiting()) {
    InfoToast("UI_Tooltip_CanNotReturnToMainMenu", 0.8f);
    return;
  }
  if (UIPopUpManagerLink* popUps = InfoPopUps()) popUps->Show("UI_Popup_ReturnToMainMenu");
}

// ---- damage meter ----

void UI_Top_StageInfo::AddDPSCheck(int64_t damage) {
  // CurrentDPS is a sliding window of one second. With 100 damage at 0.0 s and 50 at 0.4 s the
  // total is 150, falls to 50 at 1.0 s and to 0 at 1.4 s.
  auto sample = std::make_shared<Data_DPSCheck>();
  sample->damage = damage;
  CurrentDPS.push_back(sample);
  engine::Ref<UI_Top_StageInfo> self(this);
  sample->timer = engine::Timer(1.0, [self] {
    if (!self || self->CurrentDPS.empty()) return;
    // A timer removes the front sample rather than looking for its own: all of them wait the same
    // second, so the oldest is the one due. The local pointer keeps the sample alive while its
    // timer is disposed after the removal.
    std::shared_ptr<Data_DPSCheck> oldest = self->CurrentDPS.front();
    self->CurrentDPS.pop_front();
    oldest->timer.Dispose();
    self->UpdateDPSText();
  });
  UpdateDPSText();
}

void UI_Top_StageInfo::UpdateDPSText() {
  int64_t total = 0;
  for (const auto& sample : CurrentDPS) total += sample->damage;
  // The peak is raised before the slider is drawn, so a new record gives a full bar and not a
  // ratio above 1. A peak of 150 with 50 left in the window draws a third.
  MaxDPS = std::max(MaxDPS, total);
  UpdateSlider(total);
  SetLeftNotice_Localize("UI_BattleTooltip_DamagePerSec", {TextValue(base::Format("{0:N0}", total))});
}

void UI_Top_StageInfo::UpdateSlider(int64_t totalDamage) {
  // Before any damage the peak is 0, and the bar is set empty instead of dividing by it.
  if (Slider_LeftDPS)
    Slider_LeftDPS->SetValueWithoutNotify(
        MaxDPS > 0 ? static_cast<float>(totalDamage) / static_cast<float>(MaxDPS) : 0.0f);
}

void UI_Top_StageInfo::InitDPSCheck() {
  // Clearing the list alone would leave the timers waiting, and each would later take away a
  // sample that is not its own.
  for (const auto& sample : CurrentDPS) sample->timer.Dispose();
  CurrentDPS.clear();
  MaxDPS = 0;
}

// ---- advent banners ----

void UI_Top_StageInfo::OnOffAdventInfo(GameDefine::MonsterGrade monsterGrade,
                                       const MonsterDataSet* monsterData) {
  if (_stageType == GameDefine::StageType::DemoPlay) return;
  const int32_t grade = static_cast<int32_t>(monsterGrade);
  if (grade < 0 || grade > 6) return;
  if (CurrentAdventInfo > monsterGrade) return;
  const struct {
    engine::Ref<UI_Top_StageMonsterAdvent> banner;
    Grade grade;
  } banners[] = {{UI_ChampionMonsterAdvent, Grade::Champion},
                 {UI_RareMonsterAdvent, Grade::Rare},
                 {UI_MiddleBossMonsterAdvent, Grade::MiddleBoss},
                 {UI_BossMonsterAdvent, Grade::Boss},
                 {UI_RaidBossMonsterAdvent, Grade::RaidBoss}};
  // Each banner is told whether the grade is its own, and only the matching one gets the monster
  // data. None matches no row, so SetStageInfo uses it to ask for all five to be off.
  for (const auto& b : banners)
    if (b.banner)
      b.banner->OnOffAdventInfo(b.grade == monsterGrade, b.grade == monsterGrade ? monsterData : nullptr);
}

void UI_Top_StageInfo::OnDestroy() {
  // StageTimer is not ended here. Its ticks do nothing once self is gone, and disposing it would
  // stop the root's end from running the time-out.
  InitDPSCheck();
  ScreenTimer.Dispose();
  Tweener_ScreenTimer.Kill();
}

// ---- floor markers ----

void Item_TopFloorInfo::SetFloorOnOff(bool onOff) {
  InfoActive(Obj_OnOff, onOff);
  InfoActive(Obj_OnOffLine, onOff);
  if (CheckLast) SetImg();
}

void Item_TopFloorInfo::SetImg() {
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  // Type 1 takes the door sprites and type 2 the normal ones. Other values, including the 0 used
  // without a stage, keep the boss pair chosen below as the default.
  const int32_t type = stage ? static_cast<int32_t>(stage->GetFinalClearType()) : 0;
  const std::string* on = &Sprite_BossOn;
  const std::string* off = &Sprite_BossOff;
  if (type == 1) {
    on = &Sprite_DoorOn;
    off = &Sprite_DoorOff;
  } else if (type == 2) {
    on = &Sprite_NormalOn;
    off = &Sprite_NormalOff;
  }
  if (Img_On) Img_On->SetSprite(*on);
  if (Img_Off) Img_Off->SetSprite(*off);
}

void Item_TopFloorInfo::SetCurrentProgress(float value) {
  if (Image_Line) Image_Line->SetFillAmount(value);
}

void Item_TopFloorInfo::SetFloorBattle(bool onOff) { InfoActive(Obj_BattleFloor, onOff); }

// ---- the game info box ----

void UI_Top_GameInfo::Init() {
  // The main bar starts off whatever monsters there are; the three special bars depend on the
  // search below.
  SetMainSliderOnOff(Main_HPSlider.Get(), false);
  bool rare = false, middle = false, boss = false;
  InGame* root = InGame::Instance();
  if (auto* monsters = root ? dynamic_cast<MonsterManager*>(root->monsterManager.Get()) : nullptr) {
    // A big monster may already be in one of the two lists when Init runs, and hiding its bar then
    // would leave it without one. So both lists are searched, and the flags gather what either
    // holds.
    const auto look = [&](const std::vector<engine::Ref<Monster>>& list) {
      for (const auto& monster : list) {
        if (!monster) continue;
        const Grade grade = monster->monsterGrade;
        rare |= grade == Grade::Rare;
        middle |= grade == Grade::MiddleBoss;
        // A raid boss counts as a boss because GetHPSlider gives both the same bar.
        boss |= grade == Grade::Boss || grade == Grade::RaidBoss;
      }
    };
    look(monsters->monsterSpawnList);
    look(monsters->monsterList_);
  }
  if (!rare) InfoActive(MainRareMob_HPSlider, false);
  if (!middle) InfoActive(MainMiddleBoss_HPSlider, false);
  if (!boss) InfoActive(MainBoss_HPSlider, false);
}

// ---- the big monsters' bars ----

void UI_Top_MonsterHPSlider::SetHPBar(bool onOff, bool /*alpha*/) {
  // Switches the bar, the element icon and the value together. An empty reference is passed over,
  // and so is a part already in the wanted state; the name and its background are left to
  // SetNameKey.
  for (engine::GameObject* part : {hpBar.Get(), Img_Elemental ? Img_Elemental->gameObject() : nullptr,
                                   hpValue ? hpValue->gameObject() : nullptr})
    if (part && part->activeSelf() != onOff) part->SetActive(onOff);
}

void UI_Top_MonsterHPSlider::UpdateGauge(float hp, float max) {
  SetHPBar(true, false);
  UpdateGauge_Both(hp, max);
}

void UI_Top_MonsterHPSlider::UpdateGauge_Both(float hp, float max) {
  // A maximum of 0 is replaced by 1, so 0 of 0 draws an empty bar instead of dividing by zero. 250
  // of 1000 fills 0.25. The clamp holds the bar within its ends for a negative or excessive hp,
  // while the text below shows the values as given.
  if (gaugeSlider) gaugeSlider->SetValueWithoutNotify(std::clamp(hp / (max == 0 ? 1 : max), 0.0f, 1.0f));
  if (hpValue) hpValue->SetText(base::ToString(hp, "N0") + " / " + base::ToString(max, "N0"));
}

void UI_Top_MonsterHPSlider::SetGauge_MonsterType(AIActor* monster) {
  // The cast gives null for a missing monster and for an actor that is not a Monster; both switch
  // the decoration off. The element icon needs only an AIActor, and stays as it was when there is
  // none.
  const auto* m = dynamic_cast<const Monster*>(monster);
  if (gauge_Deco)
    gauge_Deco->gameObject()->SetActive(m && m->monsterGrade == GameDefine::MonsterGrade::MiddleBoss);
  if (monster && Img_Elemental)
    Img_Elemental->SetSprite("Icons/Items/Ingame_Icon_Elemental_" +
                             std::to_string(static_cast<int32_t>(monster->ElementalType)));
}

void UI_Top_MonsterHPSlider::SetNameKey(const std::string& key) {
  // A key without a localized entry hides the name and its background, so that a raw key does not
  // appear on screen.
  const bool known = !key.empty() && GameUtils::CheckI2Key(key);
  if (BG_Nickname) BG_Nickname->SetActive(known);
  if (!Text_Nickname) return;
  Text_Nickname->gameObject()->SetActive(known);
  if (known) Text_Nickname->SetText(GameUtils::I2Format(key));
}

HPSliderLink* UI_Top_GameInfo::GetHPSlider(GameDefine::MonsterGrade monsterGrade) {
  switch (monsterGrade) {
    case Grade::Rare:
      return MainRareMob_HPSlider.Get();
    case Grade::MiddleBoss:
      return MainMiddleBoss_HPSlider.Get();
    case Grade::Boss:
    case Grade::RaidBoss:
      return MainBoss_HPSlider.Get();
    // Other grades, Champion among them, share the main bar. The result is null when the chosen
    // bar is not bound.
    default:
      return Main_HPSlider.Get();
  }
}

void UI_Top_GameInfo::SetMainSliderOnOff(HPSliderLink* hpSlider, bool onOff) {
  if (!hpSlider) return;
  hpSlider->gameObject()->SetActive(onOff);
  // The parts are switched on whichever way the bar itself goes, so a bar hidden now has them
  // ready when its object is switched on again.
  hpSlider->SetHPBar(true, false);
}

Item_TopFloorInfo* UI_Top_GameInfo::Marker(int32_t index) const {
  // index counts from 0 while floors count from 1, so callers pass CurrentFloor - 1. An index
  // outside the row gives null, as does an empty entry, and callers have to test it.
  if (index < 0 || index >= static_cast<int32_t>(Obj_FloorOpen.size())) return nullptr;
  return Obj_FloorOpen[static_cast<size_t>(index)].Get();
}

void UI_Top_GameInfo::SetMaxFloor(int32_t floor) {
  // The last marker is the goal and not a floor: a row of 6 has 5 floors. An empty row gives -1
  // here, which the message shows as 0.
  const int32_t floors = static_cast<int32_t>(Obj_FloorOpen.size()) - 1;
  if (floor > floors)
    GameUtils::Error(
        base::Format("UI_Top_GameInfo SetMaxFloor: {0} floors, but the row has {1} floor markers", floor,
                     std::max(floors, 0)));
  for (int32_t i = 0; i < floors; ++i)
    if (Item_TopFloorInfo* marker = Marker(i)) marker->gameObject()->SetActive(i < floor);
  CheckLastLine();
}

void UI_Top_GameInfo::CheckLastLine() {
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  // tiles is true only when there is a stage, so the code after the early return can use stage
  // without testing it again.
  const bool tiles = stage && StageDataUtils::CheckLoadTileMap(stage->stageType);
  for (const auto& marker : Obj_FloorOpen)
    if (marker) marker->gameObject()->SetActive(tiles);
  if (!tiles || Obj_FloorOpen.empty()) return;
  Item_TopFloorInfo* goal = Obj_FloorOpen.back().Get();
  StageManager* owner = InfoOwner();
  // The goal lights up only on the top floor and once the StageManager reports its last line.
  // Until then it is switched off, which also clears a goal left lit by an earlier stage.
  if (owner && stage->floorLevel == owner->CurrentMaxFloor() && owner->CheckLastLine()) {
    if (Item_TopFloorInfo* current = Marker(CurrentFloor - 1)) {
      current->SetCurrentProgress(1);
      current->SetFloorBattle(false);
    } else {
      GameUtils::Error(base::Format("UI_Top_GameInfo CheckLastLine: floor {0} has no marker", CurrentFloor));
    }
    // This step makes the goal the current marker. With 5 floors and the goal, CurrentFloor goes
    // from 5 to 6, and later progress is written to Marker(5), the last entry.
    ++CurrentFloor;
    if (goal) {
      goal->SetFloorOnOff(true);
      goal->SetFloorBattle(true);
    }
  } else if (goal) {
    goal->SetFloorOnOff(false);
    goal->SetFloorBattle(false);
  }
}

void UI_Top_GameInfo::SetCurrentFloor(int32_t floor) {
  const int32_t floors = static_cast<int32_t>(Obj_FloorOpen.size()) - 1;
  // A floor outside the row is reported and changes nothing, so CurrentFloor keeps its last valid
  // value.
  if (floor < 1 || floor > floors) {
    GameUtils::Error(
        base::Format("UI_Top_GameInfo SetCurrentFloor: floor {0} is outside the {1} floor markers", floor,
                     std::max(floors, 0)));
    return;
  }
  CurrentFloor = floor;
  for (int32_t i = 0; i < floors; ++i) {
    Item_TopFloorInfo* marker = Marker(i);
    if (!marker) continue;
    // Floors reached stay lit: for floor 3 of 5, markers 0 to 2 are on and 3 and 4 are off. Only
    // marker 2 then shows the battle sign, with its line set back to 0.
    marker->SetFloorOnOff(i < floor);
    if (i != floor - 1) marker->SetFloorBattle(false);
  }
  if (Item_TopFloorInfo* current = Marker(floor - 1)) {
    current->SetFloorBattle(true);
    current->SetCurrentProgress(0);
  }
  // This has to come last: on the last line it takes the battle sign off the marker just set and
  // moves CurrentFloor on to the goal.
  CheckLastLine();
}

void UI_Top_GameInfo::SetCurrentProgress(float value) {
  // The goal marker counts as a floor here: after the last line it is the current one.
  if (Item_TopFloorInfo* marker = Marker(CurrentFloor - 1)) {
    marker->SetCurrentProgress(value);
  } else {
    GameUtils::Error(
        base::Format("UI_Top_GameInfo SetCurrentProgress: floor {0} has no marker", CurrentFloor));
  }
}

// ---- waves ----

void UI_Top_StageWaveInfo::SetView() {
  StageManager* owner = InfoOwner();
  // The wave number lives in the StageManager, so this resets it for others who read it too, and
  // does so even for a stage without waves.
  if (owner) owner->CurrentWave = 0;
  DisposeTimer();
  InfoActive(Text_WaveTooltip, true);
  if (!owner || !owner->CheckHasWave()) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  UpdateSetView();
}

void UI_Top_StageWaveInfo::UpdateSetView() {
  StageManager* owner = InfoOwner();
  if (!owner || !Text_WaveCount) return;
  // Waves are counted from 0 but shown from 1: CurrentWave 0 with MaxWave 4 is passed as 1 and 5.
  UiText::I2Format(Text_WaveCount.Get(), CurrentWaveKey,
                   {TextValue(owner->CurrentWave + 1), TextValue(owner->MaxWave() + 1)});
}

void UI_Top_StageWaveInfo::SetClearView() {
  StageManager* owner = InfoOwner();
  if (!owner || !owner->CheckHasWave()) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  InfoActive(Text_WaveTooltip, false);
  // Clearing sets the StageManager's own counter to the last wave, so that the box shows the final
  // number even if waves were skipped.
  owner->CurrentWave = owner->MaxWave();
  UpdateSetView();
}

void UI_Top_StageWaveInfo::WriteSeconds(int32_t seconds) {
  if (Text_WaveSpawnSec) UiText::I2Format(Text_WaveSpawnSec.Get(), WaveSpawnSecKey, {TextValue(seconds)});
}

void UI_Top_StageWaveInfo::StartCountDown(int32_t time) {
  InfoActive(Text_WaveTooltip, false);
  InfoActive(Text_WaveSpawnSec, true);
  // The running count-down goes first: two would both write the seconds, and the first one's end
  // would hide the second's.
  countDownTimer.Dispose();
  // The full time is written at once, so that the text does not show an old number until the first
  // callback.
  WriteSeconds(time);
  engine::Ref<UI_Top_StageWaveInfo> self(this);
  countDownTimer = engine::CountDown(
      time,
      [self](int32_t left) {
        if (self) self->WriteSeconds(left);
      },
      [self] {
        // At the end the handle is cleared and the seconds are hidden, the same way SetView ends a
        // count-down early.
        if (self) self->DisposeTimer();
      },
      engine::TimeKind::Scaled);
  // Tied to this box, so that the count-down ends along with it.
  countDownTimer.AddTo(this);
}

void UI_Top_StageWaveInfo::DisposeTimer() {
  countDownTimer.Dispose();
  countDownTimer = {};
  InfoActive(Text_WaveSpawnSec, false);
}

// ---- room-exit arrows ----

void UI_StageMoveIndicator::SetView(ViewType viewType, int32_t direction) {
  if (viewType == CurrentViewType) return;
  CurrentViewType = viewType;
  // At most one row matches both the type and the direction. Each arrow is set by the same test,
  // so showing one also hides the one before it, and a view type without a row hides all six.
  const struct {
    engine::Ref<engine::GameObject> arrow;
    ViewType type;
    int32_t direction;
  } arrows[] = {{normal_Right, ViewType::Normal, Right},     {middleBoss_Right, ViewType::MiddleBoss, Right},
                {mainBoss_Right, ViewType::MainBoss, Right}, {normal_Up, ViewType::Normal, Up},
                {middleBoss_Up, ViewType::MiddleBoss, Up},   {mainBoss_Up, ViewType::MainBoss, Up}};
  for (const auto& a : arrows) InfoActive(a.arrow, a.type == viewType && a.direction == direction);
}

// ---- the line-up's monster cell ----

void Item_Monster::SetView(const MSP_Monster& monster, int32_t level) {
  if (monsterLevel) monsterLevel->SetText("Lv." + std::to_string(level));
  // When no icon is found the image keeps its present sprite, and the same goes for the element
  // below, whose name is built from the number: Elemental 2 looks up Icon_Hero_Element_2.
  if (monsterImage)
    if (const GameUtils::SpritePtr icon = GameUtils::GetIconPath(monster.Icon.str()))
      monsterImage->SetSprite(icon->path);
  if (monsterProperty)
    if (const GameUtils::SpritePtr element =
            GameUtils::GetPropertyIcon(base::Format("Icon_Hero_Element_{0}", monster.Elemental)))
      monsterProperty->SetSprite(element->path);
  // The table stores the grade as a plain number, so the enum value is cast for the comparison.
  // Only Boss itself shows the mark.
  InfoActive(bossImage, monster.Grade == static_cast<int32_t>(Grade::Boss));
}

}  // namespace halvane

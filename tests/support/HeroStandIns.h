#pragma once

// Recording stand-ins for what the hero actor asks of the subsystems above it: the stage and
// HUD (registered for the scope's life), the card manager, and the components of the hero
// object (skill caster, shot set, model loader, effects). Every call lands in one shared log
// so tests can check the order.
#include <functional>
#include <string>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/HeroModelLinks.h"
#include "battle/heroes/Player.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"

namespace halvane::testing {

using HeroCallLog = std::vector<std::string>;

// The stage as a hero sees it. The public fields are the answers to its queries, and a test may
// change them between steps. Only one may be alive at a time, because the end of either would
// clear the shared pointer.
struct RecordingHeroStage final : HeroStageLink {
  HeroCallLog* log = nullptr;
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  GameDefine::AutomaticCombatType autoType = GameDefine::AutomaticCombatType::None;
  bool pause = false, pauseBattle = false, transiting = false, pacific = false, testScene = false;
  TransitionType transition = TransitionType::None;
  int32_t line = 1, floor = 1;
  bool hasRoom = true, layoutOffsets = false;
  base::Vector3 exit;
  // Actions wait here whatever transiting says, until CompleteTransition runs them.
  std::vector<std::function<void()>> transitionActions;
  std::function<void()> playerLoadComplete;
  const Player* controlled = nullptr;  // none: every hero counts as the controlled one
  HPSliderLink* bar = nullptr;
  engine::Transform* cameraTarget = nullptr;

  RecordingHeroStage() { HeroLinks::stage = this; }
  ~RecordingHeroStage() override { HeroLinks::stage = nullptr; }
  RecordingHeroStage(const RecordingHeroStage&) = delete;
  RecordingHeroStage& operator=(const RecordingHeroStage&) = delete;

  // Without a log the note is dropped, so a test that does not care about the order can leave the
  // pointer unset.
  void Note(const std::string& s) const {
    if (log) log->push_back(s);
  }
  bool HasStage() const override { return true; }
  GameDefine::StageType StageType() const override { return stageType; }
  GameDefine::AutomaticCombatType AutoType() const override { return autoType; }
  bool IsPause() const override { return pause; }
  bool IsPauseBattle() const override { return pauseBattle; }
  bool IsTransiting() const override { return transiting; }
  TransitionType CurrentTransitionType() const override { return transition; }
  void AddTransitionCompleteAction(std::function<void()> action) override {
    transitionActions.push_back(std::move(action));
  }
  void CompleteTransition() {
    // Cleared before the actions run, so that they already see the transition as finished.
    transiting = false;
    // The list is moved out first. An action that registers another one then adds to the emptied
    // member instead of the list being walked, and the new one waits for the next call.
    auto actions = std::move(transitionActions);
    for (auto& action : actions) action();
  }
  bool IsPacific() const override { return pacific; }
  int32_t LineLevel() const override { return line; }
  int32_t FloorLevel() const override { return floor; }
  bool HasCurrentRoom() const override { return hasRoom; }
  base::Vector3 RoomExitPosition() const override { return exit; }
  bool RoomHasLayoutOffsets() const override { return layoutOffsets; }
  float SpawnSec() const override { return 0.4f; }
  std::function<void()> TakePlayerLoadComplete() override {
    // Taking the callback empties the field, so a second caller gets an empty function and the
    // completion cannot run twice.
    return std::exchange(playerLoadComplete, nullptr);
  }
  bool CheckPlayer(const Player* player) const override { return !controlled || controlled == player; }
  // With controlled unset this returns null even though CheckPlayer says yes to every hero, so a
  // test that needs the actual hero must set the field.
  Player* ControlledPlayer() const override { return const_cast<Player*>(controlled); }
  // Handed out once; later calls get null until the test sets bar again.
  HPSliderLink* GetPlayerHPSlider() override { return std::exchange(bar, nullptr); }
  base::Vector3 OffsetHPSlider() const override { return {0, 7.2646f, -4}; }
  base::Vector3 OffsetReloadSlider() const override { return {0, 0.1154f, 0.2f}; }
  void SetCameraTarget(engine::Transform* target) override { cameraTarget = target; }
  void ResetCameraSmoothness() override { Note("camera smoothness"); }
  void SetCutoffMax() override {}
  void SetPlayerPos(Player*) override { Note("place hero"); }
  bool IsTestScene() const override { return testScene; }
  float TestHeroAttackDelay() const override { return 0.5f; }
  bool IsLogInGame() const override { return false; }
  // Notes the text even though IsLogInGame answers false, so a line written without asking first
  // shows up in the log.
  void InGameLog(const std::string& text) override { Note("log " + text); }
};

// One object serves as both HUD and card manager, so their calls share a log and both links are
// set and cleared together.
struct RecordingHeroHud final : HeroHudLink, PlayerCardManagerLink {
  HeroCallLog* log = nullptr;
  RecordingHeroHud() {
    HeroLinks::hud = this;
    HeroLinks::cards = this;
  }
  ~RecordingHeroHud() override {
    HeroLinks::hud = nullptr;
    HeroLinks::cards = nullptr;
  }
  RecordingHeroHud(const RecordingHeroHud&) = delete;
  RecordingHeroHud& operator=(const RecordingHeroHud&) = delete;
  void Note(const std::string& s) const {
    if (log) log->push_back(s);
  }
  bool HasHud() const override { return true; }
  void AddViewHeroes(int32_t index, Player*) override { Note("hud add " + std::to_string(index)); }
  void UpdateHeroHP(int32_t index, float hp, float max) override {
    // The casts cut off the fraction to keep the text easy to compare: hero 0 at 99.7 of 120 is
    // noted as hud hp 0 99/120.
    Note("hud hp " + std::to_string(index) + " " + std::to_string(static_cast<int>(hp)) + "/" +
         std::to_string(static_cast<int>(max)));
  }
  // Only the index is noted; the value is left out of the text.
  void UpdateHeroDPS(int32_t index, float) override { Note("hud dps " + std::to_string(index)); }
  void SetSpecialSkillList(int32_t, int32_t) override {}
  void DPadOnPressed(bool pressed) override { Note(pressed ? "dpad on" : "dpad off"); }
  void Init_InGame(Player*) override { Note("cards init"); }
  void ResetAll(const HeroAbilityList& list) override { Note("cards reset " + std::to_string(list.size())); }
};

// Does not register itself in a static link, unlike the stage and the HUD. It notes the requests
// and casts nothing, so no skill effect or cooldown follows from a call.
struct RecordingSkillCaster final : PlayerSkillCasterLink {
  HeroCallLog* log = nullptr;
  bool rushReady = false;
  void Note(const std::string& s) const {
    if (log) log->push_back(s);
  }
  void FixedUpdate_Skill() override { Note("skill step"); }
  void Init(Player*, bool reset) override { Note(reset ? "skill init reset" : "skill init"); }
  void AddSpecialSkillCoolTimer(const std::string& key) override { Note("cool timers " + key); }
  void Update_AppliedPotion() override { Note("potions"); }
  bool CheckRush() override { return rushReady; }
  void UseAbility(int32_t index) override { Note("buff " + std::to_string(index)); }
  void RemoveAllSkillBuff() override { Note("remove buffs"); }
  void UseSkillBuff_Force(const Data_Skill& skill, float duration) override {
    // The duration is cut to whole seconds, so 2.5 is noted as 2.
    Note("buff object " + skill.key + " " + std::to_string(static_cast<int>(duration)));
  }
  void RemoveSkillBuff_Force(const std::string& key) override { Note("remove buff object " + key); }
  void UseSkill(const Data_Skill& skill) override { Note("use " + skill.key); }
  void UseSkill_Force(const Data_Skill& skill, int32_t coolTimeIndex) override {
    // The three ways to use a skill have different first words, so a test can tell which path the
    // hero took. The index follows the key, as in force K 1 for key K and index 1.
    Note("force " + skill.key + " " + std::to_string(coolTimeIndex));
  }
  void UseSkill_ForceWithoutAnim(const Data_Skill& skill, int32_t coolTimeIndex) override {
    Note("no anim " + skill.key + " " + std::to_string(coolTimeIndex));
  }
};

// Notes shot changes and firing without making any bullets. The methods with empty bodies leave no
// trace in the log, so a test cannot conclude from it that they were not called.
struct RecordingShotManager final : PlayerShotManagerLink {
  HeroCallLog* log = nullptr;
  float coolTimeAdd = 0;
  void Note(const std::string& s) const {
    if (log) log->push_back(s);
  }
  void FixedUpdate_Fire() override { Note("fire step"); }
  void Init() override { Note("shots init"); }
  void InitManager(bool) override {}
  void InitBullet() override {}
  void Init_OnComplete() override {}
  void RemoveGuideLines() override {}
  void SetProjectileName(const std::string&) override {}
  void ResetAll() override { Note("shots reset"); }
  void SetCurrentShotType(int32_t i) override { Note("type " + std::to_string(i)); }
  void SetCurrentShotFlight(int32_t i) override { Note("flight " + std::to_string(i)); }
  void SetCurrentShotBullet(int32_t i) override { Note("bullet " + std::to_string(i)); }
  void RemoveShotData(int32_t kind, int32_t i) override {
    // The kind comes first and then the index: kind 1, index 2 is noted as remove 1 2.
    Note("remove " + std::to_string(kind) + " " + std::to_string(i));
  }
  float CurrentShotTypeCoolTimeAdd() const override { return coolTimeAdd; }
  void SetIsFirstShot(bool) override {}
  bool hasReload = false;
  float reloadRemain = 0;
  bool HasReloadManager() const override { return hasReload; }
  float ReloadRemainTimeLeastOne() const override { return reloadRemain; }
  void InitReload(Player*) override {}
  void UpdateReloadView() override {}
  AIActor* fireTarget = nullptr;
  void Fire(AIActor* t) override {
    // Only the latest target is kept, and it may be null; the number of shots is the number of
    // fire notes in the log.
    fireTarget = t;
    Note("fire");
  }
  bool autoFireOn = true;
  void set_autoFire(bool on) override { autoFireOn = on; }
  bool autoFire() const override { return autoFireOn; }
};

// Builds a model object (a child of the hero's "ModelPos") with a ModelActorLink when asked, and
// calls back at once or when Finish is called.
struct RecordingModelSetter final : PlayerModelSetterLink {
  HeroCallLog* log = nullptr;
  int32_t dimension = 2;
  // Off, a load finishes inside LoadModel itself. On, it waits for Finish, which lets a test look
  // at the hero while its model is still missing.
  bool deferred = false;
  // Holds one load at most. A second deferred LoadModel replaces the first, whose callback then
  // never runs.
  std::function<void()> pending;
  void LoadModel(const std::string& key, std::function<void(engine::GameObject*)> onLoaded) override {
    if (log) log->push_back("load " + key);
    // The reference is tested when the load finishes, so a setter destroyed in the meantime makes
    // the callback do nothing instead of using a dead object.
    engine::Ref<RecordingModelSetter> self(this);
    pending = [self, onLoaded] {
      if (!self) return;
      auto* hero = self->GetComponent<Player>();
      // Falls back to the setter's own transform when there is no hero or it has no modelPos.
      engine::Transform* at = hero && hero->modelPos ? hero->modelPos.Get() : self->transform();
      engine::GameObject* model = engine::GameObject::Create("Model", at->gameObject());
      // The hero gets its model actor before onLoaded runs, so the callback can already use it
      // through the hero.
      if (hero) hero->SetModelActor(model->AddComponent<ModelActorLink>());
      if (onLoaded) onLoaded(model);
    };
    if (!deferred) Finish();
  }
  void DestroyModels() override {
    // Only noted: model objects created earlier stay in the scene.
    if (log) log->push_back("destroy models");
  }
  void Finish() {
    // Emptied before it runs, so a callback that starts another deferred load does not have that
    // load wiped out, and a second Finish does nothing.
    auto run = std::exchange(pending, nullptr);
    if (run) run();
  }
  int32_t Dimension() const override { return dimension; }
  // Always completes at once, whatever deferred says, and names the object after the key and not
  // Model.
  void LoadTempModel(const std::string& key, std::function<void(ModelActorLink*)> onLoaded) override {
    if (log) log->push_back("temp model " + key);
    auto* hero = GetComponent<Player>();
    engine::Transform* at = hero && hero->modelPos ? hero->modelPos.Get() : transform();
    auto* model = engine::GameObject::Create(key, at->gameObject())->AddComponent<ModelActorLink>();
    if (hero) hero->SetModelActor(model);
    if (onLoaded) onLoaded(model);
  }
};

// The appear effect ends when the test says so.
struct RecordingPlayerEffect final : PlayerEffectLink {
  HeroCallLog* log = nullptr;
  // Every switch in order, so repeated calls with the same value can be seen too.
  std::vector<bool> footprints;
  std::function<void()> appear;
  void Init(const std::string&) override {}
  void ViewFootPrint(bool on) override { footprints.push_back(on); }
  void SpawnPlayerEffect(float, std::function<void()> onComplete) override {
    if (log) log->push_back("appear");
    // Kept until EndAppear. A second spawn before that replaces the callback of the first.
    appear = std::move(onComplete);
  }
  void EndAppear() {
    // Taken out before the call, so an appear effect started from inside the callback is kept for
    // the next EndAppear.
    auto run = std::exchange(appear, nullptr);
    if (run) run();
  }
  void DespawnPlayerEffect() override {}
};

// Keeps the last value of each setting and not a history. Calls are not noted in the shared log
// either, so their order against other subsystems cannot be seen from here.
struct RecordingHPSlider final : HPSliderLink, HPSliderReloadLink {
  bool shown = false;
  bool reloadBar = false;  // carries a reload gauge that is switched on
  bool HasShownReloadSlider() const override { return reloadBar; }
  engine::Ref<ReloadSlider> reloadGauge;  // the gauge the hero's ammunition fills, when given
  ReloadSlider* ReloadGauge() const override { return reloadGauge.Get(); }
  bool coolRing = false;
  std::string gauge;
  std::string nickname;
  bool followsTarget = true;
  // Minus one means that no gauge update has arrived yet, which sets it apart from a real update
  // to 0.
  float lastHp = -1, lastMax = -1;
  void SetNickname(const std::string& name) override { nickname = name; }
  void SetFollowTargetEnabled(bool on) override { followsTarget = on; }
  void SetGauge_AllyPlayer() override { gauge = "ally"; }
  void SetGauge_EnemyPlayer() override { gauge = "enemy"; }
  // The function that supplies the times is dropped. Only the fact that a ring was started is
  // kept.
  void StartSkillCooltimer(std::function<std::pair<double, double>()>) override { coolRing = true; }
  void UpdateGauge(float hp, float max) override {
    lastHp = hp;
    lastMax = max;
  }
  void SetHPBar(bool on, bool) override { shown = on; }
};

}  // namespace halvane::testing

namespace halvane::testing {

// A hero's model holder (or a model) that records what it is handed and how it is turned.
struct RecordingModelHolder final : ModelActorLink, PlayerModelHolderLink {
  // What HolderAnimator answers: set by the test, or taken over from another holder in
  // TakeModelReferences.
  engine::Ref<engine::Animator> animator;
  ModelActorLink* tookFrom = nullptr;
  std::vector<base::Vector3> modelTurns, armTurns;
  void TakeModelReferences(ModelActorLink& model) override {
    tookFrom = &model;
    // Only another recording holder has an animator to take. With any other kind of model the
    // present one stays, while tookFrom is updated all the same.
    if (auto* other = dynamic_cast<RecordingModelHolder*>(&model)) animator = other->animator;
  }
  engine::Animator* HolderAnimator() const override { return animator.Get(); }
  // The turn is recorded and not applied, so the transform keeps its rotation and the test
  // compares the values that were passed in.
  void TryModelRotate(const base::Vector3& direction) override { modelTurns.push_back(direction); }
  void TryArmRotate(const base::Vector3& eulerAngles) override { armTurns.push_back(eulerAngles); }
};

// The model's animator: the clip now playing and the die parameter.
struct RecordingAnimator final : ModelAnimationControllerLink {
  // Changed only by the test: neither moving, hits nor dying switches the clip here.
  std::string clip = "Idle";
  bool die = false;
  void SetParameters_Hit() override {}
  void SetParameters_Move(bool) override {}
  void SetParameters_Die(bool on) override { die = on; }
  std::string CurrentAnimation() const override { return clip; }
};

// The test decides whether a skill animation is running. ResetEvent does nothing, so
// skillAnimating stays on until the test turns it off.
struct RecordingAnimationEvents final : AnimationEventManagerLink {
  bool skillAnimating = false;
  bool IsSkillAnimating() const override { return skillAnimating; }
  bool IsAnimating() const override { return false; }
  void ResetEvent() override {}
};

// The stage flow, party manager, HUD icons, effects and gimmicks a hero's death and the AI
// heroes' set-up reach; registered for the scope's life.
struct RecordingHeroBattle final : HeroBattleLink {
  HeroCallLog* log = nullptr;
  bool inProgress = true;
  // Off, retreat bubbles are refused; on, they are accepted and their end is left to the test.
  bool retreatLines = false;
  int32_t playerTeam = 0;
  std::vector<HPSliderLink*> bars;  // handed out in order
  // The end of the last accepted retreat bubble, for the test to call. It is not emptied by
  // itself.
  std::function<void()> retreatEnd;

  RecordingHeroBattle() { HeroLinks::battle = this; }
  ~RecordingHeroBattle() override { HeroLinks::battle = nullptr; }
  RecordingHeroBattle(const RecordingHeroBattle&) = delete;
  RecordingHeroBattle& operator=(const RecordingHeroBattle&) = delete;
  void Note(const std::string& s) const {
    if (log) log->push_back(s);
  }
  // Takes the first bar off the list, or gives null when none is left. Both bar requests below
  // draw from it, so with two bars listed the first request of either kind gets the first, the
  // next gets the second, and a third gets null.
  HPSliderLink* NextBar() {
    if (bars.empty()) return nullptr;
    HPSliderLink* bar = bars.front();
    bars.erase(bars.begin());
    return bar;
  }

  bool CheckStageProgress() const override { return inProgress; }
  void FailStage() override { Note("fail stage"); }
  void TryFail_Player() override { Note("try fail"); }
  void ItemsDropped(AIActor*) override { Note("items dropped"); }
  int32_t PlayerTeamIndex() const override { return playerTeam; }
  // Gives the same default position each time, so nothing in a test depends on chance.
  base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t) override { return {}; }
  void UpdateAllActorList() override { Note("actor lists"); }
  void AddHeroDeadCount(int32_t index) override { Note("dead count " + std::to_string(index)); }
  void LogEvent_RessurrectionRequest(const std::string& type) override { Note("analytics " + type); }
  void RemovePlayerFromList(Player*) override { Note("remove from list"); }
  // The flag picks between two texts, so the log shows whether the hero left with an effect.
  void DespawnPlayer(Player*, bool effect) override { Note(effect ? "despawn with effect" : "despawn"); }
  void HeroReadyToSpawn(OtherPlayer*, int32_t index) override {
    Note("ready to spawn " + std::to_string(index));
  }
  void Update_BuffSkill() override { Note("buff skills"); }
  bool HasSpecialSkillIcon(int32_t) const override { return true; }
  void StopCooldownTimer_Force(int32_t index) override { Note("icon stop " + std::to_string(index)); }
  void StartCooldownTimer(int32_t index) override { Note("icon start " + std::to_string(index)); }
  // Unlike SpawnHPSlider this leaves no note, so only the taken bar shows that it was called.
  HPSliderLink* GetOtherPlayerHPSlider(int32_t) override { return NextBar(); }
  HPSliderLink* SpawnHPSlider(const std::string& name) override {
    Note("bar " + name);
    return NextBar();
  }
  // The bar is switched off but not put back in bars, so it is not handed out again. The pointer
  // must not be null.
  void DespawnHPSlider(HPSliderLink* bar) override { bar->gameObject()->SetActive(false); }
  bool CantShowETCEffect() const override { return false; }
  void SpawnEffect(const std::string& name, const base::Vector3&, float) override { Note("effect " + name); }
  void PlaySound(const std::string& key) override { Note("sound " + key); }
  bool AddRetreatBubble(AIActor*, float, std::function<void()> onEnd) override {
    // A refusal drops onEnd without calling it, so the caller has to go on by itself when it gets
    // false.
    if (!retreatLines) return false;
    retreatEnd = std::move(onEnd);
    return true;
  }
  void RemoveBubble(AIActor*) override {}
  void PrePoolLaunchSkill(const Data_HeroSkill& skill, bool) override { Note("pool " + skill.key); }
};

}  // namespace halvane::testing

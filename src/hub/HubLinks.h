#pragma once

#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "save/StageLoadData.h"

// What the hub asks of the subsystems built on top of it. Each later subsystem derives its
// component from the link here (the in-game root from InGameLink, the chat client from
// PhotonChatManagerLink ...), so the hub calls it without depending on it. A screen root
// registers itself while it lives; a manager is wired into the hub by the hub's template.
namespace halvane {

class StageDataSet;
struct MSP_ItemData;

// A screen root found through a static slot, as the original's singletons are: the root sets
// itself when it wakes and the slot reads as none once it is destroyed.
template <class Self>
class ScreenRootLink : public engine::Component {
 public:
  static Self* Instance() { return instance_.Get(); }
  static void SetInstance(Self* root) { instance_ = root; }

 private:
  static inline engine::Ref<Self> instance_;
};

// ---- the in-game root (stage flow, with the hero, skills, stage and effect managers) ----
class InGameLink : public ScreenRootLink<InGameLink> {
 public:
  // The running stage's speed, which the hub restores when a stage resumes.
  static inline float TimeScale = 1.0f;

  // The running stage's type (None while no stage is loaded).
  virtual GameDefine::StageType CurrentStageType() const = 0;
  // The key text of the running stage ("Chapter1_Stage3"); none without stage data.
  virtual std::optional<std::string> RunningStageLevel() const = 0;
  // The running stage's camera-control switch.
  virtual bool CameraControl() const { return true; }

  // What an NPC met now records of the running stage (its type, level, dungeon and raid boss);
  // none without a running stage.
  virtual std::optional<StageLoadData::RunningStage> RunningStage() const { return std::nullopt; }

  // The controlled hero and what is reset on it.
  virtual bool HasPlayer() const = 0;
  virtual void Player_SkillControllerInit(bool force) = 0;
  virtual void Player_BuffAllExpired() = 0;
  virtual void Player_RemoveAllBuff() = 0;
  virtual void Player_RefreshSpecialGimmicType() = 0;
  virtual void Player_DespawnAllEffects() = 0;
  virtual void SkillManager_Reset_AppliedPotion() = 0;
  virtual void SkillManager_Update_AppliedPotion() = 0;

  virtual void PauseSkillCoolTimer(bool onOff, bool force) = 0;
  // What the popup manager's stage pause asks: the stage may not be paused now (a battle-royal
  // room with players), the stage's own play pause for a popup (no name: an overlay), and the
  // player camera's rotation put back after a resume.
  virtual bool CantPauseForPopUp() const { return false; }
  virtual void PauseInGame(bool onOff, std::string_view popupName) {
    (void)onOff;
    (void)popupName;
  }
  virtual void InitPlayerCameraRotation() {}
  virtual void Init_Items() = 0;
  virtual void Init_Stage(bool clearData) = 0;
  virtual void StageManager_DespawnAllMap() = 0;
  virtual void StageManager_ClearFloorDatas() = 0;
  virtual void InitTransitionCompleteAction() = 0;
  virtual void InitSkillCollTimer() = 0;
  virtual void ActorMarkManager_RemoveAllBubble() = 0;
  virtual void ClearDelayedStartActorList() = 0;
  virtual void PlayerManager_DespawnOthers(bool despawnPlayer) = 0;
  virtual void ClearInteraction() = 0;
  virtual void ClearInteractionUpdate() = 0;
  virtual void GameEffectManager_StopAllSkillDirecting() = 0;

  // Views of the running stage.
  virtual void SetUIControl_CanvasOnOff(bool onOff) = 0;
  virtual void SetPlayerCameraActive(bool active) = 0;
  virtual void SetCamera2DControllerEnabled(bool enabled) = 0;
  virtual void SetBGM() = 0;
  virtual void CheckDPadView() = 0;
  virtual void DoInGameLoadComplete() = 0;
  // The move joystick is switched off and on again (not in spectate camera mode).
  virtual void ResetJoyStick() = 0;

  // The player manager's camera, when there is a player manager.
  virtual bool HasPlayerManager() const = 0;
  virtual bool IsSpectateCamera() const = 0;
  virtual void SetPlayerCameraDistance(float distance) = 0;
  // Flips the nickname label of every hero's HP bar that has one.
  virtual void FlipHeroNicknameLabels() = 0;

  // Stages that run in a real-time room (the plaza, battle royal) cannot be paused.
  static bool CheckNeedPhoton(GameDefine::StageType type) {
    return type == GameDefine::StageType::Square || type == GameDefine::StageType::BattleRoyal;
  }
  static bool CheckNeedPhoton() {
    InGameLink* root = Instance();
    return root && CheckNeedPhoton(root->CurrentStageType());
  }
  static bool CheckCantTimeScalePause() {
    InGameLink* root = Instance();
    return root && root->enabled() && CheckNeedPhoton(root->CurrentStageType());
  }
};

// ---- the in-game HUD ----
class OutGameLink : public ScreenRootLink<OutGameLink> {
 public:
  // The top bar's stage info.
  virtual void StageInfo_ResetTimer() = 0;
  virtual void StageInfo_KillTweeners() = 0;
  virtual void StageInfo_InitDPSCheck() = 0;
  // The left area.
  virtual void LeftArea_ClearInitIngame() = 0;
  // Flips the left area's drop-notice list (when it exists).
  virtual void LeftArea_FlipDropNoticeList() = 0;
  virtual void SetTopActive(bool active) = 0;
  virtual void SetLeftAreaActive(bool active) = 0;
  virtual void OnOffBottomView(bool onOff) = 0;
  // The skill-and-potion panel's alignment: lower-left or lower-right. False when there is
  // no panel.
  virtual bool SetPotionAlignLeft(bool left) = 0;
  // A new stage on the HUD: the top bar's stage info, the left area, the move indicator hidden.
  virtual void StageInfo_SetStageInfo(const StageDataSet& /*stage*/) {}
  virtual void LeftArea_TryUpdate(const StageDataSet& /*stage*/) {}
  virtual void StageMoveIndicator_Hide() {}
  // The HUD canvas as the in-game presentation sizes its guide lines and target indicators:
  // the canvas's size ratio (1 without a HUD canvas) and the current width-or-height match of
  // its portrait canvas scaler (0 without one).
  virtual float CanvasSizeRatio() const { return 1; }
  virtual float CanvasMatchWidthOrHeight() const { return 0; }
  // ---- the stage's collected drops ----
  // The hero view collected drops fly into; none when the HUD has none.
  virtual engine::Transform* HeroInfoView() { return nullptr; }
  // Where the current hero's portrait rectangle sits, in the HUD's space.
  virtual base::Vector3 HeroInfo_GetCharacterPosRect() { return {}; }
  // The left area's drop notice of an item.
  virtual void LeftArea_AddDropNotice(const MSP_ItemData& /*item*/) {}
  // The move indicator pointing the way on from a cleared room.
  virtual void StageMoveIndicator_SetView(int32_t /*stageClearType*/, int32_t /*direction*/) {}
  // A full-screen effect of the HUD's effect layer (a status effect's screen effect); nothing
  // when the HUD has no such layer.
  virtual void SpawnEffect(const std::string& /*name*/) {}
  // ---- what the lobby asks on its road into a stage and back ----
  // The bottom view (party bar, skills) shown for a stage.
  virtual void UpdateView() {}
  // The effect layer emptied when the lobby shows again.
  virtual void Clear() {}
  // The first entry's set-up of the top bar and of the notice area.
  virtual void Top_Init() {}
  virtual void LeftArea_Init() {}
};

// ---- the lobby ----
class MainMenuLink : public ScreenRootLink<MainMenuLink> {
 public:
  // The idle-hunting diorama's actors viewer exists.
  virtual bool HasAutoPlayActorsViewer() const = 0;
  virtual void AutoPlay_RefreshToAotoPlayActor() = 0;
  virtual void AutoPlayViewer_Set3DViewActive(bool active) = 0;
  virtual void AutoPlayViewer_SetCustomAmbientLight(bool isCustom) = 0;
  // The footer's world tab.
  virtual void Footer_OnWorldButtonClicked() = 0;
  // The footer's main tab: outside it, the lobby goes back to it and every popup is hidden.
  virtual void Footer_OnMainButtonClicked() {}
  // The lobby has finished its own set-up; until then the first stage's completion waits for
  // it (the lobby runs InGameLink::DoInGameLoadComplete when done).
  virtual bool isInitialized() const { return true; }
  // Switches the lobby's canvas off under a running stage.
  virtual void TurnOffCanvas() {}
  // A red dot of the side menu ("Mail": something waits in the mail box).
  virtual void SideMenu_SetRedDot(std::string_view menu, bool on) {
    (void)menu;
    (void)on;
  }
  // The footer shows the hero tab as selected over the lobby, opening nothing (the result screens
  // open the hero screens themselves).
  virtual void Footer_JustShowHeroTab() {}
  // The result screen's accept: the lobby may offer its timed package (started, not awaited).
  virtual void BeginCheckAvailableEvent_AfterInGame() {}
};

// ---- the in-game loaders' lobby-independent hooks: analytics ----
class AppEventLink {
 public:
  // The first-run funnel, every step the game sends: the boot (1 to 13, 20 to 22), the lobby (12),
  // the tutorial selection (14 to 16), the tutorials' steps, the first ten stages of chapter 1 and
  // the game-play scene (141). The numbers are the log server's and are not in the order of play.
  HALVANE_MEMBER_ENUM(
      UserFlowBeginningType, None = 0, App_Start = 1, StartLoader_Start = 2,
      StartLoader_Complete_SignalR_Connect = 3, StartLoader_Complete_ShowGameTermsAndConditions = 4,
      StartLoader_Complete_CheckAllInOneAsync = 5, StartLoader_Complete_Addressable = 7,
      StartLoader_Complete_GetVCBalanceData = 8, StartLoader_Complete_GetUserBalanceData = 9,
      StartLoader_Complete_GetShopItemCountData = 10, StartLoader_Complete_MainMenuLoad = 11,
      MainMenu_Start = 12, StartLoader_Complete_StartLoading_0 = 13,
      StartLoader_Try_Tutorial_InitAsync_Start = 14, StartLoader_Complete_Tutorial_Step_Check_Fiter = 15,
      StartLoader_Complete_Tutorial_Step_LoadData = 16, Tutorial_1_Start = 17,
      Tutorial_1_ForceActionStart = 18, Tutorial_1_Step_0 = 19, StartLoader_Complete_MainMenu_Init = 20,
      StartLoader_Complete_MainMenu_Init0 = 21, StartLoader_Complete_MainMenu_Init1 = 22,
      Tutorial_1_Step_1 = 23, Tutorial_1_Step_2 = 24, Stage_1_1_Prepare = 25, Tutorial_1_Complete = 26,
      Stage_1_1_Start = 27, Stage_1_1_Finish = 28, Tutorial_2_Start = 29, Tutorial_2_ForceActionStart = 30,
      Tutorial_2_Step_0 = 31, Tutorial_2_Step_1 = 32, Tutorial_2_Step_2 = 33, Stage_1_2_Prepare = 34,
      Tutorial_2_Step_3 = 35, Tutorial_2_Step_4 = 36, Tutorial_2_Step_5 = 37, Tutorial_2_Step_6 = 38,
      Tutorial_2_Step_7 = 39, Tutorial_2_Step_8 = 40, Tutorial_2_Step_9 = 41, Tutorial_2_Complete = 42,
      Stage_1_2_Start = 43, Stage_1_2_Finish = 44, Stage_1_3_Prepare = 45, Stage_1_3_Start = 46,
      Stage_1_3_Finish = 47, Stage_1_4_Prepare = 48, Stage_1_4_Start = 49, Stage_1_4_Finish = 50,
      Stage_1_5_Prepare = 51, Stage_1_5_Start = 52, Stage_1_5_Finish = 53, Stage_1_6_Prepare = 54,
      Stage_1_6_Start = 55, Stage_1_6_Finish = 56, Stage_1_7_Prepare = 57, Stage_1_7_Start = 58,
      Stage_1_7_Finish = 59, Stage_1_8_Prepare = 60, Stage_1_8_Start = 61, Stage_1_8_Finish = 62,
      Stage_1_9_Prepare = 63, Stage_1_9_Start = 64, Stage_1_9_Finish = 65, Stage_1_10_Prepare = 66,
      Stage_1_10_Start = 67, Stage_1_10_Finish = 68, Tutorial_3_Start = 69, Tutorial_3_ForceActionStart = 70,
      Tutorial_3_Step_0 = 71, Tutorial_3_Step_1 = 72, Tutorial_3_Step_2 = 73, Tutorial_3_Step_3 = 74,
      Tutorial_3_Step_4 = 75, Tutorial_3_Step_5 = 76, Tutorial_3_Complete = 77, Tutorial_5_Start = 78,
      Tutorial_5_ForceActionStart = 79, Tutorial_5_Step_0 = 80, Tutorial_5_Step_1 = 81,
      Tutorial_5_Step_2 = 82, Tutorial_5_Step_3 = 83, Tutorial_5_Step_4 = 84, Tutorial_5_Step_5 = 85,
      Tutorial_5_Step_6 = 86, Tutorial_5_Step_7 = 87, Tutorial_5_Complete = 88, Tutorial_4_Start = 89,
      Tutorial_4_ForceActionStart = 90, Tutorial_4_Step_0 = 91, Tutorial_4_Step_1 = 92,
      Tutorial_4_Step_2 = 93, Tutorial_4_Step_3 = 94, Tutorial_4_Step_4 = 95, Tutorial_4_Step_5 = 96,
      Tutorial_4_Step_6 = 97, Tutorial_4_Step_7 = 98, Tutorial_4_Step_8 = 99, Tutorial_4_Step_9 = 100,
      Tutorial_4_Step_10 = 101, Tutorial_4_Step_11 = 102, Tutorial_4_Step_12 = 103, Tutorial_4_Step_13 = 104,
      Tutorial_4_Step_14 = 105, Tutorial_4_Step_15 = 106, Tutorial_4_Step_16 = 107, Tutorial_4_Step_17 = 108,
      Tutorial_4_Step_18 = 109, Tutorial_4_Step_19 = 110, Tutorial_4_Step_20 = 111, Tutorial_4_Step_21 = 112,
      Tutorial_4_Step_22 = 113, Tutorial_4_Step_23 = 114, Tutorial_4_Step_24 = 115, Tutorial_4_Step_25 = 116,
      Tutorial_4_Step_26 = 117, Tutorial_4_Step_27 = 118, Tutorial_4_Complete = 119, Tutorial_6_Start = 120,
      Tutorial_6_ForceActionStart = 121, Tutorial_6_Complete = 122, Tutorial_7_Start = 123,
      Tutorial_7_ForceActionStart = 124, Tutorial_7_Step_0 = 125, Tutorial_7_Step_1 = 126,
      Tutorial_7_Step_2 = 127, Tutorial_7_Step_3 = 128, Tutorial_7_Step_4 = 129, Tutorial_7_Step_5 = 130,
      Tutorial_7_Step_6 = 131, Tutorial_7_Complete = 132, Tutorial_8_Start = 133,
      Tutorial_8_ForceActionStart = 134, Tutorial_8_Step_0 = 135, Tutorial_8_Step_1 = 136,
      Tutorial_8_Step_2 = 137, Tutorial_8_Step_3 = 138, Tutorial_8_Step_4 = 139, Tutorial_8_Complete = 140,
      GamePlay_Start = 141)
  virtual ~AppEventLink() = default;
  virtual void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) = 0;
  virtual void LogEvent_HeroLevel() = 0;
  // A stage tried (1) or won (2), with its type, difficulty, chapter, stage number and floor.
  virtual void LogEvent_StageTryInfo(GameDefine::StageType /*type*/,
                                     GameDefine::DifficultyType /*difficulty*/, int32_t /*chapter*/,
                                     int32_t /*stage*/, int32_t /*floor*/, int32_t /*tryType*/) {}
  // Keeps the longest server answer time (ticks of one request attempt) for the next funnel
  // event.
  virtual void AddMaxServerPing(int64_t startTicks, int64_t endTicks) {
    (void)startTicks;
    (void)endTicks;
  }

  static AppEventLink* Instance();
  static void SetInstance(AppEventLink* link);  // not owned; nullptr when it goes

  // ---- the asset delivery's latency ----
  // Keeps the longest content load time (ticks from a load's first attempt to its end) for the
  // next funnel event.
  virtual void AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) {
    (void)startTicks;
    (void)endTicks;
  }
};

// The play-time accounting of the app life-cycle manager: only time with the app in front
// counts towards the play-time rewards. The hub resets the clock at the end of its start; the
// lobby's play-time button and reward cell bring the stored play time up to date through the
// two calls, so it is current whenever it is shown or claimed.
struct ApplicationLifecycleClock {
  // When the current foreground stretch began, in game time.
  static inline base::DateTime onFocusTime;
  // Foreground seconds gathered and not yet added to the reward records.
  static inline int64_t totalFocusSec = 0;

  // Adds the whole seconds since onFocusTime and restarts the clock there.
  static void UpdateFocusTime();
  // Adds totalFocusSec to the stored record of every play-time reward set of the hub and
  // clears it; with no hub, store or sets the seconds are dropped.
  static void UpdateConnectionTime();
};

// ---- managers the hub starts or tears down (components wired by the hub's template) ----
class LocalNotificationManagerLink : public engine::Component {
 public:
  // Registers the notification handlers and initialises scheduling.
  virtual void Init() = 0;
  // The app goes to the background: the stored reminders are refreshed and scheduled.
  virtual void OnPause() = 0;
  // The app is in front again: everything scheduled is cancelled and the badge cleared.
  virtual void OnFocus() = 0;
  // The idle-hunting panel started auto hunting: its reminder is due twelve hours from now.
  virtual void SetLocalPush_AutoHunting() = 0;
};

class InstantDeviceIDLink : public engine::Component {
 public:
  // Creates the install id when none is stored; reads the device id.
  virtual void Init() = 0;
  // Why the identity file could not be read or written, naming it; empty while it is kept.
  virtual std::string FileProblem() const { return {}; }
};

// The rewarded-ad manager as every rewarded-ad button uses it: set the reward step, show the
// ad; the step runs once the service grants the reward.
class AppLovinMaxManagerLink : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(RewardedAdStateType, None = 0, Loading = 1, LoadFail = 2, AdNotReady = 3, Loaded = 4,
                      Showing = 5)

  // Configures and initialises the ads mediation service.
  virtual void Init() = 0;
  // A rewarded video is loaded and ready to show.
  virtual bool IsAvailable_Video() const = 0;
  // Shows the loaded ad; with none ready the state becomes AdNotReady and nothing runs.
  virtual void ShowRewardedAd() = 0;
  // The caller's reward step for the next ad shown; it replaces one still waiting.
  void SetActionAfterAds(std::function<void()> act) { AfterAdsAction = std::move(act); }
  RewardedAdStateType GetRewardedAdState() const { return rewardedAdState; }

  std::function<void()> AfterAdsAction;
  RewardedAdStateType rewardedAdState = RewardedAdStateType::None;
};

class ChattingManagerLink : public engine::Component {
 public:
  // One empty message store per chat type.
  virtual void Init() = 0;
};

class PhotonChatManagerLink : public engine::Component {
 public:
  virtual void Connect() = 0;
  virtual void ConnectNoticeChannel() = 0;
  virtual void DisconnectNoticeChannel() = 0;
};

class ShotSelectManagerLink : public engine::Component {
 public:
  // Forgets the run's ability cards.
  virtual void ResetAll() = 0;
  // cardCount cards of the card draw as (kind, index) pairs, none of them in exceptAbilities.
  virtual std::vector<std::pair<int32_t, int32_t>> GetRandomCards_OverlappedReach(
      const std::vector<std::pair<int32_t, int32_t>>& exceptAbilities, int32_t cardCount) = 0;
  // Chooses the card of a kind (0 shot type, 1 flight, 2 bullet, 3 buff choice) by its index, as
  // a card-choice screen would; false when no such card exists (nothing is chosen).
  virtual bool SelectCardByIndex(int32_t /*kind*/, int32_t /*index*/) { return false; }
  // The card choice's offer: cardCount cards of the plain draw as (kind, index) pairs (fewer when
  // the pools run short), and the two boss buff cards of a cleared boss (-1 for an empty side).
  virtual std::vector<std::pair<int32_t, int32_t>> GetRandomCardPairs(int32_t /*cardCount*/) { return {}; }
  virtual std::pair<int32_t, int32_t> GetRandomCardsClearBoss() { return {-1, -1}; }
  // The one-of-three slot-reel choice's offer (an account's first choice may be fixed by the balance).
  virtual std::vector<std::pair<int32_t, int32_t>> GetRandomCardPairs_Three() {
    return GetRandomCardPairs(3);
  }
  // The card board's offer, in which one card may come more than once, and the board's line
  // reward, drawn with the overlap rule of the plain draw; (kind, index) pairs.
  virtual std::vector<std::pair<int32_t, int32_t>> GetRandomCardPairs_Overlapped(int32_t cardCount) {
    return GetRandomCardPairs(cardCount);
  }
  virtual std::vector<std::pair<int32_t, int32_t>> GetRandomCardPairs_RemoveOverlap(int32_t cardCount) {
    return GetRandomCardPairs(cardCount);
  }
  // The groups a card of each kind (0 shot type, 1 flight, 2 bullet, 3 buff choice) may come
  // from in the running stage; the reels' fillers are drawn from them.
  virtual std::array<std::vector<int32_t>, 4> AppearAbilityGroups() { return {}; }
  // The card one level above or below a card of its group, as (kind, index); (-1, -1) when
  // there is none.
  virtual std::pair<int32_t, int32_t> GetNextLevelCard(int32_t /*kind*/, int32_t /*index*/) {
    return {-1, -1};
  }
  virtual std::pair<int32_t, int32_t> GetPreviousLevelCard(int32_t /*kind*/, int32_t /*index*/) {
    return {-1, -1};
  }
  // The pub's prizes, buff cards first: (0, Buff_Choice Index) or (1, Item_Choice_Boss Index),
  // from the groups the running chapter's pub rows offer (the "Default" rows without them).
  virtual std::vector<std::pair<int32_t, int32_t>> GetAvailableCards_PubBonus_Ad(int32_t /*count*/) {
    return {};
  }
  virtual std::vector<std::pair<int32_t, int32_t>> GetAvailableCards_PubBonus_Free(int32_t /*count*/) {
    return {};
  }
};

class SignalRLoadingUILink : public engine::Component {
 public:
  // Forces the semi network overlay on or off; it switches itself off after 10 s.
  virtual void SetForceSemiLoading(bool onOff) = 0;
};

// The hub's object pool of "InGamePools/" templates, with the caches of components found by
// the instance id of their object (contact handlers look the other collider's object up there).
class InGamePoolsLink : public engine::Component {
 public:
  // A pooled instance of the template name: local pose reset (scale 1), under parent (the
  // pool when none), recorded as spawned, active or not; "InGamePools Spawn Fail : " + name
  // and null when there is no such template.
  virtual engine::Transform* Spawn(std::string_view name, bool active = true,
                                   engine::Transform* parent = nullptr) = 0;
  virtual bool IsSpawned(const engine::Transform* instance) const = 0;
  // The name has instances out.
  virtual bool IsSpawned(std::string_view name) const {
    (void)name;
    return false;
  }
  // A pooled lobby cell or small UI piece of the popup template "PopUpPools/" + name, from the
  // same tables as Spawn: switched on when isView, else left as it is (a reused one stays off);
  // the error "InGamePools Spawn Fail : " + name and null when there is no such template.
  virtual engine::Transform* OutGameSpawn(std::string_view name, bool isView = true,
                                          engine::Transform* parent = nullptr) {
    (void)name;
    (void)isView;
    (void)parent;
    return nullptr;
  }
  // Always a new instance of "InGamePools/" + name, placed as Spawn places it, never recorded
  // as spawned (the room service's network objects); the error and null without a template.
  virtual engine::Transform* SpawnWithoutPools(std::string_view name, bool isView = true,
                                               engine::Transform* parent = nullptr) {
    (void)name;
    (void)isView;
    (void)parent;
    return nullptr;
  }
  // The instances of the name that are out, oldest hand-out first; empty when none.
  virtual std::vector<engine::Transform*> GetSpawnedItems(std::string_view name) const {
    (void)name;
    return {};
  }
  // The component T of a spawned instance; null (logged as a missing template) when nothing
  // came back or it has no T, the instance then staying out.
  template <class T>
  T* Spawn(std::string_view name, bool isView = true, engine::Transform* parent = nullptr);
  // The component T of an out-game spawn; null when nothing was spawned.
  template <class T>
  T* OutGameSpawn(std::string_view name, bool isView = true, engine::Transform* parent = nullptr) {
    engine::Transform* t = OutGameSpawn(name, isView, parent);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  // The hand-out an instance is in (grows with every spawn); 0 when it is not out. A pool
  // that does not count hand-outs answers 1 for every instance out.
  virtual uint64_t SpawnGeneration(const engine::Transform* instance) const {
    return IsSpawned(instance) ? 1 : 0;
  }
  // Deactivated, back under the pool, local position reset; null or not handed out: nothing.
  virtual void Despawn(engine::Transform* instance) = 0;
  // Every instance of the template name that is out goes back as Despawn takes it.
  virtual void DespawnAll(std::string_view /*name*/) {}
  // count inactive instances made ahead, unless the pool holds some of that name already.
  virtual void PoolingAndAddToDespawnPool(std::string_view name, int32_t count,
                                          engine::Transform* parent = nullptr) = 0;
  // item goes back with from: when from is despawned, item is too. Nothing unless both are
  // out of the pool (an actor made outside the pool keeps its volumes until they end).
  virtual void AddToDespawnLink(engine::Transform* /*from*/, engine::Transform* /*item*/) {}

  // The caches key a component by its object's instance id; the first entry for a key stays.
  virtual void TryAddModelActorCaching(engine::Component* modelActor) = 0;
  virtual bool isAIActorCaching(int32_t instanceId) const = 0;
  // The cached component while it lives, else null (a dead entry stays until ClearCaching).
  virtual engine::Component* TryGetCachingAiActor(int32_t instanceId) const = 0;
  virtual void TryAddProjectileCaching(engine::Component* projectile) = 0;
  virtual bool isProjectileCaching(int32_t instanceId) const = 0;
  virtual engine::Component* TryGetCachingProjectile(int32_t instanceId) const = 0;
  // Empties both caches.
  virtual void ClearCaching() = 0;

 protected:
  // The typed spawn's failure line (the game's log).
  static void LogTypedSpawnFail(std::string_view name);
};

template <class T>
T* InGamePoolsLink::Spawn(std::string_view name, bool isView, engine::Transform* parent) {
  engine::Transform* t = Spawn(name, isView, parent);
  T* component = t ? t->gameObject()->GetComponent<T>() : nullptr;
  if (!component) LogTypedSpawnFail(name);
  return component;
}

// What the hub's enter test gets back of the game server.
struct EnterStageAnswer {
  bool success = false;  // response code Success
  bool isSuccess = false;
  double Item_ETC_Energy = 0;
  int64_t LatestEnergyChargingTicks = 0;
};

class SignalRManagerLink : public engine::Component {
 public:
  // Sends the enter-stage request with the semi overlay and completes with the answer.
  virtual engine::Task<EnterStageAnswer> EnterStage(int32_t chapter, int32_t stage) = 0;
};

// The common yes/no dialog as the hub fills it.
class CommonYesNoDialogLink {
 public:
  virtual ~CommonYesNoDialogLink() = default;
  virtual CommonYesNoDialogLink& SetButtonMode(int32_t mode) = 0;
  virtual CommonYesNoDialogLink& SetData(const std::string& title, const std::string& description,
                                         bool yesNo) = 0;
  virtual CommonYesNoDialogLink& SetYesCallBack(std::function<void()> action) = 0;
  virtual CommonYesNoDialogLink& SetNoCallBack(std::function<void()> action) = 0;
  virtual CommonYesNoDialogLink& SetItem(const std::string& sprite, const std::string& description) = 0;
  // The text form with the description key's placeholders "{[0]}", "{[1]}" ... set to args.
  virtual CommonYesNoDialogLink& SetData(const std::string& title, const std::string& description, bool yesNo,
                                         const std::vector<std::string>& args) {
    (void)args;
    return SetData(title, description, yesNo);
  }
  // The item form: the records in rows of five under the title; No shown exactly when
  // isNoButtonOn.
  virtual CommonYesNoDialogLink& SetData(const std::vector<std::shared_ptr<MSP_ItemData>>& itemData,
                                         const std::string& title, bool isNoButtonOn) {
    (void)itemData;
    (void)isNoButtonOn;
    return SetData(title, std::string(), isNoButtonOn);
  }
  // Plain text added to the end of the description as it reads now.
  virtual CommonYesNoDialogLink& AppendDescriptionText(std::string_view text) {
    (void)text;
    return *this;
  }
};

class UIPopUpManagerLink : public engine::Component {
 public:
  // Shows the popup of that name; false when showing failed.
  virtual bool Show(std::string_view popUpName) = 0;
  // Shows "UI_PopUp_Common_YesNo" and gives its dialog; none when it could not be shown.
  virtual CommonYesNoDialogLink* ShowAndGetCommonYesNo() = 0;
  // Pauses a running stage for the popup named origin (empty for the network overlay and the
  // reconnect panel); only after the boot, and never for the exempt popups.
  virtual void SetPause(std::string_view origin) { (void)origin; }
  // Resumes the stage when nothing else holds the pause.
  virtual void CheckResume() {}
  // Hides the popup of that name when it is shown.
  virtual void Hide(std::string_view popUpName) { (void)popUpName; }
  // Hides every open popup without their hide events, then checks the resume.
  virtual void HideAll() {}
  // The object of the open popup of that name (active or not); none when it is not open.
  virtual engine::GameObject* GetOpen(std::string_view popUpName) const {
    (void)popUpName;
    return nullptr;
  }
  // The component of type T on the open popup of that name; none when it is not open.
  template <class T>
  T* Get(std::string_view popUpName) const {
    engine::GameObject* object = GetOpen(popUpName);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // Makes the popup of that name ahead of its first show and parks it as a hidden one is, so that
  // the show builds nothing: for the screens a stage will certainly open, made during its load
  // rather than in its frames. A popup made already, open or not, is left as it is.
  virtual void Prepare(std::string_view popUpName) { (void)popUpName; }
  // Opens the popup of that name ("PopUpPools/{name}", made once and kept) and gives its object;
  // with isView false it opens inactive, for the popup to show itself once its data is ready.
  // None when it could not be shown.
  virtual engine::GameObject* ShowObject(std::string_view popUpName, bool isView) {
    (void)popUpName;
    (void)isView;
    return nullptr;
  }
  // The popup's component of type T; none when it could not be shown or has none.
  template <class T>
  T* ShowAndGet(std::string_view popUpName, bool isView) {
    engine::GameObject* object = ShowObject(popUpName, isView);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // The popup of that name is open.
  virtual bool CheckIsView(std::string_view popUpName) {
    (void)popUpName;
    return false;
  }
  // Which of the popups named are open, each as CheckIsView tells it: bit i for names[i], the names
  // past the 32nd never. For a watcher that asks after the same few every frame: one call, and the
  // manager matches its few open popups against the names rather than looking each name up.
  virtual uint32_t OpenAmong(std::span<const std::string_view> names) {
    uint32_t open = 0;
    for (size_t i = 0; i < names.size() && i < 32; ++i)
      if (CheckIsView(names[i])) open |= uint32_t{1} << i;
    return open;
  }
  // Some popup is open.
  virtual bool IsViewPopUps() const { return false; }
};

// The loaders' step bar.
class SequentialProgressBarLink : public engine::Component {
 public:
  // The number of steps the bar counts to.
  virtual void SetTotalCount(int32_t total) = 0;
  // Shows step currentNum of maxNum() with the step's text.
  virtual void SetProgressText(int32_t currentNum, const std::string& whatLoading) = 0;
  virtual int32_t maxNum() const = 0;
};

// ---- what the stage flow offers without a running stage ----
struct MopupResult {
  double obtainedExp = 0;
  double obtainedGold = 0;
  double obtainedEtc = 0;
};

class StageFlowLink {
 public:
  // The content's last chapter and highest difficulty in play.
  static inline int32_t CurrentMaxChapter = 1;
  static inline GameDefine::DifficultyType CurrentMaxDifficulty = GameDefine::DifficultyType::Penance7;

  virtual ~StageFlowLink() = default;
  // The mop-up experience of the normal stage's map monsters (0 for a map without a list).
  virtual int32_t TotalMonsterExpForMopup(int32_t chapter, int32_t stage) = 0;
  // Brings the running result up to date and stores it; gives its gains.
  virtual MopupResult UpdateRunningResult() = 0;

  static StageFlowLink* Instance();
  static void SetInstance(StageFlowLink* link);  // not owned; nullptr when it goes
};

}  // namespace halvane

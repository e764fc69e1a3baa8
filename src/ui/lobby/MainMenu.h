#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/BootServices.h"
#include "common/GameDefine.h"
#include "core/TimeLogger.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "hub/HubLinks.h"

namespace engine {
class CanvasScaler;
}  // namespace engine

namespace halvane {

class RandomSource;
class SequentialProgressBarLink;
class MainMenu_UI_AutoPlay;
class MainMenu_UI_Top;
class MainMenu_UI_Chapter;
class MainMenu_UI_Footer;
class MainMenu_UI_Right;
class MainMenu_UI_InventoryButton;
class RecommendedPackageButtonLink;
class BattlePassButtonLink;

// The lobby's controller, on the scene object "MainMenu" the boot makes from "StartLoader/MainMenu".
// It is shown (its object active) between stages and hidden while one runs; it brings the
// player into a stage (the first entry builds the in-game world behind a loading canvas, later
// ones reuse it) and back.
class MainMenu final : public MainMenuLink {
 public:
  static constexpr const char* ObjectName = "MainMenu";
  static constexpr std::string_view TemplatePath = "StartLoader/MainMenu";
  // The lobby's canvas, safe area and loading canvas (content/templates/ui/lobby/).
  static constexpr std::string_view ViewTemplatePath = "UI/Lobby/MainMenu";
  static constexpr std::string_view InGameTemplate = "GamePlayLoader/InGame";
  static constexpr std::string_view OutGameTemplate = "GamePlayLoader/OutGame";
  static constexpr const char* OutGameObjectName = "OutGame";
  static constexpr int32_t InitStepCount = 15;

  // Value record of one stage to load (only LoadInGameStageData_Async takes it).
  struct StageLoadData {
    int32_t chapter = 0;
    int32_t level = 0;
    GameDefine::StageType stageType = GameDefine::StageType::None;
    StageLoadData() = default;
    StageLoadData(int32_t inChapter, int32_t inLevel, GameDefine::StageType inStageType)
        : chapter(inChapter), level(inLevel), stageType(inStageType) {}
  };
  // An entry of the step runner's queue.
  struct DataAction {
    std::function<void()> method;
    std::string whatText;
    bool autoNext = true;
  };

  MainMenu();

  // The lobby, found once by its object's name and then kept; none without one ("MainMenu
  // Instance Null" is logged when the object exists without its controller).
  static MainMenu* Instance();

  void Awake() override;
  void OnDestroy() override;

  // ---- the boot ----
  engine::Task<void> InitializeAsync();
  engine::Task<void> DelayedUpdateViewAsync_Chapter();
  engine::Task<void> DelayedUpdateViewAsync_AutoPlayTutorial();
  engine::Task<void> DelayedUpdateViewAsync();

  // ---- back from a stage ----
  engine::Task<void> ShowMainMenu(bool isLevelUp);
  // The rewards in their order (a missing map is an empty one); OnComplete runs when the
  // level-up list is hidden.
  engine::Task<void> ShowMainMenu_And_ShowLevelUpPopup(
      int32_t before, int32_t after, const std::vector<std::pair<std::string, double>>& data,
      std::function<void()> OnComplete);
  void CheckGrowthHighlight();

  // ---- the road into a stage ----
  engine::Task<void> OnStartButtonClicked(bool isPopUpOK, int32_t chapter, int32_t stage);
  // The stage-start completion the stage card runs once the party is let in: the chapter and
  // stage stored under the Normal stage's difficulty, then the road (a road already running
  // ignores it, as StartInGame_0 does).
  void OnStageStartAccepted(int32_t chapter, int32_t stage, bool Init);
  // The start button: the stage stored for the Normal stage's difficulty, with its stage card.
  void OnStartButtonClicked_StoredStage();
  // The debug panel's quick start: the stage stored for the Normal stage's difficulty, the
  // heroes fetched again, and the stage entered at once, without the stage card and the line-up.
  engine::Task<void> Test_GameStart(int32_t chapter, int32_t stage);
  // A tester's view of a chapter's stars: the selected card's chests and bar drawn for StarCount
  // stars. Only the view changes; nothing is saved or sent.
  void Cheat_GetStar(int32_t StarCount);
  // Starts the first or the later road; a call while a road runs is ignored (logged).
  void StartInGame_0(bool firstPlay, bool Init);
  engine::Task<void> InitializeInGame(bool Init);
  engine::Task<void> StartInGame_1(bool Init);
  engine::Task<void> InitializeLoadingAsync_0();
  engine::Task<void> StartInGameLoadingAsync_0();
  engine::Task<void> LoadInGameFirstData();
  engine::Task<void> LoadInGameStageData(int32_t chapter, int32_t level);
  engine::Task<void> LoadInGameData();
  engine::Task<void> DownloadAddressableAsync();
  void LoadInGameStageData_Async(const StageLoadData& loadData);
  void StartInGame_First();
  void OnCompleteLoader();
  // The stage key LoadInGameStageData downloads for (chapter, level): a level below 1 is stage
  // 1, a level the chapter does not list falls back to the highest listed one below it.
  static std::string StageKeyToLoad(int32_t chapter, int32_t level);
  // The star record that opens the stage is read and tested; chapter 1 stage 1 is always open.
  engine::Task<bool> IsStageOpenAsync(int32_t chapter, int32_t stage);

  // ---- MainMenuLink ----
  bool HasAutoPlayActorsViewer() const override;
  void AutoPlay_RefreshToAotoPlayActor() override;
  void AutoPlayViewer_Set3DViewActive(bool active) override;
  void AutoPlayViewer_SetCustomAmbientLight(bool isCustom) override;
  void Footer_OnWorldButtonClicked() override;
  void Footer_OnMainButtonClicked() override;
  bool isInitialized() const override { return isInitialized_; }
  void TurnOffCanvas() override;
  void SideMenu_SetRedDot(std::string_view menu, bool on) override;
  void Footer_JustShowHeroTab() override;
  void BeginCheckAvailableEvent_AfterInGame() override { CheckAvailableEvent_AfterInGame().Forget(); }

  // ---- the greeting (once after the app starts) and after a stage ----
  // The products that may greet the player at start-up, in their order of ties.
  static constexpr const char* StartUpPackages[] = {
      "Shop_Starter_Package",       "Shop_3xSpeed_Package",         "Shop_Subscription_Dia_28",
      "Shop_Subscription_Dia_28_P", "Shop_Month_Limited_Package_E", "Shop_Month_Limited_Package_P",
      "Shop_Starter_Package_2",     "Shop_Time_Limited_Package_1"};
  static constexpr const char* AfterInGamePackage = "Shop_Time_Limited_Package_1";
  static constexpr std::string_view AfterInGamePopup = "UI_Popup_Shop_Description_Halvane_Limited_1";
  static constexpr const char* AfterInGameThrottleKey = "LatestTicks_CheckAvailableEvent_AfterInGame";
  static constexpr const char* AutoDissolutionKey = "HeroAutoDissolution";
  static constexpr std::string_view NoNoticeKey = "UI_ToolTip_HaveNoNotice";
  static constexpr std::string_view DailyBonusPopUp = "UI_PopUp_DailyBonus";
  static constexpr const char* InstantAdsGetTimeKey = "Instance_Ads_Reward_Get_Time";
  // The instant ad's roll draws from a generator of its own (tests script it here): when it rolls
  // depends on the wall clock, so a draw from the shared generator would shift a seeded stage's
  // stream by however many rolls the lobby happened to make.
  static inline RandomSource* instantAdRolls = nullptr;
  static constexpr const char* InstantAdsPassTimeKey = "Instance_Ads_Reward_Pass_Time";
  static constexpr const char* InstantAdsCountKey = "Instance_Ads_Reward_MaxCountDay";

  // A package offer or the event reward greeted the player.
  engine::Task<bool> CheckAvailableEvent_OnStartUp();
  // The timed package after a stage, at most once in six minutes.
  engine::Task<void> CheckAvailableEvent_AfterInGame();
  void CheckGMMessage();
  void OnClick_GM_Message();
  void CheckSurveyPopup();
  engine::Task<void> GetAutoDissolutionOnOff();
  // The instant-ad icon: hidden and waiting for its cool-down, shown for its holding time, or
  // ended for the day. One pending timer at a time, ended with the lobby.
  engine::Task<void> InstanceAdsReward_Init();
  void HideInstanceAdsReward(bool isPass);
  void EndAdsReward();
  void Click_Instance_Ads_Reward();
  void Click_HotTime_Reward();
  void Click_DailyBonus_Reward();
  void OnClick_Mail();
  void RecommendedPackage_CheckEnable();
  void BattlePass_SetViewAsync();

  // A road is running (between StartInGame_0 and its end).
  bool IsRoadRunning() const { return roadRunning_; }
  // How long (wall-clock seconds) a road may take to bring the stage up before it counts as
  // failed; well inside the server's time for giving an entry back.
  double roadTimeoutSeconds = 60;
  // The texts the player sees when a road could not bring the stage up: without and with the
  // entry's energy given back.
  static constexpr const char* StageLoadFailedKey = "UI_Information_StageLoadFailed";
  static constexpr const char* StageLoadFailedReturnedKey = "UI_Information_StageLoadFailed_EnergyReturned";
  // A road failed (or took longer than RoadTimeoutSeconds): the lobby is shown again with a
  // message and the energy of the entry it was loading is asked back from the server.
  void OnRoadFailed(const std::string& why);
  // Runs once a road has failed and its entry's return is answered (true: the energy came back).
  std::function<void(bool returned)> onRoadFailed;
  // The lobby's first showing has run its greetings (offers, tutorial, notices) to their end.
  bool IsOpeningDone() const { return openingDone_; }

  // ---- fields (wired by the template) ----
  engine::Ref<engine::CanvasScaler> mainMenuCanvasScaler;
  engine::Ref<engine::Transform> safeArea;
  engine::Ref<engine::Transform> canvasTr;
  engine::Ref<SequentialProgressBarLink> sequentialProgressBar;
  std::vector<DataAction> sequenceList;
  int32_t currentActionCount = 0;
  int32_t maxActionCount = 0;
  bool isInitialized_ = false;
  bool openingDone_ = false;
  bool isCheat = false;
  TimeLogger initLogger;
  int32_t totalSteps = 0;
  int32_t currentStep = 0;
  bool waitAsyncTask = false;
  engine::Ref<engine::GameObject> InstanceAdsIcon;
  // The idle-hunting panel with its diorama.
  engine::Ref<MainMenu_UI_AutoPlay> ui_AutoPlay;
  // The lobby's views (wired by the template under the safe area).
  engine::Ref<MainMenu_UI_Top> ui_Top;
  engine::Ref<MainMenu_UI_Chapter> ui_Chapter;
  engine::Ref<MainMenu_UI_Footer> ui_Footer;
  engine::Ref<MainMenu_UI_Right> ui_Right;
  engine::Ref<MainMenu_UI_InventoryButton> ui_Inventory;
  // Buttons of the reward and shop screens; a stand-in answers while they are not there.
  engine::Ref<BattlePassButtonLink> ui_Button_BattlePass;
  engine::Ref<RecommendedPackageButtonLink> ui_Button_RecommendedPackage;
  engine::Subscription _InstanceAds_disposable;

  // Each step as the bar shows it (its number and label), for the program's and tests' lines.
  std::function<void(int32_t step, std::string_view label)> onStep;
  // Runs once the first entry's downloads are done, before the run-state reset: a headless
  // tester starts its seeded generators and clocks there.
  std::function<void()> afterFirstDownloads;
  // The kind of stage the first entry sets up: the lobby's chapters are Normal stages; a headless
  // tester may play a chapter's temple floor through the same road.
  GameDefine::StageType firstEntryStageType = GameDefine::StageType::Normal;

 private:
  void StepProgressLog(std::string_view msg);
  engine::Task<void> SyncStep(std::string msg, std::function<void()> func);
  engine::Task<void> Step(std::string msg, engine::Task<void> task);
  engine::Task<void> Step(std::string msg, engine::Task<void> task, int32_t millisec);
  engine::Task<void> AsyncStep(std::string msg, std::function<void()> func);
  engine::Task<void> InitializeInGameSteps(bool Init);
  engine::Task<void> StartLoaders(bool withFirstData);
  // The stored difficulty of the Normal stage and the chapter and stage kept under it.
  struct StoredStage {
    GameDefine::DifficultyType difficulty = GameDefine::DifficultyType::Normal;
    int32_t chapter = 1;
    int32_t stage = 1;
  };
  static StoredStage ReadStoredStage();
  static std::vector<std::string> TeamHeroKeys();
  void ShowLevelUpList(int32_t before, int32_t after, const std::vector<std::pair<std::string, double>>& data,
                       std::function<void()> OnComplete);

  void StartInstantAdsTimer(double seconds, void (*onEnd)(MainMenu&));
  static inline engine::Ref<MainMenu> instance_;
  bool roadRunning_ = false;
  // Counts the roads: a road that timed out finds a newer number and stops where it is.
  int32_t roadNumber_ = 0;
  // The accepted entry the running road loads; none once its play started.
  struct ChargedEntry {
    int32_t chapter = 0;
    int32_t stage = 0;
  };
  std::optional<ChargedEntry> chargedEntry_;
  engine::Task<void> WatchRoad(int32_t road);
  engine::Task<void> ReturnEntry(ChargedEntry entry);
  // The failure's message (after the entry's return was answered) and onRoadFailed.
  void ShowRoadFailed(bool returned);
};

// The boot's side of the lobby, on the same object: forwards to its MainMenu.
class MainMenuBoot final : public MainMenuBootLink {
 public:
  engine::Task<void> InitializeAsync() override;
  engine::Task<void> DelayedUpdateViewAsync_Chapter() override;
  engine::Task<void> DelayedUpdateViewAsync_AutoPlayTutorial() override;
  engine::Task<void> DelayedUpdateViewAsync() override;

 private:
  MainMenu* Lobby() const;
};

// Registers "StartLoader/MainMenu": the lobby's view template with its controller. Runs before
// the boot's templates are registered, so the boot finds the real lobby.
void InstallLobby();
// Wires the idle-hunting panel of the lobby's view (its node "SafeArea/AutoPlay") onto the lobby.
void WireLobbyAutoPlay(MainMenu& lobby, engine::Transform& canvas);
// Wires the footer, the side menu with its entry buttons, the inventory button, the instant-ad
// icon and the later screens' lobby buttons of the lobby's view onto the lobby.
void WireLobbyFooterAndMenus(MainMenu& lobby, engine::Transform& canvas);
// Registers the diorama's pool keeper in the hub's template.
void InstallLobbyAutoPlayManager();
void UninstallLobby();

}  // namespace halvane

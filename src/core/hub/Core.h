#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "core/GameDefine.h"
#include "core/GameTimeDebugClock.h"
#include "core/MemberEnum.h"
#include "core/hub/RES_OutGame_Shop_GetItemBuyInfoData.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

// The managers the hub refers to. Each is wired in the hub's template; none is created here.
class AppLovinMaxManager;
class UserSecureDataManager;
class InstantDeviceID;
class GameSceneManager;
class AppSwitch;
class StaticSet;
class LocalizationDataManager;
class TextMeshFontAssetManager;
class IRVManager;
class AddressableAssetManager;
class VorlixIOSManager;
class SessionManager;
class NetworkError;
class SignalRLoadingUI;
class SignalRManager;
class FacebookManager;
class GooglePlayManager;
class GameCenterManager;
class AppleLoginManager;
class GameSoundManager;
class LocalNotificationManager;
class FCMManager;
class BackKeyManager;
class MSPManager;
class UIPopUpManager;
class UIEffectManager;
class ChattingManager;
class InGamePools;
class AutoTestManager;
class GameDataManager;
class PhotonChatManager;
class ShotSelectManager;
class EaseTypeCollection;
class TutorialManager;
class MainMenu_UI_AutoPlayManager;

// Run-state records the hub holds for the out-game rules.
class BattlePassDataSet;
class ConnectionRewardDataset;
class DailyBonusDataset;
class EventRewardDataset;
class RES_OutGame_MainMenu_Notice;
class HeroesDataSet;
class InventoryDataSet;

// The one service hub of the app, on the scene object named "Core". It holds a reference to every
// manager, a few pieces of shared run state and the debug tooling's fields; every part of the
// game reaches a manager as Core::Instance()->field.
class Core : public engine::Component, public GameTimeDebugClock {
 public:
  HALVANE_MEMBER_ENUM(AdsMediationType, NoAvailable = 0, RewardedVideo = 1, Interstitial_VideoOnly = 2)
  HALVANE_MEMBER_ENUM(GameServer, Korean = 0, English = 1, Japanese = 2, Chinese = 3)
  HALVANE_MEMBER_ENUM(GameLanguage, Korean = 23, English = 10, Japanese = 22, ChineseSimplified = 40,
                      ChineseTraditional = 41, German = 15, Russian = 30, French = 14)
  // Debug account numbers and effect template numbers: values the debug tooling picks.
  enum class UserID : int64_t {};
  enum class TestEffect : int32_t {};

  static constexpr const char* ObjectName = "Core";

  Core();

  // The hub: the cached one, else the Core component of the active scene object named "Core"
  // (then cached). Null when there is no such object, or it has no Core ("Core Instance Null"
  // in log builds). Looked up again on every access while nothing is cached.
  static Core* Instance();
  // Binds this hub; called by the boot loader on the object it has just made, so this hub is
  // the one even while a replaced hub waits for its end of frame.
  void Init();
  // The hub's object goes away or is disabled: the binding is dropped and the crash reporter is
  // told ("Core Destroyed" / "Core Disabled").
  void OnDestroy() override;
  void OnDisable() override;

  // The player's buy records per shop key; outlives any one hub.
  static base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> Shop_serverData;

  // Manager references (weak: none once the target is gone), in the template's order.
  engine::Ref<AppLovinMaxManager> appLovinMaxManager;
  engine::Ref<UserSecureDataManager> userSecureDataManager;
  engine::Ref<InstantDeviceID> instantDeviceID;
  engine::Ref<GameSceneManager> gameSceneManager;
  engine::Ref<AppSwitch> appSwitch;
  engine::Ref<StaticSet> staticSet;
  engine::Ref<LocalizationDataManager> localizationDataManager;
  engine::Ref<TextMeshFontAssetManager> textMeshFontAssetManager;
  engine::Ref<IRVManager> iRVManager;
  engine::Ref<AddressableAssetManager> addressableAssetManager;
  engine::Ref<VorlixIOSManager> vorlixIOSManager;
  engine::Ref<SessionManager> sessionManager;
  engine::Ref<NetworkError> networkError;
  engine::Ref<SignalRLoadingUI> signalRLoadingUI;
  engine::Ref<SignalRManager> signalRManager;
  engine::Ref<FacebookManager> facebookManager;
  engine::Ref<GooglePlayManager> googlePlayManager;
  engine::Ref<GameCenterManager> gameCenterManager;
  engine::Ref<AppleLoginManager> appleLoginManager;
  engine::Ref<GameSoundManager> gameSoundManager;
  engine::Ref<LocalNotificationManager> localNotificationManager;
  engine::Ref<FCMManager> fcmManager;
  engine::Ref<BackKeyManager> backKeyManager;
  engine::Ref<MSPManager> mspManager;
  engine::Ref<UIPopUpManager> uiPopUpManager;
  engine::Ref<UIEffectManager> uiEffectManager;
  engine::Ref<ChattingManager> chattingManager;
  engine::Ref<InGamePools> inGamePools;
  engine::Ref<AutoTestManager> autoTestManager;
  engine::Ref<GameDataManager> gameDataManager;
  engine::Ref<PhotonChatManager> photonChatManager;
  engine::Ref<ShotSelectManager> shotSelectManager;
  engine::Ref<EaseTypeCollection> easeTypeCollection;
  engine::Ref<TutorialManager> tutorialManager;
  engine::Ref<MainMenu_UI_AutoPlayManager> mainmenu_ui_autoPlayManager;

  // Run state.
  bool managedStartCompleted = false;
  base::DateTime AdsMediation_LatestRewardTime;
  base::OrderedMap<std::string, std::vector<uint8_t>> InGameDropData_Temp;
  std::shared_ptr<BattlePassDataSet> battlePassDataset;
  base::DateTime latestBattlePassDatasetCheckDate;
  base::DateTime latestBattlePassUserDataCheckDate;
  int32_t RequestConnectAccountLevel = 20;
  base::OrderedMap<std::string, std::shared_ptr<ConnectionRewardDataset>> connectionRewardDatasetList;
  base::OrderedMap<std::string, base::DateTime> latestConnectionRewardDatasetCheckDate;
  std::shared_ptr<DailyBonusDataset> dailyBonusDataset_week;
  std::shared_ptr<DailyBonusDataset> dailyBonusDataset_month;
  base::DateTime latestDailyBonusDatasetCheckDate;
  base::OrderedMap<std::string, std::shared_ptr<EventRewardDataset>> eventRewardDatasetList;
  base::OrderedMap<std::string, base::DateTime> latestEventRewardDatasetCheckDate;
  std::shared_ptr<RES_OutGame_MainMenu_Notice> gmMessageList;
  bool CheckInterstitialAd_IsFirst = true;
  bool enableCheckShowShopNotice_shopui = true;
  std::vector<int32_t> openedChapterList;
  std::shared_ptr<HeroesDataSet> _HeroesDataSet;
  std::shared_ptr<InventoryDataSet> _InventoryDataSet;
  bool TransitionOnOff = false;
  bool _Camera2DOnOff = true;
  std::pair<GameDefine::DifficultyType, int32_t> _limitDiff{GameDefine::DifficultyType::None, -1};

  // The common yes/no dialog's texts, set in the template.
  std::string TitleKey;
  std::string MainDescriptionKey;
  std::string Item_DesciptionKey;
  bool isYesNo = false;

  // Debug tooling fields (the clock-travel ones come from GameTimeDebugClock).
  std::string Test_TargetUserSecureDataKey;
  std::string Test_TargetUserSecureDataValue;
  int32_t Test_RestoreUserDataTargetStage = 1;
  UserID TestUserID{};
  GameServer Test_ChangeTargetServer = GameServer::Korean;
  GameLanguage Test_ChangeTargetLanguage = GameLanguage::Korean;
  std::string Test_TargetEtcCurrency = "Item_ETC_Gold";
  double Test_TargetEtcCurrencyCount = 0;
  int32_t TestHero0 = 0;
  int32_t TestHero1 = 1;
  int32_t TestHero2 = 2;
  int32_t TestHero3 = 3;
  int32_t TestHero4 = 4;
  bool Test_ForceDisable_RewardedAd = false;
  bool Test_ForceFail_StartDownload = false;
  float test_timeScale = 1.0f;
  int32_t TEST_PopupCardCount = 1;
  int32_t TestShotTypeIndex = 0;
  int32_t TestShotFlightIndex = 0;
  int32_t TestShotBulletIndex = 0;
  int32_t TestBuffIndex = 0;
  float Test_ShotTypeAppearMin = 0.0f;
  float Test_ShotTypeAppearMax = 0.0f;
  float Test_ShotBulletAppearMin = 0.0f;
  float Test_ShotBulletAppearMax = 0.0f;
  std::string popupName;
  TestEffect Test_EffectName{};
  std::string Test_EffectNameSTR;
  std::string Test_EaseTypeKey;
  float Test_EaseTypeValue = 0.0f;
  int32_t Test_SimulationChapter = 1;
  GameDefine::DifficultyType Test_SimulationDifficulty = GameDefine::DifficultyType::Normal;

 private:
  void Unbind(const char* crashKey);
  static engine::Ref<Core> _instance;
};

}  // namespace halvane

#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "core/GameTimeDebugClock.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/InventoryDataSet.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_TileMonsterDataSet.h"
#include "data/balance/TextAssetLoader.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "hub/HubLinks.h"
#include "hub/OutGameProtocol.h"
#include "hub/OutGameScreensLink.h"
#include "hub/RES_OutGame_HeroItemDataset.h"
#include "hub/RES_OutGame_Shop_BuyItem.h"
#include "hub/RES_OutGame_Shop_GetItemBuyInfoData.h"
#include "hub/ShopLinks.h"
#include "hub/SystemOpenInfo.h"
#include "save/DataAdsView.h"
#include "save/RewardRecords.h"

namespace halvane {

// The managers the hub refers to. Each is wired in the hub's template; none is created here.
class UserSecureDataManager;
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
class FacebookManager;
class GooglePlayManager;
class GameCenterManager;
class AppleLoginManager;
class GameSoundManager;
class FCMManager;
class BackKeyManager;
class UIEffectManager;
class AutoTestManager;
class GameDataManager;
class EaseTypeCollection;
class TutorialManager;
class MainMenu_UI_AutoPlayManager;

// Run-state records the hub holds for the out-game rules.
class BattlePassDataSet;
class ConnectionRewardDataset;
class DailyBonusDataset;
class EventRewardDataset;
class RES_OutGame_MainMenu_Notice;
class CoreSkins;
class CoreStats;
struct CharacterSkinData;
struct HeroesDataSet;
struct InventoryDataSet;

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
  // Binds the language, the sound switches and the user data store's questions to the hub.
  void Awake() override;
  // The hub's object goes away or is disabled: the binding is dropped and the crash reporter is
  // told ("Core Destroyed" / "Core Disabled").
  void OnDestroy() override;
  void OnDisable() override;

  // ---- start ----
  // Starts the managers in their fixed order; ends with ManagedStart_1.
  void ManagedStart_0();
  // Applies the saved language and the fonts, and marks the start complete.
  void ManagedStart_1();
  // Told the name of every start step just before it runs (the app logs them, tests record
  // the order).
  std::function<void(std::string_view step)> onManagedStartStep;

  // ---- time scale, game view and the two teardowns ----
  void SetTimeScale(GameDefine::TimeScaleType type, float value);
  void EnableGameView() { SetGameView(true); }
  void DisableGameView() { SetGameView(false); }
  // Before the lobby is shown again after a stage.
  void InitializeToMainMenu();
  // Before a stage starts; the stage type is not read.
  void InitializeBeforeInGame(GameDefine::StageType inStageType);
  // Stores full HP (the largest float) for the five hero slots.
  void ResetAllHeroHP();
  // Starts potion auto-use for both potion slots when the stored option is on.
  void InitializePotionAutoUse();
  // Potion auto-use of the hub: starting a slot only disposes the timer it held, so the hub
  // never keeps a running potion timer (the running stage's skill manager uses the potions).
  void StartPotionAutoUse();
  void StartPotionAutoUse(int32_t slotIndex);
  void SetPotionAutoUse(bool onOff);
  void StopPotionAutoUse();

  // ---- stage, chapter and version queries ----
  using DifficultyAndChapter = std::pair<GameDefine::DifficultyType, int32_t>;
  // The Datas of the highest Version not above the app's version code (the first of equal
  // versions). Empty or "null" text is no versions; text that is not a JSON list of version
  // records is reported and gives an empty list.
  static std::vector<int32_t> GetVersionData(std::string_view rawData);
  static std::vector<int32_t> GetVersionData(std::string_view rawData, int32_t appVersionCode);
  std::vector<int32_t> GetVersionOpenedChapter();
  std::vector<int32_t> GetVersionRandomBoxChance(std::string_view key);
  DifficultyAndChapter GetNextStageDifAndChapter(GameDefine::DifficultyType dif, int32_t chapter) const;
  DifficultyAndChapter GetPrevStageDifAndChapter(GameDefine::DifficultyType dif, int32_t chapter) const;
  DifficultyAndChapter GetLimitPenance();
  bool CanShowPenanceOpenMsg(GameDefine::DifficultyType dif, int32_t chapter);
  std::vector<GameDefine::ElementalType> GetElementaltypesOfNormalChapter(int32_t chapter);
  static std::string GetStageTypeName(GameDefine::StageType stageType);
  RecordPtr<MSP_NormalStage> GetNormalStage(int32_t chapter, int32_t stage);
  static bool CheckPubNPC(int32_t npcType) { return npcType == 50000 || npcType == 50001; }
  bool Camera2DOnOff() const { return _Camera2DOnOff; }
  void SetCamera2DOnOff(bool onOff);
  // The monster list of a map, from the text asset "MapData/MonsterData/" + the map's name;
  // none when the asset is missing or does not decode.
  RecordPtr<MSP_TileMonsterDataSet> DeserializeAndApply_Monster(std::string_view filename);
  // The monster list of the stage's current map.
  RecordPtr<MSP_TileMonsterDataSet> GetTileMonsterDataSet(std::string_view currentMapData) {
    return DeserializeAndApply_Monster(currentMapData);
  }
  void GetNormalStageMopupReward(int32_t chapter, int32_t startStage, int32_t lastStage);
  // Writes the rows into the first of the replaceable schemas whose record type is T.
  template <class T>
  void ChangeMSPData(const base::OrderedMap<std::string, RecordPtr<T>>& changeData);
  engine::Task<void> CheckCanEnter_ChapterStage();
  int32_t GetDayAfterJoined();
  // The member of E named by the text, ignoring case; defaultValue for none.
  template <ReflectedEnum E>
  static E ToEnum(std::string_view value, E defaultValue);
  static std::string ByteToString(std::span<const uint8_t> strByte);
  static std::vector<uint8_t> StringToByte(std::string_view str);

  // ---- region and language ----
  int32_t CurrentServerIndex();
  int32_t CurrentServer() { return CurrentServerIndex(); }
  bool IsKoreanServer() { return CurrentServerIndex() == 0; }
  bool IsEnglishServer() { return CurrentServerIndex() == 1; }
  bool IsJapaneseServer() { return CurrentServerIndex() == 2; }
  bool IsChineseServer() { return CurrentServerIndex() == 3; }
  bool IsGlobalServer() { return CurrentServerIndex() != 0; }
  int32_t CurrentLanguage() const;
  bool IsKoreanLanugage() const { return CurrentLanguage() == 23; }
  bool IsEnglishLanguage() const { return CurrentLanguage() == 10; }
  bool IsJapaneseLanguage() const { return CurrentLanguage() == 22; }
  bool IsChineseLanguage() const {
    const int32_t l = CurrentLanguage();
    return l == 6 || l == 40 || l == 41;
  }
  // The region of a server id: the index of the first "Game_Base_ServerChange" range holding
  // it, -1 for none.
  int32_t GetRegion(int32_t server);

  // ---- sound switches and UI options ----
  bool GetBackgroundSoundOnOff();
  bool GetEffectSoundOnOff();
  void SetEffectSoundOnOff(bool onoff);
  void SetBackgroundSoundOnOff(bool onoff);
  void SetUIOptions();
  void SetUIOption_AlignPotionLeft();
  void SetUIOption_SetPlayerCameraDistance();

  // ---- lobby auto-play count-down ----
  void InitAutoPlay();
  void StartAutoPlay();
  void StopAutoPlay();
  bool NowAutoPlay();
  std::pair<int32_t, int32_t> GetAutoPlayLevelAndExp();
  void AutoPlay_StartObservable();

  // ---- curved motion ----
  using Points2 = std::pair<base::Vector2, base::Vector2>;
  using Points3 = std::pair<base::Vector3, base::Vector3>;
  static Points2 GetCurvePoint(base::Vector2 from, base::Vector2 to);
  static Points3 GetCurvePoint(base::Vector3 from, base::Vector3 to);
  static Points2 GetBezierCurvePoint(base::Vector2 from, base::Vector2 to);
  static Points3 GetBezierCurvePoint(base::Vector3 from, base::Vector3 to);
  static Points2 GetRandomCurvePoint(base::Vector2 from, base::Vector2 to);
  static Points3 GetRandomCurvePoint(base::Vector3 from, base::Vector3 to);
  static base::Vector3 GetTargetOverHeadToAngleMovePosition(base::Vector3 to, float& height, float& angle);
  static float GetToMax(float inCurValue, float inMaxValue) {
    return inCurValue < inMaxValue ? inCurValue : inMaxValue;
  }

  // ---- dialogs, popups and small services ----
  void ShowCommonYesNo();
  // Moves the object's local position to `to` over one second of game time (easing out), then
  // calls OnComplete; the tween ends with the object.
  engine::Subscription HideUITo(engine::Transform* UI, engine::Vector3 to, std::function<void()> OnComplete);
  void Show_UI_PopUp_Pub_Ads();
  void InitMail() {}
  void UpdateMail() {}
  void UpdateMail(bool /*showLoadingView*/) {}
  float GetStarCoin();
  void SelectCharacter(std::string_view key);
  bool IsPossessCharacter(std::string_view characterKey);
  bool IsSelectedCharacter(std::string_view characterKey);
  bool CheckBuyItCoin(float coinCost);
  void BuyCharcter(int32_t /*shopIndex*/) {}
  // Debug toggles of the in-game test buttons (log builds).
  void Test_OnOffLeftArea_DropList();
  void Test_OnOffTopArea_WorldNotice();
  void Test_OnOff_HPsliderName();

  // The player's buy records per shop key; outlives any one hub.
  static base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> Shop_serverData;

  // Manager references (weak: none once the target is gone), in the template's order.
  engine::Ref<AppLovinMaxManagerLink> appLovinMaxManager;
  engine::Ref<UserSecureDataManager> userSecureDataManager;
  engine::Ref<InstantDeviceIDLink> instantDeviceID;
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
  engine::Ref<SignalRLoadingUILink> signalRLoadingUI;
  engine::Ref<SignalRManagerLink> signalRManager;
  engine::Ref<FacebookManager> facebookManager;
  engine::Ref<GooglePlayManager> googlePlayManager;
  engine::Ref<GameCenterManager> gameCenterManager;
  engine::Ref<AppleLoginManager> appleLoginManager;
  engine::Ref<GameSoundManager> gameSoundManager;
  engine::Ref<LocalNotificationManagerLink> localNotificationManager;
  engine::Ref<FCMManager> fcmManager;
  engine::Ref<BackKeyManager> backKeyManager;
  engine::Ref<MSPManager> mspManager;
  engine::Ref<UIPopUpManagerLink> uiPopUpManager;
  engine::Ref<UIEffectManager> uiEffectManager;
  engine::Ref<ChattingManagerLink> chattingManager;
  engine::Ref<InGamePoolsLink> inGamePools;
  engine::Ref<AutoTestManager> autoTestManager;
  engine::Ref<GameDataManager> gameDataManager;
  engine::Ref<PhotonChatManagerLink> photonChatManager;
  engine::Ref<ShotSelectManagerLink> shotSelectManager;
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
  // Qualified: the hub's HeroesDataSet() below names the dictionary inside the class.
  std::shared_ptr<::halvane::HeroesDataSet> _HeroesDataSet;
  std::shared_ptr<InventoryDataSet> _InventoryDataSet;
  bool TransitionOnOff = false;
  bool _Camera2DOnOff = true;
  std::pair<GameDefine::DifficultyType, int32_t> _limitDiff{GameDefine::DifficultyType::None, -1};
  engine::Subscription _disposable_autoPlay;
  std::array<engine::Subscription, 2> potionAutoUseTimers;
  // The shipped text assets (map data), wired by the template.
  std::shared_ptr<TextAssetLoader> textAssets;

  // The common yes/no dialog's texts, set in the template.
  std::string TitleKey;
  std::string MainDescriptionKey;
  std::string Item_DesciptionKey;
  std::string ItemSprite;  // empty: no item picture
  bool isYesNo = false;
  int32_t CommonButtonMode = 0;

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
  // Effects the effect test spawned, listed until Test_DespawnAllEffect (also when their pool
  // has reclaimed them).
  std::vector<engine::Ref<engine::Transform>> Test_EffectList;
  engine::Subscription _disposable_touchTest;

  // ==== the debug tooling's hooks: run by hand from the debug panel's hub tab, never by the
  // game. The debug library defines them (src/debug/Core_TestHooks.cpp and
  // Core_ProtocolTests.cpp), being the one caller and above the request client they use. ====
  // User data and the save file.
  void Test_SetUserSecureData();
  void Test_ShowUserSecureData();
  void Test_BackupCurrentStageUserData();
  // True when the backup was found and restored (the start scene is then loaded again).
  bool Test_RestoreTargetStageUserData();
  void Test_Protocol_DownloadUserData(int32_t serverID, int32_t userID);
  void Test_CommitToServer() {}
  void Test_CopyCurrentSelectedItemData() {}
  void Test_PasteCurrentSelectedItemData() {}
  // Server, language and account.
  void Test_SetServerAndLanguage();
  void Test_ForceChangeAccount(int32_t userID, int32_t serverID);
  void Test_ForceChangeAccount(const std::string& sessionType, const std::string& sessionID);
  void Test_ResetForceChangeAccount();
  // Currency, team and ads.
  void Test_AddEtcCurrency();
  void Test_ShowEtcCurrency();
  void Test_ChangeHeroes();
  void Test_SetUserSecureData_AdsViewData_Minus30Min(const std::string& adKey);
  void Test_ResetAd(const std::string& adKey);
  // Time.
  void Test_SetTimeScale();
  void Test_DateTime_AddSec();
  void Test_DateTime_ResetToUtcNow();
  // Ability cards of the running stage.
  void Test_UI_Popup_SelectShot();
  void Test_UI_Popup_SelectShot_ClearBoss();
  void Test_UI_Popup_SelectShot_ClearFinalBoss();
  void Test_UpdatePlayerShot();
  void Test_UpdatePlayerShot(int32_t index0, int32_t index1, int32_t index2, int32_t index3);
  void Test_GetPlusAlphaAbilities();
  void Test_ResetAbilities();
  // Screens.
  void Test_ShowUI();
  void Test_CloseAllShowUI();
  void Test_OnPause();
  void Test_StartTouchTest();
  void Test_StopTouchTest();
  void Test_ShowSurveyPopup(int32_t chapter, int32_t stage);
  void _Test_StartAutoPlay(float duration);
  void _Test_StopAutoPlay();
  // In a running stage; nothing without one.
  void Test_SpawnEffect();
  void Test_DespawnEffect();
  void Test_DespawnAllEffect();
  void Test_GetMapRandomPos_ExceptObstacles();
  // Probes that only log.
  void Test_EvaluateEaseType();
  void Test_SimulationMonsterDead();
  void Test_CheckIntersectionPointsCirvles();
  void Test_CheckKitingPosition();
  // Check-in and battle pass on the game server.
  engine::Task<void> Test_OutGame_MainMenu_GetDailyCheckInReward(std::string rewardKey);
  engine::Task<void> Test_OutGame_MainMenu_GetBattlePassReward(int32_t requestType,
                                                               int32_t rewardTargetIndex);
  // A battle-pass look-up whose answer is stored whatever day was checked last.
  engine::Task<void> TestOnly_UpdateBattlePassUserDataForceAsync();

  // Protocol smoke tests: one request each, sent as the screens send it; on Success the answer's
  // records are decoded (and, for the login, nickname and balance reload, kept).
  engine::Task<void> Test_Protocol_InGame_GetFloorDropItem(int32_t chapter, int32_t stage, int32_t floor,
                                                           std::string roomKey);
  engine::Task<void> Test_Protocol_InGame_GetFloorDropItemConfirm(std::string monsterKey);
  engine::Task<void> Test_Protocol_OutGame_GetInventoryDataset();
  engine::Task<void> Test_Protocol_OutGame_Hero_GetDataset();
  engine::Task<void> Test_Protocol_OutGame_Hero_ExpandSlot();
  engine::Task<void> Test_Protocol_OutGame_Hero_SetLineup(
      int32_t teamIndex, base::OrderedMap<int32_t, std::pair<int32_t, int32_t>> lineupData);
  engine::Task<void> Test_Protocol_OutGame_Hero_LevelUp(int32_t heroIndex);
  engine::Task<void> Test_Protocol_OutGame_Hero_GradeUp(int32_t heroIndex);
  engine::Task<void> Test_Protocol_OutGame_Hero_EquipItem(int32_t heroIndex, int32_t itemTabIndex,
                                                          int32_t itemIndex, bool equip);
  engine::Task<void> Test_Protocol_OutGame_Hero_Dissolution(std::vector<int32_t> heroIndexList);
  engine::Task<void> Test_Protocol_OutGame_Hero_SetLock(int32_t heroIndex, bool isLock);
  engine::Task<void> Test_Protocol_OutGame_GetItemSlotCount();
  engine::Task<void> Test_Protocol_OutGame_GetMailDataset();
  engine::Task<void> Test_Protocol_OutGame_ReceiveMailItem(std::vector<std::string> receiveIDList,
                                                           bool receiveTempInventoryItems);
  engine::Task<void> Test_Protocol_OutGame_ReceiveMailItemAll();
  void Test_Protocol_SetNickName(std::string str);
  void Test_LoginAsync();
  engine::Task<void> Test_Protocol_GetStageBalanceDataAsync();
  engine::Task<void> Test_Protocol_GetFloorMapDataAsync(std::string mapDataKey);
  engine::Task<void> Test_Protocol_GetIngameHeroDataAsync();
  engine::Task<void> Test_Protocol_GetVCBalanceDataAsync(std::vector<std::string> VCList);
  engine::Task<void> Test_Protocol_GetIngameAllDataAsync();
  engine::Task<void> Test_Protocol_GetAllMapTileDataAsync();

  // ==== shop catalogue, purchase rules and rewarded-ad limits (Core_Shop.cpp,
  // Core_ShopPurchase.cpp, Core_Ads.cpp). Every call reads the balance store, the user data
  // store, the buy records and the game time afresh; none keeps state of its own. ====
  using ShopList = std::vector<RecordPtr<MSP_Shop>>;

  // The rows of a tab (and group) a player may see now, by TabTypeItemIndex.
  ShopList GetShopData(int32_t shopType, std::optional<int32_t> groupType = std::nullopt);
  // The 3-unit page row on which the product lands in the tab; 0 when it is not in the tab.
  int32_t GetShopRowFromTab(int32_t tab, std::string_view key);
  // Whether now lies in the two-date period of the Game_Base row (the region's pair of eight).
  bool checkSaleDay(std::string_view key);
  bool checkSaleDay_perServer(std::string_view key);
  // The tab and group ids of the player's region; empty when the balance data has none.
  std::vector<int32_t> GetLocalizedShopTabList();
  std::vector<int32_t> GetLocalizedShopGroupList();
  bool IsLimitedEventShopCanShow();
  // Rows of the shop type sold in the player's region (Korea or global), by TabTypeItemIndex.
  ShopList GetShopAllData(int32_t shopType);
  ShopList GetShopAllTabData(int32_t tabIndex);
  ShopList GetShopAllDataByTabIndex(int32_t tabIndex, int32_t shopType);
  ShopList GetShopAllSaleData() { return GetShopAllTabData(0); }
  ShopList GetShopAllEquipmentData() { return GetShopAllTabData(2); }
  ShopList GetShopAllMagicData() { return GetShopAllTabData(3); }
  ShopList GetShopAllCurrencyData() { return GetShopAllTabData(4); }
  ShopList GetShopAllAdData() { return GetShopAllTabData(5); }
  ShopList GetShopAllBattlePassData() { return GetShopAllTabData(7); }
  // Removes, in place, the rows that may not be exposed now, and gives the same list.
  ShopList& GetShopExposeTabData(ShopList& shopList);

  bool IsShopCanPurchaseItem(const MSP_Shop& data, int32_t loopCount = 0);
  int32_t GetShopRemainingPurchaseCount(const MSP_Shop& data);
  // Until the next purchase opens; negative once it has.
  base::TimeSpan GetShopRemainingPurchaseTime(const MSP_Shop& data);
  base::TimeSpan GetShopRemainingFlatRateTime(const MSP_Shop& data);
  static int32_t GetShopMaxBuyCount(const MSP_Shop& data) { return data.BuyCount; }
  // True unless the row is paid in that currency and the player holds less than the price
  // (the Sale forms: the price times 1 - saleRate).
  bool IsShopCanPurchase_Diamond(const MSP_Shop& data);
  bool IsShopCanPurchase_Gold(const MSP_Shop& data);
  bool IsShopCanPurchase_MileagePoint(const MSP_Shop& data);
  bool IsShopCanPurchase_Sale_Diamond(const MSP_Shop& data, float saleRate);
  bool IsShopCanPurchase_Sale_Gold(const MSP_Shop& data, float saleRate);
  bool IsShopCanPurchase_Sale_MileagePoint(const MSP_Shop& data, float saleRate);
  bool CanBuyDiamondItem(double price);
  bool CanBuyGoldItem(double price);
  void BuyGoldUsingDiamond(int32_t price, double value);
  static bool CheckBonusShop(const MSP_Shop& item) { return item.ShopType == 1 || item.ShopType == 2; }
  // Local delivery of a row's items (PostType 0 or 2) or its delivery mails (1 or 3).
  void PaymentOfItems(const MSP_Shop& data);
  void PaymentOfItems_Mail(const MSP_Shop& data);
  void ShopGetItemImmediately(std::string_view key, double value);
  void ShopGetItemImmediately_OpenBox(std::string_view key, double value) {
    ShopGetItemImmediately(key, value);
  }
  void ShopOpenRandomBoxImmediately(const base::OrderedMap<std::string, int32_t>& /*boxes*/) {}
  // Free items taken again after `interval` seconds.
  void BuyFreeItem(std::string_view itemKey, int32_t interval);
  bool CanBuyFreeItem(std::string_view itemKey, int32_t interval);
  base::TimeSpan GetBuyFreeItemTimeRemaining(std::string_view itemKey, int32_t interval);
  // The shop's advertising popups show at most once per game day.
  bool IsShopCanPopupAd();
  bool IsShopCanPopupAdHalloweenSkin();
  bool IsShopCanPopupAdBlackFridaySale();
  bool IsShopCanPopupAdChristmasSkin();
  bool IsShopCanPopupAdLunarNewYearSkin();
  bool IsShopCanPopupAdNewSkinSonOgong();
  bool IsShopCanPopupAdNewSkin(int32_t index);
  bool IsShopCanPopupAdStarterPack0();
  bool IsShopCanPopupAdStarterPack30();
  bool IsShopCanPopupAdFastGrowingPack();
  bool IsShopCanPopupAdEquipmentPullingPack();
  bool IsShopCanPopupAdAdvancedEnhancementPack();
  // The reveal of a bought box.
  bool IsShowSpecificPopUp(std::string_view shopKey, const RES_OutGame_Shop_BuyItem* resData);
  void TrySpecificPopUpAction(std::string_view shopKey, const RES_OutGame_Shop_BuyItem* resData,
                              std::function<void()> OnComplete);
  // Runs the reveal chain on the popup; without a popup it does nothing at all (OnComplete
  // included).
  void InitPopUpToCallBack(std::string_view popupName, RandomBoxPopupLink* uiPopUpRequest,
                           const RES_OutGame_Shop_BuyItem* resData, std::function<void()> OnComplete);
  // After every purchase answer: the product's popup goes and the lobby's offer is re-checked.
  void HideShopItemPrefab(std::string_view key);
  // Shows the shop page and completes once it is refreshed; a failure reaches the caller.
  engine::Task<ShopPageLink*> ShowShop_Halvane();
  ShopPageLink* GetShop_Halvane();
  void CheckShowShopNotice_StartLoader() {}
  void CheckShowShopNotice_EndOfIngame() {}
  void CheckShowShopNotice_ShopUI();
  // A false written once is read once: the read sets the flag again.
  bool EnableCheckShowShopNotice_ShopUI();
  void SetEnableCheckShowShopNotice_ShopUI(bool value) { enableCheckShowShopNotice_shopui = value; }

  // Rewarded videos: the two Exhausted checks answer true while there is still room.
  bool CheckShowAds_Video(std::string_view adKey);
  bool CheckShowAds_Video_Mediation();
  bool CheckShowAds_Video_Exhausted_AllTicks(std::string_view adKey);
  bool CheckShowAds_Video_Exhausted_CurrentTick(std::string_view adKey);
  bool CheckShowAds_Video_CanReplaceInterstitial();
  bool CheckShowAds_Video_CanReplaceInterstitial_VideoOnly(std::string_view adKey);
  bool CheckShowAds_Video_ExceptReplaceInterstitial(std::string_view adKey);
  // The key's view record after its day reset or tick roll-over (stored); none for a key
  // without a usable Game_Base row.
  std::optional<DataAdsView> GetAdsViewData(std::string_view adKey);
  int32_t GetAdsViewRemainCountOfTick(std::string_view adKey);
  int32_t GetAdsViewNextTickRemainTime_Min(std::string_view adKey);
  static float GetCoinCountAdsVideo() { return 0; }
  // Counts one stage load towards the next interstitial opportunity.
  void CheckInterstitialAd();
  // ==== end of the shop and rewarded-ad block ====
  // ==== out-game rules: reward schedules, battle pass, notices, survey, rating prompt, unlocks ====
  // (Core_Rewards.cpp, Core_BattlePass.cpp, Core_Notices.cpp)
  using ConnectionRewardTable = base::OrderedMap<std::string, std::shared_ptr<ConnectionRewardDataset>>;
  using EventRewardTable = base::OrderedMap<std::string, std::shared_ptr<EventRewardDataset>>;
  // The game server's reward, notice and survey requests, and the screens those rules open.
  engine::Ref<OutGameServerLink> outGameServer;
  engine::Ref<OutGameScreensLink> outGameScreens;

  // Check-in: [0] the week's entry, [1] the month's; either may be none.
  std::array<std::shared_ptr<DailyBonusDataset>, 2> GetDailyBonusDataset();
  bool CheckCanGetDailyBonus();
  // Debug: builds the check-in records, logs the lobby's rule and shows the check-in popup.
  void Test_DailyBonus();
  // One minute before the next week (Saturday 23:59) or month begins.
  base::DateTime GetDailyBonusEndTime_Week();
  base::DateTime GetDailyBonusEndTime_Month();
  // Play-time and event entries: picked once per run on first use; the List forms never build.
  const ConnectionRewardTable& GetConnectionRewardDataset();
  const ConnectionRewardTable& GetConnectionRewardDatasetList() const { return connectionRewardDatasetList; }
  bool CheckCanGetConnectionReward();
  engine::Task<void> UpdateConnectionRewardDataAsync(std::string key, int32_t index);
  const EventRewardTable& GetEventRewardDataset();
  const EventRewardTable& GetEventRewardDatasetList() const { return eventRewardDatasetList; }
  bool CheckCanGetEventReward();
  engine::Task<void> UpdateEventRewardDataAsync(std::string key, int32_t index);
  // The event popup's debug hook: the entry goes under the first event's row; false when that
  // row already has one.
  bool Test_AddEventRewardData(std::shared_ptr<EventRewardDataset> data);

  // Battle pass.
  std::shared_ptr<BattlePassDataSet> GetBattlePassDataset();
  // The saved progress of the current season (a record of another season starts again); none
  // when the season cannot be worked out.
  std::optional<BattlePassData> GetBattlePassUserData();
  void SetBattlePassUserDataExp(int32_t exp);
  void SetBattlePassUserData(const RES_OutGame_MainMenu_GetBattlePassReward& answer);
  bool CheckBattlePassGrowthHighlight();
  engine::Task<void> UpdateBattlePassUserDataAsync();
  engine::Task<void> GetBattlePassRewardAsync(int32_t requestType, int32_t rewardTargetIndex);

  // Operator notices.
  bool IsGMMessageListUpdate() const { return gmMessageList == nullptr; }
  void ClearGMMessage() { gmMessageList.reset(); }
  engine::Task<void> CheckGMMessage(std::function<void()> OnFail);
  void GMMessageCheckSuccess(const RES_OutGame_MainMenu_Notice& answer, const std::function<void()>& OnFail);
  void ShowGMMessage();
  void Set_RecieveRewardData(const OrderedSet<int32_t>& ids);
  // Opens a notice's link with the platform's opener, only when it is an http or https address.
  bool OpenNoticeLink(const Admin_Notice& notice);

  // Survey, feature unlocks, rating and account-link prompts.
  engine::Task<void> ShowSurveyPopup(int32_t chapter, int32_t Stage);
  SystemOpenInfo GetSystemOpenInfo(SystemOpenKey key);
  engine::Task<void> SetData_SystemOpen0(std::string key);
  engine::Task<void> SetData_SystemOpen1(std::string key);
  bool IsShowRatePopUp();
  void ShowRatePopUp();
  bool CheckAccountConnect();
  void CheckConnectAccount();
  // ==== end of the out-game rules ====
  // ==== the player's hero and item sets (Core_HeroItemSets.cpp) ====
  // The sets hold the records as the game server sent them; every change replaces a record,
  // except the amount of a consumable. Operations that decode bytes decode everything first
  // and change nothing when one record does not decode (false, with an error line).
  using HeroSet = ::halvane::HeroesDataSet::Heroes;
  using EquipmentSet = InventoryDataSet::Tabs;
  using ConsumableSet = InventoryDataSet::Consumables;
  using HeroBytes = base::OrderedMap<int32_t, std::vector<uint8_t>>;
  using EquipmentBytes = base::OrderedMap<int32_t, base::OrderedMap<int32_t, std::vector<uint8_t>>>;
  static constexpr const char* WeaponSchema = "Item_Weapon_Pistol";
  static constexpr const char* ConsumableSchema = "Item_ETC";

  // The dictionaries, each holder made on first use; the setters replace a dictionary.
  HeroSet& HeroesDataSet();
  void SetHeroesDataSet(HeroSet value);
  EquipmentSet& EquipmentDataSet();
  void SetEquipmentDataSet(EquipmentSet value);
  ConsumableSet& ETCDataSet();
  void SetETCDataSet(ConsumableSet value);

  // Hero index to hero bytes: the hero set becomes exactly these heroes.
  bool InitHeroDataSet(const HeroBytes& heroDataset);
  // One hero under its index (replaced or added); the decoded hero's Index is the index.
  bool SetHeroData(int32_t index, std::span<const uint8_t> data);
  void SetHeroData(int32_t index, RecordPtr<MSP_HeroData> data);
  // The index of the hero with the same UniqueID (the last in the set's order), -1 for none.
  int32_t GetHeroDataIndex(const MSP_HeroData& data);
  // Indexes the set does not hold are passed over.
  void RemoveHeroData(const std::vector<int32_t>& indexList);

  // Tab to slot to item bytes, tabs numbered from 0 without gaps: the equipment set becomes
  // exactly these items. A gap in the tab numbers is refused.
  bool InitEquipmentDataSet(const EquipmentBytes& equipmentItemDataset);
  // The consumable set becomes these amounts (the user data store is not written).
  void InitETCItemDataSet(const base::OrderedMap<std::string, double>& etcItemDataset);
  // One item at (tab, slot), the tab made when missing.
  bool SetEquipmentData(int32_t tabIndex, int32_t index, std::span<const uint8_t> data);
  // A consumable's amount: a new record for a new key, else only the held record's Count.
  void SetEquipmentData(std::string_view key, double count);
  // One item at (tab, slot) of a tab that exists; false (nothing stored) when it does not.
  bool SetEquipmentData(int32_t tabIndex, int32_t index, RecordPtr<MSP_ItemData> data);
  // The slot of the item with the same UniqueID: weapons in tab 0, the rest in tab 1; -1 for none.
  int32_t GetEquipmentDataIndex(const MSP_ItemData& data);
  // A consumable by its Key (tab and slot unused), any other item at (tab, slot) of a tab that
  // exists.
  bool SetItemData(int32_t tabindex, int32_t index, RecordPtr<MSP_ItemData> data);

  // What the hero and inventory loads do with a successful answer. The merging forms keep the
  // records the answer lacks; the replacing forms keep only the answer's. Consumable amounts
  // are also written into the user data store; the replacing inventory load then refreshes the
  // lobby's currency bar. A record that does not decode leaves every set as it was.
  bool ApplyHeroDataset_Merge(const RES_OutGame_Hero_GetDataset& answer);
  bool ApplyHeroDataset_Replace(const RES_OutGame_Hero_GetDataset& answer);
  bool ApplyItemDataSet_Merge(const RES_OutGame_Inventory_GetDataset& answer);
  bool ApplyItemDataSet_Replace(const RES_OutGame_Inventory_GetDataset& answer);
  // Hero stat building, growth costs and hero skills over this hub's sets, balance store and user
  // data store (battle/stats/CoreStats.h, which defines this with the rules); none, with an error
  // line, while either store is missing. Skill level-ups are reported to no analytics front yet.
  std::optional<CoreStats> Stats();
  // ==== end of the hero and item sets ====
  // ==== costumes, item services and their popups (Core_Skins.cpp). The balance-only rules are
  // CoreSkins' (hub/CoreSkins.h); these add what the hub holds: the user data store,
  // the card manager and the popups. ====
  // The skin and item rules over the hub's balance store (over no rows when it has none).
  CoreSkins Skins();
  // The costume row of the leader's costume; none, with an error line, when it has no row.
  RecordPtr<MSP_Costume> GetCurrentCostumeData();
  // Stores the costume as "CurrentCostumeData" and forgets the run's ability cards.
  void EquipSelectSkin(std::string_view key);
  // The costume a demo stage shows; the demo type is not read.
  void DemoPlayCostumeSetting(std::string_view costumeKey, GameDefine::DemoType demoType);
  void InitDailySkinChangeCount();
  // The stored record "CostumeData_" + key; a new one with only the key when none is stored
  // or it does not read.
  CharacterSkinData GetSkinData(std::string_view key);
  bool IsSkinEquipped(const CharacterSkinData& data);
  // Skins are never used up: it reads the stored record and answers false.
  bool TryConsumeSkin(const CharacterSkinData& characterSkinData);
  // The tab's base slots plus its stored expansions ("InventorySlotExpandCount_{0}", 0 when
  // absent or not a number) times the slots one expansion buys.
  int32_t GetInventorySlotCount(int32_t i);
  // "UI_PopUp_Common_GetItems" with the fixed sample list (diamonds, a costume, an armour and a
  // weapon), nothing run when it closes.
  void ShowCommonGetItemPopup();
  void TryShowInventoryClearPopUp();
  // The card draw CoreCards' extra-card list asks for: the card manager's, while there is one
  // (none then draws nothing).
  std::function<std::vector<std::pair<int32_t, int32_t>>(const std::vector<std::pair<int32_t, int32_t>>&,
                                                         int32_t)>
  PlusAlphaCardDraw();
  // Stage pick-ups call it; levels come from the game server, so the hub does nothing here.
  void HeroTryLevelUp(float /*exp*/, bool /*ApplyResult*/) {}
  // ==== end of the costume and item services ====

 private:
  void Unbind(const char* crashKey);
  void SetGameView(bool on);
  void StartStep(std::string_view step);
  bool WorldMessageOption();
  int32_t GameBaseInt(std::string_view key);
  static engine::Ref<Core> _instance;
};

template <class T>
void Core::ChangeMSPData(const base::OrderedMap<std::string, RecordPtr<T>>& changeData) {
  // Only the schemas that stage packages may replace; rows of any other type change nothing.
  constexpr bool replaceable = std::is_same_v<T, MSP_NormalStage> || std::is_same_v<T, MSP_Monster> ||
                               std::is_same_v<T, MSP_Monster_Skill> || std::is_same_v<T, MSP_StatusEffect> ||
                               std::is_same_v<T, MSP_SummonSkill> || std::is_same_v<T, MSP_SkillBuff> ||
                               std::is_same_v<T, MSP_Shot_Type> || std::is_same_v<T, MSP_Shot_Flight> ||
                               std::is_same_v<T, MSP_Shot_Bullet>;
  if constexpr (replaceable) {
    MSPManager* store = mspManager.Get();
    if (!store) return;
    for (const auto& [key, row] : changeData) store->SetRow<T>(key, row);
  }
}

template <ReflectedEnum E>
E Core::ToEnum(std::string_view value, E defaultValue) {
  if (value.empty()) return defaultValue;
  for (const EnumInfo::Member& member : EnumInfoOf(E{}).Members()) {
    if (member.name.size() != value.size()) continue;
    bool same = true;
    for (size_t i = 0; i < value.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(member.name[i])) ==
             std::tolower(static_cast<unsigned char>(value[i]));
    }
    if (same) return static_cast<E>(member.value);
  }
  return defaultValue;
}

}  // namespace halvane

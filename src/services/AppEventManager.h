#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/DateTime.h"
#include "boot/BootServices.h"
#include "common/GameDefine.h"
#include "common/MemberEnum.h"
#include "engine/Object.h"
#include "save/IAnalyticsEvents.h"
#include "services/AppEventManager_Backends.h"
#include "services/AppEventManager_Korva.h"
#include "services/AppEventManager_TeamChat.h"
#include "services/AppEventParameters.h"

namespace halvane {

// The one entry point of the game's product analytics, on the boot object "AppEventManager"
// (kept for the whole run). Every UPPER_CASE event is built by one of the LogEvent_ operations
// below, which attach the user properties (SetCommonParameters) and pass it to LogEvent: the
// team-chat mirror sees it first, then, unless this is a log build, the analytics service
// (phones only). The lowercase events of our own log server go through appEventManager_Korva.
// It is also the store's analytics front (item gains and spendings) and the boot's.
class AppEventManager final : public BootAnalyticsLink, public IAnalyticsEvents {
 public:
  HALVANE_MEMBER_ENUM(InterstitialType, Normal = 0, VideoOnly = 1)
  HALVANE_MEMBER_ENUM(LogEventDailyRewardType, Weekly = 0, Monthly = 1)
  HALVANE_MEMBER_ENUM(LogEventDailyRewardAttendType, CheckIn = 0, ReAttend = 1)
  HALVANE_MEMBER_ENUM(ItemBuyWhereType, None = 0, Shop = 1, GameResultPopUp = 2, LimitedSalePopUp = 3,
                      GMNoticeSalePopUp = 4, BattlePassPopUp = 5, HotSaleShop = 6, MiniShop = 7)
  HALVANE_MEMBER_ENUM(UseGoodsType, Free = 0, Ad = 1, Diamond = 3, Gold = 4)
  // The outcome of an automated test stage.
  HALVANE_MEMBER_ENUM(TryType, Try = 0, Win = 1, Lose = 2, None = 3)
  using HowGetType = IAnalyticsEvents::HowGetType;

  // The cached front, else the component on the active object "AppEventManager" (then
  // cached); none without that object, and "AppEventManager Instance Null" when it has no
  // front.
  static AppEventManager* Instance();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- the fan-out ----
  void LogEvent(std::string_view eventName, const std::optional<AppEventParameters>& parameters);
  // Sets the user properties that go with every event, in their fixed order; the argument is
  // not read.
  void SetCommonParameters(const AppEventParameters& parameters);
  // Attribution, analytics service, log server, in that order (the boot runs them one by one).
  void Init();

  // ---- the boot's steps ----
  void StartAttribution() override;
  void StartKorva() override;
  void StartAnalyticsService() override;
  void LogEvent_SessionStart() override;
  void LogEvent_FCMInfo() override;
  // ---- the loaders' hooks ----
  void LogEvent_UserFlow_Beginning(UserFlowBeginningType step) override;
  void LogEvent_HeroLevel() override {}
  void LogEvent_StageTryInfo(GameDefine::StageType type, GameDefine::DifficultyType difficulty,
                             int32_t chapter, int32_t stage, int32_t floor, int32_t tryType) override;
  void AddMaxServerPing(int64_t startTicks, int64_t endTicks) override;
  void AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) override;

  // ---- the store's events ----
  // "GET_ITEM"; nothing while a stage runs (the in-game root exists and is active).
  void LogEvent_GetItem(std::string_view itemKey, double getCount, std::string_view where) override;
  void LogEvent_UseItem(std::string_view itemKey, double useCount, std::string_view where) override;
  void LogEvent_HeroLevelUpTime(int32_t level, base::TimeSpan timeSpan) override;

  // ---- the event vocabulary ----
  void LogEvent_REWARD_AD_WATCHING_COMPLETED();
  void LogEvent_kv_ad_interstitial_requested(std::string_view kv_scene, InterstitialType interstitial_type);
  void LogEvent_kv_ad_interstitial_impression(std::string_view kv_scene, InterstitialType interstitial_type);
  void LogEvent_kv_ad_interstitial_click(std::string_view kv_scene, InterstitialType interstitial_type);
  void LogEvent_kv_ad_interstitial_exit(std::string_view kv_scene, InterstitialType interstitial_type);
  void LogEvent_RandomBoxOpen(std::string_view boxID, int32_t openCount);
  void LogEvent_RessurrectionRequest(std::string_view type, GameDefine::StageType stageType,
                                     GameDefine::DifficultyType difficultyType, int32_t stageNum);
  void LogEvent_CityLevelUp(std::string_view cityID, int32_t cityLevel);
  void LogEvent_SkillLevelUp(std::string_view skillID, int32_t skillLevel);
  // Only items of grade 4 and above are reported.
  void LogEvent_GetItem(HowGetType howGetType, int32_t grade, int32_t reqLevel);
  void LogEvent_CraftItem(std::string_view craftingKey);
  void LogEvent_StatusInitialize(int32_t diamondCost);
  void LogEvent_Rebirth(std::string_view type);
  // The count of the cost not paid is sent as 0 whatever was passed.
  void LogEvent_LimitBreak(GameDefine::LimitBreakType type, GameDefine::LimitBreakCostType costType,
                           int32_t useSoulGear, int32_t useAnimaSoul, int32_t useDiamond);
  void LogEvent_Transcendence();
  void LogEvent_TraceLog(const AppEventParameters& parameters);
  void LogEvent_DailyReward(LogEventDailyRewardType logType, LogEventDailyRewardAttendType attendType,
                            int32_t getDay);
  void LogEvent_MissionClear(std::string_view missionKey);
  void LogEvent_EnterVillage(std::string_view townHallKey);
  void LogEvent_CostumeRecommend_SetView(bool isD0User);
  void LogEvent_CostumeRecommend_DemoPlay(bool isD0User);
  void LogEvent_CostumeRecommend_Close(bool isD0User);
  void LogEvent_CostumeRecommend_Close_Close(bool isD0User);
  void LogEvent_CostumeRecommend_Close_Back(bool isD0User);
  void LogEvent_USER_REVIEW(bool report_0, bool report_1, bool report_2, bool report_3, bool report_4,
                            const std::optional<std::string>& report_5);
  void LogEvent_USER_REVIEW_SCORE(int32_t score);
  void LogEvent_STAGE_STARTED(std::string_view stage_play_type, std::string_view chapter_number,
                              std::string_view stage_number);
  void LogEvent_STAGE_FINISHED(std::string_view stage_play_type, std::string_view chapter_number,
                               std::string_view stage_number, bool did_clear);
  void LogEvent_INTERSTITIAL_AD_WATCHING_STARTED();
  void LogEvent_REWARD_AD_WATCHING_STARTED();
  void LogEvent_ClickUI(std::string_view where);
  void LogEvent_MoveShop(std::string_view where);
  void LogEvent_BuyItem(std::string_view itemKey, int32_t amount, UseGoodsType buyCostType,
                        std::string_view buyCostCount, ItemBuyWhereType where);
  void LogEvent_GetMailItem(std::string_view itemKey, std::string_view amount);
  void LogEvent_HeroLevelUp(int32_t level);
  void LogEvent_EndlessTowerStat(GameDefine::StageType stageType, std::pair<int32_t, int32_t> startEndFloor,
                                 int32_t curFloor, int32_t round);
  void LogEvent_EndlessTowerStart(int32_t dailyCount, int32_t dailyChargeCount, bool canPlay);
  // iPhone only, once per install (preference "LogEvent_iOS_DeviceID").
  void LogEvent_iOS_DeviceID();

  // ---- direct events (no user properties, past the log switch) ----
  // "BIEngine_Session" with "User_ID" and "Device_ID", phones only.
  void LogEvent_BIEngine_Session();
  // The attribution service's conversion data (a JSON object of texts).
  void LogEvent_AppsFlyerConversionData(std::string_view data);

  // The back-ends, components of this object (wired by the template, else found on it).
  engine::Ref<AppEventManager_KorvaLink> appEventManager_Korva;
  engine::Ref<AppEventManager_Facebook> appEventManagerFacebook;
  engine::Ref<AppEventManager_Firebase> appEventManagerFirebase;
  engine::Ref<AppEventManager_TeamChat> appEventManagerTeamChat;
  engine::Ref<AppEventManager_Singular> appEventManagerSingular;

  // The attribution service's conversion values; empty until its data arrives.
  std::string af_status;
  std::string af_message;
  std::string is_first_launch;

 private:
  // Builds the event's map (with the user properties set) and sends it.
  void Send(std::string_view eventName, AppEventParameters parameters);
};

// Registers "StartLoader/AppEventManager": the object with the front and its back-ends, the log
// server's client among them.
void RegisterAppEventManagerTemplate();

}  // namespace halvane

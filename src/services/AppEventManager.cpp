/*
 * Turns happenings in the game into named analytics events with text parameters and hands them to
 * the back-end components on the same object. The event builders call Send, which refreshes the
 * user properties on the Firebase component and then passes the event to LogEvent for the fan-out,
 * while session, user-flow, stage-try and ping calls go straight to the Korva component. Callers
 * find the front through Instance and its cached reference; Awake also publishes it to the boot
 * and the store, and OnDestroy withdraws it. The attribution texts kept by
 * LogEvent_AppsFlyerConversionData are shared state: later sends copy them into the user
 * properties. A back-end reference is tested before use, so an absent component is skipped
 * silently.
 */
#include "services/AppEventManager.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/AccountIdentityLink.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "services/KorvaErrorManager.h"
#include "services/VorlixIOSManager.h"

namespace halvane {

namespace {
// One function-local reference, built on first use and returned by reference so that Instance can
// fill it and OnDisable and OnDestroy can empty it.
engine::Ref<AppEventManager>& Cached() {
  static engine::Ref<AppEventManager> cached;
  return cached;
}

using platform::RuntimePlatform;

// Any platform other than these two gives false, which keeps LogEvent_BIEngine_Session from
// sending there.
bool OnPhone() {
  const RuntimePlatform platform = platform::DeviceInfo::Instance().Platform();
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

// Without an identity component the number is 0, so the user id parameters read "0" instead of
// being left out.
int32_t AccountNumber() {
  AccountIdentityLink* identity = AccountIdentityLink::Instance();
  return identity ? identity->GetUniqueID() : 0;
}

// Null while there is no Core or the Core holds no store; callers must test the result before
// reading from it.
UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// The whole seconds from the account's creation to the game's now, cut toward zero. Kept in 64
// bits: an account without a creation date counts from year 1, past any 32-bit count.
int64_t SecondsAfterJoin(UserSecureDataManager& store) {
  int64_t created = store.GetCreateDate();
  // A tick count outside the DateTime range is replaced by 0 before a DateTime is built from it,
  // so a damaged date counts like a missing one.
  if (created < base::DateTime::MinTicks || created > base::DateTime::MaxTicks) created = 0;
  // A difference of 59.9 seconds gives 59. A creation date ahead of the game's clock gives a
  // negative count: 90.5 seconds ahead becomes -90, and half a second ahead becomes 0.
  const double seconds = (GameUtils::GetGameTime() - base::DateTime(created)).TotalSeconds();
  return static_cast<int64_t>(std::trunc(seconds));
}
}  // namespace

// A cached front is returned without any search. A failed search is not remembered, so a call made
// before the object exists does not stop a later one from finding it.
AppEventManager* AppEventManager::Instance() {
  if (AppEventManager* cached = Cached().Get()) return cached;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  if (!object) return nullptr;
  AppEventManager* front = object->GetComponent<AppEventManager>();
  if (!front) {
    GameUtils::Log("AppEventManager Instance Null");
    return nullptr;
  }
  Cached() = front;
  return front;
}

void AppEventManager::Awake() {
  engine::GameObject* object = gameObject();
  if (object) {
    // Each reference is looked up only while it is empty, so one that was wired beforehand is
    // kept. A component that is not on the object leaves its reference empty, and the methods
    // using it then do nothing for that back-end.
    if (!appEventManager_Korva) appEventManager_Korva = object->GetComponent<AppEventManager_KorvaLink>();
    if (!appEventManagerFacebook) appEventManagerFacebook = object->GetComponent<AppEventManager_Facebook>();
    if (!appEventManagerFirebase) appEventManagerFirebase = object->GetComponent<AppEventManager_Firebase>();
    if (!appEventManagerTeamChat) appEventManagerTeamChat = object->GetComponent<AppEventManager_TeamChat>();
    if (!appEventManagerSingular) appEventManagerSingular = object->GetComponent<AppEventManager_Singular>();
  }
  // The same object is published through two interfaces, one for the boot and loaders and one for
  // the store. The cache behind Instance is not filled here but by the first call to Instance.
  AppEventLink::SetInstance(this);
  IAnalyticsEvents::SetFront(this);
}

void AppEventManager::OnDisable() {
  // Only the front's own entry is dropped, so disabling a second front leaves the cached one in
  // place. The two published links stay set while the component is disabled; OnDestroy clears
  // those.
  if (Cached().Get() == this) Cached().Reset();
}

void AppEventManager::OnDestroy() {
  if (Cached().Get() == this) Cached().Reset();
  // Each link is cleared only if it still points to this object, so a front that registered later
  // keeps its place. Left uncleared, the links would go on naming a destroyed component.
  if (AppEventLink::Instance() == this) AppEventLink::SetInstance(nullptr);
  if (IAnalyticsEvents::Front() == this) IAnalyticsEvents::SetFront(nullptr);
}

// ---- the fan-out ----
void AppEventManager::LogEvent(std::string_view eventName,
                               const std::optional<AppEventParameters>& parameters) {
  if (AppEventManager_TeamChat* mirror = appEventManagerTeamChat.Get())
    mirror->SendAppEventToTeamChat(eventName, parameters);
  // The switch stops only the Firebase event: the mirror has already had its copy, and the user
  // properties set by Send do not pass through this check.
  if (AppSwitch::IsLog()) return;
  if (AppEventManager_Firebase* service = appEventManagerFirebase.Get())
    service->LogEvent(eventName, parameters);
}

void AppEventManager::SetCommonParameters(const AppEventParameters&) {
  AppEventManager_Firebase* service = appEventManagerFirebase.Get();
  // Without the Firebase component nothing is gathered at all, since it is the only receiver of
  // these properties.
  if (!service) return;
  try {
    platform::DeviceInfo& device = platform::DeviceInfo::Instance();
    AccountIdentityLink* identity = AccountIdentityLink::Instance();
    UserSecureDataManager* store = Store();
    // The three attribution texts are empty until the conversion data arrives, so events sent
    // before then go with empty values.
    service->SetUserProperty("af_status", af_status);
    service->SetUserProperty("af_message", af_message);
    service->SetUserProperty("is_first_launch", is_first_launch);
    service->SetUserProperty("LANGUAGE", platform::SystemLanguageName(device.Language()));
    service->SetUserProperty("APP_VERSION_CODE", std::to_string(StaticSet::AppVersionCode));
    service->SetUserProperty("USER_ID", std::to_string(AccountNumber()));
    service->SetUserProperty("NICKNAME", identity ? identity->GetNickName() : std::string());
    service->SetUserProperty("PLATFORM", platform::RuntimePlatformName(device.Platform()));
    // The fallbacks differ when there is no store: the hero level becomes an empty text, while the
    // rebirth count and the seconds since joining become "0".
    service->SetUserProperty("HERO_LEVEL", store ? store->GetData("HeroLevel").str() : std::string());
    service->SetUserProperty("HERO_REBIRTH_TIMES", std::to_string(store ? store->GetHeroRebirthTimes() : 0));
    service->SetUserProperty("SECOND_AFTER_JOIN", std::to_string(store ? SecondsAfterJoin(*store) : 0));
  } catch (const std::exception& e) {
    // A failure while gathering is logged and goes no further, so Send still delivers the event.
    // Properties set before the failure keep their new values and the rest keep their earlier
    // ones.
    GameUtils::LogException(e);
  }
}

void AppEventManager::Send(std::string_view eventName, AppEventParameters parameters) {
  // The properties must be set before the event is logged, because Firebase attaches the user
  // properties in force at that moment. An event without parameters arrives in LogEvent as an
  // empty map, not as nullopt.
  SetCommonParameters(parameters);
  LogEvent(eventName, parameters);
}

void AppEventManager::Init() {
  StartAttribution();
  StartAnalyticsService();
  StartKorva();
}

// ---- the boot's steps ----
void AppEventManager::StartAttribution() {
  // Without the component the step does nothing and reports nothing back, so the boot can go on to
  // its next step.
  if (AppEventManager_Singular* attribution = appEventManagerSingular.Get()) attribution->Init();
}
void AppEventManager::StartKorva() {
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get()) korva->Init();
}
void AppEventManager::StartAnalyticsService() {
  if (AppEventManager_Firebase* service = appEventManagerFirebase.Get()) service->Init();
}
// This method and the forwarders down to AddMaxAddresablePing call the Korva component directly:
// the mirror does not see them, no user properties are set and the log switch is not consulted
// here.
void AppEventManager::LogEvent_SessionStart() {
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get()) korva->LogEvent_SessionStart();
}
void AppEventManager::LogEvent_FCMInfo() {
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get()) korva->LogEvent_FCMInfo();
}
void AppEventManager::LogEvent_UserFlow_Beginning(UserFlowBeginningType step) {
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get())
    korva->LogEvent_UserFlow_Beginning(step);
}
void AppEventManager::LogEvent_StageTryInfo(GameDefine::StageType type, GameDefine::DifficultyType difficulty,
                                            int32_t chapter, int32_t stage, int32_t floor, int32_t tryType) {
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get())
    korva->LogEvent_StageTryInfo(type, difficulty, chapter, stage, floor, tryType);
}
void AppEventManager::AddMaxServerPing(int64_t startTicks, int64_t endTicks) {
  // Both tick values are handed over unchanged; no difference or maximum is worked out on this
  // side.
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get())
    korva->AddMaxServerPing(startTicks, endTicks);
}
void AppEventManager::AddMaxAddresablePing(int64_t startTicks, int64_t endTicks) {
  if (AppEventManager_KorvaLink* korva = appEventManager_Korva.Get())
    korva->AddMaxAddresablePing(startTicks, endTicks);
}

// ---- the store's events ----
void AppEventManager::LogEvent_GetItem(std::string_view itemKey, double getCount, std::string_view where) {
  // Gains inside a stage are the stage's drops, reported with its result.
  if (InGameLink* root = InGameLink::Instance())
    if (root->gameObject() && root->gameObject()->activeInHierarchy()) return;
  // The stage check comes before this trace, so a gain held back during a stage leaves no log line
  // either.
  GameUtils::Log("LogEvent_GetItem / " + std::string(itemKey) + " / " + *AppEventText(getCount));
  Send("GET_ITEM", {{"GetItemKey", AppEventText(itemKey)},
                    {"GetCount", AppEventText(getCount)},
                    {"Where", AppEventText(where)}});
}

void AppEventManager::LogEvent_UseItem(std::string_view itemKey, double useCount, std::string_view where) {
  // Unlike gains, spendings have no stage check and are sent while a stage is running too.
  GameUtils::Log("LogEvent_UseItem / " + std::string(itemKey) + " / " + *AppEventText(useCount));
  Send("USE_ITEM", {{"UseItemKey", AppEventText(itemKey)},
                    {"UseCount", AppEventText(useCount)},
                    {"Where", AppEventText(where)}});
}

void AppEventManager::LogEvent_HeroLevelUpTime(int32_t level, base::TimeSpan timeSpan) {
  // The total length is used, not the seconds part: a span of 1 minute 30 seconds counts as 90,
  // not 30. It is turned into text once, so the log line and the event carry the same value.
  const std::string seconds = *AppEventText(timeSpan.TotalSeconds());
  GameUtils::Log("LogEvent_HeroLevelUpTime / " + std::to_string(level) + " / " + seconds);
  Send("HERO_LEVEL_UP_TIME", {{"TIMESPAN_SEC", seconds}, {"HERO_LEVEL", std::to_string(level)}});
}

// ---- the event vocabulary ----
void AppEventManager::LogEvent_REWARD_AD_WATCHING_COMPLETED() { Send("REWARD_AD_WATCHING_COMPLETED", {}); }

void AppEventManager::LogEvent_kv_ad_interstitial_requested(std::string_view kv_scene,
                                                            InterstitialType type) {
  // The four interstitial events share the same two parameters and differ only in name, so the
  // steps of one ad can be compared by scene and type. Despite their lowercase names they go
  // through Send like the other events built here.
  Send("kv_ad_interstitial_requested",
       {{"kv_scene", AppEventText(kv_scene)}, {"interstitial_type", AppEventText(type)}});
}
void AppEventManager::LogEvent_kv_ad_interstitial_impression(std::string_view kv_scene,
                                                             InterstitialType type) {
  Send("kv_ad_interstitial_impression",
       {{"kv_scene", AppEventText(kv_scene)}, {"interstitial_type", AppEventText(type)}});
}
void AppEventManager::LogEvent_kv_ad_interstitial_click(std::string_view kv_scene, InterstitialType type) {
  Send("kv_ad_interstitial_click",
       {{"kv_scene", AppEventText(kv_scene)}, {"interstitial_type", AppEventText(type)}});
}
void AppEventManager::LogEvent_kv_ad_interstitial_exit(std::string_view kv_scene, InterstitialType type) {
  Send("kv_ad_interstitial_exit",
       {{"kv_scene", AppEventText(kv_scene)}, {"interstitial_type", AppEventText(type)}});
}

void AppEventManager::LogEvent_RandomBoxOpen(std::string_view boxID, int32_t openCount) {
  Send("RANDOMBOX_OPEN", {{"BOX_ID", AppEventText(boxID)}, {"OPEN_COUNT", AppEventText(openCount)}});
}

void AppEventManager::LogEvent_RessurrectionRequest(std::string_view type, GameDefine::StageType stageType,
                                                    GameDefine::DifficultyType difficultyType,
                                                    int32_t stageNum) {
  Send("RESSURECTION_REQUEST", {{"TYPE", AppEventText(type)},
                                {"STAGE_TYPE", AppEventText(stageType)},
                                {"DIFFICULTY_TYPE", AppEventText(difficultyType)},
                                {"STAGE", std::to_string(stageNum)}});
}

void AppEventManager::LogEvent_CityLevelUp(std::string_view cityID, int32_t cityLevel) {
  Send("CITY_LEVEL_UP", {{"CITY_ID", AppEventText(cityID)}, {"CITY_LEVEL", AppEventText(cityLevel)}});
}

void AppEventManager::LogEvent_SkillLevelUp(std::string_view skillID, int32_t skillLevel) {
  Send("SKILL_LEVEL_UP", {{"SKILL_ID", AppEventText(skillID)}, {"SKILL_LEVEL", AppEventText(skillLevel)}});
}

void AppEventManager::LogEvent_GetItem(HowGetType howGetType, int32_t grade, int32_t reqLevel) {
  // Grade 3 is dropped and grade 4 is sent. This overload shares the name "GET_ITEM" with the
  // store's gain event but carries other keys, so a reader of the data tells the two apart by
  // their parameters. It has no stage check.
  if (grade < 4) return;
  Send("GET_ITEM", {{"HowGetType", AppEventText(howGetType)},
                    {"GRADE", AppEventText(grade)},
                    {"REQ_LEVEL", AppEventText(reqLevel)}});
}

void AppEventManager::LogEvent_CraftItem(std::string_view craftingKey) {
  Send("CRAFT_ITEM", {{"CRAFT_ITEM_KEY", AppEventText(craftingKey)}});
}

void AppEventManager::LogEvent_StatusInitialize(int32_t diamondCost) {
  Send("STATUS_RESET", {{"DIAMOND_COAST", AppEventText(diamondCost)}});
}

void AppEventManager::LogEvent_Rebirth(std::string_view type) {
  Send("REBIRTH", {{"RebirthType", AppEventText(type)}});
}

void AppEventManager::LogEvent_LimitBreak(GameDefine::LimitBreakType type,
                                          GameDefine::LimitBreakCostType costType, int32_t useSoulGear,
                                          int32_t useAnimaSoul, int32_t useDiamond) {
  // Callers may pass both amounts and the cost type decides which one counts: with Diamond, 30
  // anima soul and 200 diamonds are sent as 0 and 200; with AnimaSoul, as 30 and 0. Any other cost
  // type leaves both as given, and the soul gear count is not touched in any case.
  if (costType == GameDefine::LimitBreakCostType::AnimaSoul) useDiamond = 0;
  if (costType == GameDefine::LimitBreakCostType::Diamond) useAnimaSoul = 0;
  Send("LIMIT_BREAK", {{"Type", AppEventText(type)},
                       {"CostType", AppEventText(costType)},
                       {"UseSoulGear", AppEventText(useSoulGear)},
                       {"UseAnimaSoul", AppEventText(useAnimaSoul)},
                       {"UseDiamond", AppEventText(useDiamond)}});
}

void AppEventManager::LogEvent_Transcendence() { Send("TRANSCENDENCE", {}); }

void AppEventManager::LogEvent_TraceLog(const AppEventParameters& parameters) {
  // The caller's map is sent as it stands under a fixed event name, so the choice of keys lies
  // with the caller.
  Send("TRACE_LOG", parameters);
}

void AppEventManager::LogEvent_DailyReward(LogEventDailyRewardType logType,
                                           LogEventDailyRewardAttendType attendType, int32_t getDay) {
  Send("GET_DAILY_REWARD", {{"REWARD_TYPE", AppEventText(logType)},
                            {"ATTEND_TYPE", AppEventText(attendType)},
                            {"DAY", AppEventText(getDay)}});
}

void AppEventManager::LogEvent_MissionClear(std::string_view missionKey) {
  Send("MISSION_CLEAR", {{"MissionKey", AppEventText(missionKey)}});
}

void AppEventManager::LogEvent_EnterVillage(std::string_view townHallKey) {
  Send("Enter_Village", {{"TownHall", AppEventText(townHallKey)}});
}

void AppEventManager::LogEvent_CostumeRecommend_SetView(bool isD0User) {
  // The five costume events carry nothing but this flag, so the step the player took is told by
  // the event name alone. The two Close_ variants report under the POPUP_2 names.
  Send("COSTUME_RECOMMEND_POPUP_VIEW", {{"isD0User", AppEventText(isD0User)}});
}
void AppEventManager::LogEvent_CostumeRecommend_DemoPlay(bool isD0User) {
  Send("COSTUME_RECOMMEND_DEMO_PLAY", {{"isD0User", AppEventText(isD0User)}});
}
void AppEventManager::LogEvent_CostumeRecommend_Close(bool isD0User) {
  Send("COSTUME_RECOMMEND_POPUP_CLOSE", {{"isD0User", AppEventText(isD0User)}});
}
void AppEventManager::LogEvent_CostumeRecommend_Close_Close(bool isD0User) {
  Send("COSTUME_RECOMMEND_POPUP_2_CLOSE", {{"isD0User", AppEventText(isD0User)}});
}
void AppEventManager::LogEvent_CostumeRecommend_Close_Back(bool isD0User) {
  Send("COSTUME_RECOMMEND_POPUP_2_BACK", {{"isD0User", AppEventText(isD0User)}});
}

void AppEventManager::LogEvent_USER_REVIEW(bool report_0, bool report_1, bool report_2, bool report_3,
                                           bool report_4, const std::optional<std::string>& report_5) {
  // All six keys are present in each event. A missing report_5 is sent as an empty text, so the
  // data does not distinguish it from an answer left blank.
  Send("USER_REVIEW", {{"REPORT_0", AppEventText(report_0)},
                       {"REPORT_1", AppEventText(report_1)},
                       {"REPORT_2", AppEventText(report_2)},
                       {"REPORT_3", AppEventText(report_3)},
                       {"REPORT_4", AppEventText(report_4)},
                       {"REPORT_5", report_5.value_or(std::string())}});
}

void AppEventManager::LogEvent_USER_REVIEW_SCORE(int32_t score) {
  Send("USER_REVIEW_SCORE", {{"SCORE", AppEventText(score)}});
}

void AppEventManager::LogEvent_STAGE_STARTED(std::string_view stage_play_type,
                                             std::string_view chapter_number, std::string_view stage_number) {
  Send("STAGE_STARTED", {{"STAGE_PLAY_TYPE", AppEventText(stage_play_type)},
                         {"CHAPTER_NUMBER", AppEventText(chapter_number)},
                         {"STAGE_NUMBER", AppEventText(stage_number)}});
}

void AppEventManager::LogEvent_STAGE_FINISHED(std::string_view stage_play_type,
                                              std::string_view chapter_number, std::string_view stage_number,
                                              bool did_clear) {
  // The first three keys match those of "STAGE_STARTED", which lets starts and finishes be set
  // against each other; changing a key in one event means changing it in the other.
  Send("STAGE_FINISHED", {{"STAGE_PLAY_TYPE", AppEventText(stage_play_type)},
                          {"CHAPTER_NUMBER", AppEventText(chapter_number)},
                          {"STAGE_NUMBER", AppEventText(stage_number)},
                          {"DID_CLEAR", AppEventText(did_clear)}});
}

void AppEventManager::LogEvent_INTERSTITIAL_AD_WATCHING_STARTED() {
  Send("INTERSTITIAL_AD_WATCHING_STARTED", {});
}
void AppEventManager::LogEvent_REWARD_AD_WATCHING_STARTED() { Send("REWARD_AD_WATCHING_STARTED", {}); }

void AppEventManager::LogEvent_ClickUI(std::string_view where) {
  Send("CLICK_UI", {{"WHERE", AppEventText(where)}});
}
void AppEventManager::LogEvent_MoveShop(std::string_view where) {
  Send("MOVE_SHOP", {{"WHERE", AppEventText(where)}});
}

void AppEventManager::LogEvent_BuyItem(std::string_view itemKey, int32_t amount, UseGoodsType buyCostType,
                                       std::string_view buyCostCount, ItemBuyWhereType where) {
  // The cost count comes as text and stays text in both the log line and the event, so no digits
  // are lost to a number conversion here.
  GameUtils::Log("LogEvent_BuyItem / " + std::string(itemKey) + " / " + *AppEventText(buyCostType) + " / " +
                 std::string(buyCostCount) + " / " + *AppEventText(where));
  Send("BUY_ITEM", {{"BuyItemKey", AppEventText(itemKey)},
                    {"BuyAmount", AppEventText(amount)},
                    {"BuyCostType", AppEventText(buyCostType)},
                    {"BuyCostCount", AppEventText(buyCostCount)},
                    {"ItemBuyWhereType", AppEventText(where)}});
}

void AppEventManager::LogEvent_GetMailItem(std::string_view itemKey, std::string_view amount) {
  GameUtils::Log("LogEvent_GetMailItem / " + std::string(itemKey) + " / " + std::string(amount));
  Send("GET_MAIL_ITEM", {{"GetItemKey", AppEventText(itemKey)}, {"GetAmount", AppEventText(amount)}});
}

void AppEventManager::LogEvent_HeroLevelUp(int32_t level) {
  // Carries only the level reached; the time spent on it is reported separately by
  // LogEvent_HeroLevelUpTime.
  Send("HERO_LEVEL_UP", {{"HERO_LEVEL", AppEventText(level)}});
}

void AppEventManager::LogEvent_EndlessTowerStat(GameDefine::StageType stageType,
                                                std::pair<int32_t, int32_t> startEndFloor, int32_t curFloor,
                                                int32_t round) {
  // The pair is read as first floor, then last floor: {10, 14} with curFloor 12 gives StartFloor
  // 10, EndFloor 14 and CurFloor 12. No check is made that the current floor lies between them.
  Send("ENDLESS_TOWER_START_END_FLOOR", {{"StartFloor", AppEventText(startEndFloor.first)},
                                         {"EndFloor", AppEventText(startEndFloor.second)},
                                         {"CurFloor", AppEventText(curFloor)},
                                         {"StageType", AppEventText(stageType)},
                                         {"Round", AppEventText(round)}});
}

void AppEventManager::LogEvent_EndlessTowerStart(int32_t dailyCount, int32_t dailyChargeCount, bool canPlay) {
  // "CanPlayCount" carries the canPlay flag, not a number; the two counts stand under the other
  // keys.
  Send("ENDLESS_TOWER_START", {{"DailyCount", AppEventText(dailyCount)},
                               {"DailyChargeCount", AppEventText(dailyChargeCount)},
                               {"CanPlayCount", AppEventText(canPlay)}});
}

void AppEventManager::LogEvent_iOS_DeviceID() {
  // The platform is tested before the preference is touched, so a run on another platform does not
  // use up the single send.
  if (platform::DeviceInfo::Instance().Platform() != RuntimePlatform::IPhonePlayer) return;
  platform::Preferences& preferences = platform::Preferences::Instance();
  constexpr const char* key = "LogEvent_iOS_DeviceID";
  if (preferences.GetInt(key, 0) != 0) return;
  preferences.SetInt(key, 1);
  // Saved before the send: once per install even when the run ends right after.
  preferences.Save();
  // Without the bridge the event still goes out, with an empty "iOSDeviceID" beside the device's
  // own identifier.
  const VorlixIOSManager* bridge = VorlixIOSManager::FromCore();
  Send("iOS_DeviceID", {{"UniqueIdentifier", platform::DeviceInfo::Instance().DeviceUniqueIdentifier()},
                        {"iOSDeviceID", bridge ? bridge->IOS_GetUUID() : std::string()}});
}

// ---- direct events ----
void AppEventManager::LogEvent_BIEngine_Session() {
  if (!OnPhone()) return;
  AppEventManager_Firebase* service = appEventManagerFirebase.Get();
  if (!service) return;
  try {
    InstantDeviceID* identity = InstantDeviceID::FromCore();
    // Calls the Firebase component itself instead of LogEvent, so the team-chat mirror does not
    // receive this event either. A missing device identity gives an empty "Device_ID", and the
    // event is still sent.
    service->LogEvent(
        "BIEngine_Session",
        AppEventParameters{{"User_ID", std::to_string(AccountNumber())},
                           {"Device_ID", identity ? identity->GetRealDeviceID() : std::string()}});
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

void AppEventManager::LogEvent_AppsFlyerConversionData(std::string_view data) {
  try {
    const nlohmann::json json = nlohmann::json::parse(data);
    // Valid JSON of another kind, such as an array, parses without error, so it is turned into an
    // exception here and ends in the same handler as malformed text. In both cases the three
    // stored texts stay as they were.
    if (!json.is_object()) throw std::runtime_error("the conversion data is not a JSON object");
    const auto copy = [&](const char* name, std::string& field) {
      const auto found = json.find(name);
      // Texts are copied without their quotes and other values as their JSON form: "Organic" gives
      // Organic, and true gives the text true. A name that is absent leaves the field's earlier
      // value in place.
      if (found != json.end()) field = found->is_string() ? found->get<std::string>() : found->dump();
    };
    copy("af_status", af_status);
    copy("af_message", af_message);
    copy("is_first_launch", is_first_launch);
    if (AppEventManager_Firebase* service = appEventManagerFirebase.Get()) {
      // Set here because LogEvent, unlike Send, does not touch the user properties. The
      // first-launch value travels only as an event parameter now and becomes a property with the
      // next Send.
      service->SetUserProperty("af_status", af_status);
      service->SetUserProperty("af_message", af_message);
    }
    // Goes through the fan-out, so the mirror receives it and the log switch decides whether
    // Firebase does.
    LogEvent("AppsFlyerConversionData",
             AppEventParameters{
                 {"af_status", af_status}, {"af_message", af_message}, {"is_first_launch", is_first_launch}});
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// ---- the boot object ----
void RegisterAppEventManagerTemplate() {
  // The object's name comes from the same constant that Instance searches by, so the two cannot
  // drift apart.
  engine::TemplateRegistry::Global().Register(
      std::string("StartLoader/") + BootAnalyticsLink::ObjectName, [](engine::GameObject& root) {
        // The back-ends first, so the front finds them when it wakes.
        auto* korva = root.AddComponent<AppEventManager_Korva>();
        auto* facebook = root.AddComponent<AppEventManager_Facebook>();
        auto* firebase = root.AddComponent<AppEventManager_Firebase>();
        auto* teamChat = root.AddComponent<AppEventManager_TeamChat>();
        auto* singular = root.AddComponent<AppEventManager_Singular>();
        AppEventManager* front = root.AddComponent<AppEventManager>();
        // The error-trace reporter lives beside the front it reports through.
        engine::GameObject::Create(KorvaErrorManager::ObjectName, &root)->AddComponent<KorvaErrorManager>();
        // The references are also set explicitly, whether or not Awake has already found the
        // components; both ways lead to the ones added above. The Korva client is held through its
        // link type, the only view of it the front uses.
        front->appEventManager_Korva = korva;
        front->appEventManagerFacebook = facebook;
        front->appEventManagerFirebase = firebase;
        front->appEventManagerTeamChat = teamChat;
        front->appEventManagerSingular = singular;
      });
}

}  // namespace halvane

// The lobby, account, notification, option and graphics keys of the user data store.
#include "core/GameUtilsTime.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {
// Numbers of the engine's language list that pick a default game server.
constexpr int32_t kLanguageChinese = 6, kLanguageJapanese = 22, kLanguageKorean = 23,
                  kLanguageChineseSimplified = 40, kLanguageChineseTraditional = 41;

// Formats the flag with FormatBool just as the store's own WriteBool does, so flags written either
// way have the same text and can be read with ReadBool.
void SetBool(UserSecureDataManager& store, std::string_view key, bool value) {
  store.SetData(key, base::Text(UserDataText::FormatBool(value)));
}
}  // namespace

// ---- lobby, account and notification keys -------------------------------------------------------

void UserSecureDataManager::SetGameServer(int32_t index) {
  SetData("GameServerIndex", index);
  // Every request names the server: the choice must survive the process at once.
  Commit();
}

int32_t UserSecureDataManager::GetGameServer() {
  // Applies to each language that has no case below.
  int32_t byLanguage = 10000;
  // The language only supplies the fallback; an index saved by SetGameServer wins. A Japanese
  // device with nothing stored gets 20000, but with 10000 stored it gets 10000. The fallback is
  // not saved, so until a server is chosen the result follows a change of language.
  switch (environment_->CurrentLanguage()) {
    case kLanguageChinese:
    case kLanguageChineseSimplified:
    case kLanguageChineseTraditional:
      byLanguage = 30000;
      break;
    case kLanguageJapanese:
      byLanguage = 20000;
      break;
    case kLanguageKorean:
      // 0 is a regular server index here, so a result of 0 must not be taken to mean that no
      // server was chosen.
      byLanguage = 0;
      break;
    default:
      break;
  }
  return GetData_Int("GameServerIndex", byLanguage);
}

void UserSecureDataManager::SetCreateDate(int64_t ticks) { SetData("UserCreateDate", ticks); }
// 0 stands for a creation date that was never stored.
int64_t UserSecureDataManager::GetCreateDate() { return GetData_Long("UserCreateDate", 0); }

void UserSecureDataManager::SetisGameInit(bool isInit) { SetBool(*this, "IsGameInitorRestart", isInit); }
bool UserSecureDataManager::GetisGameInit() { return ReadBool("IsGameInitorRestart", false); }

void UserSecureDataManager::SetTutorialProgress(const std::optional<OrderedSet<std::string>>& tutorialNames) {
  // No set at all leaves the saved progress untouched, while an empty set is written and replaces
  // it.
  if (!tutorialNames) return;
  SetJson("TutorialProgress", *tutorialNames);
}
OrderedSet<std::string> UserSecureDataManager::GetTutorialProgress() {
  return GetJson<OrderedSet<std::string>>("TutorialProgress");
}

void UserSecureDataManager::SetLocalNotificationList(
    const std::vector<UserSecureData_LocalNotification>& itemList) {
  // Replaces the saved list as a whole, so the caller passes the notifications to keep as well as
  // the new ones.
  SetJson("LocalNotificationList", itemList);
}
std::vector<UserSecureData_LocalNotification> UserSecureDataManager::GetLocalNotificationList() {
  return GetJson<std::vector<UserSecureData_LocalNotification>>("LocalNotificationList");
}

void UserSecureDataManager::SetDailyAdsInfo(const DataAdsView& data, std::string_view adKey) {
  // Each adKey has a record of its own, so saving one ad's data leaves the others unchanged.
  SetJson("DailyAdsInfo_" + std::string(adKey), data);
}
DataAdsView UserSecureDataManager::GetDailyAdsInfo(std::string_view adKey) {
  return GetJson<DataAdsView>("DailyAdsInfo_" + std::string(adKey));
}

// Returns the time recorded for the item. An item without one is recorded with the current server
// time, so the first call starts its clock and later calls return that same moment until
// SetLatestItemGetTime moves it.
int64_t UserSecureDataManager::GetLatestItemGetTime(std::string_view itemKey) {
  auto times = GetJson<base::OrderedMap<std::string, int64_t>>("LatestItemGetTime");
  const auto it = times.find(std::string(itemKey));
  if (it != times.end()) return it->second;
  // Taken once, so that the value stored and the value returned are the same.
  const int64_t now = GameUtils::GetServerTimeMs();
  times.insert_or_assign(std::string(itemKey), now);
  SetJson("LatestItemGetTime", times);
  return now;
}

void UserSecureDataManager::SetLatestItemGetTime(std::string_view itemKey) {
  // The times of all items share one JSON map, so the whole map is read, changed at one key and
  // written back; the other items keep their times.
  auto times = GetJson<base::OrderedMap<std::string, int64_t>>("LatestItemGetTime");
  times.insert_or_assign(std::string(itemKey), GameUtils::GetServerTimeMs());
  SetJson("LatestItemGetTime", times);
}

void UserSecureDataManager::SetLatestSelectedUpShopTabIndex(int32_t tabIndex) {
  UserDataLog::Log("UserSecureData / SetLatestSelectedUpShopTabIndex / " + std::to_string(tabIndex));
  SetData("LatestSelectedUpShopTabIndex", tabIndex);
}

int32_t UserSecureDataManager::GetLatestSelectedUpShopTabIndex() {
  // The raw text is read to tell a tab never chosen from a stored value that is not a number.
  const base::Text text = GetData("LatestSelectedUpShopTabIndex");
  int32_t index = 0;
  if (!text.IsNull()) {
    // A stored text that does not parse gives tab 0, not the first tab of the language.
    index = UserDataText::TryParseInt32(text.str()).value_or(0);
  } else {
    // Nothing chosen yet: the first tab of the player's language, or the first tab at all.
    const std::vector<int32_t> tabs = environment_->LocalizedShopTabList();
    // With tabs {3, 1} the result is 3. It is not stored, so it keeps following the list until a
    // tab is selected.
    index = tabs.empty() ? 0 : tabs.front();
  }
  UserDataLog::Log("UserSecureData / GetLatestSelectedUpShopTabIndex / " + std::to_string(index));
  return index;
}

void UserSecureDataManager::SetStarCount(int32_t count) { SetData("StarCount", count); }
int32_t UserSecureDataManager::GetStarCount() { return GetData_Int("StarCount", 0); }
void UserSecureDataManager::SetLatestPoppedUpCityTab(int32_t type) { SetData("LatestPoppedUpCityTab", type); }
int32_t UserSecureDataManager::GetLatestPoppedUpCityTab() { return GetData_Int("LatestPoppedUpCityTab", 0); }
void UserSecureDataManager::SetLatestPoppedUpCharacterTab(int32_t type) {
  SetData("LatestPoppedUpCharacterTab", type);
}
int32_t UserSecureDataManager::GetLatestPoppedUpCharacterTab() {
  return GetData_Int("LatestPoppedUpCharacterTab", 0);
}
void UserSecureDataManager::SetLatestPoppedUpHeroTab(int32_t type) { SetData("LatestPoppedUpHeroTab", type); }
int32_t UserSecureDataManager::GetLatestPoppedUpHeroTab() { return GetData_Int("LatestPoppedUpHeroTab", 0); }

void UserSecureDataManager::UpdateMainMenuUiTop(std::string_view key) {
  // These are the keys that cause a refresh of the main menu's top; the comparison is exact and
  // other keys do nothing. The method stores nothing itself.
  if (key == "Item_ETC_Diamond" || key == "Item_ETC_Gold" || key == "Item_ETC_Energy" || key == "UserLevel") {
    environment_->RefreshMainMenuTop();
  }
}

// ---- option and graphics keys -------------------------------------------------------------------

void UserSecureDataManager::SetBackgroundSoundOnOff(bool onoff) {
  SetBool(*this, "BackgroundSoundOnOff", onoff);
}
// Sound is on until the player's choice is stored, and the effect sound below works the same way.
bool UserSecureDataManager::GetBackgroundSoundOnOff() { return ReadBool("BackgroundSoundOnOff", true); }
void UserSecureDataManager::SetEffectSoundOnOff(bool onoff) { SetBool(*this, "EffectSoundOnOff", onoff); }
bool UserSecureDataManager::GetEffectSoundOnOff() { return ReadBool("EffectSoundOnOff", true); }
void UserSecureDataManager::SetPotionAutoUse(bool onoff) { SetBool(*this, "PotionAutoUse", onoff); }
bool UserSecureDataManager::GetPotionAutoUse() { return ReadBool("PotionAutoUse", true); }
void UserSecureDataManager::SetPotionAutoUseRatio(float value) { SetData("PotionAutoUseRatio", value); }
// Without a stored value the ratio is one half.
float UserSecureDataManager::GetPotionAutoUseRatio() { return ReadStrictFloat("PotionAutoUseRatio", 0.5f); }
void UserSecureDataManager::SetUIOption_PotionAlignLeft(bool onoff) {
  SetBool(*this, "UIOption_PotionAlignLeft", onoff);
}
bool UserSecureDataManager::GetUIOption_PotionAlignLeft() {
  return ReadBool("UIOption_PotionAlignLeft", false);
}
void UserSecureDataManager::SetUIOption_CameraShaking(bool isOn) {
  SetBool(*this, "UIOption_CameraShaking", isOn);
}
// Camera shaking is off by default, unlike the sound and potion switches above.
bool UserSecureDataManager::GetUIOption_CameraShaking() { return ReadBool("UIOption_CameraShaking", false); }
void UserSecureDataManager::SetPlayerCameraDistance(float value) { SetData("PlayerCameraDistance", value); }
float UserSecureDataManager::GetPlayerCameraDistance() {
  return ReadStrictFloat("PlayerCameraDistance", PlayerCameraDistanceDefault);
}

void UserSecureDataManager::SetGraphicOption_Level(int32_t level) { SetData("GraphicOption_Level", level); }
// This default of 2 also reaches the per-kind levels below, which fall back to the overall level.
int32_t UserSecureDataManager::GetGraphicOption_Level() { return ReadStrictInt("GraphicOption_Level", 2); }

// A per-kind level never written follows the overall level.
#define HALVANE_EFFECT_LEVEL(Name)                                             \
  void UserSecureDataManager::SetGraphicOption_##Name##_Level(int32_t level) { \
    SetData("GraphicOption_" #Name "_Level", level);                           \
  }                                                                            \
  int32_t UserSecureDataManager::GetGraphicOption_##Name##_Level() {           \
    const int32_t overall = GetGraphicOption_Level();                          \
    return ReadStrictInt("GraphicOption_" #Name "_Level", overall);            \
  }
// The argument is pasted into the method names and the storage key: HitEffect makes
// SetGraphicOption_HitEffect_Level, its getter and "GraphicOption_HitEffect_Level", so renaming an
// argument also changes where the level is stored. The getter does not save the fallback. With
// overall level 1 and no Shadow level, Shadow reads 1 and follows later changes; once 0 is stored
// for Shadow, it stays 0 whatever the overall level is.
HALVANE_EFFECT_LEVEL(HitEffect)
HALVANE_EFFECT_LEVEL(ItemEffect)
HALVANE_EFFECT_LEVEL(SkillEffect)
HALVANE_EFFECT_LEVEL(Shadow)
HALVANE_EFFECT_LEVEL(ETCEffect)
#undef HALVANE_EFFECT_LEVEL

void UserSecureDataManager::SetGraphicOption_HitText_Level(int32_t level) {
  SetData("GraphicOption_HitText_Level", level);
}
int32_t UserSecureDataManager::GetGraphicOption_HitText_Level() {
  // Written out by hand because its fallback is a fixed 2 and not the overall level: with the
  // overall level at 0 and nothing stored here, the hit text still reads 2.
  return ReadStrictInt("GraphicOption_HitText_Level", 2);
}

void UserSecureDataManager::SetNetworkOption_WorldMessage(bool isOn) {
  SetBool(*this, "NetworkOption_WorldMessage", isOn);
}
bool UserSecureDataManager::GetNetworkOption_WorldMessage() {
  // World messages are on until the player's choice is stored.
  return ReadBool("NetworkOption_WorldMessage", true);
}

// Takes no argument: it records the language number that the environment reports at the moment of
// the call.
void UserSecureDataManager::SetUserLanguage() { SetData("UserLanguage", environment_->CurrentLanguage()); }
std::optional<int32_t> UserSecureDataManager::GetUserLanguage() {
  const base::Text text = GetData("UserLanguage");
  if (text.IsNull()) return std::nullopt;
  // A missing value returns silently and an unreadable one is logged, but both end as nullopt.
  // Turning that into the device language is left to the caller; this method does not look it up.
  if (auto language = UserDataText::TryParseInt32(text.str())) return language;
  UserDataLog::Error("UserSecureDataManager / unreadable value of UserLanguage, using the device language");
  return std::nullopt;
}

}  // namespace halvane

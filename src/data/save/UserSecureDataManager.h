#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/save/AppliedEffectData.h"
#include "data/save/ChapterCountData.h"
#include "data/save/CurrentShotData.h"
#include "data/save/DailyRecords.h"
#include "data/save/DataAdsView.h"
#include "data/save/HeroLimitBreakLog.h"
#include "data/save/IUserDataServer.h"
#include "data/save/UserSecureDataManager_KeyFamilies.h"
#include "data/save/NormalStageStartData.h"
#include "data/save/PlayerItemJson.h"
#include "data/save/RewardRecords.h"
#include "data/save/SaveJson.h"
#include "data/save/StageRunRecords.h"
#include "data/save/UserDataStorage.h"
#include "data/save/UserSecureData_LocalNotification.h"
#include "engine/Component.h"

namespace halvane {

// A text-keyed dictionary that looks keys up without building a string.
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
template <class V>
using TextKeyMap = tsl::ordered_map<std::string, V, TextKeyHash, std::equal_to<>>;

// What the store asks of the subsystems above it; each has a neutral answer until the game
// wires the real one.
class UserDataEnvironment {
 public:
  virtual ~UserDataEnvironment() = default;
  // The localisation manager's language, a number of the engine's language list.
  virtual int32_t CurrentLanguage() const { return 10; }  // English
  // The shop tabs of the player's language, in display order.
  virtual std::vector<int32_t> LocalizedShopTabList() const { return {}; }
  // Refreshes the lobby's top bar when the lobby and its top bar are up.
  virtual void RefreshMainMenuTop() {}
};

// All of the player's local progress, settings and caches: text values under string keys in
// one save file. Writes go at once to an in-memory buffer and to the file's memory image; the
// image reaches the disk at a commit: when the app pauses or quits, when the game server
// changes, a few seconds after the last write, and when the store goes away.
//
// It is a component of the hub's object; there is one for the whole run.
class UserSecureDataManager : public engine::Component {
 public:
  // The saved records, reachable under the store's name as the game names them.
  using AppliedPotionData = ::halvane::AppliedPotionData;
  using AppliedBuffData = ::halvane::AppliedBuffData;
  using CurrentShotData = ::halvane::CurrentShotData;
  using CurrentShotData_Old = ::halvane::CurrentShotData_Old;
  using NormalStageStartData = ::halvane::NormalStageStartData;
  using StageInitData = ::halvane::StageInitData;
  using TempleTempData = ::halvane::TempleTempData;
  using InGameTempData = InGameTempDataOf<MSP_ItemData>;
  using BattlePassData = ::halvane::BattlePassData;
  using ConnectionRewardData = ::halvane::ConnectionRewardData;
  using EventRewardData = ::halvane::EventRewardData;
  using DailyRewardData = ::halvane::DailyRewardData;
  using GMNoticeData = ::halvane::GMNoticeData;
  using DailyGuildDonateData = ::halvane::DailyGuildDonateData;
  using DailyRuinsInitData = ::halvane::DailyRuinsInitData;
  using DailyRuinsInitChargeData = ::halvane::DailyRuinsInitChargeData;
  using DailyHeroRebirthData = ::halvane::DailyHeroRebirthData;
  using DailyAccompanyMemberData = ::halvane::DailyAccompanyMemberData;
  using DailyAccompanyMemberChargeData = ::halvane::DailyAccompanyMemberChargeData;
  using DailyAccompanyMemberListsData = ::halvane::DailyAccompanyMemberListsData;
  using DailyDungeonClearData = ::halvane::DailyDungeonClearData;
  using DailyDungeonClearChargeData = ::halvane::DailyDungeonClearChargeData;
  using DailyHPRatioData = ::halvane::DailyHPRatioData;
  using DailyInitData = ::halvane::DailyInitData;
  using DailyRouletteListTurnCount = ::halvane::DailyRouletteListTurnCount;
  using HeroLimitBreakLog = ::halvane::HeroLimitBreakLog;

  struct BufferData {
    base::Text data;
    base::DateTime modifyTime;
  };

  enum class GetDataFirstType : int32_t { LocalDataFirst = 0, ServerDataFirst = 1 };

  static constexpr std::string_view DefaultSaveFile = "arbszPsOCg.es";
  static constexpr std::string_view ResetSaveFileFormat = "arbszPsOCg_{0}.es";
  static constexpr std::string_view SaveFileKey = "DefDataKey";
  static constexpr std::string_view DeleteQueueKey = "DeleteDataKeyList";
  static constexpr std::string_view TempDropKey = "InGameTempDropData";
  static constexpr std::string_view TutorialProgressKey = "TutorialProgress";
  // Seconds after the last write at which the store commits by itself.
  static constexpr double CommitDelaySeconds = 3.0;
  static constexpr size_t LargeValueLength = 5000;
  static constexpr size_t DeleteQueueLimit = 5;

  // On the device's storage (save files under the data root, the preferences store).
  UserSecureDataManager();
  explicit UserSecureDataManager(UserDataStorage& storage, UserDataEnvironment* environment = nullptr);
  // The subsystems above the store, once they exist; none gives the neutral answers.
  void SetEnvironment(UserDataEnvironment* environment) {
    environment_ = environment ? environment : &defaultEnvironment_;
  }
  ~UserSecureDataManager() override;
  UserSecureDataManager(const UserSecureDataManager&) = delete;
  UserSecureDataManager& operator=(const UserSecureDataManager&) = delete;

  // ---- life cycle ----
  // Creation: the save file's name, and the queue of old files to delete.
  void Awake() override;
  // Opens the save file; the hub's first start step calls it once.
  void Init();
  bool IsAvailable() const { return file_ != nullptr; }
  void Commit();
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // Per frame: commits once the delay after the last write has passed (real time).
  void Update() override;
  void OnDestroy() override;
  // A write not yet on disk.
  bool HasUncommittedChanges() const { return dirty_; }

  // ---- values ----
  void SetData(std::string_view key, const base::Text& data);
  void SetData(std::string_view key, const char* data) { SetData(key, base::Text(data)); }
  void SetData(std::string_view key, int32_t data);
  void SetData(std::string_view key, int64_t data);
  void SetData(std::string_view key, float data);
  void SetData(std::string_view key, double data);
  base::Text GetData(std::string_view key);
  int32_t GetData_Int(std::string_view key, int32_t defaultValue);
  int64_t GetData_Long(std::string_view key, int64_t defaultValue);
  float GetData_Float(std::string_view key, float defaultValue);
  double GetData_Double(std::string_view key, double defaultValue);

  // ---- the save file ----
  void CheckDeleteDataKey();
  void ResetAllData();
  void MakeBackup(std::string_view suffix);
  bool LoadBackup(std::string_view suffix);
  const std::string& SavePath() const { return savePath_; }
  const TextKeyMap<BufferData>& Buffer() const { return bufferData_; }

  // ---- lobby, account and notification keys ----
  void SetGameServer(int32_t index);
  int32_t GetGameServer();
  void SetCreateDate(int64_t ticks);
  int64_t GetCreateDate();
  void SetisGameInit(bool isInit);
  bool GetisGameInit();
  void SetTutorialProgress(const std::optional<OrderedSet<std::string>>& tutorialNames);
  OrderedSet<std::string> GetTutorialProgress();
  void SetLocalNotificationList(const std::vector<UserSecureData_LocalNotification>& itemList);
  std::vector<UserSecureData_LocalNotification> GetLocalNotificationList();
  void SetDailyAdsInfo(const DataAdsView& data, std::string_view adKey);
  // From the server's state of an ad placement (AdLatestShowedTimeTicks, AdShowedCount,
  // AdDailyUseTickCount).
  template <class AdsItem>
  requires requires(const AdsItem& i) { i.AdLatestShowedTimeTicks; }
  void SetDailyAdsInfo(const AdsItem& item, std::string_view adKey) {
    SetDailyAdsInfo(DataAdsView(item.AdLatestShowedTimeTicks, item.AdShowedCount, item.AdDailyUseTickCount),
                    adKey);
  }
  DataAdsView GetDailyAdsInfo(std::string_view adKey);
  int64_t GetLatestItemGetTime(std::string_view itemKey);
  void SetLatestItemGetTime(std::string_view itemKey);
  void SetLatestSelectedUpShopTabIndex(int32_t tabIndex);
  int32_t GetLatestSelectedUpShopTabIndex();
  void SetStarCount(int32_t count);
  int32_t GetStarCount();
  void SetLatestPoppedUpCityTab(int32_t type);
  int32_t GetLatestPoppedUpCityTab();
  void SetLatestPoppedUpCharacterTab(int32_t type);
  int32_t GetLatestPoppedUpCharacterTab();
  void SetLatestPoppedUpHeroTab(int32_t type);
  int32_t GetLatestPoppedUpHeroTab();
  void UpdateMainMenuUiTop(std::string_view key);

  // ---- option and graphics keys ----
  void SetBackgroundSoundOnOff(bool onoff);
  bool GetBackgroundSoundOnOff();
  void SetEffectSoundOnOff(bool onoff);
  bool GetEffectSoundOnOff();
  void SetPotionAutoUse(bool onoff);
  bool GetPotionAutoUse();
  void SetPotionAutoUseRatio(float value);
  float GetPotionAutoUseRatio();
  void SetUIOption_PotionAlignLeft(bool onoff);
  bool GetUIOption_PotionAlignLeft();
  void SetUIOption_CameraShaking(bool isOn);
  bool GetUIOption_CameraShaking();
  void SetPlayerCameraDistance(float value);
  float GetPlayerCameraDistance();
  void SetGraphicOption_Level(int32_t level);
  int32_t GetGraphicOption_Level();
  void SetGraphicOption_HitEffect_Level(int32_t level);
  int32_t GetGraphicOption_HitEffect_Level();
  void SetGraphicOption_ItemEffect_Level(int32_t level);
  int32_t GetGraphicOption_ItemEffect_Level();
  void SetGraphicOption_SkillEffect_Level(int32_t level);
  int32_t GetGraphicOption_SkillEffect_Level();
  void SetGraphicOption_Shadow_Level(int32_t level);
  int32_t GetGraphicOption_Shadow_Level();
  void SetGraphicOption_ETCEffect_Level(int32_t level);
  int32_t GetGraphicOption_ETCEffect_Level();
  void SetGraphicOption_HitText_Level(int32_t level);
  int32_t GetGraphicOption_HitText_Level();
  void SetNetworkOption_WorldMessage(bool isOn);
  bool GetNetworkOption_WorldMessage();
  void SetUserLanguage();
  std::optional<int32_t> GetUserLanguage();

  // ---- server-first reads ----
  // The game server's copy of the user data; none makes every server read fall back to the
  // local values.
  void SetServer(IUserDataServer* server) { server_ = server; }
  // Whether the key must be asked of the server: not buffered, null, or older than expireSec.
  bool IsFirstCallGet(std::string_view key);
  // The value after asking the server when the caller demands it or the key is not fresh.
  // Without a Success answer the local value is the result and nothing is stored.
  engine::Task<base::Text> GetDataAsync(GetDataFirstType type, std::string key);
  // One value per key in key order, from one request at most; no value for an empty list.
  engine::Task<std::optional<std::vector<base::Text>>> GetDataListAsync(GetDataFirstType type,
                                                                        std::vector<std::string> keyList);
  // Typed reads: unreadable text gives the default (and a log line); a key known to be absent
  // gives the default, stored under the key when setDefaultIfNull is set.
  engine::Task<int32_t> GetData_IntAsync(GetDataFirstType type, std::string key, int32_t intDefault,
                                         bool setDefaultIfNull);
  engine::Task<float> GetData_FloatAsync(GetDataFirstType type, std::string key, float floatDefault,
                                         bool setDefaultIfNull);
  engine::Task<double> GetData_DoubleAsync(GetDataFirstType type, std::string key, double doubleDefault,
                                           bool setDefaultIfNull);
  engine::Task<int64_t> GetData_LongAsync(GetDataFirstType type, std::string key, int64_t longDefault,
                                          bool setDefaultIfNull);
  engine::Task<bool> GetData_BoolAsync(GetDataFirstType type, std::string key, bool boolDefault,
                                       bool setDefaultIfNull);
  // A record or collection read from its JSON text; no value for null or unreadable text.
  template <class T>
  engine::Task<std::optional<T>> GetData_JsonAsync(GetDataFirstType type, std::string key);
  // The started tutorials, never none.
  engine::Task<OrderedSet<std::string>> GetTutorialProgressAsync();

  // ---- in-stage temporary drops ----
  // The held-aside item gains; null, empty or " " text is an empty record.
  template <class Item = MSP_ItemData>
  InGameTempDataOf<Item> GetIngamGetTempData();
  // Appends the items to those held under the key.
  template <class Item>
  void SetTempData(std::string_view inKey, const std::vector<Item>& inData);
  template <class Item>
  void SetTempData(std::string_view inKey, const Item& inData) {
    SetTempData(inKey, std::vector<Item>{inData});
  }

  // ---- records ----
  // Reads the record stored as JSON under the key; absent, null or unreadable text gives
  // `fallback` (unreadable text also logs).
  template <class T>
  T GetJson(std::string_view key, T fallback = T{});
  template <class T>
  void SetJson(std::string_view key, const T& value) {
    SetData(key, base::Text(SaveJson::Serialize(value)));
  }
  // A day counter: no value when nothing (or nothing readable) is stored; a record whose day
  // is over comes back renewed for today and is stored so.
  template <class Daily>
  std::optional<Daily> GetDailyRecord(std::string_view key);

  // The hero camera's own default distance.
  static constexpr float PlayerCameraDistanceDefault = 15.5f;

 private:
  struct ReadResult {
    std::vector<base::Text> values;  // one per key, in key order
    bool askedServer = false;
    bool answered = true;  // false when the server was asked and gave no Success answer
  };
  engine::Task<ReadResult> ReadKeys(GetDataFirstType type, std::vector<std::string> keys);
  template <class T, class Parse, class Store>
  engine::Task<T> ReadTyped(GetDataFirstType type, std::string key, T defaultValue, bool setDefaultIfNull,
                            Parse parse, Store store);

  static void ReportCorrupt(std::string_view key, const std::exception& e);
  void OpenSaveFile();
  void MarkDirty();
  bool ReadBool(std::string_view key, bool defaultValue);
  int32_t ReadStrictInt(std::string_view key, int32_t defaultValue);
  float ReadStrictFloat(std::string_view key, float defaultValue);
  std::vector<std::string> ReadDeleteQueue();
  bool IsDeletableSaveFile(std::string_view name) const;

  std::unique_ptr<UserDataStorage> ownStorage_;
  UserDataStorage& storage_;
  UserDataEnvironment* environment_;
  UserDataEnvironment defaultEnvironment_;
  IUserDataServer* server_ = nullptr;
  std::string savePath_;
  std::unique_ptr<UserDataFile> file_;
  TextKeyMap<BufferData> bufferData_;
  bool isAwake_ = false;
  // Keys written before the file was open; their buffered values go into the image at Init.
  OrderedSet<std::string> pendingKeys_;
  bool dirty_ = false;
  double lastWriteSeconds_ = 0;

 public:
  int32_t maxCountServerBalanceDataVersions = 50;
  std::string backupPrefix = "backup_";
  int32_t expireSec = 600;

#include "data/save/UserSecureDataManager_KeyFamilies.inc"
};

template <class T>
T UserSecureDataManager::GetJson(std::string_view key, T fallback) {
  const base::Text text = GetData(key);
  if (text.IsNull()) return fallback;
  try {
    std::optional<T> value = SaveJson::Deserialize<T>(text.str());
    return value ? std::move(*value) : std::move(fallback);
  } catch (const std::exception& e) {
    ReportCorrupt(key, e);
    return fallback;
  }
}

template <class T>
engine::Task<std::optional<T>> UserSecureDataManager::GetData_JsonAsync(GetDataFirstType type,
                                                                        std::string key) {
  const base::Text text = co_await GetDataAsync(type, key);
  if (text.IsNull()) co_return std::nullopt;
  try {
    co_return SaveJson::Deserialize<T>(text.str());
  } catch (const std::exception& e) {
    ReportCorrupt(key, e);
  }
  co_return std::nullopt;
}

template <class Item>
InGameTempDataOf<Item> UserSecureDataManager::GetIngamGetTempData() {
  const base::Text text = GetData(TempDropKey);
  if (text.IsNullOrEmpty() || text == " ") return {};
  return GetJson<InGameTempDataOf<Item>>(TempDropKey);
}

template <class Item>
void UserSecureDataManager::SetTempData(std::string_view inKey, const std::vector<Item>& inData) {
  InGameTempDataOf<Item> record = GetIngamGetTempData<Item>();
  auto& items = record.datas[std::string(inKey)];
  items.insert(items.end(), inData.begin(), inData.end());
  SetJson(TempDropKey, record);
}

template <class Daily>
std::optional<Daily> UserSecureDataManager::GetDailyRecord(std::string_view key) {
  const base::Text text = GetData(key);
  if (text.IsNull()) return std::nullopt;
  std::optional<Daily> record;
  try {
    record = SaveJson::Deserialize<Daily>(text.str());
  } catch (const std::exception& e) {
    ReportCorrupt(key, e);
    return std::nullopt;
  }
  if (record && IsDayOver(record->date)) {
    record->Renew();
    SetJson(key, *record);
  }
  return record;
}

}  // namespace halvane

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
#include "engine/Component.h"
#include "save/AppliedEffectData.h"
#include "save/ChapterCountData.h"
#include "save/CurrentShotData.h"
#include "save/DailyRecords.h"
#include "save/DataAdsView.h"
#include "save/Data_InGameResult.h"
#include "save/Data_StageStar.h"
#include "save/HeroLimitBreakLog.h"
#include "save/IUserDataServer.h"
#include "save/NormalStageStartData.h"
#include "save/PlayerItemJson.h"
#include "save/RewardRecords.h"
#include "save/SaveJson.h"
#include "save/StageCountData.h"
#include "save/StageFloorPass.h"
#include "save/StageLoadData.h"
#include "save/StageRunRecords.h"
#include "save/StoredJson.h"
#include "save/UserDataStageLinks.h"
#include "save/UserDataStorage.h"
#include "save/UserSecureDataManager_KeyFamilies.h"
#include "save/UserSecureData_LocalNotification.h"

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
  // Writes that keep coming closer than the delay still reach the disk once the oldest of them
  // is this old.
  static constexpr double CommitMaxAgeSeconds = 10.0;
  // After a failed commit the per-frame commit waits this long, doubling up to the limit.
  static constexpr double CommitRetryFirstSeconds = 1.0;
  static constexpr double CommitRetryLimitSeconds = 30.0;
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
  // Why the last commit failed (the save file's error), empty once one succeeds.
  const std::string& LastCommitFailure() const { return lastCommitFailure_; }
  // Some write has not reached the save file yet.
  bool HasUnsavedChanges() const { return dirty_; }
  // Writes the image to the disk; false when that failed (the old file stays, the writes stay
  // pending and are tried again).
  bool Commit();
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // Per frame (real time): commits once the delay after the last write has passed or the oldest
  // unsaved write is CommitMaxAgeSeconds old; after a failure, not before the retry delay.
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
  // Starts a fresh save file and queues the old one for deletion. False, with an error line and
  // the old file still in use, when the new file can't be opened.
  bool ResetAllData();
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
  // Typed reads: unreadable text gives 0 (false for the bool read) and a log line; a key known
  // to be absent gives the default, stored under the key when setDefaultIfNull is set.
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
  // The same, telling a damaged record (left as it is) from none: a family that adds to the
  // count must not replace a record it could not read.
  template <class Daily>
  SavedJson<Daily> ReadDailyRecord(std::string_view key);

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
  double firstUnsavedWriteSeconds_ = 0;
  // Commit failures: when the per-frame commit may try again, the current delay, and the last
  // failure logged (each kind is logged once until a commit succeeds).
  double nextCommitAttemptSeconds_ = 0;
  double commitRetryDelaySeconds_ = 0;
  std::string lastCommitFailure_;

 public:
  int32_t maxCountServerBalanceDataVersions = 50;
  std::string backupPrefix = "backup_";
  int32_t expireSec = 600;

#include "save/UserSecureDataManager_KeyFamilies.inc"

  // ==== Stage, line-up, run-state, resume and hero skill keys ====
  // (UserSecureDataManager_Team.cpp, _StageProgress.cpp, _RunState.cpp, _Resume.cpp,
  // _HeroKeys.cpp; the questions they ask of the game are in UserDataStageLinks.h.)
 public:
  using DifficultyType = GameDefine::DifficultyType;
  using StageType = GameDefine::StageType;
  // A camp cell: (column, row).
  using CampCells = base::OrderedMap<int32_t, std::pair<int32_t, int32_t>>;
  using ShotSelectableList = std::pair<base::List<int32_t>, base::List<int32_t>>;

  static constexpr int32_t HeroTeamSize = 5;
  static constexpr float StageHeroDefaultHP = 500.0f;

  // The hub's queries and the game's data and actors; none gives the neutral answers.
  void SetStageQueries(IStageQueries* queries) { stageQueries_ = queries ? queries : &standInStageQueries_; }
  void SetGameLinks(UserDataGameLinks* links) { gameLinks_ = links ? links : &defaultGameLinks_; }

  // ---- team, camp and play switches ----
  void SetSelectedHeroTeam(int32_t index);
  int32_t GetSelectedHeroTeam();
  engine::Task<int32_t> GetSelectedHeroTeamAsync();
  void SetCurrentTeamLeader(int32_t slot);
  int32_t GetCurrentTeamLeader();
  void SetCurrentHeroTeam(int32_t index, const std::vector<int32_t>& heroIndexes);
  std::vector<int32_t> GetCurrentHeroTeam(int32_t index);
  std::vector<int32_t> GetCurrentHeroTeam();
  engine::Task<std::vector<int32_t>> GetCurrentHeroTeamAsync();
  // None stores no value, so the next read gives the default cells.
  void SetHeroCampPosition(int32_t index, const std::optional<CampCells>& cells);
  CampCells GetHeroCampPosition(int32_t index);
  CampCells GetHeroCampPosition();
  engine::Task<CampCells> GetHeroCampPositionAsync(int32_t index);
  engine::Task<CampCells> GetHeroCampPositionAsync();
  static std::vector<int32_t> DefaultHeroTeam();
  static CampCells DefaultCampCells();
  void SetInGameAssemblePlay(bool flag);
  bool GetInGameAssemblePlay();
  // The moment the 2x speed was last granted by a video, in ticks (0 when never).
  int64_t GetLatestGetX2SpeedTicks();
  void SetLatestGetX2SpeedTicks(int64_t ticks);
  // The 3x speed package was bought: its buy record, read server-first, counts one or more.
  engine::Task<bool> CheckCanFaster3Times();
  // True once per key, then false for ever.
  bool GetFirstRun_Patch(std::string_view key);
  int32_t GetPhotonMaxPlayerCount(StageType type);
  int32_t GetPhotonRoomTimeFilter(StageType type);
  int32_t GetPhotonMaxRoomCount(StageType type);
  void SetPhotonMaxPlayerCount(StageType type, int32_t value);
  void SetPhotonRoomTimeFilter(StageType type, int32_t value);
  void SetPhotonMaxRoomCount(StageType type, int32_t value);

  // ---- stage progress ----
  int32_t GetChapterLevel(DifficultyType d);
  void SetChapterLevel(DifficultyType d, int32_t chapter);
  int32_t GetStageLevel(DifficultyType d);
  // Also raises the highest stage reached of the difficulty when the stage is above it.
  void SetStageLevel(DifficultyType d, int32_t stage);
  int32_t GetStageMaxReachedLevel(DifficultyType d);
  void SetStageMaxReachedLevel(DifficultyType d, int32_t stage);
  // The highest stage reached on any difficulty below the highest one, at least 1.
  int32_t GetStageMaxReachedLevel();
  int32_t GetStageLevelFloor(DifficultyType d);
  void SetStageLevelFloor(DifficultyType d, int32_t floor);
  void InitStageLevelFloor(StageType t);
  int32_t GetStageLevelLine(DifficultyType d);
  void SetStageLevelLine(DifficultyType d, int32_t line);
  void InitStageLevelLine(StageType t);
  base::Text GetStageLevelRoom(DifficultyType d);
  void SetStageLevelRoom(DifficultyType d, std::string_view roomName);
  void InitStageLevelRoom(StageType t);
  DifficultyType GetStageDifficulty(StageType t);
  void SetStageDifficulty(StageType t, DifficultyType d);
  DifficultyType GetStageDifficultyOpen(StageType t);
  // Only ever raises the opened difficulty.
  void SetStageDifficultyOpen(StageType t, DifficultyType d);
  int32_t GetChapterLevel(StageType t, DifficultyType d);
  int32_t GetStageLevel(StageType t, DifficultyType d);
  int32_t GetStageLevel_Old();
  int32_t GetStageMaxReachedLevel_Old();
  void SetStageMaxReachedLevel_Old(int32_t stage);
  ChapterCountData GetChapterClearData();
  int32_t GetChapterClearCount(DifficultyType d, int32_t chapter);
  void AddChapterClearCount(DifficultyType d, int32_t chapter);
  void RemoveChapterClearCount(DifficultyType d, int32_t chapter);
  bool GetNormalChapterClear(DifficultyType d, int32_t chapter);
  void SetNormalChapterClear(DifficultyType d, int32_t chapter);
  bool IsGreaterLimitPenance();
  bool IsClearPrevStageToLimitPenance(DifficultyType d, int32_t chapter);
  void SetStageStarData(std::string_view stageKey, const OrderedSet<int32_t>& stars);
  Data_StageStar GetStageStarData(std::string_view stageKey);
  engine::Task<Data_StageStar> GetStageStarDataAsync(std::string stageKey);
  // Refreshes the star keys of every stage of the chapter row from the server in one request.
  engine::Task<void> MainChapterStarDataAsync(std::string chapterKey);
  void SetNewStageStarClearData(std::string_view stageKey, const Data_StageStar& star);
  // Read once: the key holds no value afterwards.
  std::optional<Data_StageStar> GetNewStageStarClearData(std::string_view stageKey);

  // ---- stage run state ----
  float GetStageHeroCurrentHP(int32_t actorIndex);
  void SetStageHeroCurrentHP(float hp, int32_t actorIndex);
  StageFloorPass GetStageFloorPass();
  void SetStageFloorPass(const StageFloorPass& record);
  void AddStageFloorPass(int32_t floor, int32_t line, int32_t roomIndex);
  void ClearStageFloorPass();
  StageLoadData GetStageLoadData();
  void InitStageLoadData();
  base::OrderedMap<int32_t, int32_t> GetStageLoadDataFloorIndex();
  void SetStageLoadDataFloorIndex(int32_t floor, int32_t index);
  void SetStageLoadDataCleared(bool flag);
  void SetETCStageLoadData(bool inPub, StageType nextStageType, int32_t stageLevel);
  void SetETCStageLoadData(bool inPub, StageType nextStageType, GameDefine::DungeonType dungeonType,
                           int32_t stageLevel);
  void SetETCStageLoadData(bool inPub, StageType nextStageType, const base::Text& raidBossKey,
                           int32_t stageLevel);
  void SetNPCEncounterData(ZF_TileProperty_Type type, bool met);
  void SetStageMopupCheckData(std::pair<int32_t, int32_t> stages, bool flag);
  void InitNPCEncounterData();
  void SetStageFailCheck(bool failed, int32_t level);
  bool GetStageFailCheck();
  int32_t GetStageFailCheck_Stage();
  StageCountData GetStageRepeatData();
  int32_t GetStageRepeatCount(StageType stageType, int32_t level, ItemDropType dropType);
  void AddStageRepeatCount(StageType stageType, int32_t level, ItemDropType dropType);
  void RemoveStageRepeatCount(StageType stageType, int32_t level, ItemDropType dropType);
  template <class Stage>
  int32_t GetStageRepeatCount(const Stage& stage, ItemDropType dropType) {
    return GetStageRepeatCount(stage.stageType, stage.level, dropType);
  }
  template <class Stage>
  void AddStageRepeatCount(const Stage& stage, ItemDropType dropType) {
    AddStageRepeatCount(stage.stageType, stage.level, dropType);
  }
  template <class Stage>
  void RemoveStageRepeatCount(const Stage& stage, ItemDropType dropType) {
    RemoveStageRepeatCount(stage.stageType, stage.level, dropType);
  }
  int32_t GetStageResurrectionCount(std::string_view stageKey);
  void SetStageResurrectionCount(std::string_view stageKey, int32_t count);
  int32_t GetStageResurrectionCount_AD(std::string_view stageKey);
  void SetStageResurrectionCount_AD(std::string_view stageKey, int32_t count);
  Data_InGameResult GetGameResultData();
  void InitGameResultData();
  void SetGameResultData(const Data_InGameResult& result);
  // The stored best result of the result's stage; the first read stores the given one.
  Data_InGameResult GetGameBestResultData(const Data_InGameResult& result);
  void SetInGameAutoPlay(bool flag);
  bool GetInGameAutoPlay();
  void SetInGameTutorial(std::string_view key, int32_t value);
  int32_t GetInGameTutorial(std::string_view key);
  void InitTempData();
  void SetTempleTempData(bool tried, bool cleared, int16_t column, int16_t row);
  std::optional<TempleTempData> GetTempleTempData();

  // ---- in-stage resume ----
  StageInitData GetExtraSkillGimmickValueData();
  int32_t GetExtraSkillGimmickValue(int32_t index);
  void SetExtraSkillGimmickValue(int32_t index, int64_t value);
  void InitSkillGimmickTypeValue();
  StageInitData GetContinueExtraSkillGimmickValueData();
  int32_t GetContinueExtraSkillGimmickValue(int32_t index);
  void SetContinueExtraSkillGimmickValue(int32_t index, int64_t value);
  // With isReset, every stored trigger count first runs down as a timed stat of the controlled
  // hero and is zeroed when it ends.
  void InitContiuneExtraSkillGimmickTypeValue(bool isReset);
  // Without the buffs that have ended (the pruned record is stored).
  AppliedBuffData GetAppliedBuffData();
  // A buff already running gets the new end time.
  template <class Skill>
  void AddAppliedBuffData(const Skill& data, base::DateTime endTime) {
    AddAppliedBuffIdentity(AppliedPotionData::IdentityOf(data), endTime);
  }
  void AddAppliedBuffIdentity(const std::string& identity, base::DateTime endTime);
  void ResetAppliedBuffData();
  AppliedPotionData GetAppliedPotionData();
  template <class Potion>
  void AddAppliedPotionData(const Potion& data, base::DateTime endTime) {
    AddAppliedPotionIdentity(AppliedPotionData::IdentityOf(data), endTime);
  }
  void AddAppliedPotionIdentity(const std::string& identity, base::DateTime endTime);
  template <class Potion>
  void RemoveAppliedPotionData(const Potion& data) {
    RemoveAppliedPotionIdentity(AppliedPotionData::IdentityOf(data));
  }
  void RemoveAppliedPotionIdentity(const std::string& identity);
  void ResetToSecAppliedPotionData();
  void ResetToDateTimeAppliedPotionData();
  void SetAppliedPotionData(const AppliedPotionData& data);
  NormalStageStartData GetCurrentNormalStageStartInfo();
  void SetCurrentNormalStageStartInfo(const NormalStageStartData& data);
  void ResetCurrentNormalStageStartInfo(bool initMember);
  void SetCurrentNormalStageStartMemberHPRatio(float ratio);
  std::pair<int32_t, float> GetCurrentNormalStageStartMember();
  std::vector<std::string> GetCurrentNormalStageStartBuffList();
  int32_t GetCurrentNormalStageStartEXP();
  bool CheckCurrentNormalStageStartSkip() { return false; }
  // The starter package was bought (its buy record "ShopItemBuyInfo_Shop_Starter_Package" counts
  // one or more), so a Normal stage starts with an ability card. The awaitable form asks the game
  // server first.
  bool CheckCurrentNormalStageStartAbility();
  engine::Task<bool> CheckCurrentNormalStageStartAbilityAsync();
  // Never fails: text that is no number, even without its white space, reads as 0.
  double GetAccompanyMemberStatus(int32_t index);
  void SetAccompanyMemberStatus(int32_t index, std::string_view data);
  void SetAccompanyMemberName(std::string_view data);
  std::string GetAccompanyMemberName();
  void SetAccompanyMemberSkin(std::string_view data);
  std::string GetAccompanyMemberSkin();
  int32_t GetDailyAccompanyMemberTimes();
  void AddDailyAccompanyMemberTimes();
  void SetDailyAccompanyMemberTimes();
  int32_t GetDailyAccompanyMemberChargeTimes();
  void AddDailyAccompanyMemberChargeTimes();
  std::vector<int32_t> GetDailyAccompanyMemberLists();
  void AddDailyAccompanyMemberLists(int32_t memberID);
  void SetNormalStageStartPopUpUpdate(bool isUpdate);
  bool GetNormalStageStartPopUpUpdate();
  base::List<int32_t> GetShotTypeAppearRate();
  void SetShotTypeAppearRate(const std::vector<int32_t>& data);
  ShotSelectableList GetShotSelectableList();
  // No first list: no choice is pending.
  void SetShotSelectableList(const base::List<int32_t>& data1, const base::List<int32_t>& data2);
  void SetBuffChoiceBossList(int32_t data1, int32_t data2);
  std::pair<int32_t, int32_t> GetBuffChoiceBossList();
  void SetBuffChoiceFinalBossList(int32_t data);
  int32_t GetBuffChoiceFinalBossList();
  // True at most once: for the player's first three-card choice.
  bool GetIsFirstShotSelect();
  void SetCurrentShotData(const CurrentShotData& data);
  // The earlier single-card record is converted when no current one is stored; the converted
  // record is stored only by the next SetCurrentShotData.
  CurrentShotData GetCurrentShotData();
  std::optional<CurrentShotData_Old> GetCurrentShotData_Old();

  // ---- hero costume, skin and skill ----
  // The costume of the hero in the leader's slot of the selected line-up; the base costume when
  // the slot is outside the line-up, empty, or holds a hero the player does not have.
  std::string GetCurrentCostumeData();
  void SetCurrentCostumeData(std::string_view key);
  std::string GetCurrentSelectedCostumeData();
  void SetCurrentSelectedCostumeData(std::string_view key);
  void SetLatestSkinSortType(GameDefine::SkinDataSortType type);
  GameDefine::SkinDataSortType GetLatestSkinSortType();
  DailyInitData GetDailySkinChangeCountData();
  int32_t GetDailySkinChangeCount();
  void PlusDailySkinChangeCount();
  void InitDailySkinChangeCount();
  DailyInitData GetDailySkinChangeInitCountData();
  int32_t GetDailySkinChangeInitCount();
  void PlusDailySkinChangeInitCount();
  void InitDailySkinChangeInitCount();
  int32_t GetHeroSkillLevel(int32_t index);
  void SetHeroSkillLevel(int32_t index, int32_t level);
  void AddHeroSkillLevel(int32_t index, int32_t count);
  // Level 1 for every attack and support skill of the balance data.
  void ResetAllHeroSkillLevel();
  void SetSkillSetCount(int32_t count);
  void SetSelectedSkillSetIndex(int32_t index);
  int32_t GetSelectedSkillSetIndex();
  bool CheckSkillSetSkillList(int32_t skillSetIndex, int32_t skillIndex);
  void RemoveSkillSetSkillList(int32_t skillSetIndex, int32_t skillIndex);
  void ChangeSkillSetSkillList(int32_t skillSetIndex, int32_t beforeSkillIndex, int32_t afterSkillIndex);
  void ReplaceSkillSetSkillList(int32_t skillSetIndex, int32_t fromSkillIndex, int32_t toSkillIndex);
  bool CheckSkillSetSkillList(int32_t skillIndex);
  void RemoveSkillSetSkillList(int32_t skillIndex);
  void ChangeSkillSetSkillList(int32_t beforeSkillIndex, int32_t afterSkillIndex);
  void ReplaceSkillSetSkillList(int32_t fromSkillIndex, int32_t toSkillIndex);
  std::string GetHeroSkillAnimation(int32_t index);
  void SetHeroSkillAnimation(int32_t index, std::string_view animationName);

 private:
  // A JSON value where empty text, like absent text and JSON null, is no value.
  template <class T>
  std::optional<T> ReadJson(std::string_view key);
  // The strict integer read of the progress keys, at least 1.
  int32_t ReadLevel(std::string_view key);
  DailyInitData ReadDailyInit(std::string_view key);
  int32_t ReadStageResurrection(std::string_view key, std::string_view stageKey);
  std::optional<std::vector<int32_t>> NormalAttackBullets(int32_t heroIndex);

  StandInStageQueries standInStageQueries_;
  IStageQueries* stageQueries_ = &standInStageQueries_;
  UserDataGameLinks defaultGameLinks_;
  UserDataGameLinks* gameLinks_ = &defaultGameLinks_;
  // ==== end of the stage, line-up, run-state, resume and hero skill keys ====
};

template <class T>
T UserSecureDataManager::GetJson(std::string_view key, T fallback) {
  return ReadSavedJson<T>(*this, key).ValueOr(std::move(fallback));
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

template <class T>
std::optional<T> UserSecureDataManager::ReadJson(std::string_view key) {
  return ReadSavedJson<T>(*this, key).value;
}

template <class Item>
InGameTempDataOf<Item> UserSecureDataManager::GetIngamGetTempData() {
  const base::Text text = GetData(TempDropKey);
  if (text.IsNullOrEmpty() || text == " ") return {};
  return GetJson<InGameTempDataOf<Item>>(TempDropKey);
}

template <class Item>
void UserSecureDataManager::SetTempData(std::string_view inKey, const std::vector<Item>& inData) {
  const base::Text text = GetData(TempDropKey);
  InGameTempDataOf<Item> record;
  if (!(text.IsNullOrEmpty() || text == " ")) {
    SavedJson<InGameTempDataOf<Item>> stored = ReadSavedJson<InGameTempDataOf<Item>>(*this, TempDropKey);
    if (stored.IsDamaged()) return;  // the run's drops so far may still be read back from it
    record = std::move(stored).ValueOr({});
  }
  auto& items = record.datas[std::string(inKey)];
  items.insert(items.end(), inData.begin(), inData.end());
  SetJson(TempDropKey, record);
}

template <class Daily>
SavedJson<Daily> UserSecureDataManager::ReadDailyRecord(std::string_view key) {
  SavedJson<Daily> read = ReadSavedJson<Daily>(*this, key);
  if (read.value && IsDayOver(read.value->date)) {
    read.value->Renew();
    SetJson(key, *read.value);
  }
  return read;
}

template <class Daily>
std::optional<Daily> UserSecureDataManager::GetDailyRecord(std::string_view key) {
  return ReadDailyRecord<Daily>(key).value;
}

}  // namespace halvane

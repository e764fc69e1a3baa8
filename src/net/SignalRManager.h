#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "engine/DeviceClock.h"
#include "hub/HubLinks.h"
#include "hub/ShopLinks.h"
#include "net/NetworkDefine.h"
#include "net/RequestRoot.h"
#include "platform/hub/HubConnection.h"
#include "save/IUserDataServer.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

class NetworkOverlayLink;
class AssetDownloadLink;
class REQ_General_GetBalanceData_Control;
class REQ_General_GetData_Control;
class RES_General_GetData;
class RES_General_Ads_Show;

// The game-server client: the one hub connection for the build's environment, and the one road
// every request takes (CallProtocolAsync): duplicate guard, real-time time-outs, retries,
// the reconnect procedure and, after thirty attempts without a usable answer, the restart.
//
// It is also the hub's road to the server for the user data store (IUserDataServer) and the
// shop rules (ShopProtocolLink): it registers itself for both while it is awake.
class SignalRManager : public SignalRManagerLink, public IUserDataServer, public ShopProtocolLink {
 public:
  using Protocol = NetworkDefine::Protocol;
  using ResponseCode = NetworkDefine::ResponseCode;
  using LoadingType = NetworkDefine::LoadingType;
  template <class T>
  using Callback = std::function<void(ResponseCode, std::optional<T>)>;

  static constexpr const char* HubMethod = "OnServerJSONAsync";
  static constexpr const char* AnotherDeviceTarget = "LogIn_AnotherDevice";
  static constexpr int32_t MaxAttempts = 30;
  static constexpr double RetryWaitSeconds = 1.0;

  // The hub address of each environment ("wss://host/halvane_hub"); the program sets them from
  // its settings or its --server option before the hub starts.
  static void SetEndpoint(AppSwitch::UseServerType environment, std::string url);
  static std::string Endpoint(AppSwitch::UseServerType environment);
  static void ClearEndpoints();
  // The clock the connection's pings and server time-out are measured on (unset: the engine's
  // real-time clock); the program sets it before the hub starts.
  static void SetKeepAliveClock(std::function<double()> clock);

  void Awake() override;
  void OnDestroy() override;

  // ---- the connection ----
  std::shared_ptr<platform::hub::HubConnection> GetConnection();
  void StartConnect();
  engine::Task<void> ConnectAsync();
  bool IsConnected() const;
  bool NowConnecting() const;
  void StartClose();
  engine::Task<void> StartCloseAsync();
  engine::Task<void> ReconnectAsync();
  engine::Task<void> OnFocusAsync();
  void RestartGame();
  engine::Task<void> Test_DisconnectForce();
  engine::Task<void> Test_OnFocus() { return OnFocusAsync(); }

  // ---- requests ----
  // The road every request takes. A body (a "REQ_" type of net/ProtocolBodies.h or
  // hub/OutGameProtocol.h, its header filled by RequestBase::GetRequest) goes out by SendAsync;
  // CallProtocolAsync is the envelope step under it, for a caller that already holds one.
  //
  // SendAsync: the body in its envelope (the protocol its type names), sent, and the answer's code
  // with its body read into Res (no body when the code carried none or it did not read). None, and
  // nothing sent, for a type that is no request body of the catalogue, or when the attempts ended
  // in a restart.
  template <class Res, class Req>
  engine::Task<std::pair<ResponseCode, std::optional<Res>>> SendAsync(Req request, LoadingType loadingType);
  template <class T>
  engine::Task<void> CallProtocolAsync(RequestRoot reqRoot, Callback<T> callback, LoadingType loadingType);
  engine::Task<void> ReConnectExceptionProcess(std::optional<ResponseRoot> result = std::nullopt);
  bool CanCallProtocol(Protocol protocolType) const;
  // Whether a call is under way: registered and not yet ended, or sent and not yet answered.
  bool CallsInFlight() const;

  // The hub's enter test: CheckCanEnter_ChapterStage's answer as the hub reads it.
  engine::Task<EnterStageAnswer> EnterStage(int32_t chapter, int32_t stage) override;

  // ---- shared request wrappers. Each presets its failure value, sends, and applies the answer
  // only on Success; an answer that cannot be applied is logged and gives the failure value. ----
  // Stores every returned (key, value) in the user data store, then hands the map to onComplete.
  engine::Task<bool> GetUserDataAsync(
      std::vector<std::string> requestList,
      std::function<void(const base::OrderedMap<std::string, base::Text>&)> onComplete, double timeout,
      LoadingType loadingType);
  engine::Task<bool> GetBalanceDataAsync(
      std::vector<REQ_General_GetBalanceData_Control> requestList,
      std::function<void(const std::vector<REQ_General_GetBalanceData_Control>&)> onComplete, double timeout,
      LoadingType loadingType);
  // Balance entries the store already holds are taken out of requestList first; nothing is sent
  // (true) when nothing is left. User-data entries of the answer are stored.
  engine::Task<bool> GetDataAsync(std::vector<REQ_General_GetData_Control>& requestList,
                                  std::function<void(const RES_General_GetData&)> onComplete);
  // IUserDataServer: one GetDataAsync with a user-data entry per key.
  engine::Task<std::optional<std::vector<UserDataEntry>>> GetData(std::vector<std::string> keys) override;
  // Monster key to the items it drops on that floor; nothing is sent for an absent, empty or
  // "0" room key.
  engine::Task<std::map<std::string, std::vector<MSP_ItemData>>> GetTileDropData_MonsterDropItemListAsync(
      int32_t chapter, int32_t stage, int32_t floor, base::Text mapKey);
  engine::Task<void> PushServer_GetFloorDropItemConfirm(std::vector<std::string> monsterList);
  // (entered, energy); refused: the stored energy, and the mini shop opens on its energy page.
  engine::Task<std::pair<bool, double>> CheckCanEnter_ChapterStage(int32_t chapter, int32_t stage);
  engine::Task<double> UpdateUserEnergy();
  // (type, ad count, diamond count): type 0 none, 1 by ad, 2 for diamonds.
  engine::Task<std::tuple<int32_t, int32_t, int32_t>> GetCurrentResurrectionType();
  engine::Task<bool> TryResurrect(bool isAD);
  // Debug hooks: event-reward requests started and not awaited.
  void Test_OutGame_MainMenu_GetEventReward_1();
  void Test_OutGame_MainMenu_GetEventReward_2();
  void Test_OutGame_MainMenu_GetEventReward_3();
  static constexpr const char* ResurrectionAdKey = "Game_Base_AD_Movie_Hero_Resurrection";

  // ---- shop, ads and costume boxes ----
  // Replaces the hub's buy-record table with the answer's entries.
  engine::Task<bool> GetShopItemCountData(std::vector<std::string> requestList);
  // Buys the product and applies what the purchase changed; true when the answer was Success.
  engine::Task<bool> BuyItem(std::string ShopKey);
  // A unique hero box's costumes count as new: their acquisition counts go to 0.
  void TryCheckNewCostumeBox(std::string_view RandBoxKey,
                             const std::optional<std::vector<MSP_ItemData>>& rewardItems);
  engine::Task<bool> CheckCanShowAD(std::string adKey);
  engine::Task<void> CheckCanShowAD(std::vector<std::string> adKey);
  engine::Task<std::optional<RES_General_Ads_Show>> ShowAD(std::string adKey);
  engine::Task<bool> Notice_ItemChoiceBossReward(std::string adKey, std::string dataKey);

  // ---- the player's hero and item sets from the server (merging and replacing loads) ----
  // True when a Success answer was applied whole.
  engine::Task<bool> LoadHeroDataset(bool replace);
  engine::Task<bool> LoadItemDataSet(bool replace);
  engine::Task<void> Protocol_OutGame_GetHeroDataset();
  engine::Task<void> Protocol_OutGame_GetItemDataSet();
  // ShopProtocolLink: the replacing loads fail their task when the answer was not applied.
  engine::Task<void> Protocol_OutGame_InitHeroDataset() override;
  engine::Task<void> Protocol_OutGame_InitItemDataSet() override;
  void SetForceSemiTouchBlockedLoading(bool onOff) override;

  // Fetches whole balance schemas by name through the download cache and hands each to the
  // balance store; true when every schema was served (from this run's cache or a handled
  // Success answer).
  engine::Task<bool> GetVCBalanceDataAsync(std::vector<std::string> requestSchema);
  static constexpr std::string_view BalanceCachePrefix = "VCBalance_";

  // ---- packages through the download cache ----
  // The rows one stage needs, merged into the balance store; with downddresable the assets of
  // the package's costumes are downloaded too. The package, or none when none could be read.
  engine::Task<std::optional<MSP_PackageData_StageBalanceData>> GetPackageData_StageBalanceDataAsync(
      std::string key, bool downddresable);
  // One floor's map, handed back unmerged.
  engine::Task<std::optional<MSP_PackageData_FloorMapData>> GetPackageData_FloorMapDataAsync(std::string key);
  // The rows of each hero's package merged into the store; a package that cannot be read is
  // logged and skipped. Always true.
  engine::Task<bool> GetPackageData_IngameHeroDataAsync(std::vector<std::string> keyList);
  // A chapter's monsters merged into the store.
  engine::Task<std::optional<MSP_PackageData_ChapterMonsterData>> GetPackageData_ChapterMonsterDataAsync(
      std::string key);
  static constexpr std::string_view StagePackagePrefix = "MSP_PackageData_StageBalanceData_";
  static constexpr std::string_view FloorPackagePrefix = "MSP_PackageData_FloorMapData_";
  static constexpr std::string_view HeroPackagePrefix = "MSP_PackageData_IngameHeroData_";
  static constexpr std::string_view ChapterPackagePrefix = "MSP_PackageData_ChapterMonsterData_";
  // The asset manager the stage fetch asks for downloads; none: a stand-in that succeeds.
  AssetDownloadLink* assetDownload = nullptr;

  // ---- the download cache (balance schemas and packages by cache key) ----
  static constexpr std::string_view TimestampFileName = "_timestamp.es";
  static constexpr std::string_view SizeFileName = "_size.es";
  // The 32-bit hash of a text's UTF-16 code units that names the cache files when
  // fileNameToHash is on; the same on every run and device.
  static int32_t StableHash(std::string_view text);
  // The file a cache file name is stored under: the name itself, or its hash as decimal text
  // when fileNameToHash is on or the name is no plain file name (a key from the server that
  // would leave the data folder).
  std::string CacheFileName(std::string_view plainName) const;
  static std::string DataFileName(std::string_view key) { return "_data_" + std::string(key) + ".es"; }
  int64_t GetES3Timestamp(std::string_view key);
  void SetES3Timestamp(std::string_view key, int64_t timestamp);
  int32_t GetES3Size(std::string_view key);
  void SetES3Size(std::string_view key, int32_t size);
  std::vector<uint8_t> GetES3Data(std::string_view key);
  void SetES3Data(std::string_view key, const std::vector<uint8_t>& bytes);

  // What a fetch of key sends, or the bytes it uses without asking: the stored pair, or (0, 0)
  // when the stored bytes do not match the stored size (so the server sends them again).
  struct CacheLookup {
    int64_t timestamp = 0;
    int32_t size = 0;
    std::optional<std::vector<uint8_t>> cached;  // set: confirmed this run, no need to ask
  };
  CacheLookup LookupCache(std::string_view key);
  // Applies the server's answer for key (NoData 0, Update 1, NoChange 2): the bytes to use, or
  // none. Only a key with bytes is confirmed.
  // With stamps, the new timestamp and size are gathered there instead of written at once, so
  // an answer for many keys writes the two shared files once (StoreCacheStamps), after every
  // key's bytes: a crash in between leaves old stamps, which only make the server send again.
  struct CacheStamps {
    std::vector<std::pair<std::string, base::Text>> timestamps, sizes;
  };
  std::optional<std::vector<uint8_t>> StoreCacheAnswer(std::string_view key, int32_t resType,
                                                       int64_t timestamp,
                                                       std::optional<std::vector<uint8_t>> bytes,
                                                       CacheStamps* stamps = nullptr);
  void StoreCacheStamps(const CacheStamps& stamps);

  // Fields as the client has them at creation.
  std::set<std::string> successKeySet_GetPackageData;
  bool fileNameToHash = false;
  std::vector<std::string> _uniqueBoxList{"Item_ETC_RandomBox_HeroBox_100"};
  std::shared_ptr<platform::hub::HubConnection> hubConnection;
  double HubOptions_PingInterval = 15;
  double HubOptions_PingTimeoutInterval = 30;
  int32_t HubOptions_MaxRedirects = 100;
  double HubOptions_ConnectTimeout = 60;
  double ConnectAsyncTimeout = 60;
  double InvokeAsyncTimeout = 10;
  std::set<Protocol> requestSet;

  // Whether a reconnect procedure is under way (its panel waits for the player).
  bool Reconnecting() const { return reconnecting_ > 0; }
  // Why the connection last failed or ended (the refused address, the refused connection, the
  // server gone), as the hub client said it; empty once a connect succeeds again.
  const std::string& LastConnectionProblem() const { return lastConnectionProblem_; }
  // Why the server refused the last call of a protocol (the error its refusal carried); empty
  // when that call was answered, or never made.
  std::string LastRefusal(Protocol protocol) const {
    const auto it = lastRefusals_.find(protocol);
    return it != lastRefusals_.end() ? it->second : std::string();
  }

 private:
  // One answer of the server, or none when the attempts ran out.
  struct Outcome {
    bool restart = false;
    std::optional<ResponseRoot> result;
  };
  engine::Task<Outcome> RunAttempts(RequestRoot reqRoot, LoadingType loadingType, int64_t startTicks);
  // Steps 1-7: false when the call ended before registering (the callback was told).
  engine::Task<bool> BeginCall(const RequestRoot& reqRoot, LoadingType& loadingType,
                               const std::function<void(ResponseCode)>& refuse);
  // Step 9 up to reading the body: the code and the body text to read, or nothing.
  std::optional<std::pair<ResponseCode, std::string>> CompleteCall(
      const RequestRoot& reqRoot, LoadingType loadingType, const std::optional<ResponseRoot>& result,
      int64_t startTicks, const std::function<void(ResponseCode)>& fail);
  void Attach(platform::hub::HubConnection& connection);
  void Forget(const platform::hub::HubConnection* connection);
  NetworkOverlayLink* Overlay() const;
  void ReportPing(int64_t startTicks);
  static void ReadBodyFailed(std::string_view protocol, const std::exception& e);

  int reconnecting_ = 0;
  std::string lastConnectionProblem_;
  std::map<Protocol, std::string> lastRefusals_;
  engine::Ref<UserSecureDataManager> userDataStore_;
};

class RES_General_GetVCBalanceData;
class RES_GetPackageData;
class RES_GetPackageData_StageBalanceData;
class RES_GetPackageData_FloorMapData;
class RES_GetPackageData_ChapterMonsterData;
class RES_GetPackageData_IngameHeroData;

// An answer's body text read into its type: the general reader of the saved JSON, and for an
// answer with a quicker road, that road when the text is in the form it takes.
template <class T>
struct AnswerBodyReader {
  static std::optional<T> Read(std::string_view text) { return SaveJson::Deserialize<T>(text); }
};
// The boot's balance answer is a quarter of a megabyte of Base64 texts, which the general reader
// takes a character at a time: the text the server writes is read by a scan of its own.
template <>
struct AnswerBodyReader<RES_General_GetVCBalanceData> {
  static std::optional<RES_General_GetVCBalanceData> Read(std::string_view text);
};
// So are the package answers, a package's tens of kilobytes of Base64 each.
template <>
struct AnswerBodyReader<RES_GetPackageData_StageBalanceData> {
  static std::optional<RES_GetPackageData_StageBalanceData> Read(std::string_view text);
};
template <>
struct AnswerBodyReader<RES_GetPackageData_FloorMapData> {
  static std::optional<RES_GetPackageData_FloorMapData> Read(std::string_view text);
};
template <>
struct AnswerBodyReader<RES_GetPackageData_ChapterMonsterData> {
  static std::optional<RES_GetPackageData_ChapterMonsterData> Read(std::string_view text);
};
template <>
struct AnswerBodyReader<RES_GetPackageData_IngameHeroData> {
  static std::optional<RES_GetPackageData_IngameHeroData> Read(std::string_view text);
};
// The answer read from text in exactly the form the server's dump writes ({"data":{<name>:
// {"resType":n,"timestamp":n,"data":"<Base64>"|null},...}} with plain names, each once, and no
// spaces); none for any other text, which the general reader then reads (or refuses) as always.
std::optional<RES_General_GetVCBalanceData> ReadDumpedBalanceAnswer(std::string_view text);
// The same for a single package's answer ({"data":<item>}, the item as above) and the heroes'
// packages (named items as the balance answer's).
std::optional<RES_GetPackageData> ReadDumpedPackageAnswer(std::string_view text);
std::optional<RES_GetPackageData_IngameHeroData> ReadDumpedHeroPackageAnswer(std::string_view text);

template <class T>
engine::Task<void> SignalRManager::CallProtocolAsync(RequestRoot reqRoot, Callback<T> callback,
                                                     LoadingType loadingType) {
  const int64_t startTicks = engine::Clock().UtcNow().Ticks();
  bool called = false;
  auto tell = [&](ResponseCode code, std::optional<T> body) {
    if (called || !callback) return;
    called = true;
    callback(code, std::move(body));
  };
  const std::function<void(ResponseCode)> tellCode = [&](ResponseCode code) { tell(code, std::nullopt); };
  if (!co_await BeginCall(reqRoot, loadingType, tellCode)) co_return;
  Outcome outcome = co_await RunAttempts(reqRoot, loadingType, startTicks);
  if (outcome.restart) co_return;
  auto body = CompleteCall(reqRoot, loadingType, outcome.result, startTicks, tellCode);
  if (!body) co_return;
  std::optional<T> read;
  try {
    read = AnswerBodyReader<T>::Read(body->second);
  } catch (const std::exception& e) {
    ReadBodyFailed(NetworkDefine::ProtocolName(reqRoot.ProtocolType), e);
    tell(ResponseCode::Fail, std::nullopt);
    co_return;
  }
  tell(body->first, std::move(read));
}

template <class Res, class Req>
engine::Task<std::pair<SignalRManager::ResponseCode, std::optional<Res>>> SignalRManager::SendAsync(
    Req request, LoadingType loadingType) {
  std::pair<ResponseCode, std::optional<Res>> answer{ResponseCode::None, std::nullopt};
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return answer;
  // Held in a local: a temporary awaited across a suspension is not safe with every compiler.
  auto calling = CallProtocolAsync<Res>(
      *root,
      [&answer](ResponseCode code, std::optional<Res> body) {
        answer = {code, std::move(body)};
      },
      loadingType);
  co_await std::move(calling);
  co_return answer;
}

}  // namespace halvane

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/AppSwitch.h"
#include "core/hub/HubLinks.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "engine/DeviceClock.h"
#include "net/NetworkDefine.h"
#include "net/RequestRoot.h"
#include "platform/hub/HubConnection.h"

namespace halvane {

class NetworkOverlayLink;
class AssetDownloadLink;

// The game-server client: the one hub connection for the build's environment, and the one road
// every request takes (CallProtocolAsync): duplicate guard, real-time time-outs, retries,
// the reconnect procedure and, after thirty attempts without a usable answer, the restart.
class SignalRManager : public SignalRManagerLink {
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
  template <class T>
  engine::Task<void> CallProtocolAsync(RequestRoot reqRoot, Callback<T> callback, LoadingType loadingType);
  engine::Task<void> ReConnectExceptionProcess(std::optional<ResponseRoot> result = std::nullopt);
  bool CanCallProtocol(Protocol protocolType) const;

  engine::Task<EnterStageAnswer> EnterStage(int32_t chapter, int32_t stage) override;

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
  std::optional<std::vector<uint8_t>> StoreCacheAnswer(std::string_view key, int32_t resType,
                                                       int64_t timestamp,
                                                       const std::optional<std::vector<uint8_t>>& bytes);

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
};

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
    read = SaveJson::Deserialize<T>(body->second);
  } catch (const std::exception& e) {
    ReadBodyFailed(NetworkDefine::ProtocolName(reqRoot.ProtocolType), e);
    tell(ResponseCode::Fail, std::nullopt);
    co_return;
  }
  tell(body->first, std::move(read));
}

}  // namespace halvane

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "boot/AssetBundleArchive.h"
#include "boot/GameAssetBundleData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "platform/net/HttpClient.h"

namespace halvane {

// The older bundle loader, kept as a component nothing starts: bundles fetched by HTTP from a
// bundle server, some encrypted, held by name. Every operation does nothing before Initialize.
class AssetBundleManager final : public engine::Component {
 public:
  static constexpr const char* CRYPTO_SIGN = "____cryptosign____";
  static constexpr const char* ObjectName = "AssetBundleManager";

  using ProgressUpdate = std::function<void(const std::string& bundleName, float progress, int32_t index,
                                            int32_t count, bool finished, const std::string& error)>;
  using OnLoadComplete = std::function<void(bool success, const std::optional<std::string>& error)>;
  using OnAsyncLoadAssetComplete = std::function<void(const std::vector<uint8_t>* asset, bool success)>;
  // How a bundle travels: an HTTP GET (the game's client by default; tests put a script here).
  using Fetch = std::function<engine::Task<platform::HttpResponse>(platform::HttpRequest)>;

  static void Initialize(std::string assetBundleDirectoryURL, uint32_t version);
  static bool Initialized() { return initialized; }
  static const std::string& AssetBundleDirectoryURL() { return baseURL; }
  static void SetAssetBundleDirectoryURL(std::string url) { baseURL = std::move(url); }
  static uint32_t Version() { return ver; }

  static void DownloadAssetBundle(std::vector<GameAssetBundleData> assetBundleDatas, ProgressUpdate update,
                                  std::function<void()> onComplete, std::function<void()> onFail);
  static void DownloadAssetBundle(GameAssetBundleData assetBundleData, ProgressUpdate update,
                                  std::function<void()> onFail);
  static void LoadAssetBundle(std::vector<std::string> assetBundleNames, OnLoadComplete cb);
  static void LoadAssetBundle(std::string assetBundleName, OnLoadComplete cb);

  // The asset's bytes; none before Initialize or when the bundle is not loaded or lacks it.
  static const std::vector<uint8_t>* GetAsset(std::string_view bundleName, std::string_view assetName);
  static void GetAssetAsync(std::string bundleName, std::string assetName, OnAsyncLoadAssetComplete cb);
  static std::optional<std::vector<std::string>> GetAllAssetBundleName();
  static bool Contains(std::string_view bundleName, std::string_view assetName);
  static bool IsLoadAssetBundle(std::string_view bundleName);
  static void Unload();
  static void Unload(std::string_view bundleName, bool unloadAllLoadedObjects);

  // The bundle as stored: an encrypted one (marker asset "____cryptosign____" + its name) is
  // replaced by the bundle in its text asset named like it; none when that does not decrypt
  // or read.
  static std::optional<AssetBundle> DecryptingAssetBundle(AssetBundle bundle);

  // The platform whose version a download asks for.
  static inline bool iPhonePlatform = false;
  static Fetch fetch;
  // Forgets everything (a fresh app run).
  static void ResetForTests();

 private:
  static engine::Task<void> DownloadRoutine(std::vector<GameAssetBundleData> datas, ProgressUpdate update,
                                            std::function<void()> onComplete, std::function<void()> onFail);
  static engine::Task<void> LoadRoutine(std::vector<std::string> names, OnLoadComplete cb);
  static engine::Task<platform::HttpResponse> Get(std::string url);

  static inline bool initialized = false;
  static inline std::string baseURL;
  static inline std::optional<base::OrderedMap<std::string, AssetBundle>> bundleDic;
  static inline engine::Ref<AssetBundleManager> instance;
  static inline uint32_t ver = 1;
};

// ---- load operations, advanced one step per frame by the frame loop ----
class AssetBundleLoadOperation {
 public:
  virtual ~AssetBundleLoadOperation() = default;
  bool MoveNext() { return !IsDone(); }
  const void* Current() const { return nullptr; }
  void Reset() {}
  virtual bool Update() = 0;
  virtual bool IsDone() = 0;
};

class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
 public:
  virtual const std::vector<uint8_t>* GetAsset() = 0;
};

class AssetBundleLoadAssetOperationSimulation final : public AssetBundleLoadAssetOperation {
 public:
  explicit AssetBundleLoadAssetOperationSimulation(
      std::shared_ptr<const std::vector<uint8_t>> simulatedObject)
      : m_SimulatedObject(std::move(simulatedObject)) {}
  bool Update() override { return false; }
  bool IsDone() override { return true; }
  const std::vector<uint8_t>* GetAsset() override { return m_SimulatedObject.get(); }

 private:
  std::shared_ptr<const std::vector<uint8_t>> m_SimulatedObject;
};

class AssetBundleLoadLevelSimulationOperation final : public AssetBundleLoadOperation {
 public:
  bool Update() override { return false; }
  bool IsDone() override { return true; }
};

}  // namespace halvane

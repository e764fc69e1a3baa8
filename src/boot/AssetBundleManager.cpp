/*
 * Fetches bundles over HTTP, parses them with AssetBundle::Read and keeps them by name in one
 * static map that the lookups and unloads share. Initialize has to come first: the calls that
 * fetch, look up or unload return early without it. Downloads and loads each start a coroutine and
 * do not wait for it, so their outcome reaches the caller through callbacks. A download uses a
 * versioned, time-stamped address and decrypts marked bundles, while a load asks for the bare name
 * and skips bundles already held.
 */
#include "boot/AssetBundleManager.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/AESCryption.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace halvane {

namespace {

// "yyyyMMddHHmmss" of the local time: the stamp that keeps caches from answering old bytes.
std::string LocalStamp() {
  const base::DateTime now = engine::Clock().LocalNow();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  return text;
}

// The span only borrows the body, so the response must stay alive while it is read.
// AssetBundle::Read copies names and data out, so the bundle does not depend on it afterwards.
std::span<const uint8_t> Bytes(const std::string& body) {
  return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
}

// An empty result means success. The client's own error text wins over the status, so a 404
// without such text becomes "HTTP 404".
std::string ErrorOf(const platform::HttpResponse& response) {
  if (!response.error.empty()) return response.error;
  if (!response.Ok()) return "HTTP " + std::to_string(response.status);
  return {};
}

}  // namespace

AssetBundleManager::Fetch AssetBundleManager::fetch;

// The url is taken by value because the coroutine frame must own it across suspensions.
engine::Task<platform::HttpResponse> AssetBundleManager::Get(std::string url) {
  platform::HttpRequest request;
  request.method = "GET";
  request.url = std::move(url);
  if (fetch) co_return co_await fetch(std::move(request));
  // Built on the first request that has no fetch override, then shared by later ones.
  static platform::HttpClient client;
  co_return co_await client.SendAsync(std::move(request));
}

// A second call changes nothing, not even the URL or version; SetAssetBundleDirectoryURL is the
// way to change the URL afterwards.
void AssetBundleManager::Initialize(std::string assetBundleDirectoryURL, uint32_t version) {
  if (initialized) return;
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(object);
  instance = object->AddComponent<AssetBundleManager>();
  initialized = true;
  baseURL = std::move(assetBundleDirectoryURL);
  ver = version;
  if (!bundleDic) bundleDic.emplace();
}

void AssetBundleManager::ResetForTests() {
  if (AssetBundleManager* component = instance.Get()) engine::Destroy(component->gameObject());
  instance.Reset();
  initialized = false;
  baseURL.clear();
  // Back to none, not to an empty map: GetAllAssetBundleName tells the two apart.
  bundleDic.reset();
  ver = 1;
  fetch = nullptr;
  iPhonePlatform = false;
}

std::optional<AssetBundle> AssetBundleManager::DecryptingAssetBundle(AssetBundle bundle) {
  const std::vector<uint8_t>* inner = bundle.Find(bundle.name);
  // A bundle with no asset of its own name passes through unchanged, so none is left to mean a
  // failed decryption or read.
  if (!inner) return bundle;
  const std::optional<std::vector<uint8_t>> plain = AESCryption::Decryption(*inner);
  if (!plain) return std::nullopt;
  std::string error;
  std::optional<AssetBundle> decrypted = AssetBundle::Read(*plain, &error);
  if (!decrypted) {
    GameUtils::Log("AssetBundleManager / decrypted bundle " + bundle.name + " does not read: " + error);
    return std::nullopt;
  }
  // The inner bytes carry no name either, so the outer one is handed on.
  decrypted->name = bundle.name;
  return decrypted;
}

// Before Initialize this returns without calling either callback.
void AssetBundleManager::DownloadAssetBundle(std::vector<GameAssetBundleData> assetBundleDatas,
                                             ProgressUpdate update, std::function<void()> onComplete,
                                             std::function<void()> onFail) {
  if (!initialized) return;
  DownloadRoutine(std::move(assetBundleDatas), std::move(update), std::move(onComplete), std::move(onFail))
      .Forget();
}

// There is no completion callback in this form; the update call with finished set to true reports
// success.
void AssetBundleManager::DownloadAssetBundle(GameAssetBundleData assetBundleData, ProgressUpdate update,
                                             std::function<void()> onFail) {
  DownloadAssetBundle(std::vector<GameAssetBundleData>{std::move(assetBundleData)}, std::move(update),
                      nullptr, std::move(onFail));
}

// Works through the list one bundle at a time. A failed request or an unreadable body calls onFail
// and then throws: bundles stored earlier stay in the map and later ones are not requested.
engine::Task<void> AssetBundleManager::DownloadRoutine(std::vector<GameAssetBundleData> datas,
                                                       ProgressUpdate update,
                                                       std::function<void()> onComplete,
                                                       std::function<void()> onFail) {
  const int32_t n = static_cast<int32_t>(datas.size());
  for (int32_t i = 0; i < n; ++i) {
    const GameAssetBundleData& data = datas[static_cast<size_t>(i)];
    const std::string& name = data.AssetBundleName;
    GameUtils::Log("AssetBundleManager.Download() / bundleKey: " + name + " / " + baseURL);
    const int32_t version = iPhonePlatform ? data.iOS_Version : data.Android_Version;
    const std::string url = baseURL + std::to_string(version) + "/" + name;
    // Version 12 of "hero" under the base "srv/" becomes "srv/12/hero?t=" plus the stamp. The base
    // has to end with its own slash, and a URL that already holds a "?" gets "&t=" instead.
    const std::string address = url + (url.find('?') == std::string::npos ? "?" : "&") + "t=" + LocalStamp();
    // Log builds fail every download here, to exercise the failure path.
    if (AppSwitch::IsLog()) {
      GameUtils::Log("Error = Test_Force_Fail");
      if (onFail) onFail();
      throw std::runtime_error("Test_Force_Fail");
    }
    // Progress is only ever 0 before the request and 1 after storing. The index counts from 0, so
    // the second of two bundles reports index 1, count 2.
    if (update) update(name, 0, i, n, false, "");
    const platform::HttpResponse response = co_await Get(address);
    if (const std::string error = ErrorOf(response); !error.empty()) {
      GameUtils::Log("Error = " + error);
      if (onFail) onFail();
      throw std::runtime_error("WWW download had an error:" + error);
    }
    std::string readError;
    std::optional<AssetBundle> bundle = AssetBundle::Read(Bytes(response.body), &readError);
    if (bundle) {
      // The name has to be set before DecryptingAssetBundle, which finds the encrypted asset by
      // it.
      bundle->name = name;
      // For "hero" the marker is an asset called "____cryptosign____hero"; its presence alone
      // counts, and its content is not read.
      if (bundle->Contains(std::string(CRYPTO_SIGN) + name)) {
        bundle = DecryptingAssetBundle(std::move(*bundle));
        if (bundle)
          co_await engine::NextFrame();
        else
          readError = "the encrypted bundle does not decrypt";
      }
    }
    // A body that is no bundle fails like a download error: nothing half-read is kept.
    if (!bundle) {
      GameUtils::Log("Error = " + readError);
      if (onFail) onFail();
      throw std::runtime_error("WWW download had an error:" + readError);
    }
    // ResetForTests may have dropped the map while the request was awaited.
    if (!bundleDic) bundleDic.emplace();
    if (bundleDic->find(name) != bundleDic->end())
      throw std::runtime_error("the bundle " + name + " is loaded already");
    bundleDic->emplace(name, std::move(*bundle));
    // Reported after the insert, so the callback can already look up the bundle's assets.
    if (update) update(name, 1, i, n, true, "");
  }
  // An empty list comes straight here, with no update call before it.
  if (onComplete) onComplete();
}

void AssetBundleManager::LoadAssetBundle(std::vector<std::string> assetBundleNames, OnLoadComplete cb) {
  if (!initialized) return;
  LoadRoutine(std::move(assetBundleNames), std::move(cb)).Forget();
}

void AssetBundleManager::LoadAssetBundle(std::string assetBundleName, OnLoadComplete cb) {
  LoadAssetBundle(std::vector<std::string>{std::move(assetBundleName)}, std::move(cb));
}

// The callback runs once: with false and the reason at the first failure, or with true after the
// last name. Bundles loaded before a failure stay held.
engine::Task<void> AssetBundleManager::LoadRoutine(std::vector<std::string> names, OnLoadComplete cb) {
  for (const std::string& name : names) {
    // This also skips a name repeated in the list, since its first pass has stored it.
    if (bundleDic && bundleDic->find(name) != bundleDic->end()) continue;
    const platform::HttpResponse response = co_await Get(baseURL + name);
    std::string error = ErrorOf(response);
    std::optional<AssetBundle> bundle;
    // A failed request leaves bundle empty, so request errors and parse errors share the single
    // failure branch below.
    if (error.empty()) {
      bundle = AssetBundle::Read(Bytes(response.body), &error);
      if (bundle) bundle->name = name;
    }
    if (!bundle) {
      if (cb) cb(false, error);
      throw std::runtime_error("error : " + error);
    }
    if (!bundleDic) bundleDic.emplace();
    bundleDic->emplace(name, std::move(*bundle));
  }
  if (cb) cb(true, std::nullopt);
}

// The pointer leads into the stored bundle, so it must not be used after that bundle is unloaded.
const std::vector<uint8_t>* AssetBundleManager::GetAsset(std::string_view bundleName,
                                                         std::string_view assetName) {
  if (!initialized || !bundleDic) return nullptr;
  const auto it = bundleDic->find(std::string(bundleName));
  return it == bundleDic->end() ? nullptr : it->second.Find(assetName);
}

void AssetBundleManager::GetAssetAsync(std::string bundleName, std::string assetName,
                                       OnAsyncLoadAssetComplete cb) {
  if (!initialized) return;
  // A bundle that is not held is answered at once, inside this call, not a frame later.
  if (!IsLoadAssetBundle(bundleName)) {
    if (cb) cb(nullptr, false);
    return;
  }
  // The asset comes a frame later, as an asynchronous load would give it.
  [](std::string bundle, std::string asset, OnAsyncLoadAssetComplete done) -> engine::Task<void> {
    co_await engine::NextFrame();
    // The lookup runs after the wait, and true only says that the bundle was held when the call
    // was made. An asset it lacks, or a bundle unloaded during that frame, gives null with true.
    if (done) done(GetAsset(bundle, asset), true);
  }(std::move(bundleName), std::move(assetName), std::move(cb))
                                                                                  .Forget();
}

// None means not initialized; after Unload() the result is an empty list.
std::optional<std::vector<std::string>> AssetBundleManager::GetAllAssetBundleName() {
  if (!initialized || !bundleDic) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& [name, bundle] : *bundleDic) names.push_back(name);
  return names;
}

// An asset of zero bytes still counts, because its pointer is not null.
bool AssetBundleManager::Contains(std::string_view bundleName, std::string_view assetName) {
  return GetAsset(bundleName, assetName) != nullptr;
}

bool AssetBundleManager::IsLoadAssetBundle(std::string_view bundleName) {
  return initialized && bundleDic && bundleDic->find(std::string(bundleName)) != bundleDic->end();
}

// Empties the map but leaves the manager initialized, so new downloads and loads can follow.
void AssetBundleManager::Unload() {
  if (!initialized || !bundleDic) return;
  bundleDic->clear();
}

// The flag has no effect: the bundle's entry goes whichever value is passed.
void AssetBundleManager::Unload(std::string_view bundleName, bool /*unloadAllLoadedObjects*/) {
  if (!initialized || !bundleDic) return;
  bundleDic->erase(std::string(bundleName));
}

}  // namespace halvane

// The four package fetchers: one stage's, one floor's, each hero's and one chapter's rows,
// through the download cache; the stage, hero and chapter rows go into the balance store.
#include <set>

#include "base/Base64.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/PackageMerge.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "net/AssetDownloadLink.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"

namespace halvane {

namespace {

// Tested before the answer reaches the cache, so that a missing package logs the caller's own
// message; StoreCacheAnswer would return nothing for this value without a word.
constexpr int32_t AnswerNoData = 0;
constexpr double StageAssetTimeoutSeconds = 10;

// Each fetcher asks for the store after its network wait, not before it. Null when the hub or its
// manager is absent; the merge is then skipped and the fetcher still completes.
IBalanceRows* BalanceStore() {
  Core* core = Core::Instance();
  return core && core->mspManager ? static_cast<IBalanceRows*>(core->mspManager.Get()) : nullptr;
}

// Empty bytes count as a failure without reaching the decoder. A fetch that brought nothing and a
// package that does not decode therefore end the same way: nullopt and one log entry naming the
// cache key.
template <class T>
std::optional<T> DecodePackage(const std::vector<uint8_t>& bytes, std::string_view cacheKey) {
  std::string error;
  std::optional<T> package = bytes.empty() ? std::nullopt : serialization::Decode<T>(bytes, &error);
  if (!package)
    GameUtils::LogException("SerializationException",
                            std::string(cacheKey) + ": " + (bytes.empty() ? "no package data" : error),
                            "SignalRManager", "");
  return package;
}

// Steps shared by the single-package fetches: the cached bytes when confirmed this run, else
// one request with the stored pair and the answer applied to the cache. Empty: nothing usable.
template <class Req, class Res>
engine::Task<std::vector<uint8_t>> FetchPackageBytes(SignalRManager& manager, std::string cacheKey,
                                                     std::string key, std::string noDataError,
                                                     bool logBytes) {
  // LookupCache resets the pair when the stored bytes do not have the stored length: a size of 120
  // over 100 bytes comes back as 0 and 0, and the request goes out as if nothing had been stored.
  SignalRManager::CacheLookup lookup = manager.LookupCache(cacheKey);
  if (lookup.cached) co_return std::move(*lookup.cached);
  std::vector<uint8_t> bytes;
  auto request = RequestBase::GetRequest<Req>();
  request.data = REQ_GetPackageData{};
  request.data->key = key;
  request.data->timestamp = lookup.timestamp;
  request.data->size = lookup.size;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return bytes;
  // The handler writes to this coroutine's locals by reference. They live in the coroutine frame,
  // which stays alive while the await is suspended, so the handler must not run after the call has
  // completed.
  co_await manager.CallProtocolAsync<Res>(
      *root,
      [&](NetworkDefine::ResponseCode code, std::optional<Res> body) {
        if (code != NetworkDefine::ResponseCode::Success || !body || !body->data) return;
        RES_GetPackageData& item = *body->data;
        if (item.resType == AnswerNoData) {
          GameUtils::Error(noDataError);
          return;
        }
        // No stamp collector is passed, so StoreCacheAnswer writes the data, the timestamp and the
        // size itself. It returns nothing for an update without bytes or for an unchanged answer
        // whose stored bytes have the wrong length; bytes then stays empty.
        if (auto data =
                manager.StoreCacheAnswer(cacheKey, item.resType, item.timestamp, std::move(item.data))) {
          bytes = std::move(*data);
          if (logBytes) GameUtils::Log(cacheKey + " " + base::Base64Encode(bytes));
        }
      },
      NetworkDefine::LoadingType::Semi);
  co_return bytes;
}

}  // namespace

engine::Task<std::optional<MSP_PackageData_StageBalanceData>>
SignalRManager::GetPackageData_StageBalanceDataAsync(std::string key, bool downddresable) {
  // The prefixed key names the cache entry and appears in the decode log; the server is sent the
  // bare key.
  const std::string cacheKey = std::string(StagePackagePrefix) + key;
  const std::vector<uint8_t> bytes =
      co_await FetchPackageBytes<REQ_GetPackageData_StageBalanceData, RES_GetPackageData_StageBalanceData>(
          *this, cacheKey, key, "데이터가 없습니다!", false);
  std::optional<MSP_PackageData_StageBalanceData> package =
      DecodePackage<MSP_PackageData_StageBalanceData>(bytes, cacheKey);
  if (!package) co_return std::nullopt;
  std::vector<std::string> costumeKeys;
  // A merge that throws is logged and the package still goes to the caller. The costume keys are
  // gathered after the merge, so they stay empty in that case and the download below gets an empty
  // list.
  try {
    if (IBalanceRows* store = BalanceStore()) MergeStagePackage(*store, *package);
    if (package->Costume) {
      // The set filters repeats while the vector keeps the order of first appearance: A, B, A
      // gives A, B.
      std::set<std::string> seen;
      for (const auto& [costume, row] : *package->Costume)
        if (seen.insert(costume).second) costumeKeys.push_back(costume);
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  if (downddresable) {
    // Used when assetDownload is null. It is a local of the coroutine, not a temporary, so the
    // pointer to it stays valid until the awaited download ends.
    AssetDownloadStandIn standIn;
    AssetDownloadLink* download = assetDownload ? assetDownload : &standIn;
    co_await download->DownloadDependenciesAsync(std::move(costumeKeys), StageAssetTimeoutSeconds,
                                                 LoadingType::Full);
  }
  co_return package;
}

engine::Task<std::optional<MSP_PackageData_FloorMapData>> SignalRManager::GetPackageData_FloorMapDataAsync(
    std::string key) {
  const std::string cacheKey = std::string(FloorPackagePrefix) + key;
  const std::vector<uint8_t> bytes =
      co_await FetchPackageBytes<REQ_GetPackageData_FloorMapData, RES_GetPackageData_FloorMapData>(
          *this, cacheKey, key,
          "GetPackageData_FloorMapDataAsync " + cacheKey + "키값의 맵데이터가 없습니다!", true);
  // These rows are not merged into the balance store; the returned package is the one place the
  // caller gets them from.
  co_return DecodePackage<MSP_PackageData_FloorMapData>(bytes, cacheKey);
}

engine::Task<std::optional<MSP_PackageData_ChapterMonsterData>>
SignalRManager::GetPackageData_ChapterMonsterDataAsync(std::string key) {
  const std::string cacheKey = std::string(ChapterPackagePrefix) + key;
  const std::vector<uint8_t> bytes = co_await FetchPackageBytes<REQ_GetPackageData_ChapterMonsterData,
                                                                RES_GetPackageData_ChapterMonsterData>(
      *this, cacheKey, key, "데이터가 없습니다!", false);
  std::optional<MSP_PackageData_ChapterMonsterData> package =
      DecodePackage<MSP_PackageData_ChapterMonsterData>(bytes, cacheKey);
  if (!package) co_return std::nullopt;
  // A failed merge is logged and the package is returned all the same, so a returned package does
  // not prove that the store holds its rows.
  try {
    if (IBalanceRows* store = BalanceStore()) MergeChapterMonsterPackage(*store, *package);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  co_return package;
}

engine::Task<bool> SignalRManager::GetPackageData_IngameHeroDataAsync(std::vector<std::string> keyList) {
  base::OrderedMap<std::string, MSP_PackageData_IngameHeroData> result;
  auto request = RequestBase::GetRequest<REQ_GetPackageData_IngameHeroData>();
  // The list has to exist before the loop, because push_back and the empty() test below
  // dereference it even when every hero comes from the cache.
  request.data.emplace();
  for (const std::string& key : keyList) {
    const std::string cacheKey = std::string(HeroPackagePrefix) + key;
    CacheLookup lookup = LookupCache(cacheKey);
    if (lookup.cached) {
      // A stored package that no longer reads is skipped; the others are still merged.
      if (auto package = DecodePackage<MSP_PackageData_IngameHeroData>(*lookup.cached, cacheKey))
        result.insert_or_assign(key, std::move(*package));
      continue;
    }
    REQ_GetPackageData entry;
    entry.key = key;
    entry.timestamp = lookup.timestamp;
    entry.size = lookup.size;
    request.data->push_back(std::move(entry));
  }
  // With nothing left to ask for, no request is sent and the cached packages go straight to the
  // merge.
  if (!request.data->empty()) {
    if (const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request)) {
      co_await CallProtocolAsync<RES_GetPackageData_IngameHeroData>(
          *root,
          [&](ResponseCode code, std::optional<RES_GetPackageData_IngameHeroData> body) {
            if (code != ResponseCode::Success || !body || !body->data) return;
            for (auto it = body->data->begin(); it != body->data->end(); ++it) {
              const std::string& hero = it->first;
              RES_GetPackageData& item = it.value();
              const std::string cacheKey = std::string(HeroPackagePrefix) + hero;
              const auto bytes =
                  StoreCacheAnswer(cacheKey, item.resType, item.timestamp, std::move(item.data));
              if (!bytes) continue;
              // StoreCacheAnswer has just added the key to the confirmed set. If the decode fails
              // the key must leave it again, or the next LookupCache would hand out the same bytes
              // and this hero would not be requested.
              auto package = DecodePackage<MSP_PackageData_IngameHeroData>(*bytes, cacheKey);
              if (!package) {
                // Bytes that do not read are not taken as this run's package.
                successKeySet_GetPackageData.erase(cacheKey);
                continue;
              }
              result.insert_or_assign(hero, std::move(*package));
            }
          },
          LoadingType::Semi);
    }
  }
  if (IBalanceRows* store = BalanceStore())
    for (const auto& [hero, package] : result) {
      // The try block sits inside the loop so that one hero's failed merge does not keep the
      // remaining heroes out of the store.
      try {
        MergeHeroPackage(*store, package);
      } catch (const std::exception& e) {
        GameUtils::LogException(e);
      }
    }
  // Reached after a failed request as well, so the result does not tell which heroes were loaded.
  co_return true;
}

}  // namespace halvane

#pragma once

#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/NetworkDefine.h"

namespace halvane {

// What the stage package fetch asks of the asset manager: the download of the assets the
// named costumes depend on, bounded by a time-out, under an overlay of the given kind. The
// fetch does not look at the result.
class AssetDownloadLink {
 public:
  virtual ~AssetDownloadLink() = default;
  virtual engine::Task<bool> DownloadDependenciesAsync(std::vector<std::string> keys, double timeoutSeconds,
                                                       NetworkDefine::LoadingType loadingType) = 0;
};

// Until the asset manager is registered: every download succeeds at once; the calls are kept
// for tests.
class AssetDownloadStandIn : public AssetDownloadLink {
 public:
  struct Call {
    std::vector<std::string> keys;
    double timeoutSeconds = 0;
    NetworkDefine::LoadingType loadingType{};
  };
  engine::Task<bool> DownloadDependenciesAsync(std::vector<std::string> keys, double timeoutSeconds,
                                               NetworkDefine::LoadingType loadingType) override {
    calls.push_back({std::move(keys), timeoutSeconds, loadingType});
    co_return true;
  }
  std::vector<Call> calls;
};

}  // namespace halvane

#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "base/OrderedMap.h"
#include "boot/GameAssetBundleData.h"
#include "engine/Component.h"

namespace halvane {

// The older bundle catalogue and its start-up. Nothing in the game calls Initialize: all
// content comes through the addressable asset manager.
class GameAssetBundleManager final : public engine::Component {
 public:
  // Where the app runs, for the choice of bundle server.
  enum class RuntimePlatform { Other, Android, IPhone, OSXEditor, WindowsEditor };
  // The settings naming the four bundle servers.
  static constexpr const char* DevAndroidSetting = "asset_bundle.dev_android";
  static constexpr const char* DevIOSSetting = "asset_bundle.dev_ios";
  static constexpr const char* RealAndroidSetting = "asset_bundle.real_android";
  static constexpr const char* RealIOSSetting = "asset_bundle.real_ios";

  void Initialize();
  void SetBundleDataDictionary();

  RuntimePlatform platform = RuntimePlatform::Other;
  // The local development folder until a platform's server replaces it.
  std::string baseURL = "http://127.0.0.1/Halvane/Android/";
  base::OrderedMap<std::string, GameAssetBundleData> BundleDataDictionary;
  std::set<std::string> UnloadTargetBundleKeys_CloseSkinPopup;
  // Download bookkeeping nothing uses.
  bool isDownloading = false;
  std::function<void()> onComplete;
  base::OrderedMap<std::string, std::function<void()>> onCompleteCallback;
  base::OrderedMap<std::string, std::function<void()>> onFailCallback;
  float prevProgress = -1;

 private:
  bool isCleanCache = false;
};

}  // namespace halvane

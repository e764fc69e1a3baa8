#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace halvane {

// One bundle of the older bundle catalogue: its name and its version per platform.
struct GameAssetBundleData {
  int32_t Android_Version = 0;
  int32_t iOS_Version = 0;
  std::string AssetBundleName;

  GameAssetBundleData() = default;
  GameAssetBundleData(int32_t android, int32_t ios, std::string name)
      : Android_Version(android), iOS_Version(ios), AssetBundleName(std::move(name)) {}
};

}  // namespace halvane

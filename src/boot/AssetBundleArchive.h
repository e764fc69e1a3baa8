#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"

namespace halvane {

// The game's own bundle file: named assets as bytes, in order.
//   "HVAB"  version (1 byte, 1)  asset count (u32 LE)
//   per asset: name length (u16 LE, 1 or more)  name (UTF-8)  data length (u32 LE)  data
// Nothing may follow the last asset; names are unique.
class AssetBundle {
 public:
  static constexpr std::string_view Magic = "HVAB";
  static constexpr uint8_t Version = 1;

  // The bundle in the bytes, or none (with the reason) when any count or length does not fit.
  static std::optional<AssetBundle> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
  std::vector<uint8_t> Write() const;

  std::string name;  // the bundle's name (not stored in the file)
  base::OrderedMap<std::string, std::vector<uint8_t>> assets;

  bool Contains(std::string_view assetName) const {
    return assets.find(std::string(assetName)) != assets.end();
  }
  const std::vector<uint8_t>* Find(std::string_view assetName) const {
    const auto it = assets.find(std::string(assetName));
    return it == assets.end() ? nullptr : &it->second;
  }
};

}  // namespace halvane

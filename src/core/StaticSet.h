#pragma once

#include <cstdint>
#include <string_view>

namespace halvane {

// App identity and static settings of the game.
struct StaticSet {
  static constexpr std::string_view AppVersion = "0.1.8";
  static constexpr int32_t AppVersionCode = 181;
};

}  // namespace halvane

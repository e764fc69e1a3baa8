#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace halvane {

// One player's chosen ability cards, as the room's players tell each other.
struct PhotonPlayerShotData {
  int32_t UniqueID = 0;
  std::vector<std::pair<int32_t, int32_t>> selectedList;

  PhotonPlayerShotData() = default;
  PhotonPlayerShotData(int32_t uniqueID, std::vector<std::pair<int32_t, int32_t>> selected)
      : UniqueID(uniqueID), selectedList(std::move(selected)) {}
};

}  // namespace halvane

#pragma once

#include <cstdint>

#include "core/hub/HubLinks.h"

namespace halvane {

// What the stage flow answers the hub without a running stage. One instance serves the whole
// run; Install makes it the hub's stage-flow link.
class StageFlow final : public StageFlowLink {
 public:
  static StageFlow& Shared();
  // Makes the shared instance the hub's stage-flow link.
  static void Install();

  // Builds the normal stage and sums its current room's monster experience at the stage's
  // saved difficulty; 0 when the stage cannot be built.
  int32_t TotalMonsterExpForMopup(int32_t chapter, int32_t stage) override;
  // The stored running result's gains; the result bookkeeping that adds the played time comes
  // with the in-game screens.
  MopupResult UpdateRunningResult() override;
};

}  // namespace halvane

#pragma once

#include <cstdint>

#include "boot/BootServices.h"
#include "hub/HubLinks.h"
#include "net/SignalRLoadingUI.h"

namespace halvane {

// What the stage flow answers the hub without a running stage. One instance serves the whole
// run; Install makes it the hub's stage-flow link.
class StageFlow final : public StageFlowLink {
 public:
  static StageFlow& Shared();
  // Makes the shared instance the hub's stage-flow link, the resume check the boot's and the
  // stage pause the network error panel's.
  static void Install();

  // Builds the normal stage and sums its current room's monster experience at the stage's
  // saved difficulty; 0 when the stage cannot be built.
  int32_t TotalMonsterExpForMopup(int32_t chapter, int32_t stage) override;
  // The stored running result's gains; the result bookkeeping that adds the played time comes
  // with the in-game screens.
  MopupResult UpdateRunningResult() override;
};

// What the boot asks the stage flow at its end: whether the saved run of a Normal stage was cut
// off and can go on, which decides the continue-playing offer.
class StageResumeCheck final : public BootProgressLink {
 public:
  static StageResumeCheck& Shared();
  bool CheckGameProgress() override;
  // The start-up touch block is the tutorial director's, which its install puts in front.
  void StartLoader_CheckTouchBlock() override {}
};

// The running stage as the network error panel holds it: the in-game root while its object is
// active, paused and resumed as a popup without a name would.
class StageNetworkErrorPause final : public NetworkErrorStageLink {
 public:
  static StageNetworkErrorPause& Shared();
  bool IsStageRunning() const override;
  void PauseInGame(bool onOff, std::string_view popupName) override;
};

}  // namespace halvane

#pragma once

// When the automated chapter play starts a stage's clocks (StageRun::StartTheClocks: the seed,
// the physics steps, the game's times). A stage begins with the lobby's road into it; the first
// road of a run also fetches its downloads, and its clocks start once they are in, while a later
// road (the world built already) starts them as it begins. The play notices a road beginning at
// the top of its next frame, so the first road's downloads can be in before it is noticed: they
// land within the frame that began the road. Told of both events in either order, this starts
// the clocks once per road, at the later of the two.
//
// (Started at the downloads and then restarted as the road was noticed, that road's clocks never
// started again: its frames were real-time waits, as many as the machine's speed allowed, each
// drawing from the generators, and one seed fought stage 1 another way now and then.)
namespace halvane {

class RoadClocks {
 public:
  // The first road's downloads are in. True when the clocks start now.
  bool DownloadsIn() {
    downloadsIn_ = true;
    return roadNoticed_;
  }
  // A road is noticed beginning (its clocks restart first); lobbyBuilt: the lobby had built the
  // in-game world already, so this road fetches nothing. True when the clocks start now.
  bool RoadNoticed(bool lobbyBuilt) {
    roadNoticed_ = true;
    return lobbyBuilt || downloadsIn_;
  }

 private:
  bool downloadsIn_ = false;
  bool roadNoticed_ = false;
};

}  // namespace halvane

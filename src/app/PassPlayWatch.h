#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/AutoTestManager.h"

namespace halvane {
class StageDataSet;
class UIPopUpManagerLink;
}  // namespace halvane

namespace halvane::app {

// What the runner of the automated chapter play sees of one stage's play that the hub's manager,
// which sees only results, does not: the floors reached, the choice screens met in their order and
// the party's lowest HP share. Both the headless and the window runner watch it frame by frame, so
// their reports tell the same of a stage.
class PassPlayWatch {
 public:
  // A stage begins: nothing of the last one is kept.
  void Reset();
  // One frame of simulated `seconds` inside a stage, `playing` while its play runs (not between
  // rooms); `played` is the stage on show, `popUps` the popups (either may be none).
  void Frame(bool playing, double seconds, const StageDataSet* played, UIPopUpManagerLink* popUps);

  int32_t floors() const { return floors_; }
  const std::optional<float>& lowestPartyHp() const { return lowestParty_; }
  // What was watched, `handsOff` telling whether the party was left without input.
  AutoTestManager::PassPlay Play(bool handsOff) const {
    return {floors_, screensMet_, lowestParty_, lowestByFloor_, handsOff, cardOffers_};
  }

 private:
  std::optional<float> lowestParty_;
  // The lowest share on each floor reached, the first floor first.
  std::vector<float> lowestByFloor_;
  int32_t floors_ = 0;
  double playingSeconds_ = 0;
  std::vector<std::string> screensMet_;
  // The kinds of the cards each ability choice dealt, read as it opens.
  std::vector<std::vector<std::string>> cardOffers_;
  // Open in the last frame, bit i for the i-th choice screen, kept across stages: a screen still
  // open as the next stage begins is not met again.
  uint32_t screensOpen_ = 0;
};

}  // namespace halvane::app

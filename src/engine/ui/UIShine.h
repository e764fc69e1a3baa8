#pragma once

#include "engine/Component.h"

namespace engine {

// A band of light that sweeps across a UI element: `location` runs from 0 to 1 over `duration`
// seconds while playing, then again after `loopDelay` when looping. `effectFactor` is how
// strongly it shows (0 hides it). Game time unless ignoreTimeScale.
class UIShine final : public Component {
 public:
  float effectFactor = 1;
  float width = 0.25f;
  float duration = 1;
  bool loop = true;
  float loopDelay = 0;
  bool playOnEnable = false;
  bool ignoreTimeScale = false;

  // Starts the sweep from the beginning.
  void Play();
  // Ends the sweep; the band goes back to the start.
  void Stop();
  bool isPlaying() const { return playing_; }
  float location() const { return location_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float location_ = 0;
  float elapsed_ = 0;
};

}  // namespace engine

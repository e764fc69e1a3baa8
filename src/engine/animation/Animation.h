#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {

// The simple animation player: one default clip that Play starts from its beginning (a preview
// stand's model, a prop's wobble). Headless, it keeps what it played and when, on engine time.
class Animation final : public Component {
 public:
  std::string clip;  // the default clip; empty: none

  // Starts the default clip again from its start; false when there is none.
  bool Play();
  const std::string& playingClip() const { return playing_; }
  int32_t playCount() const { return playCount_; }
  double playedAt() const { return playedAt_; }

 private:
  std::string playing_;
  int32_t playCount_ = 0;
  double playedAt_ = 0;
};

}  // namespace engine

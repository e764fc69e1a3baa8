/*
 * Restarts the default clip, noting engine time, or 0 without a current engine.
 */
#include "engine/animation/Animation.h"

#include "engine/Engine.h"

namespace engine {

bool Animation::Play() {
  if (clip.empty()) return false;
  playing_ = clip;
  ++playCount_;
  playedAt_ = Engine::Current() ? Engine::Current()->time() : 0;
  return true;
}

}  // namespace engine

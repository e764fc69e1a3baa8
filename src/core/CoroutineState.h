#pragma once

#include "engine/Task.h"

namespace halvane {

// The two waits that frame-by-frame routines share: the next physics step and the end of the
// current frame. Awaited as co_await CoroutineState::WaitFixedUpdate().
class CoroutineState {
 public:
  static auto WaitFixedUpdate() { return engine::NextFixedUpdate(); }
  static auto WaitForEndOfFrame() { return engine::EndOfFrame(); }
};

}  // namespace halvane

/*
 * Awake applies the frame rate unconditionally; OnEnable compares first, so an unchanged target
 * causes no second setter call.
 */
#include "core/SetGameFrame.h"

#include "engine/Engine.h"

namespace halvane {

void SetGameFrame::Awake() { engine::Engine::Get().SetTargetFrameRate(frame); }

void SetGameFrame::OnEnable() {
  if (!SetGameFrame_OnEnable) return;
  auto& engine = engine::Engine::Get();
  if (engine.targetFrameRate() != frame) engine.SetTargetFrameRate(frame);
}

}  // namespace halvane

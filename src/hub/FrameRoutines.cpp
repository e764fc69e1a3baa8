/*
 * Coroutine helpers that put an action off by one frame or poll a scene load, both bound to a
 * cancellation token.
 */
#include "hub/FrameRoutines.h"

#include "common/GameUtilsLog.h"

namespace halvane {

namespace {

engine::Task<void> NextFrameRoutine(engine::CancellationToken token, std::function<void()> action) {
  co_await engine::NextFrame(token);
  // Checked again after the wait, because the owner may have been destroyed during that frame.
  if (!token.IsCancellationRequested()) action();
}

}  // namespace

void RunNextFrame(engine::Component* owner, std::function<void()> action) {
  // The token is taken at once, so the owner must still have its object here.
  NextFrameRoutine(owner->gameObject()->GetCancellationTokenOnDestroy(), std::move(action)).Forget();
}

engine::Task<bool> LoadSceneRoutine(engine::CancellationToken token, std::string name,
                                    engine::LoadSceneMode mode) {
  try {
    co_await engine::NextFrame(token);
    engine::Task<bool> load = engine::LoadSceneAsync(std::move(name), mode);
    // The lambda may refer to the local task because the coroutine's frame keeps it alive across
    // the wait.
    co_await engine::WaitUntil([&load] { return load.IsCompleted(); }, token);
    co_return load.Result();
  } catch (const engine::OperationCanceledException&) {
    co_return false;
  }
}

void LogMissingComponent(std::string_view nullLog) { GameUtils::Log(nullLog); }

}  // namespace halvane

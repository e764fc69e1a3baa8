/*
 * Runs registered callbacks once when a source is cancelled, and chains sources through the same
 * callbacks.
 */
#include "engine/Cancellation.h"

namespace engine {

uint64_t CancellationToken::Register(std::function<void()> action) const {
  if (!state_) return 0;
  if (state_->cancelled) {
    action();
    return 0;
  }
  const uint64_t id = state_->nextId++;
  state_->callbacks.emplace_back(id, std::move(action));
  return id;
}

void CancellationToken::Unregister(uint64_t id) const {
  if (!state_) return;
  auto& callbacks = state_->callbacks;
  // Ids start at 1, so the 0 that Register may return matches nothing here.
  for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
    if (it->first == id) {
      callbacks.erase(it);
      return;
    }
  }
}

void CancellationTokenSource::Cancel() {
  if (state_->cancelled) return;
  // The flag is set and the list moved out before any callback runs, so a callback may call
  // Register or Unregister without changing the list being walked.
  state_->cancelled = true;
  auto callbacks = std::move(state_->callbacks);
  state_->callbacks.clear();
  for (auto& [id, action] : callbacks) action();
}

CancellationTokenSource CancellationTokenSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
  CancellationTokenSource linked;
  // The link holds the linked state weakly, so a long-lived parent token doesn't keep every
  // child alive.
  std::weak_ptr<detail::CancelState> weak = linked.state_;
  for (const auto& token : tokens) {
    // A token that is already cancelled runs this at once, so the linked source is returned
    // cancelled.
    token.Register([weak] {
      if (auto state = weak.lock()) {
        CancellationTokenSource source;
        source.state_ = state;
        source.Cancel();
      }
    });
  }
  return linked;
}

}  // namespace engine

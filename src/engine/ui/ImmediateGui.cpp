/*
 * Lists the buttons called in a frame and matches each against a queue of waiting clicks. The
 * first Button call of a new frame empties the list and drops stale clicks before anything is
 * matched.
 */
#include "engine/ui/ImmediateGui.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

ImmediateGui& ImmediateGui::Current() { return Engine::Get().Service<ImmediateGui>(); }

int64_t ImmediateGui::FrameNow() { return Engine::Current() ? Engine::Current()->frameCount() : 0; }

void ImmediateGui::BeginFrameIfNew() {
  const int64_t now = FrameNow();
  if (now == frame_) return;
  frame_ = now;
  controls_.clear();
  // A click posted in frame 10 can still be taken in frame 11; in frame 12, 10 + 1 < 12 drops it.
  std::erase_if(clicks_, [now](const PendingClick& c) { return c.frame + 1 < now; });
}

bool ImmediateGui::Button(const Rect& rect, std::string_view text) {
  BeginFrameIfNew();
  controls_.push_back({rect, std::string(text)});
  // The rectangle is measured from the top: its y is the top edge, growing downwards.
  const auto hit = std::find_if(clicks_.begin(), clicks_.end(), [&](const PendingClick& c) {
    return c.point.x >= rect.x && c.point.x <= rect.x + rect.width && c.point.y >= rect.y &&
           c.point.y <= rect.y + rect.height;
  });
  if (hit == clicks_.end()) return false;
  // Taken off the queue, so an overlapping button called later cannot answer to the same click.
  clicks_.erase(hit);
  return true;
}

void ImmediateGui::Click(base::Vector2 guiPoint) { clicks_.push_back({guiPoint, FrameNow()}); }

}  // namespace engine

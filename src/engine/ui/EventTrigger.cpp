#include "engine/ui/EventTrigger.h"

namespace engine {

bool EventTrigger::Handles(EventKind kind) const {
  for (const Entry& e : triggers) {
    if (e.eventID == kind) return true;
  }
  return false;
}

void EventTrigger::Fire(EventKind kind, PointerEventData& data) {
  // A copy: a listener may add or remove entries.
  const std::vector<Entry> entries = triggers;
  for (const Entry& e : entries) {
    if (e.eventID == kind && e.callback) e.callback(data);
  }
}

}  // namespace engine

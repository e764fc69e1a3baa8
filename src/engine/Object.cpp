#include "engine/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int32_t> nextInstanceId{1};
std::atomic<uint64_t> nextHookId{1};
}  // namespace

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<detail::Life>()) {}

Object::~Object() { life_->alive = false; }

Object::HookId Object::AddHook(Hook when, std::function<void()> action) {
  const HookId id = nextHookId++;
  hooks_.push_back({id, when, std::move(action)});
  return id;
}

void Object::RemoveHook(HookId id) {
  for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
    if (it->id == id) {
      hooks_.erase(it);
      return;
    }
  }
}

void Object::RunHooks(Hook when) {
  // A hook usually removes itself (a subscription disposing), so run from a copy.
  std::vector<std::function<void()>> due;
  for (const auto& h : hooks_) {
    if (h.when == when) due.push_back(h.action);
  }
  for (auto& action : due) action();
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
// Shared by an object and every weak reference to it; turns false when the object is gone.
struct Life {
  bool alive = true;
};
}  // namespace detail

// What objects and components have in common: an instance id, a life that weak references
// observe, and hooks that the engine runs when the object is disabled or destroyed (timers
// and tokens bound to the object's life hang on them).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int32_t GetInstanceID() const { return instanceId_; }
  const std::shared_ptr<detail::Life>& Life() const { return life_; }

  enum class Hook { Disable, Destroy };
  using HookId = uint64_t;
  HookId AddHook(Hook when, std::function<void()> action);
  void RemoveHook(HookId id);

 protected:
  friend class Engine;
  void RunHooks(Hook when);

 private:
  struct HookEntry {
    HookId id;
    Hook when;
    std::function<void()> action;
  };
  int32_t instanceId_;
  std::shared_ptr<detail::Life> life_;
  std::vector<HookEntry> hooks_;
};

// A weak reference to an object or component that reads as none once the target has been
// destroyed (at the end of the frame it was destroyed in). Keep these, never raw pointers,
// across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : life_(target ? target->Life() : nullptr), target_(target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    life_.reset();
    target_ = nullptr;
  }

 private:
  std::shared_ptr<detail::Life> life_;
  T* target_ = nullptr;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
// Shared by an object and every weak reference to it; turns false when the object is gone.
struct Life {
  bool alive = true;
};

// The blocks objects are carved from (see Object::operator new), for memory a frame reads beside
// them: an object's life, a behaviour graph, a timer's state. Sizes above 8 KiB, and every size in
// sanitizer builds (which then see each block as its own), come from the global heap. A block of
// 64 bytes or more starts on a cache line; a smaller one on 16 bytes.
void* ArenaAllocate(std::size_t bytes);
void ArenaFree(void* at, std::size_t bytes) noexcept;
template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(ArenaAllocate(n * sizeof(T))); }
  void deallocate(T* at, std::size_t n) noexcept { ArenaFree(at, n * sizeof(T)); }
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const {
    return true;
  }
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

  // Objects and components are carved from blocks kept per size, in the order they are made, so
  // the objects of one class lie side by side and a frame's walk over a thousand of them (the
  // dispatch, the timers, the physics pass) reads memory in order rather than jumping the width
  // of each object's whole family between one and the next. Lifetimes are untouched: only where
  // the memory comes from changes.
  static void* operator new(std::size_t size) { return detail::ArenaAllocate(size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void* operator new(std::size_t, void* at) noexcept { return at; }
  static void operator delete(void* at, std::size_t size) noexcept { detail::ArenaFree(at, size); }
  static void operator delete(void* at, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(at, align);
  }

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

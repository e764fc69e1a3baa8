#include "engine/Object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace {
std::atomic<int32_t> nextInstanceId{1};
std::atomic<uint64_t> nextHookId{1};
}  // namespace

// Sanitizer builds give every block its own allocation, so that a use after free or a leak of an
// object is still told about.
#if defined(__SANITIZE_ADDRESS__)
#define HALVANE_OBJECT_ARENAS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define HALVANE_OBJECT_ARENAS 0
#endif
#endif
#ifndef HALVANE_OBJECT_ARENAS
#define HALVANE_OBJECT_ARENAS 1
#endif

namespace detail {

namespace {
constexpr std::size_t kLine = 64;
// The global heap's blocks, on the same alignment as the arenas'.
void* HeapAllocate(std::size_t bytes) {
  return bytes >= kLine ? ::operator new(bytes, std::align_val_t(kLine)) : ::operator new(bytes);
}
void HeapFree(void* at, std::size_t bytes) noexcept {
  if (bytes >= kLine) {
    ::operator delete(at, std::align_val_t(kLine));
  } else {
    ::operator delete(at);
  }
}
}  // namespace

#if HALVANE_OBJECT_ARENAS
namespace {
// Slots per size: blocks below a cache line round to 16 bytes, the rest to whole lines, each
// starting on a line of its own, so a block's fields take the fewest lines they can. A size's
// chunks start small and double, so a class made once or twice costs little; a freed slot is the
// next one its size hands out. The chunks are cut from 2 MiB regions the system may back with
// huge pages: a thousand actors' objects then take a few address translations, not thousands.
constexpr std::size_t kGrain = 16, kMaxPooled = 8192, kMaxChunk = 64 * 1024;
constexpr std::size_t kRegion = 2 * 1024 * 1024;
struct FreeSlot {
  FreeSlot* next;
};
struct SizeClass {
  FreeSlot* free = nullptr;
  std::byte* next = nullptr;
  std::byte* end = nullptr;
  std::size_t chunk = 0;  // the last chunk's size
};
struct Arenas {
  std::mutex lock;
  SizeClass classes[kMaxPooled / kGrain];
  // The lives, by the size class of the object each belongs to (see LifeAllocator below).
  SizeClass lives[kMaxPooled / kGrain];
  std::byte* regionNext = nullptr;
  std::byte* regionEnd = nullptr;
};
// The size class ArenaAllocate last served on this thread, plus one: an object's constructor
// reads it right after its operator new.
thread_local std::size_t lastKind = 0;
// Never destroyed: objects may outlive the static destructors.
Arenas& TheArenas() {
  static Arenas* arenas = new Arenas;
  return *arenas;
}
std::size_t SlotBytes(std::size_t bytes) {
  return bytes < kLine ? (bytes + kGrain - 1) / kGrain * kGrain : (bytes + kLine - 1) / kLine * kLine;
}
std::byte* NewRegion() {
#if defined(__linux__)
  // Twice the size is mapped and the ends trimmed, so the region starts on a 2 MiB boundary.
  void* mapped = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<std::byte*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(raw);
  auto* region = raw + ((kRegion - address % kRegion) % kRegion);
  if (region > raw) munmap(raw, static_cast<std::size_t>(region - raw));
  std::byte* const tail = region + kRegion;
  if (raw + 2 * kRegion > tail) munmap(tail, static_cast<std::size_t>(raw + 2 * kRegion - tail));
  madvise(region, kRegion, MADV_HUGEPAGE);
  return region;
#else
  return static_cast<std::byte*>(::operator new(kRegion, std::align_val_t(kLine)));
#endif
}
std::byte* NewChunk(Arenas& arenas, std::size_t bytes) {
  if (static_cast<std::size_t>(arenas.regionEnd - arenas.regionNext) < bytes) {
    arenas.regionNext = NewRegion();
    arenas.regionEnd = arenas.regionNext + kRegion;
  }
  std::byte* at = arenas.regionNext;
  arenas.regionNext += bytes;
  return at;
}

void* Take(Arenas& arenas, SizeClass& c, std::size_t slot) {
  if (FreeSlot* free = c.free) {
    c.free = free->next;
    return free;
  }
  if (static_cast<std::size_t>(c.end - c.next) < slot) {
    c.chunk = std::max(std::min(c.chunk * 2, kMaxChunk), slot * 4);
    c.chunk = (c.chunk + kLine - 1) / kLine * kLine;
    c.next = NewChunk(arenas, c.chunk);
    c.end = c.next + c.chunk;
  }
  void* at = c.next;
  c.next += slot;
  return at;
}

void Give(SizeClass& c, void* at) {
  auto* free = static_cast<FreeSlot*>(at);
  free->next = c.free;
  c.free = free;
}
}  // namespace

void* ArenaAllocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kMaxPooled) return HeapAllocate(bytes);
  const std::size_t slot = SlotBytes(bytes);
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> hold(arenas.lock);
  lastKind = slot / kGrain;
  return Take(arenas, arenas.classes[slot / kGrain - 1], slot);
}

void ArenaFree(void* at, std::size_t bytes) noexcept {
  if (!at) return;
  if (bytes == 0 || bytes > kMaxPooled) {
    HeapFree(at, bytes);
    return;
  }
  const std::size_t slot = SlotBytes(bytes);
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> hold(arenas.lock);
  Give(arenas.classes[slot / kGrain - 1], at);
}

namespace {
// An object's life comes from blocks kept per size class of the object, so the lives of the
// objects of one class lie side by side, two to a line, rather than between the lives of the
// other objects made with them (an actor's ten objects and components): a frame asking a thousand
// agents' actors whether they still stand then reads half as many lines, in order. The kind
// is that of the block the object's operator new took just before; for an object made any other
// way it is whatever was taken last, which only changes where its life lies.
template <class T>
struct LifeAllocator {
  using value_type = T;
  std::size_t kind = 0;  // the object's size class plus one; 0: with the other blocks of its size
  explicit LifeAllocator(std::size_t k) : kind(k) {}
  template <class U>
  LifeAllocator(const LifeAllocator<U>& other) : kind(other.kind) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (kind == 0 || bytes > kMaxPooled) return static_cast<T*>(ArenaAllocate(bytes));
    const std::size_t slot = SlotBytes(bytes);
    Arenas& arenas = TheArenas();
    std::lock_guard<std::mutex> hold(arenas.lock);
    return static_cast<T*>(Take(arenas, arenas.lives[kind - 1], slot));
  }
  void deallocate(T* at, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (kind == 0 || bytes > kMaxPooled) {
      ArenaFree(at, bytes);
      return;
    }
    Arenas& arenas = TheArenas();
    std::lock_guard<std::mutex> hold(arenas.lock);
    Give(arenas.lives[kind - 1], at);
  }
  template <class U>
  bool operator==(const LifeAllocator<U>& other) const {
    return kind == other.kind;
  }
};

std::shared_ptr<Life> NewLife() {
  const std::size_t kind = lastKind;
  lastKind = 0;
  return std::allocate_shared<Life>(LifeAllocator<Life>(kind));
}
}  // namespace
#else
void* ArenaAllocate(std::size_t bytes) { return HeapAllocate(bytes); }
void ArenaFree(void* at, std::size_t bytes) noexcept { HeapFree(at, bytes); }
namespace {
std::shared_ptr<Life> NewLife() { return std::allocate_shared<Life>(ArenaAllocator<Life>()); }
}  // namespace
#endif

}  // namespace detail

// An object's life comes from the arenas too, beside the lives of the other objects of its size
// (see NewLife), so the lives a frame reads (a weak reference asked whether its target still
// stands) lie side by side.
Object::Object() : instanceId_(nextInstanceId++), life_(detail::NewLife()) {}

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

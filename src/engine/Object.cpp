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
  std::byte* regionNext = nullptr;
  std::byte* regionEnd = nullptr;
};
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
}  // namespace

void* ArenaAllocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kMaxPooled) return HeapAllocate(bytes);
  const std::size_t slot = SlotBytes(bytes);
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> hold(arenas.lock);
  SizeClass& c = arenas.classes[slot / kGrain - 1];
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

void ArenaFree(void* at, std::size_t bytes) noexcept {
  if (!at) return;
  if (bytes == 0 || bytes > kMaxPooled) {
    HeapFree(at, bytes);
    return;
  }
  const std::size_t slot = SlotBytes(bytes);
  Arenas& arenas = TheArenas();
  std::lock_guard<std::mutex> hold(arenas.lock);
  SizeClass& c = arenas.classes[slot / kGrain - 1];
  auto* free = static_cast<FreeSlot*>(at);
  free->next = c.free;
  c.free = free;
}
#else
void* ArenaAllocate(std::size_t bytes) { return HeapAllocate(bytes); }
void ArenaFree(void* at, std::size_t bytes) noexcept { HeapFree(at, bytes); }
#endif

}  // namespace detail

// An object's life comes from the same blocks, so the lives a frame reads (a weak reference asked
// whether its target still stands) lie side by side too.
Object::Object()
    : instanceId_(nextInstanceId++),
      life_(std::allocate_shared<detail::Life>(detail::ArenaAllocator<detail::Life>())) {}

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

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/Subscription.h"

namespace engine {

namespace detail {
// How a kept tick's callable of one class is moved, called and destroyed in the bytes kept for it.
struct KeptTick {
  void (*move)(void* to, void* from) noexcept;
  void (*tick)(void* body, int64_t index);
  void (*destroy)(void* body) noexcept;
};
inline constexpr std::size_t kKeptTickBytes = 96, kKeptTickAlign = 16;
template <class F>
inline constexpr KeptTick kKeptTickOf{
    [](void* to, void* from) noexcept { ::new (to) F(std::move(*static_cast<F*>(from))); },
    [](void* body, int64_t index) { (*static_cast<F*>(body))(index); },
    [](void* body) noexcept { static_cast<F*>(body)->~F(); }};
// Starts an every-late-update timer whose callable is moved out of `from` into the timer's block.
Subscription StartKeptLateTick(const KeptTick& kind, void* from);
}  // namespace detail

// EveryLateUpdate for a callable kept in the timer's own block rather than in a std::function,
// whose closure would sit in a heap block of its own when it holds more than a pointer or two.
// A thousand actors' movers tick every frame in the order they were started, not the order the
// actors lie in memory, so each separate block is a miss of its own before the tick can start on
// the actor. A callable too large or not movable without throwing goes through EveryLateUpdate.
template <class F>
Subscription EveryLateUpdateKept(F onTick) {
  if constexpr (sizeof(F) <= detail::kKeptTickBytes && alignof(F) <= detail::kKeptTickAlign &&
                std::is_nothrow_move_constructible_v<F>) {
    return detail::StartKeptLateTick(detail::kKeptTickOf<F>, &onTick);
  } else {
    return EveryLateUpdate(std::function<void(int64_t)>(std::move(onTick)));
  }
}

}  // namespace engine

#pragma once

// The store's fifty slots, for the store's own sources only (see MSPManager::Slots).

#include <tuple>

#include "data/balance/MSPManager.h"

namespace halvane {

namespace detail {
template <class List>
struct SlotTupleOf;
template <class... T>
struct SlotTupleOf<TypeList<T...>> {
  template <template <class> class Slot>
  using Type = std::tuple<Slot<T>...>;
};
}  // namespace detail

struct MSPManager::Slots {
  detail::SlotTupleOf<BalanceRecordTypes>::Type<SlotOf> slots;
};

}  // namespace halvane

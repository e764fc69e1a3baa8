#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Tells the root canvas layout watching a slot that one of its inputs changed (Layout.cpp).
void NoteLayoutWatchChanged(uint32_t slot);

// A layout input written through its setter: a value written again to the bit (a control setting
// the same size each frame) changes nothing the layout reads, so only other bits are reported to
// the layout watching it (slot 0: none). Bits that differ for one value (padding, -0, NaN) cost a
// check more, never a change missed. True when other bits were written.
template <class T>
bool WriteWatched(T& field, const T& value, uint32_t watch) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (std::memcmp(&field, &value, sizeof(T)) == 0) return false;
  field = value;
  if (watch != 0) NoteLayoutWatchChanged(watch);
  return true;
}

// A text input: compared, and only a different one written and reported.
inline void WriteWatched(std::string& field, std::string_view value, uint32_t watch) {
  if (field == value) return;
  field.assign(value);
  if (watch != 0) NoteLayoutWatchChanged(watch);
}

}  // namespace engine

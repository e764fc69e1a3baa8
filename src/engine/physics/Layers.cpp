/*
 * Keeps one process-wide table of 32 layer names, which the lookups read and only SetLayerName
 * changes once it is built.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace engine {

namespace {
// The engine's own layer names; 3, 6 and 7 stay free as the engine leaves them.
constexpr int32_t kFirstUserLayer = 8;

// Built on the first call, so code running during static initialisation can already use it.
std::array<std::string, LayerMask::Count>& Names() {
  static std::array<std::string, LayerMask::Count> names = [] {
    std::array<std::string, LayerMask::Count> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int32_t LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this an empty name would match layer 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int32_t i = 0; i < Count; ++i) {
    // When layers share a name, the lowest number wins.
    if (names[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int32_t layer) {
  return layer >= 0 && layer < Count ? Names()[layer] : std::string();
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int32_t layer = NameToLayer(name);
    // The unsigned shift lets layer 31 set the top bit; "Default" and "Water" give 1 | 16 = 17.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int32_t>(mask);
}

bool LayerMask::SetLayerName(int32_t layer, std::string name) {
  if (layer < kFirstUserLayer || layer >= Count) return false;
  Names()[layer] = std::move(name);
  return true;
}

}  // namespace engine

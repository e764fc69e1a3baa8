#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers by number and name, and masks of them (bit n for layer n). Layers 0
// to 5 carry the engine's own names ("Default", "TransparentFX", "Ignore Raycast", "Water",
// "UI"); the game names the others at boot (SetLayerName). Queries take a mask.
class LayerMask {
 public:
  static constexpr int32_t Count = 32;
  static constexpr int32_t Everything = -1;
  static constexpr int32_t Nothing = 0;
  static constexpr int32_t IgnoreRaycastLayer = 2;
  // Every layer but "Ignore Raycast": what a query looks at when no mask is given.
  static constexpr int32_t DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

  // The layer number of a name, or -1 for a name no layer carries.
  static int32_t NameToLayer(std::string_view name);
  // The name of a layer, empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int32_t layer);
  // The mask of the named layers; unknown names add nothing.
  static int32_t GetMask(std::initializer_list<std::string_view> names);
  // Names a layer (8 to 31; the engine's own are kept); false when refused.
  static bool SetLayerName(int32_t layer, std::string name);

  static constexpr bool Contains(int32_t mask, int32_t layer) {
    return layer >= 0 && layer < Count && (static_cast<uint32_t>(mask) >> layer & 1u) != 0;
  }
};

}  // namespace engine

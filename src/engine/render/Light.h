#pragma once

#include <cstdint>

#include "base/Color.h"
#include "engine/Component.h"
#include "engine/physics/Layers.h"

namespace engine {

// A light as state: the renderer lights a model with every enabled light whose culling mask
// holds the model's layer, on top of the scene's ambient light.
class Light final : public Component {
 public:
  enum class Type { Directional, Point, Spot };
  Type type = Type::Directional;
  base::Color color = base::Color::white();
  float intensity = 1;
  int32_t cullingMask = LayerMask::Everything;

  bool Lights(int32_t layer) const { return LayerMask::Contains(cullingMask, layer); }
};

}  // namespace engine

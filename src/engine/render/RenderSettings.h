#pragma once

#include "base/Color.h"

namespace engine {

// The scene-wide lighting the renderer reads each frame. The ambient colour lights every 3D
// model on top of its own lights; transparent black adds nothing.
struct RenderSettings {
  static base::Color& ambientLight() {
    static base::Color colour = base::Color(0, 0, 0, 0);
    return colour;
  }
};

}  // namespace engine

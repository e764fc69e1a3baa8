#pragma once

#include "base/Color.h"

namespace engine {

// The scene-wide lighting the renderer reads each frame. The ambient colour lights every 3D
// model on top of its own lights; transparent black adds nothing. In flat mode the ambient
// colour alone counts; in trilight mode the sky, equator and ground colours blend by height.
struct RenderSettings {
  enum class AmbientMode { Skybox, Trilight, Flat };

  static base::Color& ambientLight() {
    static base::Color colour = base::Color(0, 0, 0, 0);
    return colour;
  }
  static AmbientMode& ambientMode() {
    static AmbientMode mode = AmbientMode::Skybox;
    return mode;
  }
  static base::Color& ambientSkyColor() {
    static base::Color colour = base::Color(0, 0, 0, 0);
    return colour;
  }
  static base::Color& ambientEquatorColor() {
    static base::Color colour = base::Color(0, 0, 0, 0);
    return colour;
  }
  static base::Color& ambientGroundColor() {
    static base::Color colour = base::Color(0, 0, 0, 0);
    return colour;
  }
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace engine {

class ParticleSystem;

// Draws the particle systems under it inside the UI, at its place in the canvas's draw order.
// Initialize takes them again (the active ones) and starts them from empty, as an effect shown
// again must not carry the particles of its last showing.
class UIParticleCanvas final : public Component {
 public:
  void Initialize();
  const std::vector<Ref<ParticleSystem>>& particles() const { return particles_; }
  int32_t initializedCount() const { return initialized_; }
  void Awake() override { Initialize(); }

 private:
  std::vector<Ref<ParticleSystem>> particles_;
  int32_t initialized_ = 0;
};

// Puts a UI element's particles in front of (positive depth) or behind the element; switched on
// and off by its enabled flag.
class UIParticleDepth final : public Component {
 public:
  int32_t depth = 1;
};

}  // namespace engine

#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Renderer;
}

namespace halvane {

// Scrolls the main texture of its renderer's own material with the game clock (water, a
// conveyor, clouds): the offset is minus the time times the speeds, so it stands still while the
// game is paused.
class UvScroll final : public engine::Component {
 public:
  static constexpr std::string_view MainTexture = "_MainTex";
  float scrollSpeed_u = 0.5f;  // texture units per second
  float scrollSpeed_v = 0.5f;
  engine::Ref<engine::Renderer> rend;

  void Start() override;
  void Update() override;
};

}  // namespace halvane

#pragma once

#include <string>

#include "base/Color.h"
#include "engine/Component.h"

namespace engine {

// What a sprite part shows, as state: the sprite's resource path, its tint and whether it is
// drawn (the component's enabled flag). Drawing is the presentation layer's business; tweens
// and game code only read and write this.
class SpriteRenderer final : public Component {
 public:
  std::string sprite;  // resource path, empty for none
  base::Color color = base::Color::white();
  bool flipX = false;
  bool flipY = false;
  int32_t sortingOrder = 0;
};

}  // namespace engine

#pragma once

#include <string>

#include "base/Color.h"
#include "base/Vector2.h"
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
  // The drawn size in world units (the sprite's own size until set; sliced sprites stretch).
  base::Vector2 size{1, 1};
  // The sprite's own name: the last part of its path.
  std::string spriteName() const {
    const size_t slash = sprite.find_last_of('/');
    return slash == std::string::npos ? sprite : sprite.substr(slash + 1);
  }
};

}  // namespace engine

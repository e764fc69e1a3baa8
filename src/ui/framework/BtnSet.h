#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/Color.h"

namespace engine {
class Image;
class TextMeshText;
}  // namespace engine

namespace halvane {

// One look of a button (its sprite, height, vertical place and caption colour), kept by a
// screen per button state (the hot-time reward's ready, waiting and taken buttons).
struct BtnSet {
  std::string Icon;  // sprite
  int32_t Height = 0;
  int32_t Pos_y = 0;
  base::Color color = base::Color::white();

  // Gives the button image the sprite, the height and the vertical place (its width and x stay,
  // its depth becomes 0) and the caption the colour; either may be missing. Returns the two.
  std::pair<engine::Image*, engine::TextMeshText*> SetButton(engine::Image* btn_Img,
                                                             engine::TextMeshText* text) const;
};

}  // namespace halvane

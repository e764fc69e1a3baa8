#pragma once

#include "engine/Component.h"

namespace engine {

// Clips its subtree to its own rectangle: nothing of it shows, or takes a touch, outside.
class RectMask2D final : public Component {};

}  // namespace engine

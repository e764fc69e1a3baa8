#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"

namespace halvane {

// Marks its object, when created, to survive scene loads.
class DontDestroySet : public engine::Component {
 public:
  void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
};

}  // namespace halvane

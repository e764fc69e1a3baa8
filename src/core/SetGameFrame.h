#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace halvane {

// Sets the app's target frame rate when created and, when SetGameFrame_OnEnable is on, again each
// time it is enabled and the target differs.
class SetGameFrame : public engine::Component {
 public:
  int32_t frame = 60;
  bool SetGameFrame_OnEnable = false;

  void Awake() override;
  void OnEnable() override;
};

}  // namespace halvane

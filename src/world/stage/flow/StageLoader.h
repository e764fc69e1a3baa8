#pragma once

#include "engine/Component.h"

namespace halvane {

// A trigger volume of the stage scenes that reacts to nothing: entering and leaving it do no work.
class StageLoader : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider* other) override { (void)other; }
  void OnTriggerExit(engine::Collider* other) override { (void)other; }
};

}  // namespace halvane

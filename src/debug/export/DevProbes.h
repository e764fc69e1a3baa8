#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

// Small probes a developer drops into a test scene; they write straight to the engine log.
namespace halvane {

// A method to bind to an engine event: "Event Triggered!" whatever it is given.
class EventTest final : public engine::Component {
 public:
  void DebugTest(const std::string& level);
};

// Writes the time scale every frame; A stops time, B (when A is not pressed) lets it run.
class TimeScaleTest final : public engine::Component {
 public:
  void Update() override;
};

// Holds the internet-reachability checker a scene wires in.
class IRVManager final : public engine::Component {
 public:
  engine::Ref<engine::Component> irv;
};

// Reads the Shop schema of a fresh balance store (from its local copy) and logs its row count.
class TestCode final : public engine::Component {
 public:
  void Start() override;
};

}  // namespace halvane

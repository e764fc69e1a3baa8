/*
 * Builds the hub by hand, with the Core pointing at an InGamePools that wraps the ObjectPool on
 * the same object, and registers an empty "FX_Part" template for as long as the test lives.
 */
#pragma once

// A hand-stepped engine with the hub's in-game pool, for the presentation's suites.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"

namespace halvane::testing {

class PresentationFixture : public ::testing::Test {
 protected:
  PresentationFixture() {
    auto* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
    core->inGamePools = hub->AddComponent<InGamePools>(pool);
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "FX_Part",
                                                [](engine::GameObject&) {});
  }
  ~PresentationFixture() override {
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "FX_Part");
  }

  // As a base member the host exists before the constructor creates objects and before derived
  // fixtures add theirs. The pointers below do not own what they refer to.
  engine::TestHost host;
  Core* core = nullptr;
  engine::ObjectPool* pool = nullptr;
};

}  // namespace halvane::testing

#pragma once

#include <gtest/gtest.h>

#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "net/InstantDeviceID.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "support/TestSupport.h"

namespace halvane::nettest {

// A fresh data folder, device and preferences for each test, with the release switches.
class NetFixture : public ::testing::Test {
 protected:
  NetFixture() : dataRoot(temp.path()) {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }
  ~NetFixture() override {
    platform::DeviceInfo::Instance().Reset();
    platform::Preferences::Instance().Reload();
  }

  // An identity store as a start of the app makes it.
  InstantDeviceID* StartIdentity() {
    engine::GameObject* object = engine::GameObject::Create("InstantDeviceID");
    auto* identity = object->AddComponent<InstantDeviceID>();
    identity->Init();
    return identity;
  }

  testsupport::TempDir temp;
  platform::ScopedDataRoot dataRoot;
  AppSwitch::Scoped switches{false};
  engine::TestHost host;
};

}  // namespace halvane::nettest

#include "engine/Templates.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/HubStandIns.h"
#include "net/NetManagers.h"

namespace halvane::nettest {

// The hub made from its template with the game-server client's managers, its identity store
// started, as the running game has it.
class NetHubFixture : public NetFixture {
 protected:
  void SetUp() override {
    RegisterNetManagers();
    RegisterCoreTemplate();
    engine::InstantiateOptions options;
    options.name = Core::ObjectName;
    engine::GameObject* object = engine::Instantiate(CoreTemplatePath, options);
    ASSERT_NE(nullptr, object);
    core = object->GetComponent<Core>();
    core->Init();
    identity = dynamic_cast<InstantDeviceID*>(core->instantDeviceID.Get());
    ASSERT_NE(nullptr, identity);
    identity->Init();
  }
  void TearDown() override { UnregisterNetManagers(); }

  Core* core = nullptr;
  InstantDeviceID* identity = nullptr;
};

}  // namespace halvane::nettest

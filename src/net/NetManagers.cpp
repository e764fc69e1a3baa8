/*
 * Fills four slots of the hub template's factory table with functions that build the network
 * components on the hub's root object, and can empty them again. Registering builds nothing; a
 * component comes into being when its factory is called with a root.
 */
#include "net/NetManagers.h"

#include "engine/GameObject.h"
#include "hub/CoreTemplate.h"
#include "net/InstantDeviceID.h"
#include "net/OutGameServer.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"

namespace halvane {

void RegisterNetManagers() {
  CoreManagerFactories& managers = CoreTemplateManagers();
  managers.instantDeviceID = [](engine::GameObject& root) -> InstantDeviceIDLink* {
    return root.AddComponent<InstantDeviceID>();
  };
  // This one is built by its own Create, not by a plain AddComponent.
  managers.signalRLoadingUI = [](engine::GameObject& root) -> SignalRLoadingUILink* {
    return SignalRLoadingUI::Create(root);
  };
  managers.signalRManager = [](engine::GameObject& root) -> SignalRManagerLink* {
    return root.AddComponent<SignalRManager>();
  };
  managers.outGameServer = [](engine::GameObject& root) -> OutGameServerLink* {
    return root.AddComponent<OutGameServer>();
  };
}

void UnregisterNetManagers() {
  CoreManagerFactories& managers = CoreTemplateManagers();
  managers.instantDeviceID = nullptr;
  managers.signalRLoadingUI = nullptr;
  managers.signalRManager = nullptr;
  managers.outGameServer = nullptr;
}

}  // namespace halvane

#include "net/NetManagers.h"

#include "core/hub/CoreTemplate.h"
#include "engine/GameObject.h"
#include "net/InstantDeviceID.h"

namespace halvane {

void RegisterNetManagers() {
  CoreManagerFactories& managers = CoreTemplateManagers();
  managers.instantDeviceID = [](engine::GameObject& root) -> InstantDeviceIDLink* {
    return root.AddComponent<InstantDeviceID>();
  };
}

void UnregisterNetManagers() {
  CoreManagerFactories& managers = CoreTemplateManagers();
  managers.instantDeviceID = nullptr;
}

}  // namespace halvane

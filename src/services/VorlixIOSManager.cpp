/*
 * Looks up the iOS bridge on the hub; null without a hub.
 */
#include "services/VorlixIOSManager.h"

#include "hub/Core.h"

namespace halvane {

VorlixIOSManager* VorlixIOSManager::FromCore() {
  Core* core = Core::Instance();
  return core ? core->vorlixIOSManager.Get() : nullptr;
}

}  // namespace halvane

#include "services/VorlixIOSManager.h"

#include "core/hub/Core.h"

namespace halvane {

VorlixIOSManager* VorlixIOSManager::FromCore() {
  Core* core = Core::Instance();
  return core ? core->vorlixIOSManager.Get() : nullptr;
}

}  // namespace halvane

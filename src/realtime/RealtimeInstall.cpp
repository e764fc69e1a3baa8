/*
 * Installs actor smoothing, then chat, only at the Objects stage; the returned string is always
 * empty.
 */
#include "realtime/RealtimeInstall.h"

#include "realtime/ChatInstall.h"
#include "realtime/TrailmendAIActor.h"

namespace halvane {

std::string InstallRealtimeLayer(const LayerInstall& install) {
  if (install.stage != InstallStage::Objects) return {};
  InstallActorSmoothing();
  InstallChat();
  return {};
}

}  // namespace halvane

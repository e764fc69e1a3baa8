/*
 * Fills the hub template's slots with functions and makes no component itself: each function adds
 * its components to the root object it is given when it is called. InstallServicesLayer is the
 * entry for the layered start and passes on to InstallServices at one stage only.
 */
#include "services/ServicesInstall.h"

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "services/AppEventManager.h"
#include "services/AppLovinMaxManager.h"
#include "services/ApplicationLifecycletManager.h"
#include "services/FCMManager.h"
#include "services/LocalNotificationManager.h"
#include "services/SignInManagers.h"
#include "services/VorlixIOSManager.h"

namespace halvane {

std::string InstallServicesLayer(const LayerInstall& install) {
  // At any other stage nothing happens, and the empty string is returned either way.
  if (install.stage == InstallStage::Objects) InstallServices();
  return {};
}

void InstallServices() {
  RegisterAppEventManagerTemplate();
  CoreTemplateManagers().localNotificationManager =
      [](engine::GameObject& root) -> LocalNotificationManagerLink* {
    return root.AddComponent<LocalNotificationManager>();
  };
  CoreTemplateManagers().appLovinMaxManager = [](engine::GameObject& root) -> AppLovinMaxManagerLink* {
    return root.AddComponent<AppLovinMaxManager>();
  };
  // This slot returns nothing, unlike the two above, so it stores the new components in the Core
  // fields itself.
  CoreTemplateManagers().platformServices = [](engine::GameObject& root, Core& core) {
    core.vorlixIOSManager = root.AddComponent<VorlixIOSManager>();
    core.facebookManager = root.AddComponent<FacebookManager>();
    core.googlePlayManager = root.AddComponent<GooglePlayManager>();
    core.gameCenterManager = root.AddComponent<GameCenterManager>();
    core.appleLoginManager = root.AddComponent<AppleLoginManager>();
    core.fcmManager = root.AddComponent<FCMManager>();
    // The app's pause and focus reach the game through the hub's long-lived object.
    root.AddComponent<ApplicationLifecycletManager>();
  };
}

// Empties the three slots only. Components already added to a root stay there, and the analytics
// template stays registered.
void UninstallServices() {
  CoreTemplateManagers().platformServices = nullptr;
  CoreTemplateManagers().localNotificationManager = nullptr;
  CoreTemplateManagers().appLovinMaxManager = nullptr;
}

}  // namespace halvane

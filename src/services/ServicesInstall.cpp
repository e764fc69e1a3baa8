#include "services/ServicesInstall.h"

#include "core/hub/Core.h"
#include "core/hub/CoreTemplate.h"
#include "engine/GameObject.h"
#include "services/AppEventManager.h"
#include "services/FCMManager.h"
#include "services/SignInManagers.h"
#include "services/VorlixIOSManager.h"

namespace halvane {

void InstallServices() {
  RegisterAppEventManagerTemplate();
  CoreTemplateManagers().platformServices = [](engine::GameObject& root, Core& core) {
    core.vorlixIOSManager = root.AddComponent<VorlixIOSManager>();
    core.facebookManager = root.AddComponent<FacebookManager>();
    core.googlePlayManager = root.AddComponent<GooglePlayManager>();
    core.gameCenterManager = root.AddComponent<GameCenterManager>();
    core.appleLoginManager = root.AddComponent<AppleLoginManager>();
    core.fcmManager = root.AddComponent<FCMManager>();
  };
}

void UninstallServices() { CoreTemplateManagers().platformServices = nullptr; }

}  // namespace halvane

/*
 * Calls the registration functions of five modules in turn, so code that loads templates needs
 * this one entry point and none of their headers.
 */
#include "ui/ingame/ContentComponentTypes.h"

#include "presentation/StageEffectsInstall.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"
#include "world/maps/MapComponentTypes.h"
#include "world/monsters/MonsterComponentTypes.h"

namespace halvane {

void RegisterContentComponentTypes() {
  RegisterUiFrameworkComponentTypes();
  RegisterMapComponentTypes();
  RegisterMonsterComponentTypes();
  RegisterStageEffectComponentTypes();
  RegisterInGameHudComponentTypes();
}

}  // namespace halvane

/*
 * Runs the world, presentation and UI installers in turn at the component-types stage, ignoring
 * the text each of them returns.
 */
#include "ui/ContentComponentTypes.h"

#include "hub/LayerInstall.h"
#include "presentation/PresentationInstall.h"
#include "ui/UiInstall.h"
#include "world/WorldInstall.h"

namespace halvane {

void RegisterContentComponentTypes() {
  LayerInstall types;
  types.stage = InstallStage::ComponentTypes;
  (void)InstallWorldLayer(types);
  (void)InstallPresentationLayer(types);
  (void)InstallUiLayer(types);
}

}  // namespace halvane

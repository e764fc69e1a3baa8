/*
 * Sets up the testers' tools in the Objects stage and does nothing in other stages, returning an
 * empty string either way.
 */
#include "debug/DebugInstall.h"

#include "common/AppSwitch.h"
#include "debug/AutoTestManager.h"
#include "debug/DebugOptions.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestScene.h"
#include "debug/testscene/TestSceneTabs.h"

namespace halvane {

std::string InstallDebugLayer(const LayerInstall& install) {
  if (install.stage != InstallStage::Objects) return {};
  InstallAutoTest();
  // Started by its boot step.
  InstallDebugOptions(install.window);
  InGameTestScene::RegisterTemplates();
  // Read at install time, so a later Log_On adds no lobby tab.
  if (AppSwitch::IsLog()) DebugPanel::Instance().Register(MakeLobbyCheatsTab());
  return {};
}

}  // namespace halvane

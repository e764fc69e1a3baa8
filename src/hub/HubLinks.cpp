/*
 * Keeps the current analytics and stage-flow links, and logs typed spawns that yield no component.
 */
#include "hub/HubLinks.h"

#include "common/GameUtilsLog.h"

namespace halvane {

namespace {
// Raw pointers, unlike the screen roots' Ref slots: they don't clear themselves when the link is
// destroyed.
AppEventLink* appEvents = nullptr;
StageFlowLink* stageFlow = nullptr;
}  // namespace

AppEventLink* AppEventLink::Instance() { return appEvents; }
void AppEventLink::SetInstance(AppEventLink* link) { appEvents = link; }

StageFlowLink* StageFlowLink::Instance() { return stageFlow; }
void StageFlowLink::SetInstance(StageFlowLink* link) { stageFlow = link; }

void InGamePoolsLink::LogTypedSpawnFail(std::string_view name) {
  GameUtils::Error("InGamePools Spawn Fail : the template " + std::string(name) +
                   " is missing or lacks the component asked for");
}

}  // namespace halvane

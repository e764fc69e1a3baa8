/*
 * Keeps the current instance of two hub links in plain pointers, null until SetInstance stores one
 * and never deleted here.
 */
#include "core/hub/HubLinks.h"

namespace halvane {

namespace {
AppEventLink* appEvents = nullptr;
StageFlowLink* stageFlow = nullptr;
}  // namespace

AppEventLink* AppEventLink::Instance() { return appEvents; }
void AppEventLink::SetInstance(AppEventLink* link) { appEvents = link; }

StageFlowLink* StageFlowLink::Instance() { return stageFlow; }
void StageFlowLink::SetInstance(StageFlowLink* link) { stageFlow = link; }

}  // namespace halvane

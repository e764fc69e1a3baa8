/*
 * Decides which stores the stage code reads: links given to SetInstance win, otherwise one shared
 * hub-backed object answers. That object looks the hub up again on each call, so it returns null
 * before the hub exists and starts answering once it does.
 */
#include "world/stage/data/StageDataLinks.h"

#include "hub/Core.h"

namespace halvane {

namespace {
StageDataLinks* installed = nullptr;
}  // namespace

StageDataLinks& StageDataLinks::Instance() {
  static HubStageDataLinks hub;
  return installed ? *installed : hub;
}

void StageDataLinks::SetInstance(StageDataLinks* links) { installed = links; }

MSPManager* HubStageDataLinks::Balance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

UserSecureDataManager* HubStageDataLinks::UserData() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

RecordPtr<MSP_TileMonsterDataSet> HubStageDataLinks::MonsterList(std::string_view mapName) {
  Core* core = Core::Instance();
  return core ? core->DeserializeAndApply_Monster(mapName) : nullptr;
}

}  // namespace halvane

#pragma once

#include <string_view>

#include "data/balance/MSPBase.h"
#include "data/balance/MSP_TileMonsterDataSet.h"

namespace halvane {

class MSPManager;
class UserSecureDataManager;

// The hub's managers as the running stage data and its records read them: the balance store,
// the user data store and the shipped monster lists of the maps. The hub's own answers are the
// default; a test installs its own stores.
class StageDataLinks {
 public:
  virtual ~StageDataLinks() = default;
  // None before the hub has the store.
  virtual MSPManager* Balance() = 0;
  virtual UserSecureDataManager* UserData() = 0;
  // The monster list of a map ("MapData/MonsterData/" + the map's name); none when the map has
  // none.
  virtual RecordPtr<MSP_TileMonsterDataSet> MonsterList(std::string_view mapName) = 0;

  // The installed links, else the hub's.
  static StageDataLinks& Instance();
  // Not owned; nullptr puts the hub's back.
  static void SetInstance(StageDataLinks* links);
};

// The managers of the hub found by its object name; none while there is no hub.
class HubStageDataLinks final : public StageDataLinks {
 public:
  MSPManager* Balance() override;
  UserSecureDataManager* UserData() override;
  RecordPtr<MSP_TileMonsterDataSet> MonsterList(std::string_view mapName) override;
};

}  // namespace halvane

// The hub's hero stat building over its own sets. Defined with the stat rules it returns, so that
// the hub knows the rules only by name.
#include <optional>

#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

std::optional<CoreStats> Core::Stats() {
  MSPManager* balance = mspManager.Get();
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!balance || !store) {
    GameUtils::Error("Core / Stats / the hub has no balance store or user data store");
    return std::nullopt;
  }
  // The holders outlive every replacement of their dictionaries, so the rules may keep them.
  HeroesDataSet();
  EquipmentDataSet();
  return CoreStats(*balance, *store, *_HeroesDataSet, *_InventoryDataSet);
}

}  // namespace halvane

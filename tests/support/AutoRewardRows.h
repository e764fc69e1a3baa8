#pragma once
// Idle-hunt rows for the suites that claim a hunt or a quick loot, on the server and through the
// lobby's popups alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/balance/MSPBase.h"
#include "data/balance/ProgressSchemas.h"

namespace testsupport {

// One idle-hunt row: its count or limit (`var0`), its yields or prices (`var1`, `var2`) and, for a
// quick loot by ad or a loot list, `var5`.
inline halvane::RecordPtr<halvane::MSP_AutoReward> AutoRewardRow(const std::string& key, int32_t var0,
                                                                 std::vector<float> var1, std::vector<float> var2,
                                                                 const std::string& var5 = "") {
  auto row = std::make_shared<halvane::MSP_AutoReward>();
  row->Key = key;
  row->Var_0 = var0;
  row->Var_1 = std::move(var1);
  row->Var_2 = std::move(var2);
  row->Var_5 = var5;
  return row;
}

}  // namespace testsupport

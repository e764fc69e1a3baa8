/*
 * Decides whether an ETC item may drop, keeping one record per item key in dataList. The first
 * request for a key creates its record with the cap from the balance rows; later requests count
 * passes against it and compare the game clock with the hold.
 */
#include "data/balance/ItemDrop.h"

#include <nlohmann/json.hpp>

#include "base/DateTime.h"
#include "common/GameUtilsLog.h"
#include "data/balance/ConsumableSchemas.h"

namespace halvane {

namespace {
constexpr std::string_view EtcPrefix = "Item_ETC_";
constexpr int32_t NoCap = -1;
}  // namespace

bool ItemDropMemoryTrigger::IsGetItem(const std::string& itemKey) {
  if (!itemKey.starts_with(EtcPrefix)) return true;

  auto found = dataList.find(itemKey);
  if (found == dataList.end()) {
    DataItemDropMemoryTrigger record;
    record.itemKey = itemKey;
    // An item the data does not define has no cap to keep; it is not held back.
    const auto& items = rows_.Rows<MSP_Item_ETC>();
    const auto row = items.find(itemKey);
    // The cap is copied once, so reloaded rows count only after Start clears dataList.
    record.maxCount = row != items.end() && row->second ? row->second->DropTenMinuteMaxCount : NoCap;
    found = dataList.emplace(itemKey, record).first;
  }
  DataItemDropMemoryTrigger& record = found.value();
  if (record.maxCount == NoCap) return true;

  const base::DateTime now = clock_.GetGameTime();
  // The hold includes its last tick, and a refused call changes nothing.
  if (record.limitTimeTick >= 0 && record.limitTimeTick >= now.Ticks()) return false;

  ++record.currentCount;
  // With a cap of 3 the third call starts the hold and still passes; the zeroed count serves the
  // next round.
  if (record.currentCount >= record.maxCount) {
    record.limitTimeTick = now.AddMinutes(10).Ticks();
    record.currentCount = 0;
  }
  const nlohmann::ordered_json line = {{"itemKey", record.itemKey},
                                       {"currentCount", record.currentCount},
                                       {"maxCount", record.maxCount},
                                       {"limitTimeTick", record.limitTimeTick}};
  GameUtils::Log(line.dump());  // log builds only
  return true;
}

void ItemDropMemoryTrigger::TestCode() {
  const bool passes = IsGetItem("Item_ETC_Portion_0");
  GameUtils::Log(std::string("TestCode() / ") + (passes ? "True" : "False"));
}

}  // namespace halvane

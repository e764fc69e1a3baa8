/*
 * Builds the records behind the HUD's effect icons and finds a potion's icon. A record's end is
 * either given as a date, which also sets CheckDateTime, or worked out once at construction by
 * adding seconds to the game time. A potion carries only its key and goes to the current balance
 * rows each time its icon is asked for.
 */
#include "battle/actors/ActorBuffRecords.h"

#include <utility>

#include "battle/actors/AIActor.h"
#include "core/GameUtilsTime.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"

namespace halvane {

Data_DurationItem::Data_DurationItem(std::string icon, GameDefine::BuffProfitType type, float duration,
                                     base::DateTime end)
    : iconKey(std::move(icon)), buffProfitType(type), endTime(end), duration(duration), CheckDateTime(true) {}

// Duration is stored as given and does not affect the end: a duration of 10 with 4 seconds ends 4
// seconds from now.
Data_DurationItem::Data_DurationItem(std::string icon, GameDefine::BuffProfitType type, float duration,
                                     float seconds)
    : iconKey(std::move(icon)),
      buffProfitType(type),
      endTime(GameUtils::GetGameTimeAddedSecond(seconds)),
      duration(duration) {}

Data_DurationItem::Data_DurationItem(AIActor* caster, std::string key, std::string icon,
                                     GameDefine::BuffProfitType type, float duration, base::DateTime end)
    : caster(caster),
      key(std::move(key)),
      iconKey(std::move(icon)),
      buffProfitType(type),
      endTime(end),
      duration(duration),
      CheckDateTime(true) {}

Data_DurationItem::Data_DurationItem(AIActor* caster, std::string key, std::string icon,
                                     GameDefine::BuffProfitType type, float duration, float seconds)
    : caster(caster),
      key(std::move(key)),
      iconKey(std::move(icon)),
      buffProfitType(type),
      endTime(GameUtils::GetGameTimeAddedSecond(seconds)),
      duration(duration),
      EndLess(duration == -1) {}

// Also empty when no balance rows are loaded or the entry holds no row.
std::string Data_Potion::Icon() const {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return {};
  const auto& items = rows->Rows<MSP_Item_ETC>();
  auto it = items.find(key);
  if (it == items.end() || !it->second) return {};
  return it->second->ItemIcon.str();
}

}  // namespace halvane

// The player's records and their wrappers, the stat container, and the room and tile records.
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/GeneratedFormatterBuild.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/MSP_TileMonsterDataSet.h"

namespace halvane::generated {

// Explicitly instantiates one formatter builder per line, which the resolver's table then refers
// to by address. Lookup goes by exact type, so a record, a vector of pointers to it and a map of
// its lists each need a line of their own. A type named in the table but instantiated in none of
// the formatter sources fails at link time. The macro is variadic, so the comma inside a map's
// template arguments does not split the type.
HALVANE_GENERATED_FORMATTER(MSP_HeroData)
HALVANE_GENERATED_FORMATTER(MSP_HeroDataList)
HALVANE_GENERATED_FORMATTER(MSP_ItemData)
HALVANE_GENERATED_FORMATTER(MSP_ItemDataDictionary)
HALVANE_GENERATED_FORMATTER(MSP_MailData)
HALVANE_GENERATED_FORMATTER(MSP_MailDataDictionary)
HALVANE_GENERATED_FORMATTER(MSP_Status)
HALVANE_GENERATED_FORMATTER(std::vector<RecordPtr<MSP_HeroData>>)
HALVANE_GENERATED_FORMATTER(std::vector<RecordPtr<MSP_ItemData>>)
HALVANE_GENERATED_FORMATTER(std::vector<RecordPtr<MSP_MailData>>)
HALVANE_GENERATED_FORMATTER(std::vector<RecordPtr<MSP_Status>>)
HALVANE_GENERATED_FORMATTER(base::OrderedMap<std::string, MSP_ItemDataList>)
HALVANE_GENERATED_FORMATTER(base::OrderedMap<std::string, MSP_MailDataList>)

HALVANE_GENERATED_FORMATTER(MSP_Tile)
HALVANE_GENERATED_FORMATTER(MSP_TileProperty)
HALVANE_GENERATED_FORMATTER(MSP_TileDataSet)
HALVANE_GENERATED_FORMATTER(MSP_TileMonster)
HALVANE_GENERATED_FORMATTER(MSP_TileMonsterDataSet)
HALVANE_GENERATED_FORMATTER(std::vector<RecordPtr<MSP_Tile>>)
HALVANE_GENERATED_FORMATTER(std::vector<RecordPtr<MSP_TileMonster>>)
HALVANE_GENERATED_FORMATTER(SchemaDictionary<MSP_TileDataSet>)
HALVANE_GENERATED_FORMATTER(MSP_PackageData_FloorMapData)

}  // namespace halvane::generated

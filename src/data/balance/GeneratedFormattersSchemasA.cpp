// Containers of plain values, the record base, and the first schemas.
#include <cstdint>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/GeneratedFormatterBuild.h"
#include "data/serialization/StringGrid.h"

namespace halvane::generated {

// Explicitly instantiates the builders for plain containers, the record base and twelve schemas. A
// schema line yields two builders: Game_Base gives one for MSP_Game_Base and one for
// SchemaDictionary<MSP_Game_Base>. The resolver's table has to list both types, as Entry and as
// Rows, before either can be found at run time. A line here without them compiles but leaves the
// type unanswered by the resolver.
HALVANE_GENERATED_FORMATTER(base::OrderedMap<int32_t, base::List<int32_t>>)
HALVANE_GENERATED_FORMATTER(base::OrderedMap<int32_t, base::Text>)
HALVANE_GENERATED_FORMATTER(base::OrderedMap<uint16_t, float>)
HALVANE_GENERATED_FORMATTER(std::vector<float>)
HALVANE_GENERATED_FORMATTER(std::vector<int32_t>)
HALVANE_GENERATED_FORMATTER(std::vector<base::Text>)
HALVANE_GENERATED_FORMATTER(serialization::StringGrid)
HALVANE_GENERATED_FORMATTER(MSPBase)

HALVANE_GENERATED_SCHEMA_FORMATTERS(Game_Base)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Reward_Base)
HALVANE_GENERATED_SCHEMA_FORMATTERS(User_Exp)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Hero_Base)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Hero_EXP)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Hero_Skill)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Drop_Base)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Monster)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Monster_Drop)
HALVANE_GENERATED_SCHEMA_FORMATTERS(Monster_Skill)
HALVANE_GENERATED_SCHEMA_FORMATTERS(MapTool_Mob)
HALVANE_GENERATED_SCHEMA_FORMATTERS(NormalStage)

}  // namespace halvane::generated

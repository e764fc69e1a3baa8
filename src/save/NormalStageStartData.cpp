/*
 * Reads the EXP multiplier and the buff skill keys out of the loosely typed booster descriptions,
 * where the fourth entry holds the list of values. Both getters first check the sizes and the
 * booster's switch, then convert the list. The helpers throw on a value they can't convert; the
 * getters catch and log that and answer as if the booster were off, with 1 or no keys.
 */
#include "save/NormalStageStartData.h"

#include <cmath>
#include <stdexcept>

#include "save/UserDataLog.h"

namespace halvane {

namespace {

using SaveJson::Json;

// A free value as a 32-bit integer, the way the original's converter takes it: numbers in
// range (fractions rounded half to even), decimal text, booleans as 1 and 0, null as 0.
int32_t ToInt32(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return 0;
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return SaveJson::ReadInteger<int32_t>(value);
    case Json::value_t::number_float: {
      // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
      const double rounded = std::nearbyint(value.get<double>());
      // The negated test also catches NaN, which fails both comparisons; casting such a value or
      // one out of range would be undefined behaviour.
      if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        throw std::overflow_error("Value was either too large or too small for an Int32.");
      }
      return static_cast<int32_t>(rounded);
    }
    case Json::value_t::string:
      return UserDataText::ParseInt32(value.get_ref<const std::string&>());
    default:
      throw std::invalid_argument(std::string("a ") + value.type_name() + " does not convert to an integer");
  }
}

// Unlike ToInt32 this takes no null: null, lists and objects all throw.
std::string ToText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      return UserDataText::FormatBool(value.get<bool>());
    case Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float:
      return UserDataText::FormatDouble(value.get<double>());
    default:
      throw std::invalid_argument(std::string("a ") + value.type_name() + " is no buff skill key");
  }
}

const Json& Sequence(const Json& value) {
  if (!value.is_array()) throw std::invalid_argument("the booster description is not a list");
  return value;
}

}  // namespace

void NormalStageStartData::SetGuildMemberUniqueId(int32_t id) {
  guildMemberUniqueID = id;
  // The id -1 leaves guildMemberHP untouched; any other id sets it to 1, even when the same id is
  // set again.
  if (id != -1) guildMemberHP = 1.0f;
}

int32_t NormalStageStartData::GetEXPAdditionalValue() const {
  if (BoosterEXPInfo.size() < 4) return 1;
  if (isBoosterOn_Game.size() < 2 || !isBoosterOn_Game[ExpBonus]) return 1;
  try {
    std::vector<int32_t> values;
    // Every entry is converted although only the first is returned, so [3, []] throws at the
    // second entry and gives 1, not 3.
    for (const Json& e : Sequence(BoosterEXPInfo[3])) values.push_back(ToInt32(e));
    if (values.empty()) throw std::out_of_range("the EXP booster names no multiplier");
    return values.front();
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
    return 1;
  }
}

std::vector<std::string> NormalStageStartData::GetBuffSkills() const {
  if (BoosterBuffInfo.size() < 4) return {};
  if (isBoosterOn_Game.size() < 3 || !isBoosterOn_Game[BuffSkills]) return {};
  try {
    std::vector<std::string> keys;
    // One entry that can't be converted drops the keys already collected too.
    for (const Json& e : Sequence(BoosterBuffInfo[3])) keys.push_back(ToText(e));
    return keys;
  } catch (const std::exception& e) {
    UserDataLog::LogException(e);
    return {};
  }
}

}  // namespace halvane

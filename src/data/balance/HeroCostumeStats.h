#pragma once
// The stats a hero's costume row gives it at a level and grade. The device builds preview records
// from them and the game server builds the status every hero record it hands out carries, so
// both sides read the per-grade columns the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "data/balance/BalanceRows.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/StatusSchemas.h"

namespace halvane {

// One stat a costume adds, under the key the status stores it by (a pair stat's halves are
// "<key>_0" and "<key>_1").
struct HeroStatLine {
  std::string key;
  float value = 0;
};

// The stat lines of (a, b) for a stat of the catalogue: one line of a for a one-value stat, a
// line per value position for a pair stat (positions other than 0 and 1 are left out with an
// error line), none for a stat without values.
void AppendHeroStatLines(std::vector<HeroStatLine>& lines, const std::string& statusKey,
                         const MSP_Status_Type& statusType, float a, float b);

// Base stats of the grade, per-level growth and the growth of whole tens of levels past the first,
// in that order; stats the catalogue lacks are skipped. Every column is read before the first
// line is made, so a column that does not read (an error line says which) throws
// std::invalid_argument and gives nothing.
std::vector<HeroStatLine> CostumeStatLines(const MSP_Costume& costume,
                                           const SchemaDictionary<MSP_Status_Type>& statusTypes,
                                           int32_t level, int32_t grade);

// The stat numbering a status's wire form uses, built from these rows by the device's rule
// (Status_Type rows in order, a pair stat followed by its halves, then the derived stats).
MSP_Status::StringKeyList BuildStatusKeyList(const SchemaDictionary<MSP_Status_Type>& statusTypes,
                                             const SchemaDictionary<MSP_Status_Calculation>& calculations);

}  // namespace halvane

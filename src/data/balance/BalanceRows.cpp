/*
 * Holds the process-wide pointer to the current balance store, which is not owned and starts as
 * null, and writes the error line for skipped nil rows.
 */
#include "data/balance/BalanceRows.h"

#include "common/GameUtilsLog.h"

namespace halvane {

namespace {
IBalanceRows* currentRows = nullptr;
}

IBalanceRows* CurrentBalanceRows() { return currentRows; }
void SetCurrentBalanceRows(IBalanceRows* rows) { currentRows = rows; }

void ReportNilRow(std::string_view schema, const std::string& key) {
  GameUtils::Error("balance data / a nil row is skipped (스키마: " + std::string(schema) + ", key: " + key +
                   ")");
}

}  // namespace halvane

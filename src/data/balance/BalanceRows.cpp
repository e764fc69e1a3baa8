#include "data/balance/BalanceRows.h"

namespace halvane {

namespace {
IBalanceRows* currentRows = nullptr;
}

IBalanceRows* CurrentBalanceRows() { return currentRows; }
void SetCurrentBalanceRows(IBalanceRows* rows) { currentRows = rows; }

}  // namespace halvane

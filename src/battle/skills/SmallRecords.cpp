/*
 * Runs the one-second expiry of damage samples and fills a costume description by copying its
 * balance row, so the description does not depend on the row afterwards.
 */
#include "battle/skills/SmallRecords.h"

#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"

namespace halvane {

void Data_DPSCheck::StartRemoveTimer(std::function<void()> finish) {
  DisposeTimer();
  // The callback is moved into the timer, which keeps it until it fires; an empty callback is
  // accepted and does nothing.
  removeTimer = engine::Timer(1.0, [finish = std::move(finish)] {
    if (finish) finish();
  });
}

void Data_DPSCheck::DisposeTimer() {
  removeTimer.Dispose();
  removeTimer = {};
}

Data_Transformation::Data_Transformation(const std::string& costumeKey) {
  IBalanceRows* rows = CurrentBalanceRows();
  RecordPtr<MSP_Costume> row;
  if (rows) {
    const auto& table = rows->Rows<MSP_Costume>();
    if (const auto it = table.find(costumeKey); it != table.end()) row = it->second;
  }
  if (!row) {
    GameUtils::ReportKeyNotFound(costumeKey);
    return;
  }
  key = row->Key.str();
  index = row->index;
  Grade = row->Grade;
  for (const base::Text& model : base::Items(row->ModelKeys)) ModelKeys.push_back(model.str());
  HasBackward = row->HasBackward != 0;
  // Only 3 selects Three; other row values, 0 included, become Two.
  Dimension = row->Dimension == 3 ? DimensionType::Three : DimensionType::Two;
  AssetBundleKey = row->AssetBundleKey.str();
  for (const base::Text& name : base::Items(row->AssetNameKey)) AssetNameKey.push_back(name.str());
}

}  // namespace halvane

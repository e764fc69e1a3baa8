#pragma once

#include <memory>
#include <string>

#include "data/balance/BalanceRows.h"
#include "engine/DeviceClock.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

namespace savetest {

// An open store on a memory device, its game time on a hand-moved clock (Wednesday
// 2026-04-01 12:00 UTC), its analytics events recorded, and balance rows the test can fill.
class KeyFamilyStore : public ::testing::Test {
 public:
  KeyFamilyStore() : scopedClock_(clock), scopedRows_(rows) {
    store.Awake();
    store.Init();
    store.SetAnalyticsEvents(&analytics);
  }

  // The stored text, null when the key was never written.
  base::Text Stored(const std::string& key) { return store.GetData(key); }
  bool Written(const std::string& key) { return storage.lastOpened->image().count("USD_" + key) != 0; }

  template <class T>
  void PutRow(const char* key, std::shared_ptr<T> row) {
    row->Key = key;
    rows.Rows<T>()[key] = std::move(row);
  }

  static base::DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return base::DateTime(year, month, day, hour, minute, 0, 0, base::DateTimeKind::Utc);
  }

  engine::ManualClock clock{At(2026, 4, 1, 12)};
  MemoryStorage storage;
  halvane::RecordingAnalyticsEvents analytics;
  halvane::BalanceRowsTable rows;
  halvane::UserSecureDataManager store{storage};

 private:
  engine::ScopedClock scopedClock_;
  halvane::ScopedBalanceRows scopedRows_;
};

}  // namespace savetest

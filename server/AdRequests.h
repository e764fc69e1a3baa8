#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/Protocols.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"

namespace halvane::server {

namespace AdProtocol {
// Whether each asked ad key may show a video now: one answer per key, in the order asked, with the
// key's counters as they stand. A key the content gives no limits answers false. The body's
// "adKey" must be a list of texts (the shop asks for all its keys at once, so no small cap).
inline constexpr int32_t CheckAvailable = ProtocolIdOf(Protocol::General_Ads_CheckAvailable);
// A video of one ad key ("adKey", a text) is about to be shown for a reward given on the client
// (a window of faster play): one view is counted now when the key's limits leave one, else
// isSuccess is false and nothing is counted. "data" holds the key's counters as they then stand.
inline constexpr int32_t Show = ProtocolIdOf(Protocol::General_Ads_Show);
}  // namespace AdProtocol

// The daily view ledger of rewarded ads, per account and ad key, kept with the account in the
// store. A key's day is cut into ticks: its Game_Base row's Var_2 holds the ticks a day, the views
// a tick and the cool-down in minutes. Once a tick's views are used, the next tick opens only when
// the cool-down since the last view has strictly passed; a new (UTC) day starts afresh. The
// counters are brought up to date whenever they are read, exactly as the client's own rules do,
// so both sides agree on what is left. Every handler that pays out for a video counts its view
// here (CountView), so the client cannot watch more than the limits allow.
class AdLedger {
 public:
  struct Limits {
    int32_t ticksPerDay = 0;
    int32_t viewsPerTick = 0;
    int32_t coolDownMinutes = 0;
  };
  struct Counters {
    int64_t latestShowedTicks = 0;  // date-time ticks of the last view (or of the day's start)
    int32_t showedCount = 0;        // views in the current tick
    int32_t dailyUseTicks = 0;      // ticks used up today
  };

  explicit AdLedger(std::filesystem::path contentDir);

  // The key's limits; none for a key without a row or with fewer than three limit values.
  std::optional<Limits> LimitsOf(const std::string& adKey);
  // The account's counters of the key at nowTicks, brought up to date (and stored when that
  // changed them).
  Counters UpToDate(AccountStore& store, int32_t userId, const std::string& adKey, const Limits& limits,
                    int64_t nowTicks);
  static bool CanShow(const Limits& limits, const Counters& counters);
  // Counts one view of the key at nowTicks when one is left; false (nothing stored) when the key
  // has no limits or its views are used up. `after` receives the counters as they then stand.
  bool CountView(AccountStore& store, int32_t userId, const std::string& adKey, int64_t nowTicks,
                 Counters* after = nullptr);

  static constexpr size_t MaxKeyLength = 128;

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::optional<std::map<std::string, Limits>> limits_;  // read once from the content
};

void RegisterAdRequests(GameRequests& requests, std::shared_ptr<AdLedger> ledger);

}  // namespace halvane::server

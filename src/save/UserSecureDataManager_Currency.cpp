// The player's currency amounts, kept under their Item_ETC row keys, and the states of the
// operator notices. The server decides every real balance; the client writes what it is told
// and what it changes, and nothing here bounds an amount.
#include <cmath>

#include "base/NumberFormat.h"
#include "data/balance/BalanceRows.h"
#include "save/StoredJson.h"
#include "save/UserDataLog.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {
// AddCurrency compares its key with kGold, kDiamond and kMileagePoint to pick a dedicated method.
// kRuinsCoin has no such branch and takes the generic path there.
constexpr std::string_view kGold = "Item_ETC_Gold";
constexpr std::string_view kDiamond = "Item_ETC_Diamond";
constexpr std::string_view kMileagePoint = "Item_ETC_MileagePoint";
constexpr std::string_view kRuinsCoin = "Item_ETC_RuinsCoin";
constexpr std::string_view kNotices = "GMNoticeDatas";

// Gold is written as a whole number, halves rounded away from zero, never with an exponent.
std::string GoldText(double gold) {
  // Rounding comes before formatting, so 2.5 is stored as 3 and -2.5 as -3. A fraction never
  // accumulates: adding 0.4 to a stored 10 gives 10.4, which is written as 10 again.
  return base::ToString(std::isfinite(gold) ? std::round(gold) : gold, "0");
}

void UnreadableAmount(std::string_view key) {
  UserDataLog::Error("UserSecureDataManager / unreadable amount under " + std::string(key) + ", reading 0");
}
}  // namespace

RecordPtr<MSP_Item_ETC> UserSecureDataManager::GetCurrencyData(std::string_view key) {
  // No balance rows at all and no row under this key end the same way, in one log line and a null
  // pointer, so callers must check the result.
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    const auto& etc = rows->Rows<MSP_Item_ETC>();
    const auto it = etc.find(std::string(key));
    if (it != etc.end()) return it->second;
  }
  UserDataLog::Error("UserSecureDataManager / GetCurrencyData / no Item_ETC row " + std::string(key));
  return nullptr;
}

double UserSecureDataManager::GetGold() {
  const base::Text text = GetData(kGold);
  if (text.IsNullOrEmpty()) return 0;
  if (const auto gold = UserDataText::TryParseDouble(text.str())) return *gold;
  UnreadableAmount(kGold);
  return 0;
}

void UserSecureDataManager::SetGold(double gold) { SetData(kGold, base::Text(GoldText(gold))); }

void UserSecureDataManager::AddGold(double gold) {
  if (gold == 0) return;
  // An empty result stops the method before the write and the event, leaving the stored text as it
  // was. Reading through GetGold instead would turn unreadable text into 0 and then overwrite it
  // with the change alone.
  const std::optional<double> stored =
      ReadAmountForChange<double>(*this, kGold, UserDataText::TryParseDouble);
  if (!stored) return;
  SetGold(*stored + gold);
  // Gold gains come in too often to report; spendings are reported.
  if (gold < 0) Analytics().LogEvent_UseItem(kGold, gold, "");
}

int32_t UserSecureDataManager::GetDiamond() {
  const base::Text text = GetData(kDiamond);
  if (text.IsNullOrEmpty()) {
    // Unlike GetGold, this getter writes: the first read with nothing stored puts a 0 under the
    // key. Unreadable text is only logged and stays in place.
    SetDiamond(0);
    return 0;
  }
  if (const auto diamond = UserDataText::TryParseInt32(text.str())) return *diamond;
  UnreadableAmount(kDiamond);
  return 0;
}

void UserSecureDataManager::SetDiamond(int32_t diamond) { SetData(kDiamond, diamond); }

void UserSecureDataManager::AddDiamond(int32_t diamond) {
  if (diamond == 0) return;
  const std::optional<int32_t> stored =
      ReadAmountForChange<int32_t>(*this, kDiamond, UserDataText::TryParseInt32);
  if (!stored) return;
  SetDiamond(SaturatingAdd(*stored, diamond));
  if (diamond > 0) {
    // Both events carry the requested change, not the resulting balance, so a spending is reported
    // as a negative number.
    Analytics().LogEvent_GetItem(kDiamond, diamond, "");
  } else {
    Analytics().LogEvent_UseItem(kDiamond, diamond, "");
  }
}

// SetCurrency has no branch for this key and stores the double it is given, so the amount is read
// as a double and cut to a whole number here.
int32_t UserSecureDataManager::GetMileagePoint() { return TruncateToInt32(GetData_Double(kMileagePoint, 0)); }

// A change of 0 is not skipped as in AddGold and AddDiamond: the amount is written back as a whole
// number and no event is sent.
void UserSecureDataManager::AddMileagePoint(int32_t value) {
  const std::optional<double> stored =
      ReadAmountForChange<double>(*this, kMileagePoint, UserDataText::TryParseDouble);
  if (!stored) return;
  SetData(kMileagePoint, SaturatingAdd(TruncateToInt32(*stored), value));
  if (value > 0) {
    Analytics().LogEvent_GetItem(kMileagePoint, value, "");
  } else if (value < 0) {
    Analytics().LogEvent_UseItem(kMileagePoint, value, "");
  }
}

double UserSecureDataManager::GetRuinsCoin() { return GetCurrency(kRuinsCoin); }

// No analytics event is sent on this path, while AddCurrency with the same key reports gains and
// spendings.
void UserSecureDataManager::AddRuinsCoin(double value) {
  const std::optional<double> stored =
      ReadAmountForChange<double>(*this, kRuinsCoin, UserDataText::TryParseDouble);
  if (stored) SetCurrency(kRuinsCoin, *stored + value);
}

double UserSecureDataManager::GetCurrency(std::string_view key) {
  if (key == kGold) return GetGold();
  // Going through GetDiamond keeps its side effect, so a generic read can also store the initial
  // 0.
  if (key == kDiamond) return GetDiamond();
  return GetData_Double(key, 0);
}

void UserSecureDataManager::SetCurrency(std::string_view key, double value) {
  if (key == kGold) {
    SetGold(value);
  } else if (key == kDiamond) {
    SetDiamond(TruncateToInt32(value));
  } else {
    SetData(key, value);
  }
}

// The three dedicated methods read, write and report by themselves, so each branch must return;
// falling through would apply the change twice. Diamonds and mileage lose their fraction first:
// adding 0.5 diamonds becomes AddDiamond(0), which does nothing.
void UserSecureDataManager::AddCurrency(std::string_view key, double value) {
  if (key == kGold) {
    AddGold(value);
    return;
  }
  if (key == kDiamond) {
    AddDiamond(TruncateToInt32(value));
    return;
  }
  if (key == kMileagePoint) {
    AddMileagePoint(TruncateToInt32(value));
    return;
  }
  const std::optional<double> stored = ReadAmountForChange<double>(*this, key, UserDataText::TryParseDouble);
  if (!stored) return;
  SetCurrency(key, *stored + value);
  if (value > 0) {
    Analytics().LogEvent_GetItem(key, value, "");
  } else if (value < 0) {
    Analytics().LogEvent_UseItem(key, value, "");
  }
}

// ---- operator notices --------------------------------------------------------------------------

std::vector<GMNoticeData> UserSecureDataManager::GetGMNoticeDats() {
  // An unreadable list and an empty one look alike to callers of this getter. SetGMNoticeData
  // therefore does its own read, where it can tell them apart.
  return ReadStoredJson<std::vector<GMNoticeData>>(*this, kNotices).value_or(std::vector<GMNoticeData>{});
}

GMNoticeData UserSecureDataManager::GetGMNoticeData(int32_t noticeID) {
  for (GMNoticeData& data : GetGMNoticeDats()) {
    if (data.noticeID == noticeID) return data;
  }
  // An unknown notice yields a fresh record with that ID, which is not stored until
  // SetGMNoticeData is called.
  return GMNoticeData(noticeID, base::Text());
}

// The search uses noticeID but data is stored unchanged, so both must carry the same ID for a
// later lookup to find the entry.
void UserSecureDataManager::SetGMNoticeData(int32_t noticeID, const GMNoticeData& data) {
  std::optional<std::vector<GMNoticeData>> list = ReadStoredJson<std::vector<GMNoticeData>>(*this, kNotices);
  if (!list) return;
  const auto it =
      std::find_if(list->begin(), list->end(), [&](const GMNoticeData& d) { return d.noticeID == noticeID; });
  if (it != list->end()) {
    *it = data;
  } else {
    list->push_back(data);
  }
  SetJson(kNotices, *list);
}

}  // namespace halvane

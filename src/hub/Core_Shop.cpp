// The shop catalogue: which products a player may see now, where they land on the page, the
// sale periods of global rows and the region's tab and group lists.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "common/BuyType.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using base::DateTime;
using shoprules::Contains;
using shoprules::FindRow;

// ---- shared pieces -------------------------------------------------------------------------

namespace shoprules {

// Hands back a copy of the purchase record. A product without one gets a default-constructed
// record, so callers use its fields without testing for absence. GetShopData does its own lookup
// for rows with an OpenDuration, because there a missing record has to hide the row.
RES_OutGame_Shop_GetItemBuyInfoData BuyRecordOf(std::string_view shopKey) {
  const auto it = Core::Shop_serverData.find(std::string(shopKey));
  return it == Core::Shop_serverData.end() ? RES_OutGame_Shop_GetItemBuyInfoData{} : it->second;
}

// The first two entries are the start and the end, and further entries are ignored. A null list, a
// short list or a date that does not parse is logged and gives nullopt, which the callers treat as
// not on sale.
std::optional<Period> LimitedPeriodOf(std::string_view rowKey, const base::List<int32_t>& dates) {
  if (dates && dates->size() >= 2) {
    const auto start = GameUtils::ParsePeriodDate((*dates)[0]);
    const auto end = GameUtils::ParsePeriodDate((*dates)[1]);
    if (start && end) return Period{*start, *end};
  }
  GameUtils::Error("Core / the sale period of " + std::string(rowKey) + " is not two yyMMdd dates");
  return std::nullopt;
}

// All or nothing: one element that is no integer, or does not fit 32 bits, rejects the whole text.
// "[1, 2.5]" gives nullopt, while "[]" gives an empty vector, so a caller that indexes the result
// must check its size first.
std::optional<std::vector<int32_t>> ParseIntArray(std::string_view text) {
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_array()) return std::nullopt;
    std::vector<int32_t> values;
    for (const nlohmann::json& v : json) {
      if (!v.is_number_integer()) return std::nullopt;
      const int64_t n = v.get<int64_t>();
      // Tested on the 64-bit value before the cast; 3000000000 is rejected here instead of turning
      // into a negative number.
      if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
      values.push_back(static_cast<int32_t>(n));
    }
    return values;
  } catch (const std::exception&) {
    // The parser throws on malformed text; catching it here lets bad table text take the same path
    // as a wrong type.
    return std::nullopt;
  }
}

}  // namespace shoprules

namespace {

constexpr int32_t kAndroid = 100;
constexpr int32_t kIOS = 101;

// Whether the row is offered on this build's platform; any other app id filters nothing.
bool OnPlatform(const MSP_Shop& row, int32_t appId) {
  // In OS_ID a 0 admits the row on both platforms, a 1 on Android only and a 2 on iOS only.
  if (appId == kAndroid) return Contains(row.OS_ID, 0) || Contains(row.OS_ID, 1);
  if (appId == kIOS) return Contains(row.OS_ID, 0) || Contains(row.OS_ID, 2);
  return true;
}

// Korea sells the rows marked 0; every other region, also an unknown one, those marked 1.
bool SoldInRegion(const MSP_Shop& row, int32_t region) {
  // Only the marks 0 and 1 count here. A row listing just 1 is sold for region 2 by this test,
  // while GetShopData looks for the region's own number in the list.
  return (Contains(row.Server_ID_List, 0) && region == 0) || (Contains(row.Server_ID_List, 1) && region != 0);
}

// The player's place for the open conditions, read only when a row asks for it.
class Progress {
 public:
  // The store may be null; every question is then answered as for a player at level, chapter and
  // stage 1.
  explicit Progress(UserSecureDataManager* store) : store_(store) {}

  int32_t UserLevel() { return store_ ? store_->GetData_Int("UserLevel", 1) : 1; }
  int32_t HeroLevel() { return store_ ? store_->GetHeroLevel() : 1; }

  // [startChapter, endChapter, startStage, endStage] against the Normal chapter and the
  // highest Normal stage reached.
  bool InWindow(const int32_t* w) {
    // The save is read at the first window question and kept, so all rows of one query are judged
    // against the same chapter and stage.
    if (!chapter_) {
      chapter_ = store_ ? std::max(1, store_->GetData_Int("NormalChapterLevel_0", 1)) : 1;
      stage_ = store_ ? store_->GetData_Int("NormalStageMaxReachedLevel", 1) : 1;
    }
    const int32_t chapter = *chapter_;
    // With [2, 5, 3, 10], chapters 3 and 4 pass at any stage, chapter 2 passes from stage 3 on,
    // and chapter 5 passes up to stage 10.
    return (w[0] < chapter && chapter < w[1]) || (chapter == w[0] && w[2] <= stage_) ||
           (chapter == w[1] && stage_ <= w[3]);
  }

 private:
  UserSecureDataManager* store_;
  // Empty until InWindow has read the save; stage_ is filled in the same step and means nothing
  // before that.
  std::optional<int32_t> chapter_;
  int32_t stage_ = 1;
};

// Type 0 is open to everyone and a type outside 0 to 4 is closed. A condition that does not parse,
// or is too short for its type, also closes the row, so a table error hides a product and never
// opens it.
bool IsOpen(const MSP_Shop& row, Progress& progress) {
  if (row.OpenType == 0) return true;
  if (row.OpenType < 1 || row.OpenType > 4) return false;
  // Fewest integers each OpenType needs, indexed by the type. The size test below relies on it:
  // InWindow reads four integers through a bare pointer and cannot check the length itself.
  static constexpr size_t kNeeded[] = {0, 2, 4, 6, 6};
  const auto c = shoprules::ParseIntArray(row.OpenCondition.str());
  if (!c || c->size() < kNeeded[row.OpenType]) {
    GameUtils::Error("Core / GetShopData() / the open condition of " + row.Key.str() + " is malformed");
    return false;
  }
  const auto within = [](int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; };
  switch (row.OpenType) {
    case 1:
      return within(progress.UserLevel(), (*c)[0], (*c)[1]);
    case 2:
      return progress.InWindow(c->data());
    case 3:
      // Types 3 and 4 hold two hero level bounds followed by the four window numbers, hence the
      // offset of 2. Type 3 asks for both parts, type 4 for either one.
      return within(progress.HeroLevel(), (*c)[0], (*c)[1]) && progress.InWindow(c->data() + 2);
    default:
      return within(progress.HeroLevel(), (*c)[0], (*c)[1]) || progress.InWindow(c->data() + 2);
  }
}

// Stable, so rows with equal indexes keep the order they came in. The comparison dereferences each
// row, so the list must hold no null entries.
void SortByDisplayIndex(Core::ShopList& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a->TabTypeItemIndex < b->TabTypeItemIndex; });
}

}  // namespace

// ---- visible rows of a tab ---------------------------------------------------------------------

Core::ShopList Core::GetShopData(int32_t shopType, std::optional<int32_t> groupType) {
  GameUtils::Log(base::Format("#상점 # GetShopData() / shoptype = {0}", shopType));
  ShopList result;
  if (!mspManager) return result;
  // One clock reading serves the whole list, so two rows with the same period cannot get different
  // answers within a call.
  const DateTime now = GameUtils::GetGameTime();
  const int32_t appId = appSwitch ? appSwitch->AppID : 0;
  // Looked up when the first row gets as far as the region test, then reused for the rest.
  std::optional<int32_t> region;
  Progress progress(userSecureDataManager.Get());

  for (const auto& [key, row] : mspManager->Shop()) {
    if (!row) continue;
    if (row->CombineVisible == 0) continue;
    if (row->ShopType != shopType) continue;
    if (groupType && row->GroupType != *groupType) continue;
    // Comes after the group filter, so a GroupType of -1 stays hidden even when the caller asks
    // for that group.
    if (row->GroupType == -1) continue;
    if (!OnPlatform(*row, appId)) continue;
    if (row->NameText_Key.IsNull() || !GameUtils::CheckI2Key(row->NameText_Key.str())) continue;
    if (!region) region = CurrentServerIndex();
    // A region outside 0 to 3 skips this filter, so no row is hidden from it on account of its
    // server list.
    if (*region >= 0 && *region <= 3 && !Contains(row->Server_ID_List, *region)) continue;
    // Both ends of the period are inclusive, and a row whose period cannot be read is left out.
    if (IsListedOnlyInSalePeriod(BuyTypeOf(row->BuyType))) {
      const auto period = shoprules::LimitedPeriodOf(key, row->BuyType6_LimitedPeriod);
      if (!period || now < period->start || period->end < now) continue;
    }
    // A product and its replacement can share a place on the page. IsShopCanPurchaseItem answers
    // for a type 2 row with the opposite of the product it replaces, so listing only the
    // purchasable one swaps them.
    if ((row->ShopItem_ChangeType == 1 || row->ShopItem_ChangeType == 2) && !IsShopCanPurchaseItem(*row, 0))
      continue;
    if (!IsOpen(*row, progress)) continue;
    // Such a row is shown only on the strength of a server record, up to and including its expiry
    // tick.
    if (row->OpenDuration > 0) {
      const auto record = Shop_serverData.find(key);
      if (record == Shop_serverData.end() || now.Ticks() > record->second.expireTimeTicks) continue;
    }
    result.push_back(row);
  }
  SortByDisplayIndex(result);
  return result;
}

// Replays the three-column layout over the list GetShopData returns and gives the zero-based row
// of the product. With sizes 1, 2, 1 the first two fill row 0 and the third lands in row 1. A key
// that is not listed also gives 0.
int32_t Core::GetShopRowFromTab(int32_t tab, std::string_view key) {
  int32_t row = 0;
  int32_t column = 0;
  for (const auto& product : GetShopData(tab)) {
    if (product->Key.str() == key) return row;
    int32_t next;
    // An empty slot takes one column whatever its ShopItemSize says.
    if (product->Key.str().find("Shop_EmptySlot_") != std::string::npos) {
      next = column + 1;
    } else {
      // A 2-unit product in the last column takes only that column; a 3-unit product fills
      // whatever is left of its row.
      next = product->ShopItemSize > 1 && column + 1 <= 2 ? column + 2 : column + 1;
      // A size 3 product at column 0 goes to 2 above and to 3 here, which closes the row; from
      // column 1 it is at 3 already.
      if (product->ShopItemSize > 2 && next < 3) ++next;
    }
    if (next >= 3) {
      ++row;
      column = 0;
    } else {
      column = next;
    }
  }
  return 0;
}

// ---- sale days and region lists ------------------------------------------------------------

bool Core::checkSaleDay(std::string_view key) {
  if (!mspManager) return false;
  const auto row = FindRow(mspManager->Game_Base(), key);
  if (!row) {
    GameUtils::ReportKeyNotFound(key);
    return false;
  }
  // A start of 0 means no sale is set, so it is answered before the period check sees it.
  if (!row->Var_2 || row->Var_2->size() != 2 || (*row->Var_2)[0] == 0) return false;
  return GameUtils::CheckIsOnPeriod(GameUtils::GetGameTime(), (*row->Var_2)[0], (*row->Var_2)[1]);
}

bool Core::checkSaleDay_perServer(std::string_view key) {
  if (!mspManager) return false;
  const auto row = FindRow(mspManager->Game_Base(), key);
  if (!row) {
    GameUtils::ReportKeyNotFound(key);
    return false;
  }
  // Four start and end pairs, one for each region from 0 to 3; region 2 reads entries 4 and 5. The
  // region test below has to come before that indexing.
  if (!row->Var_2 || row->Var_2->size() != 8) return false;
  const int32_t region = CurrentServerIndex();
  if (region < 0 || region > 3) return false;
  const auto start = GameUtils::ParsePeriodDate((*row->Var_2)[region * 2]);
  const auto end = GameUtils::ParsePeriodDate((*row->Var_2)[region * 2 + 1]);
  if (!start || !end) return false;
  const DateTime now = GameUtils::GetGameTime();
  return *start <= now && now <= *end;
}

namespace {

// Var_3 holds one text per region, each a JSON array. Every failure is logged or reported except a
// missing balance store, and all give an empty list, so a caller cannot tell them from a region
// whose list really is empty.
std::vector<int32_t> RegionList(Core& core, std::string_view rowKey) {
  if (!core.mspManager) return {};
  const auto row = FindRow(core.mspManager->Game_Base(), rowKey);
  if (!row) {
    GameUtils::ReportKeyNotFound(rowKey);
    return {};
  }
  const int32_t region = core.CurrentServerIndex();
  if (!row->Var_3 || region < 0 || static_cast<size_t>(region) >= row->Var_3->size()) {
    GameUtils::Error(base::Format("Core / {0} has no list for the region {1}", rowKey, region));
    return {};
  }
  auto list = shoprules::ParseIntArray((*row->Var_3)[static_cast<size_t>(region)].str());
  if (!list) {
    GameUtils::Error(
        base::Format("Core / the list of the region {1} in {0} is not a JSON array of ints", rowKey, region));
    return {};
  }
  return std::move(*list);
}

}  // namespace

std::vector<int32_t> Core::GetLocalizedShopTabList() { return RegionList(*this, "Game_Base_Shop_Tab_Array"); }

std::vector<int32_t> Core::GetLocalizedShopGroupList() {
  return RegionList(*this, "Game_Base_Shop_Group_Array");
}

// ---- all-data queries --------------------------------------------------------------------------

Core::ShopList Core::GetShopAllData(int32_t shopType) {
  // Filters by shop type and region only; platform, sale period, open conditions and purchase
  // limits are left to the caller.
  ShopList result;
  if (!mspManager) return result;
  const int32_t region = CurrentServerIndex();
  for (const auto& [key, row] : mspManager->Shop()) {
    if (row && row->ShopType == shopType && SoldInRegion(*row, region)) result.push_back(row);
  }
  SortByDisplayIndex(result);
  return result;
}

Core::ShopList Core::GetShopAllTabData(int32_t tabIndex) {
  ShopList rows = GetShopAllData(tabIndex);
  // Only erases entries, so the display order from GetShopAllData survives.
  GetShopExposeTabData(rows);
  return rows;
}

Core::ShopList Core::GetShopAllDataByTabIndex(int32_t tabIndex, int32_t shopType) {
  ShopList rows = GetShopAllTabData(tabIndex);
  std::erase_if(rows, [&](const auto& row) { return row->ShopType != shopType; });
  return rows;
}

Core::ShopList& Core::GetShopExposeTabData(ShopList& shopList) {
  // Rows to drop are collected by address and erased together at the end, so the loops below never
  // walk a list that is changing. Null entries are skipped by each loop and stay in the list.
  std::unordered_set<const MSP_Shop*> removed;
  const int32_t appId = appSwitch ? appSwitch->AppID : 0;
  if (appId == kAndroid || appId == kIOS) {
    for (const auto& row : shopList) {
      if (row && !OnPlatform(*row, appId)) removed.insert(row.get());
    }
  }
  for (const int32_t changeType : {1, 2}) {
    for (const auto& row : shopList) {
      if (row && row->ShopItem_ChangeType == changeType && !removed.contains(row.get()) &&
          !IsShopCanPurchaseItem(*row, 0)) {
        removed.insert(row.get());
      }
    }
  }
  const DateTime now = GameUtils::GetGameTime();
  for (const auto& row : shopList) {
    // Rows already marked are passed over, which also spares a log line for a bad period on a row
    // that goes anyway.
    if (!row || !IsListedOnlyInSalePeriod(BuyTypeOf(row->BuyType)) || removed.contains(row.get())) continue;
    const auto period = shoprules::LimitedPeriodOf(row->Key.str(), row->BuyType6_LimitedPeriod);
    if (!period || period->start > now || period->end < now) removed.insert(row.get());
  }
  std::erase_if(shopList, [&](const auto& row) { return removed.contains(row.get()); });
  // The caller's own list has been edited; the returned reference is that same list.
  return shopList;
}

bool Core::IsLimitedEventShopCanShow() {
  if (!checkSaleDay_perServer("Game_Base_Shop_LimitedEvent_New")) {
    GameUtils::Log("#LimitedEventShop# is Not Sale Day.");
    return false;
  }
  // Inside the sale days the shop still needs at least one purchasable row of type 5, and the
  // search stops at the first. GetShopAllData never adds a null row, so the dereference needs no
  // test.
  for (const auto& row : GetShopAllData(5)) {
    if (IsShopCanPurchaseItem(*row, 0)) return true;
  }
  return false;
}

}  // namespace halvane

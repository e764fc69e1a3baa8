#include "server/ShopRequests.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "common/BuyType.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/ShopSchemas.h"
#include "server/MailRequests.h"
#include "server/PlayerState.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;
using namespace player_state;

constexpr int64_t TicksPerDay = 24 * TicksPerHour;
constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr int32_t MaxChangeChain = 100;

// The currencies a product may be priced in; 5 and anything else is never sold.
constexpr int32_t GoodsFree = 0, GoodsAd = 1, GoodsDiamond = 3, GoodsGold = 4, GoodsMileage = 6,
                  GoodsAdUnchecked = 7;

bool Sellable(int32_t goods) {
  return goods == GoodsFree || goods == GoodsAd || goods == GoodsDiamond || goods == GoodsGold ||
         goods == GoodsMileage || goods == GoodsAdUnchecked;
}

const char* PriceKey(int32_t goods) {
  switch (goods) {
    case GoodsDiamond:
      return "Item_ETC_Diamond";
    case GoodsGold:
      return "Item_ETC_Gold";
    case GoodsMileage:
      return "Item_ETC_MileagePoint";
    default:
      return nullptr;
  }
}

std::optional<int64_t> PeriodDate(int32_t yyMMdd) {
  const std::string text = std::to_string(yyMMdd);
  if (text.size() != 6) return std::nullopt;
  const auto parsed = base::DateTime::ParseExact(text, "yyMMdd");
  if (!parsed) return std::nullopt;
  return parsed->Ticks();
}

// The date window of a row: [00:00 of the first date, 00:00 of the second], as the shop shows it.
std::optional<std::pair<int64_t, int64_t>> Window(const MSP_Shop& row) {
  const auto& dates = base::Items(row.BuyType6_LimitedPeriod);
  if (dates.size() < 2) return std::nullopt;
  const auto start = PeriodDate(dates[0]);
  const auto end = PeriodDate(dates[1]);
  if (!start || !end) return std::nullopt;
  return std::pair{*start, *end};
}

struct BuyInfo {
  int64_t buyCount = 0;
  int64_t latestResetDateTicks = 0;
  int64_t latestBuyDateTicks = 0;
  int64_t expireTimeTicks = 0;

  Json ToJson() const {
    return Json{{"buyCount", buyCount},
                {"latestResetDateTicks", latestResetDateTicks},
                {"latestBuyDateTicks", latestBuyDateTicks},
                {"expireTimeTicks", expireTimeTicks}};
  }
};

int64_t Field(const Json& info, const char* name) {
  const auto it = info.find(name);
  return it != info.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

BuyInfo ReadBuyInfo(Player& player, const std::string& key) {
  BuyInfo info;
  const auto stored = player.Get("ShopItemBuyInfo_" + key);
  if (!stored) return info;
  const Json parsed = Json::parse(*stored, nullptr, false);
  if (!parsed.is_object()) return info;
  info.buyCount = std::max<int64_t>(0, Field(parsed, "buyCount"));
  info.latestResetDateTicks = Field(parsed, "latestResetDateTicks");
  info.latestBuyDateTicks = Field(parsed, "latestBuyDateTicks");
  info.expireTimeTicks = Field(parsed, "expireTimeTicks");
  return info;
}

// 00:00 of the period a counted limit runs in at now: the day, the week (from Sunday), the month;
// none for a limit that never resets.
std::optional<int64_t> PeriodStart(BuyType buyType, int64_t now) {
  const base::DateTime at(now);
  switch (ResetPeriodOf(buyType)) {
    case BuyResetPeriod::Day:
      return at.FloorToDay().Ticks();
    case BuyResetPeriod::Week:
      return at.FloorToWeek().Ticks();
    case BuyResetPeriod::Month:
      return at.FloorToMonth().Ticks();
    case BuyResetPeriod::Never:
      return std::nullopt;
  }
  return std::nullopt;
}

// The count of a periodic limit starts afresh in a new period.
void BringUpToDate(BuyInfo& info, const MSP_Shop& row, int64_t now) {
  const auto start = PeriodStart(BuyTypeOf(row.BuyType), now);
  if (start && info.latestResetDateTicks < *start) {
    info.buyCount = 0;
    info.latestResetDateTicks = *start;
  }
}

// The open condition of a row against what the server holds of the player's progress.
bool IsOpen(const MSP_Shop& row, Player& player) {
  if (row.OpenType == 0) return true;
  if (row.OpenType < 1 || row.OpenType > 4) return false;
  static constexpr size_t Needed[] = {0, 2, 4, 6, 6};
  const Json c = Json::parse(row.OpenCondition.str(), nullptr, false);
  if (!c.is_array() || c.size() < Needed[row.OpenType]) return false;
  std::vector<int64_t> v;
  for (const Json& n : c) {
    if (!n.is_number_integer()) return false;
    v.push_back(n.get<int64_t>());
  }
  const auto value = [&player](const char* key, int64_t fallback) {
    return static_cast<int64_t>(ParseNumber(player.Get(key), static_cast<double>(fallback)));
  };
  const auto within = [](int64_t x, int64_t lo, int64_t hi) { return lo <= x && x <= hi; };
  const auto inWindow = [&](const int64_t* w) {
    const int64_t chapter = std::max<int64_t>(1, value("NormalChapterLevel_0", 1));
    const int64_t stage = value("NormalStageMaxReachedLevel", 1);
    return (w[0] < chapter && chapter < w[1]) || (chapter == w[0] && w[2] <= stage) ||
           (chapter == w[1] && stage <= w[3]);
  };
  switch (row.OpenType) {
    case 1:
      return within(value("UserLevel", 1), v[0], v[1]);
    case 2:
      return inWindow(v.data());
    case 3:
      return within(value("HeroLevel", 1), v[0], v[1]) && inWindow(v.data() + 2);
    default:
      return within(value("HeroLevel", 1), v[0], v[1]) || inWindow(v.data() + 2);
  }
}

// A flat rate runs from the day it was bought for its days; it cannot be bought again meanwhile.
bool FlatRateRunning(const MSP_Shop& row, const BuyInfo& info, int64_t now) {
  if (row.FlatRate != 1 || info.latestBuyDateTicks <= 0) return false;
  const int64_t day = info.latestBuyDateTicks - info.latestBuyDateTicks % TicksPerDay;
  return now < day + int64_t{std::max(1, row.FlatRate_DayCount)} * TicksPerDay;
}

// A purchase of its limit is left now (the row's own limit, not its replacement's).
bool LimitLeft(Player& player, const MSP_Shop& row, int64_t now) {
  BuyInfo info = ReadBuyInfo(player, row.Key.str());
  BringUpToDate(info, row, now);
  if (FlatRateRunning(row, info, now)) return false;
  const BuyType buyType = BuyTypeOf(row.BuyType);
  if (IsCountedBuyType(buyType) && info.buyCount >= row.BuyCount) return false;
  if (buyType == BuyType::Cooldown && info.latestBuyDateTicks > 0 &&
      now < info.latestBuyDateTicks + int64_t{row.BuyType2_WaitingTime} * TicksPerMinute)
    return false;
  return true;
}

bool InWindow(const MSP_Shop& row, int64_t now) {
  if (!HasSalePeriod(BuyTypeOf(row.BuyType))) return true;
  const auto window = Window(row);
  return window && window->first <= now && now <= window->second;
}

// Whether the product may be bought at all now, leaving its limit aside: visible, open to the
// player, in its window, and, for a replacement, while what it replaces is not for sale.
bool OnSale(Player& player, const SchemaDictionary<MSP_Shop>& products, const MSP_Shop& row, int64_t now,
            int32_t depth = 0) {
  if (depth > MaxChangeChain || row.CombineVisible == 0 || !Sellable(row.UseGoodsType)) return false;
  if (!InWindow(row, now) || !IsOpen(row, player)) return false;
  if (row.OpenDuration > 0) {
    const BuyInfo info = ReadBuyInfo(player, row.Key.str());
    if (info.expireTimeTicks < 1 || now > info.expireTimeTicks) return false;
  }
  if (row.ShopItem_ChangeType == 2) {
    const auto linked = products.find(row.ShopItem_ChangeItem.str());
    if (linked == products.end() || !linked->second) return false;
    const MSP_Shop& other = *linked->second;
    return !(OnSale(player, products, other, now, depth + 1) && LimitLeft(player, other, now));
  }
  return true;
}

// The schema that holds an item key: consumables, heroes and the equipment schemas; "Item_ETC"
// when none does (the mail then gives a consumable of that key only if it is one).
std::string SchemaOf(Content& content, const std::string& key) {
  if (key.starts_with(ConsumablePrefix)) return "Item_ETC";
  for (const char* schema : {"Costume", "Item_Weapon_Pistol", "Item_Armor_Helmet", "Item_Armor_Body",
                             "Item_Armor_Pants", "Item_Armor_Glove", "Item_Armor_Boot"})
    if (content.RowBytes(schema, key)) return schema;
  return "Item_ETC";
}

// The package items of parallel key and count lists: "0" fills an empty place; equal keys are
// summed in the order they first appear.
std::vector<MSP_ItemData> PackageItems(Content& content, const base::List<base::Text>& keys,
                                       const base::List<float>& counts) {
  const auto& k = base::Items(keys);
  const auto& n = base::Items(counts);
  std::vector<MSP_ItemData> items;
  for (size_t i = 0; i < k.size() && i < n.size(); ++i) {
    const std::string key = k[i].str();
    if (key.empty() || key == "0" || !(n[i] > 0)) continue;
    auto same =
        std::find_if(items.begin(), items.end(), [&](const MSP_ItemData& it) { return it.Key.str() == key; });
    if (same != items.end()) {
      same->Count += n[i];
      continue;
    }
    MSP_ItemData item;
    item.Key = key;
    item.Schema = SchemaOf(content, key);
    item.Count = n[i];
    items.push_back(std::move(item));
  }
  return items;
}

std::string FlatRatePaidKey(const std::string& shopKey) { return "#flatRatePaid_" + shopKey; }

ProtocolAnswer BuyItem(RequestContext& c, Content& content, AdLedger& ads) {
  const auto keyField = c.body.find("shopKey");
  if (keyField == c.body.end() || !keyField->is_string() || keyField->get<std::string>().empty() ||
      keyField->get<std::string>().size() > MaxKeyLength)
    return ProtocolAnswer::Refuse("no shopKey");
  const std::string key = keyField->get<std::string>();
  const auto products = content.Rows<MSP_Shop>();
  const auto found = products.find(key);
  if (found == products.end() || !found->second) return ProtocolAnswer::Refuse("no product " + key);
  const MSP_Shop& row = *found->second;
  const int64_t now = c.nowTicks;

  Player player(c, content);
  const auto diamonds = [&] { return ParseNumber(player.Get("Item_ETC_Diamond"), 0); };
  const auto gold = [&] { return ParseNumber(player.Get("Item_ETC_Gold"), 0); };
  const auto answerOf = [&](int32_t result, const BuyInfo& info) {
    return Json{{"result", result},
                {"itemBuyInfo", info.ToJson()},
                {"Item_ETC_Diamond", diamonds()},
                {"Item_ETC_Gold", gold()},
                {"RandomBoxRewardData", Json::array()},
                {"autoDissolutionRewardIndex", Json::array()},
                {"autoDissolutionRewardItems", Json::object()}};
  };
  BuyInfo info = ReadBuyInfo(player, key);
  if (!OnSale(player, products, row, now)) return ProtocolAnswer::Ok(answerOf(ShopResult::None, info));
  if (!LimitLeft(player, row, now)) return ProtocolAnswer::Ok(answerOf(ShopResult::NoRemainCount, info));

  // The price, in whole units as the shop shows it.
  const char* priceKey = PriceKey(row.UseGoodsType);
  const double price = std::max(0.0, std::ceil(static_cast<double>(row.UseGoodsCount)));
  const double held = priceKey ? ParseNumber(player.Get(priceKey), 0) : 0;
  if (priceKey && held < price) return ProtocolAnswer::Ok(answerOf(ShopResult::NoCurrency, info));

  // A video product: the client shows the video, the server holds its limit.
  const bool video = row.UseGoodsType == GoodsAd || row.UseGoodsType == GoodsAdUnchecked;
  const std::string adKey = row.AD_MovieID.str();
  if (video) {
    const auto limits = ads.LimitsOf(adKey);
    if (!limits || !AdLedger::CanShow(*limits, ads.UpToDate(c.store, player.UserId(), adKey, *limits, now)))
      return ProtocolAnswer::Ok(answerOf(ShopResult::NoRemainCount, info));
  }

  const auto pay = [&] {
    if (priceKey) player.Set(priceKey, NumberText(held - price));
    if (video) ads.CountView(c.store, player.UserId(), adKey, now);
    BringUpToDate(info, row, now);
    if (info.latestResetDateTicks == 0) info.latestResetDateTicks = now;
    ++info.buyCount;
    info.latestBuyDateTicks = now;
    player.Set("ShopItemBuyInfo_" + key, info.ToJson().dump());
  };

  Json boxAnswer;
  const auto etcRows = content.Rows<MSP_Item_ETC>();
  const std::string boxKey = row.Get_ETC_Item_Box_Key.str();
  const auto boxItem = etcRows.find(boxKey);
  // A box is opened at purchase only for a product with a reveal to show what it drew; without
  // one ("0" or empty) the box is delivered unopened with the product's other items, by mail.
  const std::string reveal = row.Specific_Popup.str();
  const bool opensAtPurchase = !reveal.empty() && reveal != "0";
  if (boxItem != etcRows.end() && boxItem->second && opensAtPurchase) {
    const MSP_Item_ETC& item = *boxItem->second;
    const auto boxes = content.Rows<MSP_RandomBox>();
    const auto box = boxes.find(item.RandomBox_ID.str());
    if (box == boxes.end() || !box->second)
      return ProtocolAnswer::Refuse(key + " sells a box that opens nothing");
    auto drawn = DrawBox(*box->second, c.header.appVersion, std::max(1, item.RandomBox_Count));
    if (!drawn) return ProtocolAnswer::Refuse(key + "'s box can draw nothing");
    std::string refusal;
    // The purchase answer lists what the box gave as item records, heroes included (the client
    // decodes every entry as one): only opening a hero box from the inventory answers with hero
    // records.
    std::optional<Json> granted = GrantBoxResults(player, content, *drawn, false, pay, &refusal);
    if (!refusal.empty()) return ProtocolAnswer::Refuse(refusal);
    // No room for what the box gave: nothing is bought.
    if (!granted) return ProtocolAnswer::Ok(answerOf(ShopResult::None, info));
    boxAnswer = std::move(*granted);
    // A package with a box may carry other items too: those arrive by mail, the box itself
    // was opened.
    std::vector<MSP_ItemData> rest = PackageItems(content, row.Get_Item_List, row.Get_ItemCount_List);
    std::erase_if(rest, [&](const MSP_ItemData& i) { return i.Key.str() == row.Get_ETC_Item_Box_Key.str(); });
    if (!rest.empty())
      PostMail(c.store, player.UserId(), ShopMailGroup, rest, now, row.MailBoxTitleKey.str(),
               row.MailBoxMessageKey.str());
  } else {
    pay();
    std::vector<MSP_ItemData> items = PackageItems(content, row.Get_Item_List, row.Get_ItemCount_List);
    // The unopened box is part of the delivery even when the item list leaves it out.
    if (boxItem != etcRows.end() && boxItem->second &&
        std::none_of(items.begin(), items.end(),
                     [&](const MSP_ItemData& i) { return i.Key.str() == boxKey; })) {
      MSP_ItemData box;
      box.Key = boxKey;
      box.Schema = std::string("Item_ETC");
      box.Count = 1;
      items.push_back(std::move(box));
    }
    if (!items.empty())
      PostMail(c.store, player.UserId(), ShopMailGroup, items, now, row.MailBoxTitleKey.str(),
               row.MailBoxMessageKey.str());
    if (row.FlatRate == 1) player.Set(FlatRatePaidKey(key), "0");
  }

  Json answer = answerOf(ShopResult::Success, info);
  if (boxAnswer.is_object()) {
    for (const char* field :
         {"RandomBoxRewardData", "autoDissolutionRewardIndex", "autoDissolutionRewardItems", "rewardItems",
          "HeroDataset", "EquipmentItemDataset", "EtcItemDataset"})
      answer[field] = boxAnswer[field];
  }
  return ProtocolAnswer::Ok(answer);
}

}  // namespace

void PayFlatRates(RequestContext& c, Content& content) {
  if (!c.accountId) return;
  Player player(c, content);
  for (const auto& [key, row] : content.Rows<MSP_Shop>()) {
    if (!row || row->FlatRate != 1 || row->FlatRate_DayCount < 1) continue;
    const auto paidText = player.Get(FlatRatePaidKey(key));
    if (!paidText) continue;
    const BuyInfo info = ReadBuyInfo(player, key);
    if (info.latestBuyDateTicks <= 0) continue;
    const int64_t firstDay = info.latestBuyDateTicks / TicksPerDay;
    const int64_t due = std::min<int64_t>(row->FlatRate_DayCount, c.nowTicks / TicksPerDay - firstDay + 1);
    int64_t paid = static_cast<int64_t>(ParseNumber(paidText, 0));
    if (paid >= due) continue;
    const std::vector<MSP_ItemData> items =
        PackageItems(content, row->FlatRate_Get_Item_List, row->FlatRate_Get_ItemCount_List);
    // One mail a day owed; days the player did not look are all paid now.
    for (; paid < due; ++paid)
      if (!items.empty())
        PostMail(c.store, player.UserId(), ShopMailGroup, items, c.nowTicks, row->MailBoxTitleKey.str(),
                 row->MailBoxMessageKey.str());
    player.Set(FlatRatePaidKey(key), std::to_string(paid));
  }
}

void RegisterShopRequests(GameRequests& requests, std::filesystem::path contentDir,
                          std::shared_ptr<AdLedger> ads) {
  auto content = Content::Of(contentDir);
  requests.SetProtocolHandler(ShopProtocol::BuyItem,
                              [content, ads](RequestContext& c) { return BuyItem(c, *content, *ads); });
}

}  // namespace halvane::server

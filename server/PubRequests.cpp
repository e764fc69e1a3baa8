#include "server/PubRequests.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "data/balance/BuffSchemas.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* ConsumablePrefix = "Item_ETC_";
constexpr const char* MaxClearedChapterKey = "MaxClearedChapter";
constexpr size_t MaxKeyLength = 128;
// A grant larger than this is a content fault, not a prize.
constexpr int32_t MaxGrantCount = 1'000'000;

double ParseNumber(const std::optional<std::string>& text) {
  if (!text) return 0;
  double value = 0;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
  return result.ec == std::errc() ? value : 0;
}

std::string NumberText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The two schemas the pub's prizes and ad keys come from, read once.
class PubContent {
 public:
  explicit PubContent(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const SchemaDictionary<MSP_ChoiceBuff_Base>& Constants() { return Cached(constants_); }
  const SchemaDictionary<MSP_Item_Choice_Boss>& Items() { return Cached(items_); }

  // The pub's row "ChoiceBuff_Base_Chapter{c}_{name}", else the "Default" one; none without either.
  std::shared_ptr<const MSP_ChoiceBuff_Base> PubRow(int32_t chapter, const std::string& name) {
    const auto& rows = Constants();
    const auto own = rows.find("ChoiceBuff_Base_Chapter" + std::to_string(chapter) + "_" + name);
    if (own != rows.end() && own->second) return own->second;
    const auto fallback = rows.find("ChoiceBuff_Base_Default_" + name);
    if (fallback != rows.end() && fallback->second) return fallback->second;
    return nullptr;
  }

 private:
  template <class T>
  const SchemaDictionary<T>& Cached(std::optional<SchemaDictionary<T>>& slot) {
    std::lock_guard lock(mutex_);
    // A payload that does not read throws, naming it, and is read again next time; a content
    // without one holds no rows: the pub grants nothing.
    if (!slot) slot = ReadContentRows<T>(dir_);
    return *slot;
  }

  std::filesystem::path dir_;
  std::mutex mutex_;
  std::optional<SchemaDictionary<MSP_ChoiceBuff_Base>> constants_;
  std::optional<SchemaDictionary<MSP_Item_Choice_Boss>> items_;
};

Json Answer(bool success, bool canShow, const AdLedger::Counters& c) {
  return Json{{"isSuccess", success},
              {"canShowAds", canShow},
              {"AdLatestShowedTimeTicks", c.latestShowedTicks},
              {"AdShowedCount", c.showedCount},
              {"AdDailyUseTickCount", c.dailyUseTicks}};
}

const std::string* TextField(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

}  // namespace

void RegisterPubRequests(GameRequests& requests, std::filesystem::path contentDir,
                         std::shared_ptr<AdLedger> ledger) {
  auto content = std::make_shared<PubContent>(std::move(contentDir));
  requests.SetProtocolHandler(PubProtocol::GetRewardItemChoiceBoss, [content, ledger](RequestContext& c) {
    const std::string* dataKey = TextField(c.body, "dataKey");
    const std::string* adKey = TextField(c.body, "adKey");
    if (!dataKey || !adKey) return ProtocolAnswer::Refuse("dataKey and adKey must be texts");
    const int32_t user = *c.accountId;

    // The counters of the asked key as they stand, for every answer; made-up keys leave no trace.
    AdLedger::Counters counters;
    bool canShow = false;
    std::optional<AdLedger::Limits> limits;
    if (adKey->size() <= MaxKeyLength) limits = ledger->LimitsOf(*adKey);
    if (limits) {
      counters = ledger->UpToDate(c.store, user, *adKey, *limits, c.nowTicks);
      canShow = AdLedger::CanShow(*limits, counters);
    }
    const auto refuse = [&] { return ProtocolAnswer::Ok(Answer(false, canShow, counters)); };

    // Which chapters' pub the player can be looking at: the open stage's, or in the lobby any chapter
    // it has reached (the lobby's pub follows the chapter the player is about to play).
    std::vector<int32_t> chapters;
    std::string pubAdKey;
    if (const std::optional<int32_t> chapter = c.store.OpenStageChapter(user)) {
      chapters.push_back(*chapter);
      const auto row = content->PubRow(*chapter, "PubBonus_AD_MovieID");
      if (row) pubAdKey = row->Var_2.str();
    } else {
      pubAdKey = PubLobbyAdKey;
      const double cleared = ParseNumber(c.store.PlayerData(user, MaxClearedChapterKey));
      const int32_t reached = static_cast<int32_t>(std::clamp(cleared, 0.0, 1000.0)) + 1;
      for (int32_t chapter = 1; chapter <= reached; ++chapter) chapters.push_back(chapter);
    }
    if (pubAdKey.empty() || *adKey != pubAdKey) return refuse();

    std::set<int32_t> groups;
    for (int32_t chapter : chapters)
      if (const auto row = content->PubRow(chapter, "PubBonus_AD_Movie_Item_Choice_Boss"); row && row->Var_0)
        for (int32_t g : *row->Var_0)
          if (g != 0) groups.insert(g);

    if (dataKey->size() > MaxKeyLength) return refuse();
    const auto& items = content->Items();
    const auto item = items.find(*dataKey);
    if (item == items.end() || !item->second || !groups.contains(item->second->Group)) return refuse();
    const std::string itemId = item->second->ItemID.str();
    const int32_t count = item->second->ItemCount;
    // Only consumables are prizes: the pub's rows name nothing else.
    if (!itemId.starts_with(ConsumablePrefix) || itemId.size() > MaxKeyLength || count <= 0 ||
        count > MaxGrantCount)
      return refuse();

    AdLedger::Counters after;
    if (!ledger->CountView(c.store, user, *adKey, c.nowTicks, &after)) return refuse();
    c.store.SetPlayerData(user, itemId, NumberText(ParseNumber(c.store.PlayerData(user, itemId)) + count));
    return ProtocolAnswer::Ok(Answer(true, limits && AdLedger::CanShow(*limits, after), after));
  });
}

}  // namespace halvane::server

/*
 * Answers two protocols: one reports how many items and heroes the account holds against its
 * capacity, the other pays out a chapter's star chest. A claim goes from the chapter row to its
 * reward row, then compares the account's stars with the threshold, builds the chest and tests
 * that it fits. The grant and the claim records come after the last check, so a refusal on the way
 * hands out no items. Both handlers share one content object and build a Player for each request.
 */
#include "server/StarRewardRequests.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "server/PlayerState.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace star_reward_requests {
namespace {

using Json = nlohmann::ordered_json;
using player_state::Content;
using player_state::Grant;
using player_state::Player;

// A chest entry larger than this is a content fault, not a reward.
constexpr int64_t MaxChestCount = 1'000'000;
constexpr int32_t HeroTab = Grant::HeroTab;

// A missing member or one that isn't a boolean, such as 1 or "true", reads as not asked.
bool Asked(const nlohmann::json& body, const char* member) {
  const auto it = body.find(member);
  return it != body.end() && it->is_boolean() && it->get<bool>();
}

ProtocolAnswer ItemSlotCount(RequestContext& c, Content& content) {
  Player player(c, content);
  // Indexed by tab number, so HeroTab must stay below 4. Records on other tabs are left out of the
  // count, which also keeps the index inside the array.
  int64_t held[4] = {0, 0, 0, 0};
  for (const auto& record : player.Records(ItemRecord))
    if (record.tab == 0 || record.tab == 1) ++held[record.tab];
  held[HeroTab] = static_cast<int64_t>(player.Records(HeroRecord).size());
  const auto count = [&](int32_t tab) {
    return static_cast<int32_t>(std::min<int64_t>(held[tab], INT32_MAX));
  };
  const auto room = [&](int32_t tab) {
    const std::optional<int64_t> r = player_state::RoomOf(player, content, tab);
    // Clamped before narrowing: a negative capacity answers 0 and one above INT32_MAX answers
    // INT32_MAX instead of wrapping.
    return r ? static_cast<int32_t>(std::clamp<int64_t>(*r, 0, INT32_MAX)) : 0;
  };
  // All six members are present from the start, so a kind that wasn't asked for still has its
  // zeros in the answer.
  Json answer{{"CurrentCount_Inventory_WeaponTab", 0},
              {"CurrentCount_Inventory_ArmorTab", 0},
              {"CurrentCount_Hero", 0},
              {"MaxSlotCount_Inventory_WeaponTab", 0},
              {"MaxSlotCount_Inventory_ArmorTab", 0},
              {"MaxSlotCount_Hero", 0}};
  if (Asked(c.body, "Check_Inventory_WeaponTab")) {
    answer["CurrentCount_Inventory_WeaponTab"] = count(0);
    answer["MaxSlotCount_Inventory_WeaponTab"] = room(0);
  }
  if (Asked(c.body, "Check_Inventory_ArmorTab")) {
    answer["CurrentCount_Inventory_ArmorTab"] = count(1);
    answer["MaxSlotCount_Inventory_ArmorTab"] = room(1);
  }
  if (Asked(c.body, "Check_Hero")) {
    answer["CurrentCount_Hero"] = count(HeroTab);
    answer["MaxSlotCount_Hero"] = room(HeroTab);
  }
  return ProtocolAnswer::Ok(answer);
}

// Accepts only JSON integers from 0 to 1,000,000; text such as "3" or a fraction such as 3.0 gives
// none. Callers rely on the lower bound, because they cast the result to size_t to index tables.
std::optional<int32_t> IntMember(const nlohmann::json& body, const char* member) {
  const auto it = body.find(member);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t value = it->get<int64_t>();
  if (value < 0 || value > 1'000'000) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The stars the server holds for a stage: the distinct stars 0 to 2 of its stored list.
int32_t StarsOf(Player& player, const std::string& stageKey) {
  // Parsing runs with exceptions off, so damaged text becomes a discarded value that isn't an
  // array and counts as no stars. A stored [0,2,2,5] gives 2: the repeated 2 collapses in the set
  // and 5 is out of range.
  const Json held = Json::parse(player.Get("StageStarClearData_" + stageKey).value_or("[]"), nullptr, false);
  std::set<int64_t> stars;
  if (held.is_array())
    for (const auto& star : held)
      if (star.is_number_integer() && star.get<int64_t>() >= 0 && star.get<int64_t>() <= 2)
        stars.insert(star.get<int64_t>());
  return static_cast<int32_t>(stars.size());
}

// The inner list at `index` of a row's JSON table; none when the text or the entry is no list.
std::optional<Json> TableAt(const base::Text& text, int32_t index) {
  // The index must not be negative, since the cast would turn it into a huge one. With
  // [["a"],["b","c"]], index 1 gives ["b","c"] and index 2 gives none.
  const Json table = Json::parse(text.str(), nullptr, false);
  if (!table.is_array() || static_cast<size_t>(index) >= table.size() ||
      !table[static_cast<size_t>(index)].is_array())
    return std::nullopt;
  return table[static_cast<size_t>(index)];
}

// The chest's entries from the row's three parallel tables; none when they do not line up.
std::optional<std::vector<MSP_ItemData>> ChestOf(const MSP_StarReward& row, int32_t index, bool doubled) {
  // One bad entry rejects the whole chest, so a player never gets part of it and then has the
  // claim marked as used. Entry i is read across the three lists: its key, its schema and its
  // count.
  const auto keys = TableAt(row.Var_1, index), schemas = TableAt(row.Var_2, index),
             counts = TableAt(row.Var_3, index);
  if (!keys || !schemas || !counts || keys->size() != schemas->size() || keys->size() != counts->size())
    return std::nullopt;
  std::vector<MSP_ItemData> chest;
  for (size_t i = 0; i < keys->size(); ++i) {
    if (!(*keys)[i].is_string() || !(*schemas)[i].is_string() || !(*counts)[i].is_number_integer())
      return std::nullopt;
    const int64_t count = (*counts)[i].get<int64_t>();
    if (count <= 0 || count > MaxChestCount) return std::nullopt;
    MSP_ItemData item;
    item.Key = (*keys)[i].get<std::string>();
    item.Schema = (*schemas)[i].get<std::string>();
    // The limit was tested on the count before doubling, so an ad claim can reach twice
    // MaxChestCount. A count of 5 becomes 10.
    item.Count = static_cast<double>(doubled ? count * 2 : count);
    chest.push_back(std::move(item));
  }
  return chest;
}

// Every refusal gives the same answer, so the client can't tell from it which check failed. The
// order matters: the ad view is counted after all other checks, and the claim is recorded only
// once the chest is granted.
ProtocolAnswer StarReward(RequestContext& c, Content& content, AdLedger& ledger) {
  const std::optional<int32_t> chapter = IntMember(c.body, "chapter");
  const std::optional<int32_t> index = IntMember(c.body, "rewardIndex");
  const auto ad = c.body.find("isAdReward");
  const bool isAd = ad != c.body.end() && ad->is_boolean() && ad->get<bool>();
  const auto refuse = [] {
    return ProtocolAnswer::Ok(Json{{"isSuccess", false}, {"rewardItems", Json::array()}});
  };
  if (!chapter || !index) return refuse();

  const auto chapters = content.Rows<MSP_MainChapter>();
  const auto chapterRow = chapters.find("MainChapter_" + std::to_string(*chapter));
  if (chapterRow == chapters.end() || !chapterRow->second) return refuse();
  const auto rewards = content.Rows<MSP_StarReward>();
  const auto rewardRow = rewards.find(chapterRow->second->StartRewardKey.str());
  if (rewardRow == rewards.end() || !rewardRow->second) return refuse();
  const std::vector<int32_t> thresholds = base::Items(rewardRow->second->Var_0);
  // Guards the threshold lookup below; with three thresholds the valid indexes are 0 to 2.
  if (static_cast<size_t>(*index) >= thresholds.size()) return refuse();

  Player player(c, content);
  // The flag doesn't include the ad choice, so a plain claim and a doubled one share it and
  // whichever comes first uses up the chest. Chapter 3, index 1 gives "3_1". Only the presence of
  // the record is tested, not its value.
  const std::string flag = std::to_string(*chapter) + "_" + std::to_string(*index);
  if (player.Get(StarRewardClaimPrefix + flag)) return refuse();
  int32_t stars = 0;
  // A stage adds at most 3. Stages holding {0,1,2} and {0,2} make 5, which meets a threshold of 5
  // but not one of 6.
  for (const base::Text& stage : base::Items(chapterRow->second->StageCnt))
    stars += StarsOf(player, stage.str());
  if (stars < thresholds[static_cast<size_t>(*index)]) return refuse();

  // The chest is built with its doubling already applied, so the fit test sees the counts that
  // will really be granted.
  const std::optional<std::vector<MSP_ItemData>> chest = ChestOf(*rewardRow->second, *index, isAd);
  if (!chest || !Grant::Fits(player, content, *chest)) return refuse();
  // Counted last: a refused claim must not use up a view.
  if (isAd && !ledger.CountView(c.store, player.UserId(), StarRewardAdKey, c.nowTicks)) return refuse();

  const EquipmentRows equipment = EquipmentRows::Read(
      [&content](std::string_view schema) { return content.Payload(std::string(schema)); });
  Grant grant(player, equipment);
  for (const MSP_ItemData& item : *chest) grant.Add(item);
  // The first record is what the check above looks for, and without it the same chest could be
  // claimed again.
  player.Set(StarRewardClaimPrefix + flag, "1");
  player.Set("IsStarRewardAcquired_" + flag, "TRUE");
  return ProtocolAnswer::Ok(Json{{"isSuccess", true}, {"rewardItems", grant.RewardItems()}});
}

}  // namespace
}  // namespace star_reward_requests

// The handlers keep shared ownership of the content and the ledger for as long as they are
// registered. The ledger must not be null, because the claim handler dereferences it on every
// call.
void RegisterStarRewardRequests(GameRequests& requests, std::filesystem::path contentDir,
                                std::shared_ptr<AdLedger> ledger) {
  auto content = player_state::Content::Of(contentDir);
  requests.SetProtocolHandler(StarRewardProtocol::ItemSlotCount, [content](RequestContext& c) {
    return star_reward_requests::ItemSlotCount(c, *content);
  });
  requests.SetProtocolHandler(StarRewardProtocol::StarReward, [content, ledger](RequestContext& c) {
    return star_reward_requests::StarReward(c, *content, *ledger);
  });
}

}  // namespace halvane::server

/*
 * Answers the player's requests around stages, heroes, items and slots: entering a stage and
 * reporting its result, reviving, line-ups, equipment, consumables, level-ups and plain look-ups.
 * The register functions at the end bind each protocol number to a handler that reads the JSON
 * body, refuses bad fields, builds a Player over the account's stored keys and records, and
 * answers with JSON. Stage play runs through state kept in the store: an entry is charged and
 * opened with its drops, revives are counted under its id, and a result or a return closes it. A
 * won result leaves a bonus record that the clear bonus later spends. Handlers check before they
 * change anything, because a refusal is expected to leave the account as it was.
 */
#include "server/PlayerRequests.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/Base64.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroCostumeStats.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "platform/msgpack/MsgPackReader.h"
#include "server/AdRequests.h"
#include "server/BattlePassRequests.h"
#include "server/DropRequests.h"
#include "server/EquipmentGrant.h"
#include "server/PlayerState.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

using namespace player_state;

// A chapter, stage or team number of a stage request: a whole number from 0 to 1,000,000, else none.
std::optional<int32_t> StageNumber(const nlohmann::json& body, const char* name) {
  // The value is read as 64 bits and range-checked before it is narrowed, so a huge number is
  // refused instead of wrapping into a valid one. A text such as "3" or a fraction such as 3.0 is
  // no integer to the JSON library and gives none, just like a missing field.
  const auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t value = it->get<int64_t>();
  if (value < 0 || value > 1'000'000) return std::nullopt;
  return static_cast<int32_t>(value);
}

// The purchase record of a product the account has no readable record for. GetItemBuyInfo starts
// from it and replaces it as a whole when a stored object parses.
Json BuyInfoZero() {
  return Json{
      {"buyCount", 0}, {"latestResetDateTicks", 0}, {"latestBuyDateTicks", 0}, {"expireTimeTicks", 0}};
}

// The two energy fields shared by the entry, return and energy answers. Callers that need more,
// such as isSuccess, add it to the object they get back.
Json EnergyJson(const Energy& energy) {
  return Json{{EnergyKey, energy.amount}, {EnergyTicksKey, energy.ticks}};
}

// ---- the stage result report (1101) ----

constexpr const char* UserExpKey = "UserExp";
// The experience stored beside this level is the progress within the level, not a lifetime total:
// a level-up subtracts the need of the level left behind.
constexpr const char* UserLevelKey = "UserLevel";
// Chapter and stage of the furthest clear are two keys but one value. They are compared and
// written together, since a stage number means nothing without its chapter.
constexpr const char* MaxClearedChapterKey = "MaxClearedChapter";
constexpr const char* MaxClearedStageKey = "MaxClearedStage";
constexpr const char* ClearBonusKey = "#clearBonus";    // the last won report's rewards, until paid
constexpr const char* EntryChargeKey = "#entryCharge";  // the last entry's id and what it took
// Bounds the list as sent, before repeated keys are dropped.
constexpr size_t MaxReportedMonsters = 4096;
// The ceiling for one reward count from the content, for the upper end of a drawn range, and for
// how many uses or box draws one request may ask for.
constexpr int32_t MaxGrantCount = 1000;

// "[min,max]" (both kept); none when the text is not such a pair.
std::optional<std::pair<int32_t, int32_t>> ParseRange(const std::string& text) {
  // Parsing without exceptions turns broken text into a discarded value, which is no array and so
  // gives none. "[2,5]" gives 2 and 5; "[5,2]", "[-1,3]" and "[0,1001]" give none. The order of
  // the ends matters to the caller, because uniform_int_distribution requires the low end not to
  // exceed the high one.
  const nlohmann::json range = nlohmann::json::parse(text, nullptr, false);
  if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() ||
      !range[1].is_number_integer())
    return std::nullopt;
  const int64_t low = range[0].get<int64_t>(), high = range[1].get<int64_t>();
  if (low < 0 || high < low || high > MaxGrantCount) return std::nullopt;
  return std::pair<int32_t, int32_t>(static_cast<int32_t>(low), static_cast<int32_t>(high));
}

// Settles a finished stage. The body is checked first, then the open entry is found and closed,
// and from there on nothing refuses. A win pays the clear rewards and the reported drops, saves
// the bonus record, merges the stars, moves the furthest clear and raises the user level; a loss
// pays none of these. Battle pass kills count either way.
ProtocolAnswer StageClearResult(RequestContext& c, Content& content) {
  const auto number = [&c](const char* name) { return StageNumber(c.body, name); };
  const std::optional<int32_t> chapter = number("chapter"), stage = number("stage");
  if (!chapter || !stage) return ProtocolAnswer::Refuse("no chapter and stage");
  std::vector<std::string> monsterKeys;
  if (c.body.contains("monsterKey") && !c.body["monsterKey"].is_null() &&
      !ReadKeys(c.body, "monsterKey", monsterKeys))
    return ProtocolAnswer::Refuse("monster keys that are not texts");
  // Checked before any key is looked at, so the work of the loops below is bounded by the
  // request's own limit.
  if (monsterKeys.size() > MaxReportedMonsters) return ProtocolAnswer::Refuse("too many monster keys");
  const auto clear = c.body.find("isClear");
  // A missing isClear, or one that is no boolean, counts as a lost stage rather than as a refusal.
  const bool isClear = clear != c.body.end() && clear->is_boolean() && clear->get<bool>();
  std::set<int32_t> gainStars;
  if (const auto stars = c.body.find("gainStars"); stars != c.body.end() && !stars->is_null()) {
    if (!stars->is_array()) return ProtocolAnswer::Refuse("stars that are not a list");
    for (const auto& star : *stars) {
      // Read as 64 bits before the narrowing below, so that a number far outside the range cannot
      // turn into a star. The set drops repeats: [2,0,2] becomes 0 and 2.
      if (!star.is_number_integer() || star.get<int64_t>() < 0 || star.get<int64_t>() > 2)
        return ProtocolAnswer::Refuse("a star that is not 0, 1 or 2");
      gainStars.insert(star.get<int32_t>());
    }
  }
  const std::string stageKey = "Chapter" + std::to_string(*chapter) + "_Stage" + std::to_string(*stage);
  const auto stages = content.Rows<MSP_NormalStage>();
  const auto found = stages.find(stageKey);
  if (found == stages.end() || !found->second) return ProtocolAnswer::Refuse("no stage " + stageKey);
  const MSP_NormalStage& row = *found->second;

  Player player(c, content);
  const std::optional<int64_t> entry = c.store.FindOpenStageEntry(player.UserId(), *chapter, *stage);
  if (!entry) return ProtocolAnswer::Refuse("no open entry of " + stageKey);
  // Closed before any reward is granted, so the same report sent again finds no open entry and is
  // refused. The id stays in use below, where the rolled drops are claimed by it.
  c.store.CloseStageEntry(*entry);

  const std::shared_ptr<const EquipmentRows> equipment = content.Equipment();
  Grant grant(player, *equipment);
  bool firstClear = false;
  // Missing or unreadable text falls back to 1, and a stored number below 1 is raised to it, so
  // the climb below starts from a level that can have a row.
  const int32_t levelBefore = std::max(1, static_cast<int32_t>(ParseNumber(player.Get(UserLevelKey), 1)));
  int32_t level = levelBefore;
  double exp = ParseNumber(player.Get(UserExpKey), 0);
  Json levelUpReward = Json::object();
  int32_t maxChapter = static_cast<int32_t>(ParseNumber(player.Get(MaxClearedChapterKey), 0));
  int32_t maxStage = static_cast<int32_t>(ParseNumber(player.Get(MaxClearedStageKey), 0));

  if (isClear) {
    const std::string firstKey = "#FirstClear_" + stageKey;
    // The marker stands for the whole stage: once it is set, later wins take the repeat branch.
    // Its key begins with '#', and GetUserData and GetData do not hand such keys to a client.
    firstClear = !player.Get(firstKey);
    if (firstClear) {
      // Three parallel lists, led by the ids. Where a shorter list has ended, the type is empty or
      // the count is 0, so an index never runs past its own list.
      const auto& ids = base::Items(row.ClearReward_ItemID);
      const auto& types = base::Items(row.ClearReward_ItemID_Type);
      const auto& counts = base::Items(row.ClearReward_ItemCount);
      for (size_t i = 0; i < ids.size(); ++i)
        grant.Add(ids[i].str(), i < types.size() ? types[i].str() : std::string(),
                  i < counts.size() ? std::min(counts[i], MaxGrantCount) : 0);
      // A negative experience value in the row adds nothing instead of taking experience away.
      exp += std::max(0.0f, row.ClearReward_UserExp);
      player.Set(firstKey, "1");
    } else {
      // A repeat clear draws each repeat reward by its rate, with a count from its range.
      const auto& ids = base::Items(row.RetryClearReward_ItemID);
      const auto& rates = base::Items(row.RetryClearReward_Rate);
      const auto& ranges = base::Items(row.RetryClearReward_Count);
      // Every repeat reward is drawn on its own, so one win can pay several or none. The draw lies
      // from 0 up to but not including 1: with a rate of 0.25 a draw of 0.1 pays and one of 0.3
      // does not, a rate of 1 pays each time and a rate of 0 pays nothing. A missing rate counts
      // as 1, but a missing or unreadable range skips the reward.
      for (size_t i = 0; i < ids.size(); ++i) {
        const float rate = i < rates.size() ? rates[i] : 1.0f;
        if (std::uniform_real_distribution<float>(0.0f, 1.0f)(Random()) >= rate) continue;
        const auto range = i < ranges.size() ? ParseRange(ranges[i].str()) : std::nullopt;
        if (!range) continue;
        grant.Add(ids[i].str(), "Item_ETC",
                  std::uniform_int_distribution<int32_t>(range->first, range->second)(Random()));
      }
    }
    // The drops rolled at entry for each reported monster, each key once.
    std::set<std::string> seen;
    // The client names monsters, not items: what a key pays is what the entry stored for it when
    // the stage was entered. A key the entry has no drops for adds nothing, and a stored text that
    // does not decode is passed over.
    for (const std::string& key : monsterKeys) {
      if (!seen.insert(key).second) continue;
      for (const std::string& text : c.store.ClaimStageEntryDrops(*entry, key)) {
        const auto bytes = base::Base64Decode(text);
        std::optional<MSP_ItemData> item = bytes ? serialization::Decode<MSP_ItemData>(*bytes) : std::nullopt;
        if (item) grant.Add(std::move(*item));
      }
    }
    // What a rewarded video may pay again (1009): this report's rewards, not the level-up's.
    Json bonusItems = Json::array();
    // Taken at this point on purpose: the grant goes on collecting, and the level-up rewards are
    // added to the same object further down. Moving this loop below them would put them into the
    // bonus as well.
    for (const MSP_ItemData& item : grant.Granted())
      bonusItems.push_back(base::Base64Encode(serialization::Encode(item)));
    // Replaces the record of any earlier win, so at most one report's bonus is open at a time.
    // StageClearBonus reads "first" to choose the video and the factor, and "items" for what to
    // pay.
    player.Set(ClearBonusKey, Json{{"first", firstClear}, {"items", std::move(bonusItems)}}.dump());
    // The stars held stay; those won now are added.
    std::set<int32_t> stars = gainStars;
    // Text that does not parse gives a discarded value, which the array check below skips, so the
    // stars won now are still kept. Example: held [0,2] with 1 and 2 won now is stored as [0,1,2].
    const Json held =
        Json::parse(player.Get("StageStarClearData_" + stageKey).value_or("[]"), nullptr, false);
    if (held.is_array())
      for (const auto& star : held)
        if (star.is_number_integer() && star.get<int64_t>() >= 0 && star.get<int64_t>() <= 2)
          stars.insert(star.get<int32_t>());
    player.Set("StageStarClearData_" + stageKey, Json(stars).dump());
    // Chapter decides first and stage only within the same chapter: chapter 2 stage 1 is further
    // than chapter 1 stage 9. Winning an earlier stage again leaves both keys alone.
    if (*chapter > maxChapter || (*chapter == maxChapter && *stage > maxStage)) {
      maxChapter = *chapter;
      maxStage = *stage;
      player.Set(MaxClearedChapterKey, std::to_string(maxChapter));
      player.Set(MaxClearedStageKey, std::to_string(maxStage));
    }
    // The user level rises while the experience reaches the level's need.
    const auto levels = content.Rows<MSP_User_Exp>();
    // Finds a level's row by the number in Var_1, not by its key; Var_0 is the experience the
    // level needs. A row without a positive need is treated as absent, which ends the climb there
    // and keeps a zero from being divided by later.
    const auto needOf = [&levels](int32_t at) -> const MSP_User_Exp* {
      for (const auto& [key, levelRow] : levels)
        if (levelRow && static_cast<int32_t>(levelRow->Var_1) == at && levelRow->Var_0 > 0)
          return levelRow.get();
      return nullptr;
    };
    // One win can raise several levels. With 250 experience at level 3, and needs of 100 for level
    // 3 and 120 for level 4, the loop goes to level 5 and keeps 30. It stops at the first level
    // whose need is not reached or that has no row, and the experience left over stays stored.
    while (const MSP_User_Exp* need = needOf(level)) {
      if (exp < need->Var_0) break;
      exp -= need->Var_0;
      ++level;
      // The rewards belong to the row of the level just left, so the row for level 3 pays when
      // level 4 is reached. A reward without a count beside it is not paid.
      const auto& rewards = base::Items(need->LvUp_Reward);
      const auto& counts = base::Items(need->LvUp_RewardCount);
      for (size_t i = 0; i < rewards.size() && i < counts.size(); ++i) {
        grant.Add(rewards[i].str(), "Item_ETC", std::min(counts[i], MaxGrantCount));
        levelUpReward[rewards[i].str()] = levelUpReward.value(rewards[i].str(), 0.0) + counts[i];
      }
    }
    player.Set(UserLevelKey, std::to_string(level));
    player.Set(UserExpKey, NumberText(exp));
  } else {
    // A lost stage offers no bonus, not even that of an earlier won one.
    player.Set(ClearBonusKey, "");
  }
  // Looked up again after the climb, because the level may have changed since, and for a lost
  // stage as well, which also answers the progress.
  const MSP_User_Exp* need = nullptr;
  const auto levels = content.Rows<MSP_User_Exp>();
  for (const auto& [key, levelRow] : levels)
    if (levelRow && static_cast<int32_t>(levelRow->Var_1) == level) need = levelRow.get();
  // A share from 0 upward, not a number out of 100: 30 experience of a need of 500 gives 0.06. A
  // level without a row, such as one past the last, gives 0.
  const double percent = need && need->Var_0 > 0 ? exp / need->Var_0 : 0;

  // The battle pass counts each monster of this stage reported once, won or lost.
  std::set<std::string> killed;
  // The "_Monster" part keeps stage numbers apart: a key starting "Chapter1_Stage10_Monster" does
  // not start with "Chapter1_Stage1_Monster". The length check drops a key that is the bare
  // prefix, and the set counts a repeated key once.
  const std::string monsterPrefix = stageKey + "_Monster";
  for (const std::string& key : monsterKeys)
    if (key.size() > monsterPrefix.size() && key.starts_with(monsterPrefix)) killed.insert(key);
  const int32_t passExp =
      AddBattlePassKills(c.store, player.UserId(), content, c.nowTicks, static_cast<int64_t>(killed.size()));

  // Sends all consumables the account holds after the grants, not just the ones gained, so the
  // client can replace its amounts.
  Json consumables = Json::object();
  for (const auto& [key, value] : player.Consumables()) consumables[key] = ParseNumber(value, 0);
  // On a lost stage the current level and the furthest chapter and stage are answered as 0,
  // although the stored values are unchanged.
  return ProtocolAnswer::Ok(Json{{"rewardItems", grant.RewardItems()},
                                 {"isFirstClear", firstClear},
                                 {"UserLevel_Prev", levelBefore},
                                 {"UserLevel_Current", isClear ? level : 0},
                                 {"UserExp", exp},
                                 {"UserExpPercent", percent},
                                 {"levelUpReward", std::move(levelUpReward)},
                                 {"AutoRewardChapter", 0},
                                 {"MaxClearedChapter", isClear ? maxChapter : 0},
                                 {"MaxClearedStage", isClear ? maxStage : 0},
                                 {"HeroDataset", grant.Heroes()},
                                 {"EquipmentItemDataset", grant.Equipment()},
                                 {"EtcItemDataset", std::move(consumables)},
                                 {"adKey", ""},
                                 {"data", nullptr},
                                 {"shopItemBuyInfo", Json::object()},
                                 {"BattlePass_CurrentExp", passExp}});
}

// The stage number of a key "Chapter{chapter}_Stage{n}" of that chapter; none for another key.
std::optional<int32_t> StageOfChapter(const std::string& key, int32_t chapter) {
  // Chapter 2 with the key "Chapter2_Stage15" gives 15; a key of chapter 12 fails at the prefix,
  // since the underscore follows the number. At most six digits are accepted, so the number stays
  // below 1,000,000 and the sum below cannot overflow.
  const std::string head = "Chapter" + std::to_string(chapter) + "_Stage";
  if (!key.starts_with(head) || key.size() == head.size() || key.size() > head.size() + 6)
    return std::nullopt;
  int32_t number = 0;
  for (size_t i = head.size(); i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return std::nullopt;
    number = number * 10 + (key[i] - '0');
  }
  return number;
}

// The stage whose stars open (chapter, stage), as the lobby finds it: the stage before it in the
// chapter, or for a chapter's first stage the last stage the chapter before lists. Chapter 1
// stage 1 is always open (an empty key); none when nothing names such a stage. A stage row past
// every stage its chapter row lists is no step of the chapter's road but the chapter's temple
// floor, fought from the temple board: it opens with the chapter, as the chapter's first stage.
std::optional<std::string> UnlockingStage(Content& content, int32_t chapter, int32_t stage) {
  // The empty text and none mean opposite things to the callers: empty opens the stage without a
  // star, none keeps it locked.
  if (chapter == 1 && stage == 1) return std::string();
  const auto key = [](int32_t c, int32_t s) {
    return "Chapter" + std::to_string(c) + "_Stage" + std::to_string(s);
  };
  {
    const auto chapters = content.Rows<MSP_MainChapter>();
    const auto own = chapters.find("MainChapter_" + std::to_string(chapter));
    if (own != chapters.end() && own->second && !base::Items(own->second->StageCnt).empty()) {
      // The road is read for its first listed stage and its highest number. Entries of other
      // chapters, or ones that do not parse, are left out; if none remain, the stage is handled by
      // the plain rules below.
      const auto& road = base::Items(own->second->StageCnt);
      std::optional<int32_t> first, last;
      for (const base::Text& listed : road)
        if (const std::optional<int32_t> n = StageOfChapter(listed.str(), chapter)) {
          if (!first) first = n;
          last = std::max(last.value_or(0), *n);
        }
      // With a road of stages 1 to 10, stage 11 is asked again as stage 1 and gets that stage's
      // answer. The call goes one step deep at most, since the first listed number cannot be above
      // the highest.
      if (first && last && stage > *last) return UnlockingStage(content, chapter, *first);
    }
  }
  std::optional<std::string> found;
  // The plain rule for a stage the chapter rows do not list, and the one used for chapter 1. In
  // later chapters a row that lists the stage overrides it. A first stage that no row lists stays
  // at none and is locked.
  if (stage >= 2) found = key(chapter, stage - 1);
  if (chapter >= 2) {
    const auto chapters = content.Rows<MSP_MainChapter>();
    const std::string wanted = key(chapter, stage);
    for (const auto& [rowKey, row] : chapters) {
      if (!row) continue;
      const auto& stages = base::Items(row->StageCnt);
      const auto at =
          std::find_if(stages.begin(), stages.end(), [&](const base::Text& t) { return t.str() == wanted; });
      if (at == stages.end()) continue;
      // The position counts from 0, so it equals the number of the stage before: the fourth entry
      // has index 3 and is opened by stage 3.
      const auto index = static_cast<int32_t>(at - stages.begin());
      if (index >= 1) {
        found = key(chapter, index);
      } else {
        // A chapter's first stage hangs on the last entry of the chapter before. If that chapter
        // has no row or lists nothing, the result is none, even where the plain rule had found a
        // stage.
        const auto previous = chapters.find("MainChapter_" + std::to_string(chapter - 1));
        found =
            previous != chapters.end() && previous->second && !base::Items(previous->second->StageCnt).empty()
                ? std::optional<std::string>(base::Items(previous->second->StageCnt).back().str())
                : std::nullopt;
      }
      break;
    }
  }
  return found;
}

// Whether the account holds a star of the stage (its cleared stars as the clear report keeps them).
bool HoldsStar(Player& player, const std::string& stageKey) {
  // Star numbers count from 0, so [0] is a held star and [] is not. A missing record reads as an
  // empty list, and text that does not parse holds no star.
  const Json held = Json::parse(player.Get("StageStarClearData_" + stageKey).value_or("[]"), nullptr, false);
  if (!held.is_array()) return false;
  return std::any_of(held.begin(), held.end(), [](const Json& star) {
    return star.is_number_integer() && star.get<int64_t>() >= 0 && star.get<int64_t>() <= 2;
  });
}

// The costume key of a stored hero record; empty when the record does not decode.
std::string StoredHeroKey(const std::string& stored) {
  // A record that does not decode still counts as an owned hero in CheckHeroTeam; its empty key
  // just leaves it out of the check for two heroes of one costume.
  const auto bytes = base::Base64Decode(stored);
  if (!bytes) return {};
  const std::optional<MSP_HeroData> hero = serialization::Decode<MSP_HeroData>(*bytes);
  return hero ? hero->Key.str() : std::string();
}

// The checks of a hero team, whether the line-up editor keeps it or a stage entry carries it: at
// most HeroTeamSize slots, each an owned hero's index or -1, no hero twice, no two heroes of one
// costume, and at least one hero (unless `emptyAllowed` and the account owns none). The team in
// slot order, or why it is refused.
std::variant<std::vector<int32_t>, std::string> CheckHeroTeam(Player& player, const Json& slots,
                                                              bool emptyAllowed) {
  // The result carries either the team or the reason for a refusal, so callers ask for the text
  // first. The size is checked before the account's hero records are read and decoded.
  if (!slots.is_array() || slots.size() > PlayerProtocol::HeroTeamSize)
    return "no hero team of at most 5 slots";
  std::map<int32_t, std::string> owned;  // hero index to costume key
  for (const auto& record : player.Records(HeroRecord)) owned[record.slot] = StoredHeroKey(record.data);
  std::vector<int32_t> team;
  std::set<int32_t> placed;
  std::set<std::string> keys;
  for (const auto& slot : slots) {
    // Compared as 64 bits before the narrowing, with -1 as the one negative value allowed: it
    // marks an empty slot.
    if (!slot.is_number_integer() || slot.get<int64_t>() < -1 || slot.get<int64_t>() > 1'000'000)
      return std::string("a hero team slot that is no hero index");
    const auto index = slot.get<int32_t>();
    // Empty slots are kept, since a hero's position in the list is its slot: [4,-1,7] comes back
    // as [4,-1,7], with 4 and 7 counted as placed.
    team.push_back(index);
    if (index < 0) continue;
    const auto hero = owned.find(index);
    if (hero == owned.end()) return "the account has no hero " + std::to_string(index);
    if (!placed.insert(index).second) return "hero " + std::to_string(index) + " is in the team twice";
    // A team never holds two heroes of one costume.
    if (!hero->second.empty() && !keys.insert(hero->second).second)
      return "two heroes of " + hero->second + " in the team";
  }
  // A team of nothing but -1 passes only if the caller allows it and the account owns no hero. The
  // line-up editor allows it; a stage entry does not.
  if (placed.empty() && !(emptyAllowed && owned.empty())) return std::string("a hero team without a hero");
  return team;
}

// Opens a stage for play. Stage, team and progression are checked first, then the energy is taken,
// the team kept, the entry opened and its drops rolled and stored. Nothing refuses after the
// energy check, so a refused entry costs nothing.
ProtocolAnswer EnterStageV2(RequestContext& c, Content& content, DropRoller& drops) {
  const auto number = [&c](const char* name) { return StageNumber(c.body, name); };
  const std::optional<int32_t> chapter = number("chapter"), stage = number("stage");
  if (!chapter || !stage) return ProtocolAnswer::Refuse("no chapter and stage");
  // The team number is one of the line-up editor's; left out, the first team.
  int32_t selected = 0;
  if (const auto it = c.body.find("SelectedHeroTeam"); it != c.body.end() && !it->is_null()) {
    // The shared number check allows up to 1,000,000, so the team count is tested separately here.
    // A field that is present but wrong refuses; it does not fall back to the first team.
    const std::optional<int32_t> number = StageNumber(c.body, "SelectedHeroTeam");
    if (!number || *number >= PlayerProtocol::HeroTeamCount)
      return ProtocolAnswer::Refuse("no hero team number from 0 to " +
                                    std::to_string(PlayerProtocol::HeroTeamCount - 1));
    selected = *number;
  }
  const auto teamIt = c.body.find("CurrentHeroTeam");
  if (teamIt == c.body.end()) return ProtocolAnswer::Refuse("no hero team of at most 5 slots");
  const std::string stageKey = "Chapter" + std::to_string(*chapter) + "_Stage" + std::to_string(*stage);
  const auto stages = content.Rows<MSP_NormalStage>();
  const auto row = stages.find(stageKey);
  if (row == stages.end() || !row->second) return ProtocolAnswer::Refuse("no stage " + stageKey);

  Player player(c, content);
  // The progression rule the lobby applies before it offers a stage: a stage opens once the
  // stage before it has a star. A client that skips the lobby is held to it here.
  const std::optional<std::string> unlocking = UnlockingStage(content, *chapter, *stage);
  // Three cases are told apart: no opening stage at all refuses, an empty key passes, and a named
  // stage passes when the account holds one of its stars.
  if (!unlocking || (!unlocking->empty() && !HoldsStar(player, *unlocking)))
    return ProtocolAnswer::Refuse(
        stageKey + " is locked: " + (unlocking ? *unlocking + " has no star" : "no stage opens it"));
  // The line-up editor's checks, before anything is charged or kept: a stage is never entered
  // with an empty team or one hero in two slots.
  auto checked = CheckHeroTeam(player, *teamIt, false);
  if (auto* why = std::get_if<std::string>(&checked)) return ProtocolAnswer::Refuse(std::move(*why));
  const std::vector<int32_t> team = std::move(std::get<std::vector<int32_t>>(checked));

  // A negative ticket cost in the row counts as free, so an entry cannot add energy.
  const double cost = std::max(0, row->second->UseTicket);
  Energy energy = player.CurrentEnergy();
  // Too little energy is a normal answer with isSuccess false and the current amount, not a
  // refusal. It is given before the team is kept or an entry is opened.
  if (energy.amount < cost) {
    Json answer = EnergyJson(energy);
    answer["isSuccess"] = false;
    answer["dropData"] = Json::object();
    return ProtocolAnswer::Ok(answer);
  }
  // A full bar starts charging again from now.
  if (energy.amount >= player.EnergyMax() && energy.amount - cost < player.EnergyMax())
    energy.ticks = c.nowTicks;
  // A bar that was already below its maximum keeps its old ticks, so the time it has been charging
  // is not lost. With a maximum of 30 and a cost of 5, going from 30 to 25 starts the clock now,
  // while going from 20 to 15 leaves it running.
  energy.amount -= cost;
  player.Store(energy);
  // The entry carries the team to the server: it is the account's selected team from now on.
  player.Set("SelectedHeroTeam", std::to_string(selected));
  player.Set("CurrentHeroTeam_" + std::to_string(selected), Json(team).dump());

  // The Normal stages' difficulty the account keeps (Normal when none or out of range).
  const double storedDifficulty = ParseNumber(player.Get("StageDifficultyType_1"), 0);
  // The range is checked while the value is still a double, because converting a number too large
  // for the integer type is undefined in C++.
  const int32_t difficulty =
      storedDifficulty >= 0 && storedDifficulty <= 100 ? static_cast<int32_t>(storedDifficulty) : 0;
  const int64_t entry = c.store.OpenStageEntry(player.UserId(), *chapter, *stage, c.nowTicks);
  // What this entry took, so an entry whose play never started gives back what it cost then.
  player.Set(EntryChargeKey, Json{{"entry", entry}, {"cost", cost}}.dump());
  Json dropData = Json::object();
  // Each item is stored under its monster key, and the same items go to the client as one record
  // per key. The result report later sends the keys back, and the stored copies are what gets
  // paid.
  for (const auto& [key, items] : drops.RollNormalStage(stageKey, difficulty)) {
    for (const MSP_ItemData& item : items)
      c.store.AddStageEntryDrop(entry, key, base::Base64Encode(serialization::Encode(item)));
    dropData[key] = base::Base64Encode(serialization::Encode(items));
  }
  Json answer = EnergyJson(energy);
  answer["isSuccess"] = true;
  answer["dropData"] = std::move(dropData);
  return ProtocolAnswer::Ok(answer);
}

// The energy of an entry whose play never started, given back once (1102).
ProtocolAnswer ReturnStageEntry(RequestContext& c, Content& content) {
  const auto number = [&c](const char* name) { return StageNumber(c.body, name); };
  const std::optional<int32_t> chapter = number("chapter"), stage = number("stage");
  if (!chapter || !stage) return ProtocolAnswer::Refuse("no chapter and stage");
  const std::string stageKey = "Chapter" + std::to_string(*chapter) + "_Stage" + std::to_string(*stage);
  Player player(c, content);
  // The look-up is for an entry of this very stage. Without one there is nothing to give back,
  // which is also how a second request ends after the first has closed the entry.
  const std::optional<int64_t> entry = c.store.FindOpenStageEntry(player.UserId(), *chapter, *stage);
  if (!entry) return ProtocolAnswer::Refuse("no open entry of " + stageKey);
  // A load that fails does so within moments of the entry; an entry older than that may have
  // been played, and a revive is play the server saw.
  const int64_t opened = c.store.StageEntryOpenedTicks(*entry).value_or(0);
  // An entry whose opening time is not found counts as opened at tick 0 and is refused as too old.
  if (c.nowTicks - opened > PlayerProtocol::StageEntryReturnSeconds * TicksPerSecond)
    return ProtocolAnswer::Refuse("the entry of " + stageKey + " is too old to be given back");
  // Resurrection writes this key with its first paid revive of the entry, so its mere presence is
  // enough; the counts in it do not matter here.
  if (player.Get("#revives_" + std::to_string(*entry)))
    return ProtocolAnswer::Refuse("the entry of " + stageKey + " was played");
  // The charge by the server's own record of this entry; an entry without one took nothing.
  double cost = 0;
  // The record names one entry, the last one charged, and its id must match. If it belongs to
  // entry 8, returning entry 7 closes that entry and adds 0. Broken text, or a cost that is not a
  // positive number, adds nothing either.
  const Json charge = Json::parse(player.Get(EntryChargeKey).value_or("{}"), nullptr, false);
  if (charge.is_object() && charge.value("entry", int64_t{-1}) == *entry) {
    const auto it = charge.find("cost");
    if (it != charge.end() && it->is_number() && it->get<double>() > 0) cost = it->get<double>();
  }
  // Closed before the energy is added, so the same entry can neither be returned again nor
  // reported as cleared.
  c.store.CloseStageEntry(*entry);
  // The energy is brought up to date first, so what has charged since the entry counts, and the
  // cost is added on top. The sum is not cut at the maximum: 28 and a cost of 5 give 33 even with
  // a maximum of 30.
  Energy energy = player.CurrentEnergy();
  energy.amount += cost;
  // A bar that is full again has nothing to charge: its time starts from now.
  if (energy.amount >= player.EnergyMax()) energy.ticks = c.nowTicks;
  player.Store(energy);
  Json answer = EnergyJson(energy);
  answer["isSuccess"] = true;
  return ProtocolAnswer::Ok(answer);
}

// A camp position's coordinate: a whole number from -2 to 2.
std::optional<int32_t> CampCoordinate(const Json& position, const char* name) {
  // The grid is centred on 0, which gives five values in each direction. Other numbers, fractions
  // and texts give none, and the caller refuses the whole request.
  const auto it = position.find(name);
  if (it == position.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t value = it->get<int64_t>();
  if (value < -2 || value > 2) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Keeps a team's heroes, its camp positions or both. Both parts are checked in full before either
// is stored, so a bad camp position does not leave a new team behind with the old positions.
ProtocolAnswer SetHeroLineup(RequestContext& c, Content& content) {
  const std::optional<int32_t> teamIndex = StageNumber(c.body, "teamIndex");
  if (!teamIndex || *teamIndex < 0 || *teamIndex >= PlayerProtocol::HeroTeamCount)
    return ProtocolAnswer::Refuse("no hero team index from 0 to " +
                                  std::to_string(PlayerProtocol::HeroTeamCount - 1));
  // Either part may come alone: the team editor sends the heroes, the formation editor the camp
  // positions. An empty list or map is a part not sent.
  const auto slots = c.body.find("equipIndex");
  // Missing, null and an empty list all mean the same here, so sending [] does not clear the
  // stored team. A value of a wrong type does count as sent and is refused below.
  const bool hasTeam = slots != c.body.end() && !(slots->is_array() && slots->empty()) && !slots->is_null();
  const auto camp = c.body.find("lineupData");
  const bool hasCamp = camp != c.body.end() && !(camp->is_object() && camp->empty()) && !camp->is_null();
  if (!hasTeam && !hasCamp) return ProtocolAnswer::Refuse("no line-up and no camp positions");
  if (hasTeam && (!slots->is_array() || slots->size() > PlayerProtocol::HeroTeamSize))
    return ProtocolAnswer::Refuse("no line-up of at most 5 slots");

  Player player(c, content);
  std::vector<int32_t> team;
  if (hasTeam) {
    // An empty team is only what an account without heroes can field.
    auto checked = CheckHeroTeam(player, *slots, true);
    if (auto* why = std::get_if<std::string>(&checked)) return ProtocolAnswer::Refuse(std::move(*why));
    team = std::move(std::get<std::vector<int32_t>>(checked));
  }

  Json cells = Json::object();
  if (hasCamp) {
    if (!camp->is_object()) return ProtocolAnswer::Refuse("camp positions that are no map");
    for (const auto& entry : camp->items()) {
      const std::string& order = entry.key();
      const Json& position = entry.value();
      int32_t number = -1;
      // The whole key has to be a number, so the end of the parse is compared with the end of the
      // text: "3" is taken, "3a" and an empty key are refused. Storing by the parsed number brings
      // keys such as "03" to the plain form "3".
      const auto [end, error] = std::from_chars(order.data(), order.data() + order.size(), number);
      if (error != std::errc() || end != order.data() + order.size() || number < 0 ||
          number >= static_cast<int32_t>(PlayerProtocol::HeroTeamSize))
        return ProtocolAnswer::Refuse("a camp position for no formation order (" + order + ")");
      const std::optional<int32_t> x =
          position.is_object() ? CampCoordinate(position, "Item1") : std::nullopt;
      const std::optional<int32_t> y =
          position.is_object() ? CampCoordinate(position, "Item2") : std::nullopt;
      if (!x || !y) return ProtocolAnswer::Refuse("a camp position off the 5 x 5 grid for order " + order);
      // Two orders on one cell are kept: the formation editor can place them so.
      cells[std::to_string(number)] = Json{{"Item1", *x}, {"Item2", *y}};
    }
  }
  // The number in the key is the team index. EnterStageV2 writes the same key for the team it is
  // given, and DissolveHeroes reads it to find the selected team's heroes.
  if (hasTeam) player.Set("CurrentHeroTeam_" + std::to_string(*teamIndex), Json(team).dump());
  if (hasCamp) player.Set("CurrentCampData_" + std::to_string(*teamIndex), cells.dump());
  return ProtocolAnswer::Ok(Json::object());
}

// ---- one more step of room for an inventory tab (3101) or the hero list (3201) ----

constexpr const char* SlotDiamondKey = "Item_ETC_Diamond";
// The hero list shares the Inventory rows and the step counter with the item tabs, as tab 3. The
// inventory request accepts 0 to 2, so this tab is reached through the hero slot request.
constexpr int32_t HeroSlotTab = 3;

// The tab's room after `steps` bought steps; the row's numbers come from the content, so the sum
// is kept in range rather than trusted.
int32_t SlotCount(const MSP_Inventory& row, int64_t steps) {
  // A base of 50 with steps of 10 gives 80 after three bought steps. The sum is taken in 64 bits
  // and clamped before the narrowing, so odd content ends at 0 or the largest integer instead of
  // wrapping.
  const int64_t count = int64_t{row.BaseInventoryCount} + steps * int64_t{row.BuyInventoryCount};
  return static_cast<int32_t>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

// Buys one more step for diamonds. The caller chooses the name of the count in the answer, because
// the inventory and the hero list answer it under different names. A failed purchase changes
// nothing and still answers the held amount and the present room.
ProtocolAnswer ExpandSlot(RequestContext& c, Content& content, int32_t tab, const char* countName) {
  const auto rows = content.Rows<MSP_Inventory>();
  const auto found = rows.find("Inventory_" + std::to_string(tab));
  if (found == rows.end() || !found->second)
    return ProtocolAnswer::Refuse("no slot row for tab " + std::to_string(tab));
  const MSP_Inventory& row = *found->second;
  Player player(c, content);
  const std::string countKey = "InventorySlotExpandCount_" + std::to_string(tab);
  // A negative stored count is read as 0, so it can neither lower the price nor get round the
  // limit on steps.
  const int64_t steps = std::max<int64_t>(0, static_cast<int64_t>(ParseNumber(player.Get(countKey), 0)));
  const double held = ParseNumber(player.Get(SlotDiamondKey), 0);
  // The price rises with the steps already bought, and the first step pays one rise as well: with
  // a base of 100 and a rise of 50 the first costs 150 and the second 200.
  const int64_t price =
      int64_t{row.BuyInventoryCountCost_Base} + int64_t{row.BuyInventoryCountCost_LVUp} * (steps + 1);
  // All three must hold: a step is left, the price is not negative, and the diamonds cover it.
  // Without the check on the price, a negative one would pay the player.
  const bool success = steps < int64_t{row.BuyMaxCount} && price >= 0 && held >= static_cast<double>(price);
  int64_t count = steps;
  double diamonds = held;
  if (success) {
    count = steps + 1;
    diamonds = held - static_cast<double>(price);
    player.Set(SlotDiamondKey, NumberText(diamonds));
    player.Set(countKey, std::to_string(count));
  }
  return ProtocolAnswer::Ok(Json{{"isSuccess", success},
                                 {SlotDiamondKey, diamonds},
                                 {countName, count},
                                 {"currentSlotCount", SlotCount(row, count)}});
}

// ---- the revive of a fallen party (1007) and the clear bonus (1009) ----

constexpr const char* ResurrectionAdKey = "Game_Base_AD_Movie_Hero_Resurrection";
// The two videos go with two factors: a first clear is paid once more, a repeat clear four times
// more. StageClearBonus sets the factor itself, so key and factor have to be changed together.
constexpr const char* FirstClearBonusAdKey = "Game_Base_AD_Movie_2xGameResultReward";
constexpr const char* RepeatClearBonusAdKey = "Game_Base_AD_Movie_5xGameResultRetryReward";
// The same stored amount that ExpandSlot spends from under its own constant.
constexpr const char* DiamondKey = "Item_ETC_Diamond";
// Stage entries are opened by the normal stages' entry only.
constexpr size_t NormalStageType = 1;

// The Game_Base row's Var_2 entry at the stage type; none past the list's end (no revive then).
std::optional<int32_t> StageTypeEntry(Content& content, const std::string& key, size_t stageType) {
  // Var_2 is read as a list with one entry per stage type. A missing row, a missing list and a
  // list that is too short all give none, which Resurrection turns into 0.
  const auto rows = content.Rows<MSP_Game_Base>();
  const auto it = rows.find(key);
  if (it == rows.end() || !it->second || !it->second->Var_2 || stageType >= it->second->Var_2->size())
    return std::nullopt;
  return (*it->second->Var_2)[stageType];
}

// The shared shape of a video's counters in the revive and clear bonus answers. Whether it can be
// shown is passed in, since that also depends on the limits.
Json AdCountersJson(bool canShow, const AdLedger::Counters& c) {
  return Json{{"canShowAds", canShow},
              {"AdLatestShowedTimeTicks", c.latestShowedTicks},
              {"AdShowedCount", c.showedCount},
              {"AdDailyUseTickCount", c.dailyUseTicks}};
}

// Handles a revive in the account's open stage entry. reqType 0 asks which way is on offer and
// spends nothing, 1 pays with a watched video, 2 pays with diamonds. Without an open entry every
// request type answers isSuccess false.
ProtocolAnswer Resurrection(RequestContext& c, Content& content, AdLedger& ads) {
  const auto req = c.body.find("reqType");
  if (req == c.body.end() || !req->is_number_integer() || req->get<int64_t>() < 0 || req->get<int64_t>() > 2)
    return ProtocolAnswer::Refuse("reqType is not 0, 1 or 2");
  const int64_t reqType = req->get<int64_t>();
  Player player(c, content);
  const std::optional<int64_t> entry = c.store.FindOpenStageEntry(player.UserId());
  // Used revives of the running entry: "video,diamond".
  const std::string usedKey = entry ? "#revives_" + std::to_string(*entry) : std::string();
  // Both counts start at 0 for an entry not revived yet, and stay there when the stored text has
  // no comma. "1,2" means one video and two diamond revives. Since the key carries the entry's id,
  // a new entry begins with fresh counts.
  int32_t usedAd = 0, usedDiamond = 0;
  if (entry)
    if (const auto text = player.Get(usedKey)) {
      const auto comma = text->find(',');
      if (comma != std::string::npos) {
        usedAd = static_cast<int32_t>(ParseNumber(text->substr(0, comma), 0));
        usedDiamond = static_cast<int32_t>(ParseNumber(text->substr(comma + 1), 0));
      }
    }
  const auto entryOf = [&content](const char* key) {
    // A row or list entry that is missing becomes 0. For the two maximums this means no revive of
    // that kind.
    return StageTypeEntry(content, key, NormalStageType).value_or(0);
  };
  const int32_t maxDiamond = entryOf("Game_Base_Hero_Resurrection_ChapterCountMax");
  const int32_t maxAd = entryOf("Game_Base_Hero_Resurrection_ChapterCountMax_AD");
  // The price grows with the diamond revives already used in this entry, not with the video ones.
  // With a base of 10 and a rise of 5 the first costs 15 and the second 20.
  const int64_t cost = int64_t{entryOf("Game_Base_Hero_Resurrection_Diamond_Base")} +
                       int64_t{entryOf("Game_Base_Hero_Resurrection_Diamond_Up")} * (usedDiamond + 1);

  const std::optional<AdLedger::Limits> limits = ads.LimitsOf(ResurrectionAdKey);
  AdLedger::Counters counters =
      limits ? ads.UpToDate(c.store, player.UserId(), ResurrectionAdKey, *limits, c.nowTicks)
             : AdLedger::Counters{};
  // Works on the counters by reference, so the call made for the answer sees what CountView wrote
  // into them. Without limits the video cannot be shown.
  const auto canShow = [&] { return limits && AdLedger::CanShow(*limits, counters); };

  bool success = false;
  int32_t type = 0;
  // The order of the conditions matters: CountView comes last, so a view is counted only when the
  // entry is open and still has a video revive left.
  if (entry && reqType == 1 && usedAd < maxAd &&
      ads.CountView(c.store, player.UserId(), ResurrectionAdKey, c.nowTicks, &counters)) {
    ++usedAd;
    success = true;
    type = 1;
  } else if (entry && reqType == 2 && usedDiamond < maxDiamond) {
    // Checked and taken in one step. With too few diamonds, success stays false and neither the
    // amount nor the count moves.
    const double held = ParseNumber(player.Get(DiamondKey), 0);
    if (cost >= 0 && held >= static_cast<double>(cost)) {
      player.Set(DiamondKey, NumberText(held - static_cast<double>(cost)));
      ++usedDiamond;
      success = true;
      type = 2;
    }
  } else if (entry && reqType == 0) {
    // The video is offered before the diamonds, and diamonds only when no video revive is left or
    // it cannot be shown now. The diamonds held are not looked at here, so an offer of 2 can still
    // fail when it is paid.
    type = usedAd < maxAd && canShow() ? 1 : usedDiamond < maxDiamond ? 2 : 0;
    success = type != 0;
  }
  if (success && reqType != 0)
    player.Set(usedKey, std::to_string(usedAd) + "," + std::to_string(usedDiamond));
  Json answer = AdCountersJson(canShow(), counters);
  answer["isSuccess"] = success;
  answer["resurrectionType"] = type;
  answer["ResurrectionCount_AD"] = usedAd;
  answer["ResurrectionCount_Diamond"] = usedDiamond;
  return ProtocolAnswer::Ok(answer);
}

// Pays the last won report's rewards again after a watched video. The body is not read at all: the
// record StageClearResult left decides the video, the factor and the items.
ProtocolAnswer StageClearBonus(RequestContext& c, Content& content, AdLedger& ads) {
  Player player(c, content);
  const Json bonus = Json::parse(player.Get(ClearBonusKey).value_or(""), nullptr, false);
  Json answer{{"isSuccess", false},
              {"rewardItems", Json::array()},
              {"EtcItemDataset", Json::object()},
              {"adKey", ""},
              {"data", nullptr}};
  // Without a usable record the prepared answer goes back as it is, before a view is counted.
  if (!bonus.is_object() || !bonus.contains("items") || !bonus["items"].is_array())
    return ProtocolAnswer::Ok(answer);
  // The server's own record of the report decides, not the body's flag.
  const bool first = bonus.value("first", false);
  const std::string adKey = first ? FirstClearBonusAdKey : RepeatClearBonusAdKey;
  answer["adKey"] = adKey;
  AdLedger::Counters counters;
  // The view is counted before the answer's counters are built, so they already include it. If it
  // does not count, the bonus record stays and the player can try again.
  const bool viewed = ads.CountView(c.store, player.UserId(), adKey, c.nowTicks, &counters);
  const std::optional<AdLedger::Limits> limits = ads.LimitsOf(adKey);
  answer["data"] = AdCountersJson(limits && AdLedger::CanShow(*limits, counters), counters);
  if (!viewed) return ProtocolAnswer::Ok(answer);
  player.Set(ClearBonusKey, "");  // paid once

  const std::shared_ptr<const EquipmentRows> equipment = content.Equipment();
  Grant grant(player, *equipment);
  // How often each item is added beyond what the report already paid: one more time makes double,
  // four more make five times.
  const int32_t repeats = first ? 1 : 4;
  Json totals = Json::array();
  for (const auto& text : bonus["items"]) {
    if (!text.is_string()) continue;
    const auto bytes = base::Base64Decode(text.get<std::string>());
    std::optional<MSP_ItemData> item = bytes ? serialization::Decode<MSP_ItemData>(*bytes) : std::nullopt;
    if (!item) continue;
    for (int32_t i = 0; i < repeats; ++i) grant.Add(*item);
    // The answer shows the total including what the report paid, while the account gets just the
    // extra part. With 3 of an item on a repeat clear, four grants add 12 and the answer shows 15.
    // The grants have to come before this line, since it changes the item they copy from.
    item->Count *= repeats + 1;
    totals.push_back(base::Base64Encode(serialization::Encode(*item)));
  }
  // Read after the grants, so the amounts already include the bonus.
  Json consumables = Json::object();
  for (const auto& [key, value] : player.Consumables()) consumables[key] = ParseNumber(value, 0);
  answer["isSuccess"] = true;
  answer["rewardItems"] = std::move(totals);
  answer["EtcItemDataset"] = std::move(consumables);
  return ProtocolAnswer::Ok(answer);
}

// ---- an item's lock (3104) and a hero's equipment (3205) ----

ProtocolAnswer SetItemLock(RequestContext& c, Content& content) {
  const std::optional<int32_t> tab = IntField(c.body, "tabIndex", 0, 1);
  const std::optional<int32_t> slot = IntField(c.body, "itemIndex", 0, INT32_MAX);
  const std::optional<bool> lock = BoolField(c.body, "isLock");
  if (!tab || !slot || !lock) return ProtocolAnswer::Refuse("no tabIndex 0 or 1, itemIndex and isLock");
  Player player(c, content);
  // The record found keeps both its place and its decoded value. The value is changed and the
  // whole record written back to the same place.
  auto item = FindRecord<MSP_ItemData>(player, ItemRecord, *tab, *slot);
  if (!item) return ProtocolAnswer::Refuse("the account has no item there");
  item->value.IsLocked = *lock;
  if (!StoreRecord(player, ItemRecord, *item)) return ProtocolAnswer::Refuse("the item does not encode");
  return ProtocolAnswer::Ok(Json{{"tabIndex", *tab}, {"itemIndex", *slot}, {"isLock", *lock}});
}

// Puts an item on a hero or takes it off. Hero and item point at each other, the hero by slot and
// the item by hero index, and both sides must change together. Up to four records are touched: the
// hero, the item, the item's former wearer and the item the hero wore before.
ProtocolAnswer EquipItem(RequestContext& c, Content& content) {
  const std::optional<int32_t> heroIndex = IntField(c.body, "heroIndex", 0, INT32_MAX);
  const std::optional<int32_t> tab = IntField(c.body, "itemTabIndex", 0, 1);
  const std::optional<int32_t> slot = IntField(c.body, "itemIndex", 0, INT32_MAX);
  const std::optional<bool> equip = BoolField(c.body, "equip");
  if (!heroIndex || !tab || !slot || !equip)
    return ProtocolAnswer::Refuse("no heroIndex, itemTabIndex 0 or 1, itemIndex and equip");
  Player player(c, content);
  auto hero = FindRecord<MSP_HeroData>(player, HeroRecord, 0, *heroIndex);
  if (!hero) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(*heroIndex));
  auto item = FindRecord<MSP_ItemData>(player, ItemRecord, *tab, *slot);
  if (!item) return ProtocolAnswer::Refuse("the account has no item there");
  // Points into the decoded hero, so assigning through it changes the record stored further down.
  // Null means that no hero slot takes this schema.
  int32_t* worn = WornSlot(hero->value, item->value.Schema.str());
  if (!worn || EquipmentTab(item->value) != *tab) return ProtocolAnswer::Refuse("no hero wears that item");

  std::optional<HeldRecord<MSP_HeroData>> prevHero;
  std::optional<HeldRecord<MSP_ItemData>> prevItem;
  if (!*equip) {
    // Both directions must agree before the item comes off, so a request that names the wrong hero
    // or slot cannot clear another pairing.
    if (*worn != *slot || item->value.EquippedHeroIndex != *heroIndex)
      return ProtocolAnswer::Refuse("the hero does not wear that item");
    *worn = -1;
    item->value.EquippedHeroIndex = -1;
  } else {
    const std::optional<EquipRule> rule = EquipRuleOf(content, item->value);
    if (!rule) return ProtocolAnswer::Refuse("the item has no definition");
    if (!ClassFits(content, hero->value, item->value, rule->kind))
      return ProtocolAnswer::Refuse("the hero's class does not wear that kind");
    const int32_t level = static_cast<int32_t>(ParseNumber(player.Get("HeroLevel"), 1));
    if (rule->level > level) return ProtocolAnswer::Refuse("the player's level is below the item's");
    // The item leaves its wearer; the hero's item of that kind goes back to the inventory.
    const int32_t wearer = item->value.EquippedHeroIndex;
    // Example for the swap: hero 2 wears slot 5 and is given slot 9, which hero 4 wears. Hero 4 is
    // set to -1, item 5 is freed, hero 2 points at 9 and item 9 at hero 2. If the item already
    // belongs to this hero, there is no former wearer to change.
    if (wearer >= 0 && wearer != *heroIndex) {
      prevHero = FindRecord<MSP_HeroData>(player, HeroRecord, 0, wearer);
      if (prevHero) {
        int32_t* theirs = WornSlot(prevHero->value, item->value.Schema.str());
        // The former wearer is cleared only if it really points at this item, so a different item
        // it wears stays on.
        if (theirs && *theirs == *slot) *theirs = -1;
      }
    }
    // The worn slot has to be read here, before it is overwritten below; afterwards the old item
    // could not be found any more.
    if (*worn >= 0 && *worn != *slot) {
      prevItem = FindRecord<MSP_ItemData>(player, ItemRecord, *tab, *worn);
      if (prevItem) prevItem->value.EquippedHeroIndex = -1;
    }
    *worn = *slot;
    item->value.EquippedHeroIndex = *heroIndex;
  }
  // The items first: a hero's stats are worked out from the items it wears as stored.
  if (!StoreRecord(player, ItemRecord, *item) || (prevItem && !StoreRecord(player, ItemRecord, *prevItem)))
    return ProtocolAnswer::Refuse("an item does not encode");
  // Read once and used for both heroes. The former wearer's stats need working out again too,
  // because it has just lost an item.
  const auto rows = player.ReadHeroStatRows();
  player.FillStatus(hero->value, rows);
  if (prevHero) player.FillStatus(prevHero->value, rows);
  if (!StoreRecord(player, HeroRecord, *hero) || (prevHero && !StoreRecord(player, HeroRecord, *prevHero)))
    return ProtocolAnswer::Refuse("a hero does not encode");
  // The fields for the former wearer and the freed item are -1 and null when no such record was
  // touched, so the client can tell which of its copies to replace.
  return ProtocolAnswer::Ok(Json{
      {"isSuccess", true},
      {"heroData", hero->place.data},
      {"itemData", item->place.data},
      {"prevHeroIndex", prevHero ? prevHero->place.slot : -1},
      {"prevHeroData", prevHero ? Json(prevHero->place.data) : Json(nullptr)},
      {"prevItemTabIndex", prevItem ? prevItem->place.tab : -1},
      {"prevItemIndex", prevItem ? prevItem->place.slot : -1},
      {"prevItemData", prevItem ? Json(prevItem->place.data) : Json(nullptr)},
  });
}

// ---- using a consumable (3103), dissolving heroes (3206) and the automatic dissolution (3210) ----

constexpr int32_t EtcRandomBox = 8;
// An exchange turns pieces into another consumable without a draw. The other two kinds open a box,
// and the hero box is also passed on to GrantBoxResults as a flag.
constexpr int32_t EtcExchange = 10;
constexpr int32_t EtcHeroBox = 11;
constexpr size_t MaxDissolvedHeroes = 1000;

// Uses up a consumable and grants what it gives. The results are worked out in full before the
// Player is built, so content that cannot give anything refuses before the account is touched.
ProtocolAnswer UseEtcItem(RequestContext& c, Content& content) {
  const auto keyField = c.body.find("useItemKey");
  const auto countField = c.body.find("useItemCount");
  if (keyField == c.body.end() || !keyField->is_string() || countField == c.body.end() ||
      !countField->is_number())
    return ProtocolAnswer::Refuse("no useItemKey and useItemCount");
  const std::string key = keyField->get<std::string>();
  const double asked = countField->get<double>();
  // Written as a negated range so that a value that compares with nothing is refused as well. A
  // count may arrive as 3 or 3.0; 2.5 fails the comparison with its floor.
  if (!(asked >= 1 && asked <= MaxGrantCount) || asked != std::floor(asked))
    return ProtocolAnswer::Refuse("useItemCount is not a whole number from 1 to " +
                                  std::to_string(MaxGrantCount));
  const auto count = static_cast<int64_t>(asked);
  const auto etcRows = content.Rows<MSP_Item_ETC>();
  const auto found = etcRows.find(key);
  if (found == etcRows.end() || !found->second) return ProtocolAnswer::Refuse("no consumable " + key);
  const MSP_Item_ETC& row = *found->second;
  if (row.ETCType != EtcRandomBox && row.ETCType != EtcExchange && row.ETCType != EtcHeroBox)
    return ProtocolAnswer::Refuse(key + " cannot be used");
  // A piece is used in combinations of RequiredStoneCnt pieces; the count counts combinations.
  const int64_t spent = count * std::max<int64_t>(1, row.RequiredStoneCnt);

  // Everything the use would give, worked out before anything changes.
  std::vector<MSP_ItemData> results;
  if (row.ETCType == EtcExchange) {
    // The product of the exchange must itself be a consumable with a row, and at least one must
    // come out, or the pieces would be spent for nothing.
    if (row.MakingResult.IsNullOrEmpty() || row.MakingUseCount <= 0 ||
        !etcRows.contains(row.MakingResult.str()))
      return ProtocolAnswer::Refuse(key + " turns into no consumable");
    MSP_ItemData made;
    made.Key = row.MakingResult;
    made.Schema = std::string("Item_ETC");
    // With 10 pieces to a combination and 2 made from each, a count of 3 spends 30 pieces and
    // makes 6.
    made.Count = static_cast<double>(count * row.MakingUseCount);
    results.push_back(std::move(made));
  } else {
    const auto boxes = content.Rows<MSP_RandomBox>();
    const auto box = boxes.find(row.RandomBox_ID.str());
    if (box == boxes.end() || !box->second) return ProtocolAnswer::Refuse(key + " opens no box");
    // One use can draw several times, so the limit is tested on the product: a count of 200 with
    // 10 draws each is 2000 and is refused. The 64-bit sum cannot overflow, as the count is at
    // most 1000.
    const int64_t draws = count * std::max(1, row.RandomBox_Count);
    if (draws > MaxGrantCount) return ProtocolAnswer::Refuse("too many draws at once");
    auto drawn = DrawBox(*box->second, c.header.appVersion, draws);
    if (!drawn) return ProtocolAnswer::Refuse(key + "'s box can draw nothing");
    results = std::move(*drawn);
  }

  Player player(c, content);
  const double held = ParseNumber(player.Get(key), 0);
  // The answer for a use that does not happen, with the amount still held. The fields are filled
  // in later when the grant succeeds.
  Json answer = Json{{"isSuccess", false},
                     {"remainItemCount", held},
                     {"RandomBoxRewardData", Json::array()},
                     {"GetEtcItemKey", ""},
                     {"GetEtcItemCount", 0},
                     {"TotalEtcItemCount", 0},
                     {"GetHeroData", Json::object()},
                     {"autoDissolutionRewardIndex", Json::array()},
                     {"autoDissolutionRewardItems", Json::object()}};
  if (held < static_cast<double>(spent)) return ProtocolAnswer::Ok(answer);

  std::string refusal;
  std::optional<Json> granted = GrantBoxResults(
      player, content, results, row.ETCType == EtcHeroBox,
      [&] { player.Set(key, NumberText(held - static_cast<double>(spent))); }, &refusal);
  // Two failures are told apart: a filled text refuses the request with that reason, while a
  // missing result sends the prepared answer with isSuccess false.
  if (!refusal.empty()) return ProtocolAnswer::Refuse(refusal);
  if (!granted) return ProtocolAnswer::Ok(answer);
  answer["isSuccess"] = true;
  answer["remainItemCount"] = held - static_cast<double>(spent);
  answer["GetHeroData"] = (*granted)["HeroDataset"];
  answer["autoDissolutionRewardIndex"] = (*granted)["autoDissolutionRewardIndex"];
  answer["autoDissolutionRewardItems"] = (*granted)["autoDissolutionRewardItems"];
  // An exchange has exactly one result, so the first entry is safe to read here, and its total is
  // read again after the grant. Box draws are answered as a list instead.
  if (row.ETCType == EtcExchange) {
    answer["GetEtcItemKey"] = results[0].Key.str();
    answer["GetEtcItemCount"] = results[0].Count;
    answer["TotalEtcItemCount"] = ParseNumber(player.Get(results[0].Key.str()), 0);
  } else {
    answer["RandomBoxRewardData"] = (*granted)["RandomBoxRewardData"];
  }
  for (const char* field : {"rewardItems", "HeroDataset", "EquipmentItemDataset", "EtcItemDataset"})
    answer[field] = (*granted)[field];
  return ProtocolAnswer::Ok(answer);
}

// Dissolves a list of heroes, all of them or none. Every hero is checked in the first loop, and
// RemoveHeroes runs only after the last one has passed.
ProtocolAnswer DissolveHeroes(RequestContext& c, Content& content) {
  const auto list = c.body.find("heroIndexList");
  if (list == c.body.end() || !list->is_array() || list->empty() || list->size() > MaxDissolvedHeroes)
    return ProtocolAnswer::Refuse("no list of heroes to dissolve");
  std::vector<int32_t> indexes;
  std::set<int32_t> seen;
  for (const auto& entry : *list) {
    if (!entry.is_number_integer() || entry.get<int64_t>() < 0 || entry.get<int64_t>() > INT32_MAX)
      return ProtocolAnswer::Refuse("a hero index that is not a whole number from 0");
    const auto index = entry.get<int32_t>();
    // The yield below is multiplied by the number of heroes, so a hero listed twice would
    // otherwise be paid twice.
    if (!seen.insert(index).second)
      return ProtocolAnswer::Refuse("hero " + std::to_string(index) + " listed twice");
    indexes.push_back(index);
  }
  Player player(c, content);
  const auto costumes = content.Rows<MSP_Costume>();
  // The selected team is what the player enters stages with: its heroes stay.
  const std::string selected = "CurrentHeroTeam_" + player.Get("SelectedHeroTeam").value_or("0");
  // Stored slots hold hero indexes, and -1 for an empty one, which cannot match an index from the
  // request. If the text does not parse, there is no team to protect and the check is skipped.
  const Json team = Json::parse(player.Get(selected).value_or("[]"), nullptr, false);
  std::vector<HeldRecord<MSP_HeroData>> heroes;
  for (const int32_t index : indexes) {
    auto hero = FindRecord<MSP_HeroData>(player, HeroRecord, 0, index);
    const std::string name = "hero " + std::to_string(index);
    if (!hero) return ProtocolAnswer::Refuse("the account has no " + name);
    // Together with the check for a grade below 1 further down, this leaves grade 1 as the one
    // grade that can be dissolved.
    if (hero->value.Grade > 1) return ProtocolAnswer::Refuse(name + " is above grade 1");
    if (hero->value.IsLocked) return ProtocolAnswer::Refuse(name + " is locked");
    if (!IsDissolvable(costumes, hero->value.Key.str(), 1) || hero->value.Grade < 1)
      return ProtocolAnswer::Refuse(name + "'s costume is protected");
    if (team.is_array() && std::find(team.begin(), team.end(), Json(index)) != team.end())
      return ProtocolAnswer::Refuse(name + " is in the selected team");
    heroes.push_back(std::move(*hero));
  }

  // The items the heroes wear come off and go back to the inventory; no team keeps their places.
  std::optional<Json> equipment = RemoveHeroes(player, heroes);
  if (!equipment) return ProtocolAnswer::Refuse("an item does not encode");

  // Left empty because the grants here are consumables, and no equipment is made from them.
  const EquipmentRows none;
  Grant grant(player, none);
  Json gained = Json::object();
  for (const auto& [coin, each] : DissolutionYield(content)) {
    // The yield is per hero: 20 of a coin for each of 3 heroes gives 60. A coin that the yield
    // names twice is added up in the answer.
    const int64_t amount = int64_t{each} * static_cast<int64_t>(heroes.size());
    grant.Add(coin, "Item_ETC", static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)));
    gained[coin] = gained.value(coin, 0.0) + static_cast<double>(amount);
  }
  return ProtocolAnswer::Ok(Json{{"rewardItems", std::move(gained)},
                                 {"heroIndexList", indexes},
                                 {"EquipmentItemDataset", std::move(*equipment)},
                                 {"EtcItemDataset", grant.Consumables()}});
}

ProtocolAnswer SetAutoDissolution(RequestContext& c, Content& content) {
  const std::optional<bool> on = BoolField(c.body, "autoDissolution");
  if (!on) return ProtocolAnswer::Refuse("no autoDissolution");
  Player player(c, content);
  // Stored as the text True or False.
  player.Set(AutoDissolutionKey, *on ? "True" : "False");
  return ProtocolAnswer::Ok(Json{{"autoDissolution", *on}});
}

// ---- a hero's level-up (3203 one level, 3211 several at once) ----

constexpr const char* HeroExp0Key = "Item_ETC_Hero_Exp_0";
constexpr const char* HeroExp1Key = "Item_ETC_Hero_Exp_1";
constexpr const char* HeroGoldKey = "Item_ETC_Gold";

// Raises the hero by `levels`, all of them or none: each level is checked against the grade's
// maximum level and its Hero_EXP row, the summed costs against the held amounts. A refusal
// (isSuccess false) changes nothing and answers what is held, so the client can show it again.
ProtocolAnswer LevelUpHero(RequestContext& c, Content& content, int32_t levels) {
  const std::optional<int32_t> heroIndex = IntField(c.body, "heroIndex", 0, INT32_MAX);
  if (!heroIndex) return ProtocolAnswer::Refuse("no heroIndex");
  Player player(c, content);
  auto hero = FindRecord<MSP_HeroData>(player, HeroRecord, 0, *heroIndex);
  if (!hero) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(*heroIndex));
  double exp0 = ParseNumber(player.Get(HeroExp0Key), 0);
  double exp1 = ParseNumber(player.Get(HeroExp1Key), 0);
  double gold = ParseNumber(player.Get(HeroGoldKey), 0);

  // A grade without a maximum level leaves this empty, and the level-up then fails without being
  // refused.
  const std::optional<int32_t> maxLevel =
      player_state::HeroBaseAtGrade(content.Rows<MSP_Hero_Base>(), "Hero_Base_MaxLevel", hero->value.Grade);
  const auto costs = content.Rows<MSP_Hero_EXP>();
  double need0 = 0, need1 = 0, needGold = 0;
  bool success = maxLevel.has_value();
  for (int32_t i = 0; success && i < levels; ++i) {
    // The cost comes from the row of the level being left. A hero at level 10 raised by 3 pays the
    // rows of levels 10, 11 and 12 and ends at 13. With a maximum of 12 the third step stops the
    // whole request, not just the last level.
    const int64_t from = int64_t{hero->value.Level} + i;
    if (from >= *maxLevel) {
      success = false;
      break;
    }
    const auto row = costs.find("Hero_EXP_LV" + std::to_string(from));
    if (row == costs.end() || !row->second) {
      success = false;
      break;
    }
    need0 += row->second->Hero_Exp_0_Cnt;
    need1 += row->second->Hero_Exp_1_Cnt;
    needGold += row->second->Gold_Cnt;
  }
  // All three sums must be covered before anything is taken, so a shortage in one of them spends
  // none of the others.
  success = success && exp0 >= need0 && exp1 >= need1 && gold >= needGold;

  // Needed in both cases: for the new stats of a raised hero, and to build the unchanged hero's
  // record for the answer.
  const auto rows = player.ReadHeroStatRows();
  if (success) {
    hero->value.Level += levels;
    // Runs after the level is set and before the record is stored, so the stored stats belong to
    // the new level.
    player.FillStatus(hero->value, rows);
    exp0 -= need0;
    exp1 -= need1;
    gold -= needGold;
    player.Set(HeroExp0Key, NumberText(exp0));
    player.Set(HeroExp1Key, NumberText(exp1));
    player.Set(HeroGoldKey, NumberText(gold));
    if (!StoreRecord(player, HeroRecord, *hero)) return ProtocolAnswer::Refuse("the hero does not encode");
  }
  const std::string heroData = success ? hero->place.data : player.HeroRecordOut(hero->place.data, rows);
  return ProtocolAnswer::Ok(Json{{"isSuccess", success},
                                 {"heroData", heroData},
                                 {HeroExp0Key, exp0},
                                 {HeroExp1Key, exp1},
                                 {HeroGoldKey, gold}});
}

}  // namespace

// Registers the revive and the clear bonus, which count watched videos. The ledger has no default
// here and both handlers use it without a check, so the caller must pass one. The handlers hold
// shared pointers, which keep content and ledger alive as long as they are registered.
void RegisterStageEndRequests(GameRequests& requests, std::filesystem::path contentDir,
                              std::shared_ptr<AdLedger> ads) {
  auto content = Content::Of(contentDir);
  requests.SetProtocolHandler(PlayerProtocol::Resurrection,
                              [content, ads](RequestContext& c) { return Resurrection(c, *content, *ads); });
  requests.SetProtocolHandler(PlayerProtocol::StageClearBonus, [content, ads](RequestContext& c) {
    return StageClearBonus(c, *content, *ads);
  });
}

// Does the costly content reading for new accounts ahead of the first one. The results are thrown
// away, and a failure is swallowed, so calling this cannot stop the caller over unreadable
// content. Without a content directory it does nothing.
void PrepareNewAccountContent(const std::filesystem::path& contentDir) {
  if (contentDir.empty()) return;
  const std::shared_ptr<Content> content = Content::Of(contentDir);
  try {
    // The starting heroes' stats, the same for every new account.
    const std::shared_ptr<const HeroStatRows> rows = content->HeroStats();
    for (const auto& [key, costume] : rows->costumes)
      if (costume && costume->IsDefault == 1)
        (void)rows->CostumeStatus(key, StartingHeroLevel, costume->Grade);
    (void)content->GameBaseValue("Game_Base_Energy_ChargeMaxCount", DefaultEnergyMax);
  } catch (const std::exception&) {
    // Read again by the request that needs it, which is refused naming what failed.
  }
}

// Binds the remaining player requests. A caller that shares a drop roller passes it in; otherwise
// one is made here from the same content directory.
void RegisterPlayerRequests(GameRequests& requests, std::filesystem::path contentDir,
                            std::shared_ptr<DropRoller> drops) {
  if (!drops) drops = std::make_shared<DropRoller>(contentDir);
  auto content = Content::Of(contentDir);

  requests.SetProtocolHandler(PlayerProtocol::EnterStageV2, [content, drops](RequestContext& c) {
    return EnterStageV2(c, *content, *drops);
  });
  requests.SetProtocolHandler(PlayerProtocol::ReturnStageEntry,
                              [content](RequestContext& c) { return ReturnStageEntry(c, *content); });

  requests.SetProtocolHandler(PlayerProtocol::GetUserData, [content](RequestContext& c) {
    std::vector<std::string> keys;
    if (!ReadKeys(c.body, "data", keys)) return ProtocolAnswer::Refuse("no user-data keys");
    Player player(c, *content);
    // Called for its effect: it brings the energy up to date, so the energy keys read below hold
    // the present amount.
    player.CurrentEnergy();
    Json data = Json::object();
    std::set<std::string> seen;  // a key asked twice is looked up once
    // A key that begins with '#' is the server's own, such as the clear bonus or the entry charge,
    // and is left out without a refusal. A key without a value is missing from the answer too, so
    // the client sees no difference between the two.
    for (const std::string& key : keys)
      if ((key.empty() || key[0] != '#') && seen.insert(key).second)
        if (auto value = player.Get(key)) data[key] = *value;
    return ProtocolAnswer::Ok(Json{{"data", std::move(data)}});
  });

  requests.SetProtocolHandler(PlayerProtocol::GetData, [content](RequestContext& c) {
    const auto asked = c.body.find("data");
    if (asked == c.body.end() || !asked->is_array()) return ProtocolAnswer::Refuse("no data entries");
    Player player(c, *content);
    player.CurrentEnergy();
    Json data = Json::array();
    // An entry asked twice is answered once: the client takes the first answer equal to what it
    // asked (a user-data entry by its key, a balance entry by schema and key).
    std::set<std::pair<std::string, std::string>> answered;
    for (const auto& entry : *asked) {
      if (!entry.is_object()) return ProtocolAnswer::Refuse("a data entry that is no object");
      const auto flag = entry.find("isUserData");
      const bool isUserData = flag != entry.end() && flag->is_boolean() && flag->get<bool>();
      const auto text = [&entry](const char* name) {
        const auto it = entry.find(name);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
      };
      const std::string schema = text("schema");
      const std::string key = text("key");
      // User data and balance rows share one set, so user-data entries go in under a line break in
      // place of the schema. That way a user key and a balance key with the same name are both
      // answered.
      if (!answered.emplace(isUserData ? std::string("\n") : schema, key).second) continue;
      Json answer{{"isUserData", isUserData},
                  {"schema", schema},
                  {"key", key},
                  {"userData", nullptr},
                  {"balanceData", nullptr}};
      // Unlike GetUserData, an entry for a '#' key or a missing value still gets its place in the
      // answer, with null as the data.
      if (isUserData) {
        if (!key.empty() && key[0] != '#')
          if (auto value = player.Get(key)) answer["userData"] = *value;
      } else if (auto row = content->RowBytes(schema, key)) {
        answer["balanceData"] = base::Base64Encode(*row);
      }
      data.push_back(std::move(answer));
    }
    return ProtocolAnswer::Ok(Json{{"data", std::move(data)}});
  });

  requests.SetProtocolHandler(PlayerProtocol::UpdateUserEnergy, [content](RequestContext& c) {
    Player player(c, *content);
    return ProtocolAnswer::Ok(EnergyJson(player.CurrentEnergy()));
  });

  // The plain entry: it checks the progression and takes the energy, but keeps no team, opens no
  // stage entry and rolls no drops. A result report needs an open entry, so it cannot follow from
  // this request alone.
  requests.SetProtocolHandler(PlayerProtocol::EnterStage, [content](RequestContext& c) {
    const auto number = [&c](const char* name) {
      // A missing or unusable number becomes 0 and is then refused through the stage row that has
      // to exist for the key.
      const auto it = c.body.find(name);
      return it != c.body.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{0};
    };
    const std::string stageKey =
        "Chapter" + std::to_string(number("chapter")) + "_Stage" + std::to_string(number("stage"));
    const auto stages = content->Rows<MSP_NormalStage>();
    const auto row = stages.find(stageKey);
    if (row == stages.end() || !row->second) return ProtocolAnswer::Refuse("no stage " + stageKey);
    const double cost = std::max(0, row->second->UseTicket);
    Player player(c, *content);
    const std::optional<std::string> unlocking = UnlockingStage(
        *content, static_cast<int32_t>(number("chapter")), static_cast<int32_t>(number("stage")));
    if (!unlocking || (!unlocking->empty() && !HoldsStar(player, *unlocking)))
      return ProtocolAnswer::Refuse(stageKey + " is locked");
    Energy energy = player.CurrentEnergy();
    // Too little energy is answered with isSuccess false and the unchanged amount, as in
    // EnterStageV2.
    const bool enough = energy.amount >= cost;
    if (enough) {
      // A full bar starts charging again from now.
      if (energy.amount >= player.EnergyMax() && energy.amount - cost < player.EnergyMax())
        energy.ticks = c.nowTicks;
      energy.amount -= cost;
      player.Store(energy);
    }
    Json answer = EnergyJson(energy);
    answer["isSuccess"] = enough;
    return ProtocolAnswer::Ok(answer);
  });

  requests.SetProtocolHandler(PlayerProtocol::StageClearResult,
                              [content](RequestContext& c) { return StageClearResult(c, *content); });

  requests.SetProtocolHandler(PlayerProtocol::GetItemBuyInfo, [content](RequestContext& c) {
    std::vector<std::string> keys;
    if (!ReadKeys(c.body, "shopKeyList", keys)) return ProtocolAnswer::Refuse("no shop keys");
    Player player(c, *content);
    const auto products = content->Rows<MSP_Shop>();
    Json data = Json::object();
    for (const std::string& key : keys) {
      const std::string recordKey = "ShopItemBuyInfo_" + key;
      // A key with neither a stored record nor a product is still answered, with zeros.
      Json info = BuyInfoZero();
      if (auto stored = player.Get(recordKey)) {
        Json parsed = Json::parse(*stored, nullptr, false);
        if (parsed.is_object()) info = std::move(parsed);
      }
      // A timed offer's window opens the first time the player's shop asks for it, and stays
      // where it was set: the client counts down to it and shows the offer gone after it.
      const auto product = products.find(key);
      if (product != products.end() && product->second && product->second->OpenDuration > 0) {
        const auto expire = info.find("expireTimeTicks");
        // With an OpenDuration of 24 the first request sets the end to 24 hours from now and
        // stores it. Later requests find a value of at least 1 and leave it, even after it has
        // passed, so asking again does not reopen the offer.
        if (expire == info.end() || !expire->is_number_integer() || expire->get<int64_t>() < 1) {
          info["expireTimeTicks"] = c.nowTicks + int64_t{product->second->OpenDuration} * TicksPerHour;
          player.Set(recordKey, info.dump());
        }
      }
      data[key] = std::move(info);
    }
    return ProtocolAnswer::Ok(Json{{"data", std::move(data)}});
  });

  requests.SetProtocolHandler(PlayerProtocol::GetInventoryDataset, [content](RequestContext& c) {
    Player player(c, *content);
    player.CurrentEnergy();
    Json tabs = Json::object();
    // Builds a map from tab to slot to record. Assigning through a key that is missing creates it,
    // so tabs without items do not appear.
    for (const auto& record : player.Records(ItemRecord))
      tabs[std::to_string(record.tab)][std::to_string(record.slot)] = record.data;
    Json consumables = Json::object();
    for (const auto& [key, value] : player.Consumables()) consumables[key] = ParseNumber(value, 0);
    return ProtocolAnswer::Ok(
        Json{{"EquipmentItemDataset", std::move(tabs)}, {"EtcItemDataset", std::move(consumables)}});
  });

  requests.SetProtocolHandler(PlayerProtocol::ExpandInventorySlot, [content](RequestContext& c) {
    const auto tab = c.body.find("tabIndex");
    if (tab == c.body.end() || !tab->is_number_integer() || tab->get<int64_t>() < 0 ||
        tab->get<int64_t>() > 2)
      return ProtocolAnswer::Refuse("tabIndex is not 0, 1 or 2");
    return ExpandSlot(c, *content, static_cast<int32_t>(tab->get<int64_t>()), "InventorySlotExpandCount");
  });

  requests.SetProtocolHandler(PlayerProtocol::ExpandHeroSlot, [content](RequestContext& c) {
    return ExpandSlot(c, *content, HeroSlotTab, "InventorySlotExpandCount_3");
  });

  requests.SetProtocolHandler(PlayerProtocol::GetHeroDataset, [content](RequestContext& c) {
    Player player(c, *content);
    Json items = Json::object();
    // Read once before the loop and shared by all heroes.
    const auto rows = player.ReadHeroStatRows();
    for (const auto& record : player.Records(HeroRecord))
      items[std::to_string(record.slot)] = player.HeroRecordOut(record.data, rows);
    return ProtocolAnswer::Ok(Json{{"Items", std::move(items)}});
  });

  requests.SetProtocolHandler(PlayerProtocol::SetHeroLineup,
                              [content](RequestContext& c) { return SetHeroLineup(c, *content); });
  requests.SetProtocolHandler(PlayerProtocol::UseEtcItem,
                              [content](RequestContext& c) { return UseEtcItem(c, *content); });
  requests.SetProtocolHandler(PlayerProtocol::DissolveHeroes,
                              [content](RequestContext& c) { return DissolveHeroes(c, *content); });
  requests.SetProtocolHandler(PlayerProtocol::SetAutoDissolution,
                              [content](RequestContext& c) { return SetAutoDissolution(c, *content); });
  requests.SetProtocolHandler(PlayerProtocol::SetItemLock,
                              [content](RequestContext& c) { return SetItemLock(c, *content); });
  requests.SetProtocolHandler(PlayerProtocol::EquipItem,
                              [content](RequestContext& c) { return EquipItem(c, *content); });
  requests.SetProtocolHandler(PlayerProtocol::HeroLevelUp,
                              [content](RequestContext& c) { return LevelUpHero(c, *content, 1); });
  requests.SetProtocolHandler(PlayerProtocol::HeroLevelUpMany, [content](RequestContext& c) {
    // The upper limit also bounds the loop in LevelUpHero, which runs once per level asked for.
    const std::optional<int32_t> levels = IntField(c.body, "level", 1, PlayerProtocol::MaxLevelUpsAtOnce);
    if (!levels)
      return ProtocolAnswer::Refuse("level is not 1 to " + std::to_string(PlayerProtocol::MaxLevelUpsAtOnce));
    return LevelUpHero(c, *content, *levels);
  });

  requests.SetProtocolHandler(PlayerProtocol::GetOtherPlayerData, [](RequestContext& c) {
    // Missing and wrong are kept apart: a missing field is 0, one that is no whole number gives
    // none. So a missing user is refused, while a missing server means that any server will do.
    const auto number = [&c](const char* name) -> std::optional<int64_t> {
      const auto it = c.body.find(name);
      if (it == c.body.end()) return int64_t{0};
      if (!it->is_number_integer()) return std::nullopt;
      return it->get<int64_t>();
    };
    const std::optional<int64_t> user = number("targetUserID");
    const std::optional<int64_t> serverId = number("targetServerID");
    if (!user || !serverId || *user <= 0 || *user > INT32_MAX) return ProtocolAnswer::Refuse("no such user");
    const std::optional<Account> account = c.store.FindAccount(static_cast<int32_t>(*user));
    if (!account) return ProtocolAnswer::Refuse("no such user");
    if (*serverId != 0 && *serverId != account->serverId)
      return ProtocolAnswer::Refuse("the user is not on that server");
    // The hero of the selected costume, else the first one stored.
    const std::string selected =
        c.store.PlayerData(account->userId, "CurrentSelectedCostumeData").value_or("");
    std::optional<MSP_HeroData> shown;
    // The first record that decodes is kept as a stand-by and replaced when the selected costume
    // turns up, which also ends the loop. Without a selection, the first one stays. Records that
    // do not decode are passed over.
    for (const auto& record : c.store.PlayerRecords(account->userId, HeroRecord)) {
      const auto bytes = base::Base64Decode(record.data);
      if (!bytes) continue;
      std::optional<MSP_HeroData> hero = serialization::Decode<MSP_HeroData>(*bytes);
      if (!hero) continue;
      const bool isSelected = !selected.empty() && std::string(hero->Key) == selected;
      if (!shown || isSelected) shown = std::move(hero);
      if (isSelected) break;
    }
    // The level and grade are those of the hero shown, and 0 when the account has no readable
    // hero.
    return ProtocolAnswer::Ok(Json{
        {"UniqueID", account->userId},
        {"Nickname", c.store.PlayerData(account->userId, "NickName").value_or("")},
        {"Level", shown ? shown->Level : 0},
        {"LastLoginTicks", 0},
        {"HeroKey", shown ? std::string(shown->Key) : std::string()},
        {"Grade", shown ? shown->Grade : 0},
        {"ServerID", account->serverId},
    });
  });
  // The look-ups read side by side; the first start of an account (or a charge come due) changes
  // the store, and such a request runs again as a change.
  for (const int32_t protocol :
       {PlayerProtocol::GetUserData, PlayerProtocol::GetData, PlayerProtocol::GetInventoryDataset,
        PlayerProtocol::GetHeroDataset, PlayerProtocol::GetOtherPlayerData, PlayerProtocol::UpdateUserEnergy})
    requests.SetStoreUse(protocol, StoreUse::ReadsFirst);
  // An account not started yet is started by whichever of them comes first (Player's
  // EnsureStarted), so that one goes to the writing connection without the attempt to read.
  requests.SetChangesAhead(
      [](AccountStore& store, int32_t account) { return !store.PlayerData(account, StartedKey); });
}

}  // namespace halvane::server

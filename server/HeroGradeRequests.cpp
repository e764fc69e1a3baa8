/*
 * Answers the request that raises a hero by one grade, using up other heroes and consumables. A
 * body that does not fit, or a hero the account lacks, gets a Refuse; a game rule that is not met
 * gets an Ok answer with isSuccess false. The rules are all checked before the first write, so a
 * rule refusal changes nothing. The writes then follow in order: the raised hero, the removal of
 * the materials, the consumables. The success answer is put together after them and so shows the
 * new state.
 */
#include "server/HeroGradeRequests.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "server/PlayerState.h"

namespace halvane::server {

namespace {

namespace ps = player_state;
using ps::Content;
using ps::HeldRecord;
using ps::Json;
using ps::Player;

// Most materials one advance may list; no requirement row asks for more.
constexpr size_t MaxMaterials = 50;

// The highest grade a hero of this costume reaches: "Hero_Base_MaxUpgrade" at the costume's own
// grade, where 0 means the costume's grade itself; 0 (no advance) when a row is missing.
int32_t TopGrade(Content& content, const SchemaDictionary<MSP_Hero_Base>& rows, const std::string& key) {
  const auto costumes = content.Rows<MSP_Costume>();
  const auto costume = costumes.find(key);
  // The caller refuses when grade >= TopGrade, so a 0 for missing content closes the advance for
  // every hero of grade 0 or above.
  if (costume == costumes.end() || !costume->second) return 0;
  const std::optional<int32_t> top =
      player_state::HeroBaseAtGrade(rows, "Hero_Base_MaxUpgrade", costume->second->Grade);
  if (!top) return 0;
  // For a costume of grade 3, a row value of 6 gives a top grade of 6, and a row value of 0 gives
  // 3.
  return *top == 0 ? costume->second->Grade : *top;
}

// A material list of the body: absent or null is empty; anything but whole numbers from 0 is none.
std::optional<std::vector<int32_t>> IndexList(const Json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || it->is_null()) return std::vector<int32_t>{};
  if (!it->is_array() || it->size() > MaxMaterials) return std::nullopt;
  std::vector<int32_t> out;
  for (const Json& entry : *it) {
    // Compared as 64 bits before narrowing, so 2147483648 is rejected and does not wrap to a
    // negative index. A number written as 3.0 is not an integer to the parser and is rejected too.
    if (!entry.is_number_integer() || entry.get<int64_t>() < 0 || entry.get<int64_t>() > INT32_MAX)
      return std::nullopt;
    out.push_back(entry.get<int32_t>());
  }
  return out;
}

// A list that is not set counts as listing nothing, so callers need no null check of their own.
bool Lists(const base::List<int32_t>& list, int32_t value) {
  return list && std::find(list->begin(), list->end(), value) != list->end();
}

ProtocolAnswer GradeUp(RequestContext& c, Content& content) {
  const std::optional<int32_t> heroIndex = ps::IntField(c.body, "heroIndex", 0, INT32_MAX);
  if (!heroIndex) return ProtocolAnswer::Refuse("no heroIndex");
  const std::optional<std::vector<int32_t>> type1 = IndexList(c.body, "material_heroIndex_type1");
  const std::optional<std::vector<int32_t>> type2 = IndexList(c.body, "material_heroIndex_type2");
  if (!type1 || !type2) return ProtocolAnswer::Refuse("a material list that is not whole numbers from 0");
  // No hero is ever taken as a type-3 material, so such a list is no advance this server makes.
  const auto type3 = c.body.find("material_heroIndex_type3");
  // Absent, null, {} and [] all pass; a number, a string or anything with content is refused.
  if (type3 != c.body.end() && !type3->is_null() &&
      !((type3->is_object() || type3->is_array()) && type3->empty()))
    return ProtocolAnswer::Refuse("type-3 materials are not taken");

  // Starting the set with the target covers both rules in one pass. For hero 7, type 1 [3, 4] with
  // type 2 [4] fails at the second 4, and a 7 in either list fails at once. Otherwise one hero
  // could fill two slots.
  std::set<int32_t> seen{*heroIndex};
  for (const std::vector<int32_t>* list : {&*type1, &*type2})
    for (const int32_t index : *list)
      if (!seen.insert(index).second)
        return ProtocolAnswer::Refuse("hero " + std::to_string(index) +
                                      " listed twice or as its own material");

  Player player(c, content);
  auto hero = ps::FindRecord<MSP_HeroData>(player, HeroRecord, 0, *heroIndex);
  if (!hero) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(*heroIndex));
  std::vector<HeldRecord<MSP_HeroData>> materials1, materials2;
  // Each index list is paired with the vector it fills, in the order the client listed them. One
  // missing hero refuses the whole request.
  for (const auto& [list, out] : {std::pair{&*type1, &materials1}, std::pair{&*type2, &materials2}})
    for (const int32_t index : *list) {
      auto material = ps::FindRecord<MSP_HeroData>(player, HeroRecord, 0, index);
      if (!material) return ProtocolAnswer::Refuse("the account has no hero " + std::to_string(index));
      out->push_back(std::move(*material));
    }

  const auto rowsOut = player.ReadHeroStatRows();
  // Reads hero and player by reference at the moment of the call, so it may be used only above the
  // writes further down; after them it would no longer describe an unchanged hero.
  const auto refused = [&] {
    return ProtocolAnswer::Ok(Json{{"isSuccess", false},
                                   {"heroData", player.HeroRecordOut(hero->place.data, rowsOut)},
                                   {"removeHeroIndexList", Json::array()},
                                   {"EquipmentItemDataset", Json::array()},
                                   {"EtcItemDataset", Json::object()}});
  };

  const MSP_HeroData& target = hero->value;
  const int32_t grade = target.Grade;
  const auto bases = content.Rows<MSP_Hero_Base>();
  // The opening is looked up for the grade to be reached: a hero of grade 4 needs the row value
  // for grade 5 to be present and not 0.
  const std::optional<int32_t> open = player_state::HeroBaseAtGrade(bases, "Hero_Base_MaxGrade", grade + 1);
  if (!open || *open == 0) return refused();
  if (grade >= TopGrade(content, bases, target.Key.str())) return refused();
  // The requirements, unlike the opening above, are filed under the grade being left: going from 4
  // to 5 reads "Hero_Base_Upgrade_Grade4".
  const auto rowAt = bases.find("Hero_Base_Upgrade_Grade" + std::to_string(grade));
  if (rowAt == bases.end() || !rowAt->second) return refused();
  const MSP_Hero_Base& row = *rowAt->second;

  // Each listed type takes exactly its slot count, unlocked heroes of the same grade (type 2 of
  // the same hero too); a type the row does not list takes none.
  const int32_t need1 = Lists(row.Var_1, 1) && row.Var_2 && !row.Var_2->empty() ? (*row.Var_2)[0] : 0;
  // With Var_1 [1, 2], Var_2 [2] and HeroCnt 1, the advance takes two type-1 heroes and one type-2
  // hero.
  const int32_t need2 = Lists(row.Var_1, 2) ? row.HeroCnt : 0;
  // Must precede the casts to size_t below, which would turn -1 into a huge count.
  if (need1 < 0 || need2 < 0) return refused();
  // The counts must match exactly: one hero too many is refused as well, so no surplus hero is
  // used up.
  if (materials1.size() != static_cast<size_t>(need1) || materials2.size() != static_cast<size_t>(need2))
    return refused();
  for (const HeldRecord<MSP_HeroData>& m : materials1)
    if (m.value.IsLocked || m.value.Grade != grade) return refused();
  for (const HeldRecord<MSP_HeroData>& m : materials2)
    if (m.value.IsLocked || m.value.Grade != grade || m.value.Key.str() != target.Key.str()) return refused();

  // The consumables at the same positions of ItemKey and ItemCnt; a first key "0" asks none.
  std::vector<std::pair<std::string, double>> costs;
  if (row.ItemKey && !row.ItemKey->empty() && (*row.ItemKey)[0].str() != "0") {
    const std::vector<int32_t> counts = row.ItemCnt.value_or(std::vector<int32_t>{});
    for (size_t i = 0; i < row.ItemKey->size(); ++i) {
      const std::string key = (*row.ItemKey)[i].str();
      // A key with no count at its position costs 0.
      const double count = i < counts.size() ? counts[i] : 0;
      if (count < 0) return refused();
      // Counts of a repeated key are added up before they are compared with what is held. With 100
      // held and two entries of 60, each alone would pass, but the sum of 120 is refused.
      auto same = std::find_if(costs.begin(), costs.end(), [&key](const auto& e) { return e.first == key; });
      if (same != costs.end())
        same->second += count;
      else
        costs.emplace_back(key, count);
    }
    // Every cost is checked before anything is written, so a shortage of the last item cannot
    // leave the earlier ones spent.
    for (const auto& [key, count] : costs)
      if (ps::ParseNumber(player.Get(key), 0) < count) return refused();
  }

  // Type-1 heroes come first, then type-2; removeHeroIndexList keeps this order.
  std::vector<HeldRecord<MSP_HeroData>> materials = std::move(materials1);
  for (auto& m : materials2) materials.push_back(std::move(m));
  // The grade has to rise before FillStatus, which works on this same record, and both have to
  // come before StoreRecord so that the stored hero carries the new grade and stats.
  hero->value.Grade = grade + 1;
  player.FillStatus(hero->value, rowsOut);
  if (!ps::StoreRecord(player, HeroRecord, *hero)) return ProtocolAnswer::Refuse("the hero does not encode");
  std::optional<Json> equipment = ps::RemoveHeroes(player, materials);
  if (!equipment) return ProtocolAnswer::Refuse("an item does not encode");
  // Repeated keys were merged above, so each key is read and written once here.
  for (const auto& [key, count] : costs)
    player.Set(key, ps::NumberText(ps::ParseNumber(player.Get(key), 0) - count));

  Json removed = Json::array();
  for (const HeldRecord<MSP_HeroData>& m : materials) removed.push_back(m.place.slot);
  Json consumables = Json::object();
  // Lists all the player's consumables after the spending, not just the ones this advance used.
  for (const auto& [key, value] : player.Consumables()) consumables[key] = ps::ParseNumber(value, 0);
  return ProtocolAnswer::Ok(Json{{"isSuccess", true},
                                 {"heroData", hero->place.data},
                                 {"removeHeroIndexList", std::move(removed)},
                                 {"EquipmentItemDataset", std::move(*equipment)},
                                 {"EtcItemDataset", std::move(consumables)}});
}

}  // namespace

// The content is obtained once, and the handler keeps its own copy of the handle to it. Requests
// of different connections may run side by side on the hub's workers, so GradeUp keeps its working
// state in locals and in the request's context.
void RegisterHeroGradeRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto content = Content::Of(contentDir);
  requests.SetProtocolHandler(HeroGradeProtocol::GradeUp,
                              [content](RequestContext& c) { return GradeUp(c, *content); });
}

}  // namespace halvane::server

/*
 * Starts a tutorial for the account once and grants the items its content row lists. The started
 * keys are read from the player's store, and the requested key is looked up among them: a repeat
 * answers isSuccess false with no items, while a first start stores the key, grants the items and
 * answers with the resulting heroes, equipment and item totals. A malformed or unknown key is
 * refused outright instead.
 */
#include "server/TutorialRequests.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/PlayerState.h"

namespace halvane::server {

namespace {

namespace ps = player_state;
using ps::Content;
using ps::Grant;
using ps::Json;
using ps::Player;

// The started set as stored; a damaged value reads as the keys it still holds.
std::vector<std::string> StartedSet(Player& player) {
  std::vector<std::string> started;
  const std::optional<std::string> stored = player.Get(TutorialProgressKey);
  if (!stored) return started;
  // Text that can't be parsed gives a discarded value rather than an exception, and so an empty
  // set. In ["A",3,"B"] the 3 is dropped and A and B stay.
  const Json parsed = Json::parse(*stored, nullptr, false);
  if (!parsed.is_array()) return started;
  for (const Json& key : parsed)
    if (key.is_string()) started.push_back(key.get<std::string>());
  return started;
}

ProtocolAnswer PlayTutorial(RequestContext& c, Content& content) {
  const auto key = c.body.find("tutorialKey");
  if (key == c.body.end() || !key->is_string() || key->get<std::string>().size() > ps::MaxKeyLength)
    return ProtocolAnswer::Refuse("no tutorial key");
  const std::string tutorialKey = key->get<std::string>();
  const auto rows = content.Rows<MSP_Tutorial>();
  const auto row = rows.find(tutorialKey);
  if (row == rows.end() || !row->second) return ProtocolAnswer::Refuse("no tutorial " + tutorialKey);

  Player player(c, content);
  std::vector<std::string> started = StartedSet(player);
  const bool already = std::find(started.begin(), started.end(), tutorialKey) != started.end();
  // Built before the repeat check so that both outcomes carry the same members; a repeat returns
  // it with the datasets empty.
  Json answer{{"isSuccess", false},
              {"TutorialProgress", started},
              {"HeroDataset", Json::object()},
              {"EquipmentItemDataset", Json::object()},
              {"EtcItemDataset", Json::object()}};
  if (already) return ProtocolAnswer::Ok(answer);

  started.push_back(tutorialKey);
  // Writes the whole list back, so entries that StartedSet dropped as damaged are gone from the
  // store after this.
  player.Set(TutorialProgressKey, Json(started).dump());
  const EquipmentRows equipment = EquipmentRows::Read(
      [&content](std::string_view schema) { return content.Payload(std::string(schema)); });
  Grant grant(player, equipment);
  const MSP_Tutorial& tutorial = *row->second;
  const auto& schemas = base::Items(tutorial.Tutorial_Item_Schema);
  const auto& keys = base::Items(tutorial.Tutorial_Item_Key);
  const auto& counts = base::Items(tutorial.Tutorial_Item_Count);
  std::set<std::string> changed;
  // Stops at the shorter of keys and counts: three keys with two counts grant two items. A missing
  // schema doesn't end the loop; that item goes on with an empty one.
  for (size_t i = 0; i < keys.size() && i < counts.size(); ++i) {
    // NaN and infinity must go before the min below, and zero or negative counts grant nothing.
    if (!std::isfinite(counts[i]) || counts[i] <= 0) continue;
    MSP_ItemData item;
    item.Key = keys[i];
    item.Schema = i < schemas.size() ? schemas[i] : base::Text();
    item.Count = std::min<double>(counts[i], Grant::MaxHeroesPerGrant);
    const std::string itemKey = keys[i].str();
    if (item.Schema.str() == "Item_ETC" || itemKey.starts_with(ps::ConsumablePrefix)) {
      // Starts again from the row's count, because item.Count may already have been cut to the
      // hero limit, which isn't meant for these items.
      item.Count = std::min<double>(counts[i], INT32_MAX);
      changed.insert(itemKey);
    }
    grant.Add(std::move(item));
  }

  // Every hero of the account: the ones this start made first, in the order made.
  Json heroes = Json::object();
  const auto statRows = player.ReadHeroStatRows();
  std::set<int32_t> granted;
  // The indexes granted here are remembered so that the loop over all hero records doesn't write
  // the same heroes a second time.
  for (const auto& [index, data] : grant.HeroList()) {
    heroes[std::to_string(index)] = data;
    granted.insert(index);
  }
  for (const auto& record : player.Records(HeroRecord))
    if (!granted.contains(record.slot)) heroes[std::to_string(record.slot)] = player.HeroRecordOut(record.data, statRows);
  Json totals = Json::object();
  // Read from the player after the grants, so each figure is what the account now holds, not the
  // amount added. The set lists a key once even when the row repeats it.
  for (const std::string& item : changed) totals[item] = ps::ParseNumber(player.Get(item), 0);

  answer["isSuccess"] = true;
  answer["TutorialProgress"] = started;
  answer["HeroDataset"] = std::move(heroes);
  answer["EquipmentItemDataset"] = grant.Equipment();
  answer["EtcItemDataset"] = std::move(totals);
  return ProtocolAnswer::Ok(answer);
}

}  // namespace

void RegisterTutorialRequests(GameRequests& requests, std::filesystem::path contentDir) {
  auto content = Content::Of(contentDir);
  requests.SetProtocolHandler(TutorialProtocol::PlayTutorial,
                              [content](RequestContext& c) { return PlayTutorial(c, *content); });
}

}  // namespace halvane::server

/*
 * Turns a debug cheat's GET request into changes to one account's stored player state. The handler
 * turns down a request in stages: path, pass phrase, method, then the three numbers naming the
 * cheat, server and account. What passes runs inside the request store's WithStore, where one
 * transaction wraps the cheat: a 200 answer commits it, while another status or an exception rolls
 * it back. The cheats read game tables through one shared Content and write through a Player built
 * for that request, so they can return an error halfway without cleaning up.
 */
#include "server/ItemTestRequests.h"

#include <openssl/crypto.h>

#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/balance/ProgressSchemas.h"
#include "data/balance/StageSchemas.h"
#include "platform/Settings.h"
#include "platform/net/Url.h"
#include "server/BattlePassRequests.h"
#include "server/PlayerState.h"
#include "server/TutorialRequests.h"

namespace halvane::server {

// Named apart: the server is built in unity batches, where another file's helpers share names.
namespace item_test {
namespace {

using Json = nlohmann::ordered_json;
using player_state::Content;
using player_state::Player;

// Upper bounds for the numbers in a query. Each fits int32_t, so a value that Whole accepted under
// one of them can be narrowed without loss.
constexpr int32_t MaxGrantCount = 1'000'000'000;
constexpr int32_t MaxHeroGrade = 100;
constexpr int32_t MaxHeroLevel = 1000;
constexpr int32_t MaxChapter = 1000;

PlainHttpAnswer Text(int status, std::string body) {
  return PlainHttpAnswer{status, std::move(body), "text/plain"};
}

// Reads a query value as a whole number within lo and hi, both included. A missing, empty,
// malformed or out-of-range value gives nullopt, so callers need a single test.
std::optional<int64_t> Whole(const std::string& query, const char* key, int64_t lo, int64_t hi) {
  const std::optional<std::string> text = platform::QueryValue(query, key);
  if (!text || text->empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be consumed: for "12x" from_chars reads 12 and stops at the x, so end
  // falls short and the value is refused. A number too large for int64_t sets error instead.
  if (error != std::errc() || end != text->data() + text->size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

// Reads a name from the query, held to the player state's own length and plain-name rules before
// it is used in a table lookup, a stored value or an answer's text.
std::optional<std::string> Key(const std::string& query, const char* key) {
  std::optional<std::string> text = platform::QueryValue(query, key);
  if (!text || text->size() > player_state::MaxNameLength || !player_state::IsPlainName(*text))
    return std::nullopt;
  return text;
}

// The pass phrase compared in constant time, so its length and prefix do not leak by timing.
bool PassMatches(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// The stored tutorial names as a set, sorted and without duplicates. Nothing stored, text that is
// not JSON and JSON that is not an array all count as no tutorial started.
std::set<std::string> StartedTutorials(Player& player) {
  std::set<std::string> started;
  const std::optional<std::string> stored = player.Get(TutorialProgressKey);
  if (!stored) return started;
  // With false as the last argument a parse failure yields a discarded value instead of throwing,
  // and the is_array test then turns it away.
  const Json list = Json::parse(*stored, nullptr, false);
  if (!list.is_array()) return started;
  for (const Json& name : list)
    if (name.is_string()) started.insert(name.get<std::string>());
  return started;
}

// Replaces the whole stored list, so a caller that wants to keep earlier names must pass them too.
// An empty vector is stored as "[]".
void StoreTutorials(Player& player, const std::vector<std::string>& names) {
  player.Set(TutorialProgressKey, Json(names).dump());
}

// The callable behind the HTTP handler. Its members are set at construction and hold nothing about
// a single request; the Player and context are built anew for each one.
class Endpoint {
 public:
  // content_ is built from contentDir_, not from the moved-out parameter, so contentDir_ must stay
  // declared before it. An empty utcTicks falls back to SystemUtcTicks.
  Endpoint(GameRequests& requests, std::filesystem::path contentDir, std::function<int64_t()> utcTicks)
      : requests_(requests),
        contentDir_(std::move(contentDir)),
        content_(Content::Of(contentDir_)),
        utcTicks_(utcTicks ? std::move(utcTicks) : std::function<int64_t()>(SystemUtcTicks)) {}

  std::optional<PlainHttpAnswer> operator()(const PlainHttpRequest& request) {
    // nullopt means the path belongs to someone else, which differs from an error answer: the hub
    // can go on to another handler.
    if (request.path != ItemTest::Path) return std::nullopt;
    const std::optional<std::string> pass = platform::Settings::Instance().Get(ItemTest::PassSetting);
    if (!pass || pass->empty()) return Text(403, "The item test endpoint is off");
    const std::optional<std::string> given = request.Header(ItemTest::PassHeader);
    if (!given || !PassMatches(*given, *pass)) return Text(403, "Wrong pass phrase");
    if (request.method != "GET") return Text(405, "GET expected");
    const auto type = Whole(request.query, "type", 0, 1000);
    // Server 0 is accepted while user ids start at 1. The INT32_MAX bound keeps the later cast of
    // the user id lossless.
    const auto server = Whole(request.query, "serverid", 0, INT32_MAX);
    const auto user = Whole(request.query, "userid", 1, INT32_MAX);
    if (!type || !server || !user) return Text(400, "type, serverid and userid are whole numbers");
    try {
      return requests_.WithStore([&](AccountStore& store) -> PlainHttpAnswer {
        const std::optional<Account> account = store.FindAccount(static_cast<int32_t>(*user));
        // Answered before Begin, so there is no transaction to end on this path.
        if (!account || account->serverId != *server) return Text(404, "No such account on that server");
        store.Begin();
        try {
          const Json body = Json::object();
          // The clock is read once here, and the battle-pass cheats take their time from this
          // context. The body is an empty object because a cheat's input is all in the query.
          RequestContext context{"",    0,           body,         {},          account->userId,
                                 store, utcTicks_(), std::nullopt, std::nullopt};
          Player player(context, *content_);
          PlainHttpAnswer answer = Apply(static_cast<int32_t>(*type), request.query, player, context);
          // Success is judged by status alone, so a cheat must return 200 for its writes to last.
          // GrantHero, for example, may already have added a hero when it answers 500, and the
          // rollback takes that hero away again.
          if (answer.status == 200)
            store.Commit();
          else
            store.Rollback();
          return answer;
        } catch (...) {
          // Ends the transaction before the exception leaves the store callback; the outer catch
          // then makes the 500 answer.
          store.Rollback();
          throw;
        }
      });
    } catch (const std::exception& e) {
      return Text(500, std::string("The cheat failed: ") + e.what());
    }
  }

 private:
  PlainHttpAnswer Apply(int32_t type, const std::string& query, Player& player, RequestContext& c) {
    switch (type) {
      case 11:
        return GrantHero(query, player);
      case 13:
        return GrantConsumable(query, player);
      case 14:
        return GrantEquipment(query, player);
      case 19:
        return SkipTutorials(player);
      case 20:
        return ClearStages(query, player);
      case 22:
        return ReplayTutorial(query, player);
      case 100:
        return ResetBattlePassSeason(player.Store(), player.UserId(), contentDir_, c.nowTicks)
                   ? Text(200, "Battle pass cleared")
                   : Text(400, "No battle-pass season");
      case 101: {
        // An exp of 0 is valid.
        const auto exp = Whole(query, "exp", 0, MaxGrantCount);
        if (!exp) return Text(400, "exp is a whole number from 0");
        const int32_t kills =
            AddBattlePassKills(player.Store(), player.UserId(), *content_, c.nowTicks, *exp);
        // Only a negative result means there is no season; 0 is reported as an ordinary total.
        if (kills < 0) return Text(400, "No battle-pass season");
        return Text(200, "Battle-pass experience " + std::to_string(kills));
      }
      default:
        return Text(400, "Unknown cheat type " + std::to_string(type));
    }
  }

  // Makes the hero through the normal grant, then finds the record it created by slot and rewrites
  // it with the asked grade and level.
  PlainHttpAnswer GrantHero(const std::string& query, Player& player) {
    const auto key = Key(query, "herokey");
    const auto grade = Whole(query, "herograde", 1, MaxHeroGrade);
    const auto level = Whole(query, "herolevel", 1, MaxHeroLevel);
    if (!key || !grade || !level) return Text(400, "herokey, herograde and herolevel expected");
    if (!content_->RowBytes("Costume", *key)) return Text(400, "No costume " + *key);
    const EquipmentRows rows =
        EquipmentRows::Read([this](std::string_view s) { return content_->Payload(std::string(s)); });
    player_state::Grant grant(player, rows);
    const std::optional<int32_t> index = grant.AddHero(*key);
    if (!index) return Text(400, "The hero was not made");
    // The hero at the asked grade and level, its stats worked out for them.
    for (AccountStore::PlayerRecord record : player.Records(HeroRecord)) {
      if (record.slot != *index) continue;
      const auto bytes = base::Base64Decode(record.data);
      // Bad base64 and bytes that do not decode both end as an empty hero, so one test covers
      // them.
      std::optional<MSP_HeroData> hero = bytes ? serialization::Decode<MSP_HeroData>(*bytes) : std::nullopt;
      if (!hero) return Text(500, "The hero does not read");
      hero->Grade = static_cast<int32_t>(*grade);
      hero->Level = static_cast<int32_t>(*level);
      // Must follow the Grade and Level assignments, since the stats are filled in from the hero
      // as it stands.
      player.FillStatus(*hero, player.ReadHeroStatRows());
      record.data = base::Base64Encode(serialization::Encode(*hero));
      player.Store().SetPlayerRecord(player.UserId(), HeroRecord, record);
    }
    return Text(200, "Hero " + *key + " at " + std::to_string(*index));
  }

  // Adds to what the player holds rather than setting it, and answers with the amount read back
  // afterwards.
  PlainHttpAnswer GrantConsumable(const std::string& query, Player& player) {
    const auto key = Key(query, "itemkey");
    const auto count = Whole(query, "itemcount", 1, MaxGrantCount);
    if (!key || !count) return Text(400, "itemkey and itemcount (1 or more) expected");
    if (!key->starts_with(player_state::ConsumablePrefix) || !content_->RowBytes("Item_ETC", *key))
      return Text(400, "No consumable " + *key);
    // Energy has its own type and goes through CurrentEnergy and Store(energy) instead of the
    // plain number kept for other consumables.
    if (*key == player_state::EnergyKey) {
      player_state::Energy energy = player.CurrentEnergy();
      energy.amount += static_cast<double>(*count);
      player.Store(energy);
    } else {
      // A key not stored yet counts as 0: a stored 5 with itemcount 3 becomes 8, and with nothing
      // stored it becomes 3.
      player.Set(*key, player_state::NumberText(player_state::ParseNumber(player.Get(*key), 0) +
                                                static_cast<double>(*count)));
    }
    return Text(200, *key + " " + player.Get(*key).value_or("0"));
  }

  PlainHttpAnswer GrantEquipment(const std::string& query, Player& player) {
    const auto key = Key(query, "itemkey");
    const auto schema = Key(query, "itemschema");
    if (!key || !schema) return Text(400, "itemkey and itemschema expected");
    // The schema must be an equipment one before it serves as a table name, so this cheat cannot
    // grant rows of other tables.
    if (!IsEquipmentSchema(*schema) || !content_->RowBytes(*schema, *key))
      return Text(400, "No equipment " + *schema + " " + *key);
    const EquipmentRows rows =
        EquipmentRows::Read([this](std::string_view s) { return content_->Payload(std::string(s)); });
    MSP_ItemData item;
    item.Key = *key;
    item.Schema = *schema;
    item.Count = 1;
    // Room is checked before anything is added. The braces copy item, which leaves it whole for
    // the move into Add.
    if (!player_state::Grant::Fits(player, *content_, {item})) return Text(400, "The inventory is full");
    player_state::Grant grant(player, rows);
    grant.Add(std::move(item));
    return Text(200, "Equipment " + *key);
  }

  // Stores every key of the tutorial table in place of the old list. The number answered is the
  // size of the table, not how many were new.
  PlainHttpAnswer SkipTutorials(Player& player) {
    std::vector<std::string> names;
    for (const auto& [key, row] : content_->Rows<MSP_Tutorial>()) names.push_back(key);
    StoreTutorials(player, names);
    return Text(200, std::to_string(names.size()) + " tutorials started");
  }

  // Takes one name off the started list and keeps the rest. A name that is not on the list changes
  // nothing and still answers 200.
  PlainHttpAnswer ReplayTutorial(const std::string& query, Player& player) {
    const auto key = Key(query, "tutorialkey");
    if (!key) return Text(400, "tutorialkey expected");
    std::set<std::string> started = StartedTutorials(player);
    started.erase(*key);
    StoreTutorials(player, std::vector<std::string>(started.begin(), started.end()));
    return Text(200, "Tutorial " + *key + " to play again");
  }

  // As the client's cheat stores it: the highest cleared chapter and stage, and three stars on
  // every stage of the chapters before and on the first `stage` stages of the chapter.
  PlainHttpAnswer ClearStages(const std::string& query, Player& player) {
    // Chapter 0 is allowed: the loop below then marks no stage. Stage may be negative or beyond
    // the chapter's end, as the star count is clamped further down.
    const auto chapter = Whole(query, "chapter", 0, MaxChapter);
    const auto stage = Whole(query, "stage", INT32_MIN, INT32_MAX);
    if (!chapter || !stage) return Text(400, "chapter and stage expected");
    player.Set("MaxClearedChapter", std::to_string(*chapter));
    player.Set("MaxClearedStage", std::to_string(*stage));
    const auto chapters = content_->Rows<MSP_MainChapter>();
    int32_t marked = 0;
    // Chapter keys count from 1. With chapter 3 and stage 2, chapters 1 and 2 get stars on all
    // their stages and chapter 3 on its first two. A chapter without a row is skipped.
    for (int64_t i = 1; i <= *chapter; ++i) {
      const auto row = chapters.find("MainChapter_" + std::to_string(i));
      if (row == chapters.end() || !row->second) continue;
      const auto& keys = base::Items(row->second->StageCnt);
      // Clamped while still signed, because a negative stage cast to size_t would become a huge
      // count. In a last chapter of 10 stages, stage 12 gives 10 and stage -1 gives 0.
      const size_t count =
          i < *chapter
              ? keys.size()
              : static_cast<size_t>(std::clamp<int64_t>(*stage, 0, static_cast<int64_t>(keys.size())));
      for (size_t k = 0; k < count; ++k) {
        player.Set("StageStarClearData_" + keys[k].str(), "[0,1,2]");
        // Counts the stages written, including those that already had stars.
        ++marked;
      }
    }
    return Text(200, std::to_string(marked) + " stages cleared");
  }

  // Held by reference, so the GameRequests must outlive every copy of the handler.
  GameRequests& requests_;
  std::filesystem::path contentDir_;
  std::shared_ptr<Content> content_;
  std::function<int64_t()> utcTicks_;
};

}  // namespace
}  // namespace item_test

PlainHttpHandler MakeItemTestEndpoint(GameRequests& requests, std::filesystem::path contentDir,
                                      std::function<int64_t()> utcTicks) {
  // Copies of the returned handler share this one Endpoint, and with it the Content, through the
  // shared_ptr.
  auto endpoint = std::make_shared<item_test::Endpoint>(requests, std::move(contentDir), std::move(utcTicks));
  return [endpoint](const PlainHttpRequest& request) { return (*endpoint)(request); };
}

void RegisterItemTestEndpoint(HubServer& hub, GameRequests& requests, std::filesystem::path contentDir,
                              std::function<int64_t()> utcTicks) {
  // The hub calls plain HTTP handlers on its server thread, so a cheat's store work runs there
  // too.
  hub.AddPlainHttpHandler(MakeItemTestEndpoint(requests, std::move(contentDir), std::move(utcTicks)));
}

}  // namespace halvane::server

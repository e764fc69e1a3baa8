/*
 * Rolls what the monsters of a room drop, hands the lists to the client and credits them to the
 * account once it confirms the kills. A roll goes from the room's tiles through the monster each
 * spawner makes to that monster's drop table, and gives one item list per monster id.
 * GetFloorDropItem stores each list under its id before answering, and GetFloorDropItemConfirm
 * takes ids only and credits the stored lists, so amounts never come from the request. The content
 * is loaded on first use and cached behind one mutex, shared by all who hold the same DropRoller.
 */
#include "server/DropRequests.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>

#include "base/Base64.h"
#include "data/balance/ColumnTable.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/GameBaseKey.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/MapToolSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "data/serialization/Serializer.h"
#include "server/BattlePassRequests.h"
#include "server/ContentRows.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

// Kept under keys no client key begins with, so the user-data requests never show them.
constexpr const char* HandedPrefix = "#drop:";
// An entry under this prefix marks a monster id as confirmed; that it exists is what counts, not
// its value.
constexpr const char* TakenPrefix = "#droptaken:";
// Holds a JSON list of the monster ids rolled for a room, which is also the sign that the room was
// rolled.
constexpr const char* RoomPrefix = "#droproom:";
constexpr const char* GoldKey = "Item_ETC_Gold";
// The gold key begins with this prefix too, so a confirmation credits gold as it does any other
// consumable.
constexpr const char* ConsumablePrefix = "Item_ETC_";
constexpr size_t MaxNameLength = 128;
// The spawner tile's parameters (the room records' fixed numbers): monster key, unique index.
constexpr int32_t MobSpawnIdParameter = 40000;
constexpr int32_t UniqueMonsterIndexParameter = 40014;

// Letters, digits and '_' only. A floor key becomes a file name, and without '/' or '.' it cannot
// point outside its folder. The cast is needed because isalnum is undefined for a negative char.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The item schema a drop's key belongs to, by its prefix.
std::string SchemaOfKey(const std::string& key) {
  // "Item_ETC_Gold" belongs to "Item_ETC". A key that begins with none of these gets an empty
  // schema.
  static const char* const schemas[] = {
      "Item_ETC",         "Item_Weapon_Pistol", "Item_Armor_Helmet", "Item_Armor_Body",
      "Item_Armor_Pants", "Item_Armor_Glove",   "Item_Armor_Boot",   "Costume"};
  for (const char* schema : schemas)
    if (key.rfind(schema, 0) == 0) return schema;
  return {};
}

constexpr int32_t SpawnDbKeyLvParameter = 40010;
constexpr int32_t SpawnFloorParameter = 40013;
constexpr int32_t HeroSpawnSlotParameter = 40015;

// The tables and tiles write "no monster" either as an empty text or as "0".
bool IsUnset(const std::string& key) { return key.empty() || key == "0"; }

// The map-tool slot of spawner slot n: "Mob{n}", "BossMob" for 6, "ChestBox0" for 7 to 9.
std::string MonsterSlot(int32_t n) {
  if (n >= 7 && n <= 9) return "ChestBox0";
  if (n == 6) return "BossMob";
  return "Mob" + std::to_string(n);
}

// The whole text has to be the number: "3" gives 3, while "3a", " 3" and an empty text give none.
std::optional<int32_t> ParseSlot(const base::Text& text) {
  const std::string value = text.str();
  int32_t slot = 0;
  const auto result = std::from_chars(value.data(), value.data() + value.size(), slot);
  if (result.ec != std::errc() || result.ptr != value.data() + value.size()) return std::nullopt;
  return slot;
}

// Reads a whole number from the request; a field that is missing, has a fraction or lies outside
// int32_t counts as 0.
int32_t Number(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) return 0;
  const int64_t value = it->get<int64_t>();
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

}  // namespace

// The content the drops are rolled from: the floor records and the balance schemas, read once.
class DropRoller::Content {
 public:
  explicit Content(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The lock is held over the read and decode as well, so two requests for the same floor do not
  // load it twice. A floor that throws is not kept and is read again when next asked for.
  RecordPtr<MSP_PackageData_FloorMapData> Floor(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (const auto it = floors_.find(key); it != floors_.end()) return it->second;
    RecordPtr<MSP_PackageData_FloorMapData> record;
    if (!dir_.empty() && IsPlainName(key)) {
      // A floor the content lacks has no record; one that is there but does not read refuses
      // the request, naming it.
      const std::filesystem::path file = PackagePayloadFile(dir_, "FloorMapData", key);
      if (const std::optional<std::vector<uint8_t>> bytes = ReadContentFile(file)) {
        std::string error;
        auto decoded = serialization::Decode<MSP_PackageData_FloorMapData>(*bytes, &error);
        if (!decoded) throw ContentPayloadError(file, error);
        record = std::make_shared<MSP_PackageData_FloorMapData>(std::move(*decoded));
      }
    }
    // Only records the content has are kept: keys a client makes up must not grow the cache.
    if (record) floors_.emplace(key, record);
    return record;
  }

  // The room every Normal stage plays; none when the content has no readable one.
  std::shared_ptr<const MSP_TileDataSet> NormalRoom() {
    std::lock_guard lock(mutex_);
    // The flag and not the pointer tells whether the room was looked for: content without one
    // leaves the pointer null, and later calls answer that null without loading the rows again.
    if (normalRoomRead_) return normalRoom_;
    // Read once it reads: a payload that does not read throws, and is read again next time.
    const SchemaDictionary<MSP_Game_Base> rows = Load<MSP_Game_Base>();
    normalRoomRead_ = true;
    const auto row = rows.find(std::string(GameBaseKey::MapData_NormalStageDefault));
    if (row == rows.end() || !row->second) return nullptr;
    // The room sits as Base64 text inside a balance row. Text or bytes that do not decode leave
    // the room null, where a floor file that does not decode throws.
    const std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(row->second->Var_5.str());
    std::string error;
    if (bytes)
      if (auto decoded = serialization::Decode<MSP_TileDataSet>(*bytes, &error))
        normalRoom_ = std::make_shared<MSP_TileDataSet>(std::move(*decoded));
    return normalRoom_;
  }

  const SchemaDictionary<MSP_Monster>& Monsters() { return Cached(monsters_); }
  // Loads the rows with ReadSchemaPayload directly, as the mutex is already held here and the
  // members that lock it cannot be called.
  const EquipmentRows& Equipment() {
    std::lock_guard lock(mutex_);
    if (!equipment_)
      equipment_ =
          EquipmentRows::Read([this](std::string_view schema) { return ReadSchemaPayload(dir_, schema); });
    return *equipment_;
  }
  const SchemaDictionary<MSP_Monster_Drop>& DropTables() { return Cached(drops_); }
  const SchemaDictionary<MSP_MapTool_Mob>& MapTools() { return Cached(mapTools_); }

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::map<std::string, RecordPtr<MSP_PackageData_FloorMapData>> floors_;
  std::optional<SchemaDictionary<MSP_Monster>> monsters_;
  std::optional<SchemaDictionary<MSP_Monster_Drop>> drops_;
  std::optional<SchemaDictionary<MSP_MapTool_Mob>> mapTools_;
  std::optional<EquipmentRows> equipment_;
  std::shared_ptr<const MSP_TileDataSet> normalRoom_;
  bool normalRoomRead_ = false;

  template <class T>
  const SchemaDictionary<T>& Cached(std::optional<SchemaDictionary<T>>& slot) {
    // Once filled, a slot is never assigned again, so callers may go on reading the returned
    // reference without the lock while the Content lives. If the load throws, the slot stays empty
    // and the next call tries again.
    std::lock_guard lock(mutex_);
    if (!slot) slot = Load<T>();
    return *slot;
  }

  // Takes no lock of its own: NormalRoom and Cached call it with `mutex_` held, and a std::mutex
  // cannot be locked twice by one thread.
  template <class T>
  SchemaDictionary<T> Load() const {
    return ReadContentRows<T>(dir_);
  }
};

namespace {

// One monster's drops from its drop table at the difficulty: DropCount draws between nothing,
// gold, items and consumables by their chances (gold between GoldMin and GoldMax), then each
// specific item by its percent chance. Gold and equal keys are merged into one entry.
std::vector<MSP_ItemData> RollMonster(DropRoller::Content& content, const std::string& monsterKey,
                                      int32_t difficulty, const std::function<int32_t(int32_t)>& random) {
  std::vector<MSP_ItemData> items;
  // Merges by key: 30 gold and then 45 gold end as one entry of 75. Counts of 0 or less add
  // nothing.
  auto add = [&items](const std::string& key, double count) {
    if (count <= 0) return;
    for (MSP_ItemData& item : items)
      if (item.Key.str() == key) {
        item.Count += count;
        return;
      }
    MSP_ItemData item;
    item.Key = key;
    item.Schema = SchemaOfKey(key);
    item.Count = count;
    items.push_back(std::move(item));
  };
  const auto& monsters = content.Monsters();
  const auto monster = monsters.find(monsterKey);
  if (monster == monsters.end() || !monster->second) return items;
  const std::vector<base::Text>& dropIds = base::Items(monster->second->DropID_List);
  // Has to come before the index is worked out, as size() - 1 of an empty list would wrap round.
  // With three tables, difficulty 5 reads index 2 and difficulty -1 reads index 0.
  if (dropIds.empty()) return items;
  // The client reads the table of the difficulty, the last one past the list's end.
  const size_t at = std::min(static_cast<size_t>(std::max(difficulty, 0)), dropIds.size() - 1);
  const auto& tables = content.DropTables();
  const auto table = tables.find(dropIds[at].str());
  if (table == tables.end() || !table->second) return items;
  const MSP_Monster_Drop& drop = *table->second;
  // A negative chance counts as 0, so it cannot shift the bounds of the others. When all four are
  // 0 the total is 0 and the loop below does not run.
  const int32_t none = std::max(0, drop.DropChance_None), gold = std::max(0, drop.DropChance_Gold);
  const int32_t total =
      none + gold + std::max(0, drop.DropChance_Item) + std::max(0, drop.DropChance_ETCItem);
  for (int32_t i = 0; i < std::clamp(drop.DropCount, 0, 100) && total > 0; ++i) {
    const int32_t draw = random(total);
    // Only a draw in the gold band adds something here. With 50 for nothing, 30 for gold and 20
    // for the other two together, draws 50 to 79 give gold and all others pass.
    if (draw < none || draw >= none + gold) continue;
    // The bounds may stand in either order in the table, and both ends can be drawn: 10 and 12.9
    // become 10 and 12, and random(3) adds 0, 1 or 2.
    const int32_t low = static_cast<int32_t>(std::floor(std::min(drop.GoldMin, drop.GoldMax)));
    const int32_t high = static_cast<int32_t>(std::floor(std::max(drop.GoldMin, drop.GoldMax)));
    add(GoldKey, low + random(std::max(1, high - low + 1)));
  }
  const auto& keys = base::Items(drop.Item_Specific_Key);
  const auto& chances = base::Items(drop.Item_Specific_DropChance);
  // Each key has its own draw, so one monster can drop several of them. A draw is 0 to 99: a
  // chance of 25 hits on 0 to 24, 100 always hits and 0 never does. Keys without a chance beside
  // them are left out.
  for (size_t k = 0; k < keys.size() && k < chances.size(); ++k)
    if (random(100) < chances[k]) add(keys[k].str(), 1);
  return items;
}

// The monster a spawner tile makes: the key it names, else its slot of the stage's map-tool row
// on its floor. Empty when neither names one.
std::string SpawnerMonster(DropRoller::Content& content,
                           const base::OrderedMap<int32_t, base::Text>& parameters,
                           const std::string& stageKey) {
  if (const auto named = parameters.find(MobSpawnIdParameter); named != parameters.end()) {
    const std::string key = named->second.str();
    if (!IsUnset(key)) return key;
  }
  std::optional<int32_t> slot;
  bool enemySpawner = false;
  // The first parameter that is present decides, even when its text is no number; the hero slot is
  // not tried after it, and the spawner then makes no monster.
  if (const auto it = parameters.find(SpawnDbKeyLvParameter); it != parameters.end()) {
    slot = ParseSlot(it->second);
  } else if (const auto hero = parameters.find(HeroSpawnSlotParameter); hero != parameters.end()) {
    slot = ParseSlot(hero->second);
    enemySpawner = true;
  }
  if (!slot) return {};
  const auto floorIt = parameters.find(SpawnFloorParameter);
  const std::string floor = floorIt != parameters.end() ? floorIt->second.str() : std::string("1");
  const auto& rows = content.MapTools();
  // The row is named for the stage and its columns for floor and slot: slot 8 on floor 2 of
  // "Chapter1_Stage2" reads column "Floor_2_ChestBox0_ID" of row "Chapter1_Stage2_MapTool_Mob".
  const auto row = rows.find(stageKey + "_MapTool_Mob");
  if (row == rows.end() || !row->second) return {};
  const auto column = [&](const std::string& slotName) -> std::string {
    // The pointer is null when the row has no column of that name, as for a floor or slot the
    // schema does not know; that reads as no monster.
    const base::Text* value = ColumnPtr<base::Text>(*row->second, "Floor_" + floor + "_" + slotName + "_ID");
    return value && !IsUnset(value->str()) ? value->str() : std::string();
  };
  if (!enemySpawner) return column(MonsterSlot(*slot));
  // The enemy spawner's monster case: its slot as a monster slot, slot 3 falling back to the boss.
  if (std::string key = column("Mob" + std::to_string(*slot)); !key.empty()) return key;
  // Reached only when the slot's own column is unset.
  return *slot == 3 ? column("BossMob") : std::string();
}

DropRoller::Lists RollTiles(DropRoller::Content& content, const MSP_TileDataSet& room,
                            const std::string& stageKey, const std::string& idPrefix, int32_t difficulty,
                            const std::function<int32_t(int32_t)>& random) {
  DropRoller::Lists lists;
  for (const RecordPtr<MSP_Tile>& tile : base::Items(room.TileData)) {
    if (!tile || !tile->Property || !tile->Property->Parameters) continue;
    const auto& parameters = *tile->Property->Parameters;
    const auto index = parameters.find(UniqueMonsterIndexParameter);
    // The unique index is what tells one monster's list from another's, so a tile without it gets
    // no list.
    if (index == parameters.end() || index->second.IsNullOrEmpty()) continue;
    const std::string monster = SpawnerMonster(content, parameters, stageKey);
    // A spawner whose monster is unknown still gets its id, with an empty list, so its kill can be
    // confirmed and counted. Should two tiles carry the same index, the later one's list replaces
    // the earlier one's.
    lists[idPrefix + "_Monster" + index->second.str()] =
        monster.empty() ? std::vector<MSP_ItemData>{} : RollMonster(content, monster, difficulty, random);
  }
  return lists;
}

}  // namespace

// A caller may pass its own random source, which must return 0 to n - 1 for n; an empty function
// is replaced by a generator seeded from the system.
DropRoller::DropRoller(std::filesystem::path contentDir, std::function<int32_t(int32_t)> random)
    : content_(std::make_unique<Content>(std::move(contentDir))), random_(std::move(random)) {
  if (!random_) random_ = SeededRandom(std::random_device{}());
}

// Defined here, where Content is a complete type, which the unique_ptr needs in order to delete
// it.
DropRoller::~DropRoller() = default;

// The engine and its lock are shared by pointer, so every copy of the returned function draws on
// from one sequence and threads may call it at once. The same seed and the same calls give the
// same draws.
std::function<int32_t(int32_t)> DropRoller::SeededRandom(uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  auto mutex = std::make_shared<std::mutex>();
  return [engine, mutex](int32_t n) {
    std::lock_guard lock(*mutex);
    // For n of 1 or less the answer is 0 and the engine does not advance; this also keeps the
    // remainder from dividing by 0.
    return n <= 1 ? 0 : static_cast<int32_t>((*engine)() % static_cast<uint64_t>(n));
  };
}

// Floor 3 of stage 2 in chapter 1 is the record "MapData_Chapter1_Stage2_Floor_3", and monster 4
// of its room "RoomA" gets the id "MapData_Chapter1_Stage2_Floor_3_RoomA_Monster4". A floor or
// room the content lacks gives no lists.
DropRoller::Lists DropRoller::RollRoom(int32_t chapter, int32_t stage, int32_t floor,
                                       const std::string& roomKey, int32_t difficulty) {
  const std::string floorKey = "MapData_Chapter" + std::to_string(chapter) + "_Stage" +
                               std::to_string(stage) + "_Floor_" + std::to_string(floor);
  const RecordPtr<MSP_PackageData_FloorMapData> record = content_->Floor(floorKey);
  if (!record || !record->data) return {};
  const auto room = record->data->find(roomKey);
  if (room == record->data->end() || !room->second) return {};
  const std::string stageKey = "Chapter" + std::to_string(chapter) + "_Stage" + std::to_string(stage);
  return RollTiles(*content_, *room->second, stageKey, floorKey + "_" + roomKey, difficulty, random_);
}

// Every stage rolled here has the same room, so the stage key alone sets apart both the monsters
// it spawns and the ids of their lists.
DropRoller::Lists DropRoller::RollNormalStage(const std::string& stageKey, int32_t difficulty) {
  const std::shared_ptr<const MSP_TileDataSet> room = content_->NormalRoom();
  if (!room) return {};
  return RollTiles(*content_, *room, stageKey, stageKey, difficulty, random_);
}

const EquipmentRows& DropRoller::Equipment() { return content_->Equipment(); }

// The bounds may come in either order. A float holds every whole number up to 1 << 24 exactly, so
// no draw is rounded in the cast and the fraction stays below 1.
float DropRoller::Draw(float low, float high) {
  if (high < low) std::swap(low, high);
  constexpr int32_t Steps = 1 << 24;
  return low + (high - low) * (static_cast<float>(random_(Steps)) / static_cast<float>(Steps));
}

void RegisterDropRequests(GameRequests& requests, std::filesystem::path contentDir,
                          std::function<int32_t(int32_t)> random) {
  // The roller gets a copy of the folder, because the call below still moves the original on to
  // the handlers.
  auto roller = std::make_shared<DropRoller>(contentDir, std::move(random));
  RegisterDropRequests(requests, std::move(roller), std::move(contentDir));
}

void RegisterDropRequests(GameRequests& requests, std::shared_ptr<DropRoller> roller,
                          std::filesystem::path contentDir) {
  requests.SetProtocolHandler(DropProtocol::GetFloorDropItem, [roller](RequestContext& c) {
    const auto room = c.body.find("roomKey");
    if (room == c.body.end() || !room->is_string()) return ProtocolAnswer::Refuse("no room key");
    const std::string roomKey = room->get<std::string>();
    const std::string floorKey = "MapData_Chapter" + std::to_string(Number(c.body, "chapter")) + "_Stage" +
                                 std::to_string(Number(c.body, "stage")) + "_Floor_" +
                                 std::to_string(Number(c.body, "floor"));
    Json data = Json::object();
    // A room name of another form is answered like a room without drops, and nothing is stored for
    // it.
    if (!IsPlainName(roomKey)) return ProtocolAnswer::Ok(Json{{"dropData", std::move(data)}});
    const int32_t user = *c.accountId;
    const std::string roomEntry = RoomPrefix + floorKey + "_" + roomKey;
    // A room is rolled once per account: asking again hands out the same lists.
    if (const std::optional<std::string> kept = c.store.PlayerData(user, roomEntry)) {
      // The room entry keeps ids only; each list is read back from its own entry, confirmed or
      // not. An id whose list is gone is left out of the answer.
      Json ids = Json::parse(*kept, nullptr, false);
      if (ids.is_array())
        for (const auto& id : ids)
          if (id.is_string())
            if (auto list = c.store.PlayerData(user, HandedPrefix + id.get<std::string>()))
              data[id.get<std::string>()] = *list;
      return ProtocolAnswer::Ok(Json{{"dropData", std::move(data)}});
    }
    Json ids = Json::array();
    // Tile-map stages carry no difficulty of their own: the first table is theirs.
    const DropRoller::Lists rolled = roller->RollRoom(Number(c.body, "chapter"), Number(c.body, "stage"),
                                                      Number(c.body, "floor"), roomKey, 0);
    for (const auto& [id, items] : rolled) {
      const std::string bytes = base::Base64Encode(serialization::Encode(items));
      c.store.SetPlayerData(user, HandedPrefix + id, bytes);
      data[id] = bytes;
      ids.push_back(id);
    }
    // Written after the lists, so the entry never names one that is not stored yet. A room without
    // monsters is kept as "[]" and is not rolled again either.
    c.store.SetPlayerData(user, roomEntry, ids.dump());
    return ProtocolAnswer::Ok(Json{{"dropData", std::move(data)}});
  });

  requests.SetProtocolHandler(DropProtocol::GetFloorDropItemConfirm, [roller, contentDir](RequestContext& c) {
    const auto keys = c.body.find("monsterKey");
    // A missing or null list is let through as no kills, and the answer still carries the pass
    // experience.
    if (keys != c.body.end() && !keys->is_null() && !keys->is_array())
      return ProtocolAnswer::Refuse("monsterKey is no list");
    if (keys != c.body.end() && keys->is_array() && keys->size() > DropProtocol::MaxConfirmedIds)
      return ProtocolAnswer::Refuse("too many monster keys");
    const int32_t user = *c.accountId;
    int64_t kills = 0;  // the monsters this account was handed drops for, each confirmed once
    if (keys != c.body.end() && keys->is_array()) {
      for (const auto& key : *keys) {
        // An id joins a floor key, a room key of up to MaxNameLength characters and an index,
        // hence the longer limit. A key that fails the test is skipped without spoiling the rest.
        if (!key.is_string() || key.get_ref<const std::string&>().size() > 3 * MaxNameLength) continue;
        const std::string id = key.get<std::string>();
        const std::optional<std::string> handed = c.store.PlayerData(user, HandedPrefix + id);
        // Ids that were never handed out to this account are passed over, and so are repeats,
        // within one request too, since the mark is written before the next key is looked at.
        if (!handed || c.store.PlayerData(user, TakenPrefix + id)) continue;
        // Marked before anything is credited: if a later step throws, the same id cannot be
        // credited a second time.
        c.store.SetPlayerData(user, TakenPrefix + id, "1");
        ++kills;
        const std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(*handed);
        std::string error;
        const std::optional<std::vector<MSP_ItemData>> items =
            bytes ? serialization::Decode<std::vector<MSP_ItemData>>(*bytes, &error) : std::nullopt;
        if (!items) continue;
        for (const MSP_ItemData& item : *items) {
          const std::string itemKey = item.Key.str();
          // Items that are neither consumables nor of an equipment schema are passed over below.
          if (item.Count <= 0) continue;
          if (itemKey.rfind(ConsumablePrefix, 0) == 0) {
            // Adds to what the account holds: a stored "120" and a drop of 30 become "150", and a
            // missing amount starts from 0.
            c.store.SetPlayerData(user, itemKey,
                                  AmountText(ParseAmount(c.store.PlayerData(user, itemKey)) + item.Count));
          } else if (IsEquipmentSchema(item.Schema.str())) {
            GrantEquipment(c.store, user, item, roller->Equipment(),
                           [&roller](float low, float high) { return roller->Draw(low, high); });
          }
        }
      }
    }
    // Called for 0 kills as well, because the answer needs the experience it returns.
    const int32_t passExp = AddBattlePassKills(c.store, user, contentDir, c.nowTicks, kills);
    return ProtocolAnswer::Ok(Json{{"isSuccess", true}, {"BattlePass_CurrentExp", passExp}});
  });
}

}  // namespace halvane::server

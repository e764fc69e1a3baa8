#include "server/DropRequests.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>

#include "base/Base64.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MonsterSchemas.h"
#include "data/serialization/Serializer.h"

namespace halvane::server {

namespace {

using Json = nlohmann::ordered_json;

// Kept under keys no client key begins with, so the user-data requests never show them.
constexpr const char* HandedPrefix = "#drop:";
constexpr const char* TakenPrefix = "#droptaken:";
constexpr const char* RoomPrefix = "#droproom:";
constexpr const char* GoldKey = "Item_ETC_Gold";
constexpr const char* ConsumablePrefix = "Item_ETC_";
constexpr size_t MaxNameLength = 128;
// The spawner tile's parameters (the room records' fixed numbers): monster key, unique index.
constexpr int32_t MobSpawnIdParameter = 40000;
constexpr int32_t UniqueMonsterIndexParameter = 40014;

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The item schema a drop's key belongs to, by its prefix.
std::string SchemaOfKey(const std::string& key) {
  static const char* const schemas[] = {
      "Item_ETC",         "Item_Weapon_Pistol", "Item_Armor_Helmet", "Item_Armor_Body",
      "Item_Armor_Pants", "Item_Armor_Glove",   "Item_Armor_Boot",   "Costume"};
  for (const char* schema : schemas)
    if (key.rfind(schema, 0) == 0) return schema;
  return {};
}

// The content the drops are rolled from: the floor records and two balance schemas, read once.
class DropContent {
 public:
  explicit DropContent(std::filesystem::path dir) : dir_(std::move(dir)) {}

  RecordPtr<MSP_PackageData_FloorMapData> Floor(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (const auto it = floors_.find(key); it != floors_.end()) return it->second;
    RecordPtr<MSP_PackageData_FloorMapData> record;
    if (!dir_.empty() && IsPlainName(key)) {
      const std::vector<uint8_t> bytes = ReadBytes(dir_ / "packages" / "FloorMapData" / (key + ".bytes"));
      std::string error;
      if (!bytes.empty())
        if (auto decoded = serialization::Decode<MSP_PackageData_FloorMapData>(bytes, &error))
          record = std::make_shared<MSP_PackageData_FloorMapData>(std::move(*decoded));
    }
    // Only records the content has are kept: keys a client makes up must not grow the cache.
    if (record) floors_.emplace(key, record);
    return record;
  }

  const SchemaDictionary<MSP_Monster>& Monsters() {
    std::lock_guard lock(mutex_);
    if (!monsters_) monsters_ = Load<MSP_Monster>();
    return *monsters_;
  }
  const SchemaDictionary<MSP_Monster_Drop>& DropTables() {
    std::lock_guard lock(mutex_);
    if (!drops_) drops_ = Load<MSP_Monster_Drop>();
    return *drops_;
  }

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;
  std::map<std::string, RecordPtr<MSP_PackageData_FloorMapData>> floors_;
  std::optional<SchemaDictionary<MSP_Monster>> monsters_;
  std::optional<SchemaDictionary<MSP_Monster_Drop>> drops_;

  template <class T>
  SchemaDictionary<T> Load() const {
    if (dir_.empty()) return {};
    const std::vector<uint8_t> bytes = ReadBytes(dir_ / "balance" / (std::string(T::SchemaName) + ".bytes"));
    try {
      if (!bytes.empty()) return detail::DecodeStorePayload<T>(bytes).value_or(SchemaDictionary<T>{});
    } catch (const std::exception&) {
      // A payload that does not read holds no rows.
    }
    return {};
  }
};

// One monster's drops from its drop tables: per table DropCount draws between nothing, gold,
// items and consumables by their chances (gold between GoldMin and GoldMax), then each specific
// item by its percent chance. Gold and equal keys are merged into one entry.
std::vector<MSP_ItemData> RollMonster(DropContent& content, const std::string& monsterKey,
                                      const std::function<int32_t(int32_t)>& random) {
  std::vector<MSP_ItemData> items;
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
  const auto& tables = content.DropTables();
  for (const base::Text& dropId : base::Items(monster->second->DropID_List)) {
    const auto table = tables.find(dropId.str());
    if (table == tables.end() || !table->second) continue;
    const MSP_Monster_Drop& drop = *table->second;
    const int32_t none = std::max(0, drop.DropChance_None), gold = std::max(0, drop.DropChance_Gold);
    const int32_t total =
        none + gold + std::max(0, drop.DropChance_Item) + std::max(0, drop.DropChance_ETCItem);
    for (int32_t i = 0; i < std::clamp(drop.DropCount, 0, 100) && total > 0; ++i) {
      const int32_t draw = random(total);
      if (draw < none || draw >= none + gold) continue;
      const int32_t low = static_cast<int32_t>(std::floor(std::min(drop.GoldMin, drop.GoldMax)));
      const int32_t high = static_cast<int32_t>(std::floor(std::max(drop.GoldMin, drop.GoldMax)));
      add(GoldKey, low + random(std::max(1, high - low + 1)));
    }
    const auto& keys = base::Items(drop.Item_Specific_Key);
    const auto& chances = base::Items(drop.Item_Specific_DropChance);
    for (size_t k = 0; k < keys.size() && k < chances.size(); ++k)
      if (random(100) < chances[k]) add(keys[k].str(), 1);
  }
  return items;
}

// The room's drop lists by drop id: one per spawner tile that names its unique index.
std::map<std::string, std::vector<MSP_ItemData>> RollRoom(DropContent& content, const std::string& floorKey,
                                                          const std::string& roomKey,
                                                          const std::function<int32_t(int32_t)>& random) {
  std::map<std::string, std::vector<MSP_ItemData>> lists;
  const RecordPtr<MSP_PackageData_FloorMapData> floor = content.Floor(floorKey);
  if (!floor || !floor->data) return lists;
  const auto room = floor->data->find(roomKey);
  if (room == floor->data->end() || !room->second) return lists;
  for (const RecordPtr<MSP_Tile>& tile : base::Items(room->second->TileData)) {
    if (!tile || !tile->Property || !tile->Property->Parameters) continue;
    const auto& parameters = *tile->Property->Parameters;
    const auto index = parameters.find(UniqueMonsterIndexParameter);
    if (index == parameters.end() || index->second.IsNullOrEmpty()) continue;
    const auto monster = parameters.find(MobSpawnIdParameter);
    std::vector<MSP_ItemData> items;
    if (monster != parameters.end()) items = RollMonster(content, monster->second.str(), random);
    lists[floorKey + "_" + roomKey + "_Monster" + index->second.str()] = std::move(items);
  }
  return lists;
}

int32_t Number(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) return 0;
  const int64_t value = it->get<int64_t>();
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

double ParseAmount(const std::optional<std::string>& text) {
  if (!text) return 0;
  double value = 0;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
  return result.ec == std::errc() ? value : 0;
}

std::string AmountText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void RegisterDropRequests(GameRequests& requests, std::filesystem::path contentDir,
                          std::function<int32_t(int32_t)> random) {
  auto content = std::make_shared<DropContent>(std::move(contentDir));
  if (!random) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    auto mutex = std::make_shared<std::mutex>();
    random = [engine, mutex](int32_t n) {
      std::lock_guard lock(*mutex);
      return n <= 1 ? 0 : std::uniform_int_distribution<int32_t>(0, n - 1)(*engine);
    };
  }

  requests.SetProtocolHandler(DropProtocol::GetFloorDropItem, [content, random](RequestContext& c) {
    const auto room = c.body.find("roomKey");
    if (room == c.body.end() || !room->is_string()) return ProtocolAnswer::Refuse("no room key");
    const std::string roomKey = room->get<std::string>();
    const std::string floorKey = "MapData_Chapter" + std::to_string(Number(c.body, "chapter")) + "_Stage" +
                                 std::to_string(Number(c.body, "stage")) + "_Floor_" +
                                 std::to_string(Number(c.body, "floor"));
    Json data = Json::object();
    if (!IsPlainName(roomKey)) return ProtocolAnswer::Ok(Json{{"dropData", std::move(data)}});
    const int32_t user = *c.accountId;
    const std::string roomEntry = RoomPrefix + floorKey + "_" + roomKey;
    // A room is rolled once per account: asking again hands out the same lists.
    if (const std::optional<std::string> kept = c.store.PlayerData(user, roomEntry)) {
      Json ids = Json::parse(*kept, nullptr, false);
      if (ids.is_array())
        for (const auto& id : ids)
          if (id.is_string())
            if (auto list = c.store.PlayerData(user, HandedPrefix + id.get<std::string>()))
              data[id.get<std::string>()] = *list;
      return ProtocolAnswer::Ok(Json{{"dropData", std::move(data)}});
    }
    Json ids = Json::array();
    for (const auto& [id, items] : RollRoom(*content, floorKey, roomKey, random)) {
      const std::string bytes = base::Base64Encode(serialization::Encode(items));
      c.store.SetPlayerData(user, HandedPrefix + id, bytes);
      data[id] = bytes;
      ids.push_back(id);
    }
    c.store.SetPlayerData(user, roomEntry, ids.dump());
    return ProtocolAnswer::Ok(Json{{"dropData", std::move(data)}});
  });

  requests.SetProtocolHandler(DropProtocol::GetFloorDropItemConfirm, [](RequestContext& c) {
    const auto keys = c.body.find("monsterKey");
    if (keys != c.body.end() && !keys->is_null() && !keys->is_array())
      return ProtocolAnswer::Refuse("monsterKey is no list");
    if (keys != c.body.end() && keys->is_array() && keys->size() > DropProtocol::MaxConfirmedIds)
      return ProtocolAnswer::Refuse("too many monster keys");
    const int32_t user = *c.accountId;
    if (keys != c.body.end() && keys->is_array()) {
      for (const auto& key : *keys) {
        if (!key.is_string() || key.get_ref<const std::string&>().size() > 3 * MaxNameLength) continue;
        const std::string id = key.get<std::string>();
        const std::optional<std::string> handed = c.store.PlayerData(user, HandedPrefix + id);
        if (!handed || c.store.PlayerData(user, TakenPrefix + id)) continue;
        c.store.SetPlayerData(user, TakenPrefix + id, "1");
        const std::optional<std::vector<uint8_t>> bytes = base::Base64Decode(*handed);
        std::string error;
        const std::optional<std::vector<MSP_ItemData>> items =
            bytes ? serialization::Decode<std::vector<MSP_ItemData>>(*bytes, &error) : std::nullopt;
        if (!items) continue;
        for (const MSP_ItemData& item : *items) {
          const std::string itemKey = item.Key.str();
          if (itemKey.rfind(ConsumablePrefix, 0) != 0 || item.Count <= 0) continue;
          c.store.SetPlayerData(user, itemKey,
                                AmountText(ParseAmount(c.store.PlayerData(user, itemKey)) + item.Count));
        }
      }
    }
    return ProtocolAnswer::Ok(Json{{"isSuccess", true}, {"BattlePass_CurrentExp", -1}});
  });
}

}  // namespace halvane::server

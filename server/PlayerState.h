#pragma once

// The account state the player requests work on: the content rows the server reads, the
// account's stored values and records, and the one grant every handler that hands out items
// goes through. Shared so that requests kept in other files grant and read the same way.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Base64.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroCostumeStats.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManagerSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "platform/msgpack/MsgPackReader.h"
#include "server/AccountStore.h"
#include "server/ContentRows.h"
#include "server/EquipmentGrant.h"
#include "server/GameRequests.h"

namespace halvane::server::player_state {

using Json = nlohmann::ordered_json;

inline constexpr const char* StartedKey = "#started";  // no client key begins with '#'
inline constexpr const char* HeroesGrantedKey = "#heroes";
inline constexpr const char* EnergyKey = "Item_ETC_Energy";
inline constexpr const char* EnergyTicksKey = "LatestEnergyChargingTicks";
inline constexpr const char* ConsumablePrefix = "Item_ETC_";
inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerHour = 3600 * TicksPerSecond;
inline constexpr int32_t DefaultEnergyMax = 60;
inline constexpr int32_t StartingHeroLevel = 1;  // a new account's heroes
inline constexpr int32_t DefaultEnergyDelaySeconds = 300;
inline constexpr size_t MaxNameLength = 64;
inline constexpr size_t MaxKeyLength = 256;

inline bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

inline std::string NumberText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

inline double ParseNumber(const std::optional<std::string>& text, double fallback) {
  if (!text) return fallback;
  double value = 0;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
  return result.ec == std::errc() ? value : fallback;
}

inline int64_t ParseTicks(const std::optional<std::string>& text) {
  if (!text) return 0;
  int64_t value = 0;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
  return result.ec == std::errc() ? value : 0;
}

// The value of a Hero_Base row at a grade: the grade's place in Var_1 gives its entry in Var_2;
// none when the row is missing or does not list the grade.
inline std::optional<int32_t> HeroBaseAtGrade(const SchemaDictionary<MSP_Hero_Base>& rows, const char* key,
                                              int32_t grade) {
  const auto found = rows.find(key);
  if (found == rows.end() || !found->second || !found->second->Var_1 || !found->second->Var_2)
    return std::nullopt;
  const std::vector<int32_t>& grades = *found->second->Var_1;
  const std::vector<int32_t>& values = *found->second->Var_2;
  for (size_t i = 0; i < grades.size() && i < values.size(); ++i)
    if (grades[i] == grade) return values[i];
  return std::nullopt;
}

// The rows a hero's stats are worked out from, read once for all the heroes of an answer.
struct HeroStatRows {
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Status_Type> types;
  MSP_Status::StringKeyList keys;

  // The stat values a costume gives at a level and grade (a hero's BaseStatus), numbered by
  // `keys`: none when the rows lack the costume or its columns do not read. Worked out once per
  // costume, level and grade and kept with these rows (copies of them share what is kept): every
  // hero record a request hands out has its stats worked out again, and a new account's starting
  // heroes are the same for every account. What does not read is not kept, so its error line is
  // written each time, as before. Thread-safe.
  std::optional<MSP_Status::NullableStatusMap> CostumeStatus(const std::string& costumeKey, int32_t level,
                                                             int32_t grade) const {
    const auto found = costumes.find(costumeKey);
    if (found == costumes.end() || !found->second) return std::nullopt;
    const std::tuple<std::string, int32_t, int32_t> key{costumeKey, level, grade};
    {
      std::lock_guard lock(kept_->mutex);
      if (const auto it = kept_->status.find(key); it != kept_->status.end()) return it->second;
    }
    std::vector<HeroStatLine> lines;
    try {
      lines = CostumeStatLines(*found->second, types, level, grade);
    } catch (const std::invalid_argument&) {
      return std::nullopt;
    }
    // As a fresh status gathers them: no map at all until a line names a stat of `keys`.
    MSP_Status::NullableStatusMap values;
    for (const HeroStatLine& line : lines) {
      const auto index = keys.find(line.key);
      if (index == keys.end()) continue;
      if (!values) values.emplace();
      (*values)[index->second] += line.value;
    }
    std::lock_guard lock(kept_->mutex);
    return kept_->status.try_emplace(key, std::move(values)).first->second;
  }

 private:
  struct Kept {
    std::mutex mutex;
    std::map<std::tuple<std::string, int32_t, int32_t>, MSP_Status::NullableStatusMap> status;
  };
  std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
};

// The content's schema payloads, read once each; the rows the server itself needs decoded.
class Content {
 public:
  explicit Content(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The reader of a content folder that every request group of the process shares, so each
  // schema is read and indexed once, not once a group. It lives while a group holds it.
  static std::shared_ptr<Content> Of(const std::filesystem::path& dir) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Content>> readers;
    std::lock_guard lock(mutex);
    std::erase_if(readers, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<Content>& slot = readers[dir.lexically_normal().string()];
    if (std::shared_ptr<Content> held = slot.lock()) return held;
    auto made = std::make_shared<Content>(dir);
    slot = made;
    return made;
  }

  // The payload bytes of a schema; empty when the content has none. A payload that is there but
  // does not read throws ContentPayloadError, naming it, and is read again on the next ask.
  const std::vector<uint8_t>& Payload(const std::string& schema) {
    std::lock_guard lock(mutex_);
    auto it = payloads_.find(schema);
    if (it != payloads_.end()) return it->second;
    std::vector<uint8_t> bytes;
    if (IsPlainName(schema)) bytes = ReadSchemaPayload(dir_, schema);
    // Only what the content has is kept: names a client makes up must not grow the cache.
    static const std::vector<uint8_t> none;
    if (bytes.empty()) return none;
    return payloads_.emplace(schema, std::move(bytes)).first->second;
  }

  // One row of a schema as the payload holds it (its MessagePack form); none when absent.
  // The schema's rows are found through an index made on the first ask, so a request naming many
  // rows costs one look-up each, not a walk through the payload.
  std::optional<std::vector<uint8_t>> RowBytes(const std::string& schema, const std::string& key) {
    const std::vector<uint8_t>& payload = Payload(schema);
    if (payload.empty()) return std::nullopt;
    const RowIndex& index = IndexOf(schema, payload);
    const auto row = index.find(key);
    if (row == index.end()) return std::nullopt;
    return std::vector<uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(row->second.first),
                                payload.begin() + static_cast<std::ptrdiff_t>(row->second.second));
  }

  template <class T>
  SchemaDictionary<T> Rows() {
    const std::vector<uint8_t>& payload = Payload(std::string(T::SchemaName));
    if (payload.empty()) return {};
    return DecodeContentRows<T>(SchemaPayloadFile(dir_, T::SchemaName), payload);
  }

  // The equipment rows decoded once the content has all of them: every stage report and box
  // opening grants through them, and each decoded their eight schemas afresh. While one is
  // missing they are decoded for each ask, so a schema that arrives later is read.
  std::shared_ptr<const EquipmentRows> Equipment() {
    {
      std::lock_guard lock(mutex_);
      if (equipment_) return equipment_;
    }
    bool complete = true;
    auto rows = std::make_shared<const EquipmentRows>(EquipmentRows::Read([&](std::string_view schema) {
      const std::vector<uint8_t>& bytes = Payload(std::string(schema));
      complete = complete && !bytes.empty();
      return bytes;
    }));
    if (!complete) return rows;
    std::lock_guard lock(mutex_);
    if (!equipment_) equipment_ = std::move(rows);
    return equipment_;
  }

  // The hero stat rows, decoded once the content has their three schemas: every hero granted or
  // handed out reads them.
  std::shared_ptr<const HeroStatRows> HeroStats() {
    {
      std::lock_guard lock(mutex_);
      if (heroStats_) return heroStats_;
    }
    const bool present = !Payload(std::string(MSP_Costume::SchemaName)).empty() &&
                         !Payload(std::string(MSP_Status_Type::SchemaName)).empty() &&
                         !Payload(std::string(MSP_Status_Calculation::SchemaName)).empty();
    auto rows = std::make_shared<HeroStatRows>();
    rows->costumes = Rows<MSP_Costume>();
    rows->types = Rows<MSP_Status_Type>();
    rows->keys = BuildStatusKeyList(rows->types, Rows<MSP_Status_Calculation>());
    if (!present) return rows;  // read again once the content has them
    std::lock_guard lock(mutex_);
    if (!heroStats_) heroStats_ = std::move(rows);
    return heroStats_;
  }

  int32_t GameBaseValue(const std::string& key, int32_t fallback) {
    const std::shared_ptr<const SchemaDictionary<MSP_Game_Base>> rows = GameBaseRows();
    const auto it = rows->find(key);
    return it != rows->end() && it->second ? it->second->Var_0 : fallback;
  }

 private:
  // The Game_Base rows decoded once the content has them: the energy rules read a few of them
  // several times in every request, and each read decoded the whole schema.
  std::shared_ptr<const SchemaDictionary<MSP_Game_Base>> GameBaseRows() {
    {
      std::lock_guard lock(mutex_);
      if (gameBase_) return gameBase_;
    }
    const bool present = !Payload(std::string(MSP_Game_Base::SchemaName)).empty();
    auto rows = std::make_shared<const SchemaDictionary<MSP_Game_Base>>(Rows<MSP_Game_Base>());
    if (!present) return rows;  // read again once the content has the schema
    std::lock_guard lock(mutex_);
    if (!gameBase_) gameBase_ = std::move(rows);
    return gameBase_;
  }

  using RowIndex = std::map<std::string, std::pair<size_t, size_t>, std::less<>>;  // key: [start, end)

  const RowIndex& IndexOf(const std::string& schema, const std::vector<uint8_t>& payload) {
    std::lock_guard lock(mutex_);
    if (const auto it = indexes_.find(schema); it != indexes_.end()) return it->second;
    RowIndex index;
    try {
      platform::msgpack::Reader reader(payload);
      if (!reader.TryReadNil()) {
        const uint32_t count = reader.ReadMapHeader();
        for (uint32_t i = 0; i < count; ++i) {
          std::string rowKey = reader.ReadString();
          const size_t start = reader.Position();
          reader.Skip();
          index.emplace(std::move(rowKey), std::make_pair(start, reader.Position()));
        }
      }
    } catch (const std::exception& e) {
      // Checked as it was read, a payload does not fail here; should it, no row is handed out
      // of it (a part of the rows would read as the others missing).
      throw ContentPayloadError(SchemaPayloadFile(dir_, schema), e.what());
    }
    return indexes_.emplace(schema, std::move(index)).first->second;
  }

  std::filesystem::path dir_;
  std::mutex mutex_;
  std::map<std::string, std::vector<uint8_t>> payloads_;
  std::map<std::string, RowIndex> indexes_;
  std::shared_ptr<const SchemaDictionary<MSP_Game_Base>> gameBase_;
  std::shared_ptr<const EquipmentRows> equipment_;
  std::shared_ptr<const HeroStatRows> heroStats_;
};

struct Energy {
  double amount = 0;
  int64_t ticks = 0;
};

class Player {
 public:
  Player(RequestContext& c, Content& content) : c_(c), content_(content), user_(*c.accountId) {
    EnsureStarted();
  }

  // A stored value; the energy's two values as they are now once CurrentEnergy was asked.
  std::optional<std::string> Get(const std::string& key) {
    if (current_ && key == EnergyKey) return NumberText(current_->amount);
    if (current_ && key == EnergyTicksKey) return std::to_string(current_->ticks);
    return c_.store.PlayerData(user_, key);
  }
  void Set(const std::string& key, const std::string& value) { c_.store.SetPlayerData(user_, key, value); }

  // The energy after the charges that came due since the last one. It is worked out, not
  // stored: the stored amount and time give the same value again later, so asking for the
  // energy (or data that shows it) changes nothing. Store keeps a changed amount.
  Energy CurrentEnergy() {
    const int32_t max = content_.GameBaseValue("Game_Base_Energy_ChargeMaxCount", DefaultEnergyMax);
    const int64_t delay =
        int64_t{content_.GameBaseValue("Game_Base_Energy_ChargeDelayTime", DefaultEnergyDelaySeconds)} *
        TicksPerSecond;
    Energy energy{ParseNumber(Get(EnergyKey), 0), ParseTicks(Get(EnergyTicksKey))};
    if (energy.amount < max && delay > 0 && c_.nowTicks > energy.ticks) {
      const int64_t charges = (c_.nowTicks - energy.ticks) / delay;
      if (charges > 0) {
        energy.amount = std::min<double>(max, energy.amount + static_cast<double>(charges));
        energy.ticks = energy.amount >= max ? c_.nowTicks : energy.ticks + charges * delay;
      }
    }
    current_ = energy;
    return energy;
  }
  void Store(const Energy& energy) {
    Set(EnergyKey, NumberText(energy.amount));
    Set(EnergyTicksKey, std::to_string(energy.ticks));
    current_ = energy;
  }
  int32_t EnergyMax() { return content_.GameBaseValue("Game_Base_Energy_ChargeMaxCount", DefaultEnergyMax); }

  std::vector<AccountStore::PlayerRecord> Records(int32_t kind) {
    return c_.store.PlayerRecords(user_, kind);
  }
  // Every consumable amount held now. The energy is the count with the charges that came due,
  // not the amount the last change stored: an answer that hands the amounts out (a stage report
  // long after its entry) would otherwise give the client fewer points than it has.
  std::map<std::string, std::string> Consumables() {
    auto values = c_.store.PlayerDataWithPrefix(user_, ConsumablePrefix);
    if (current_ || values.contains(EnergyKey)) values[EnergyKey] = NumberText(CurrentEnergy().amount);
    return values;
  }
  int32_t UserId() const { return user_; }
  AccountStore& Store() { return c_.store; }

  using HeroStatRows = player_state::HeroStatRows;
  HeroStatRows ReadHeroStatRows() { return *content_.HeroStats(); }
  std::shared_ptr<const HeroStatRows> HeroStats() { return content_.HeroStats(); }

  // A stored hero record as the server hands it out: its stats worked out from the content now,
  // so a record stored before a content change (or before stats were stored) reads right. A
  // record that does not decode goes out as it is.
  std::string HeroRecordOut(const std::string& stored, const HeroStatRows& rows) {
    const auto bytes = base::Base64Decode(stored);
    if (!bytes) return stored;
    std::optional<MSP_HeroData> hero = serialization::Decode<MSP_HeroData>(*bytes);
    if (!hero) return stored;
    FillStatus(*hero, rows);
    const std::vector<uint8_t> out = serialization::Encode(*hero);
    return out.empty() ? stored : base::Base64Encode(out);
  }

  // The hero's fighting stats: `BaseStatus` is its costume at its level and grade, `Status` the
  // same with the stats of the items it wears (body, boot, glove, helmet, pants, weapon). Both are
  // numbered as the client numbers stats from the same rows. A costume the content lacks, or
  // whose columns do not read, leaves the record's stats as they were.
  void FillStatus(MSP_HeroData& hero, const HeroStatRows& rows) {
    std::optional<MSP_Status::NullableStatusMap> costumeStatus =
        rows.CostumeStatus(hero.Key.str(), hero.Level, hero.Grade);
    if (!costumeStatus) return;
    auto base = std::make_shared<MSP_Status>();
    base->statusData = std::move(*costumeStatus);
    auto full = std::make_shared<MSP_Status>();
    full->MutableValues() = base->Values();
    const std::pair<int32_t, int32_t> worn[] = {
        {1, hero.EquippedItemIndex_Body},  {1, hero.EquippedItemIndex_Boot},
        {1, hero.EquippedItemIndex_Glove}, {1, hero.EquippedItemIndex_Helmet},
        {1, hero.EquippedItemIndex_Pants}, {0, hero.EquippedItemIndex_Weapon},
    };
    std::vector<AccountStore::PlayerRecord> items;
    for (const auto& [tab, slot] : worn) {
      if (slot < 0) continue;
      if (items.empty()) items = Records(ItemRecord);
      for (const AccountStore::PlayerRecord& record : items) {
        if (record.tab != tab || record.slot != slot) continue;
        const auto bytes = base::Base64Decode(record.data);
        const std::optional<MSP_ItemData> item =
            bytes ? serialization::Decode<MSP_ItemData>(*bytes) : std::nullopt;
        if (item && item->Status) {
          for (const auto& [index, value] : item->Status->Values()) full->MutableValues()[index] += value;
        }
        break;
      }
    }
    hero.BaseStatus = std::move(base);
    hero.Status = std::move(full);
  }

 private:
  // A new account: full energy, no currency, and a hero of every default costume. The heroes
  // are granted apart: an account made while the content had no default costume gets them on
  // a later request, once the content has them, and never a second time.
  void EnsureStarted() {
    if (!Get(StartedKey)) {
      Store(Energy{static_cast<double>(EnergyMax()), c_.nowTicks});
      current_.reset();
      Set("Item_ETC_Gold", "0");
      Set("Item_ETC_Diamond", "0");
      Set(StartedKey, "1");
    }
    if (Get(HeroesGrantedKey)) return;
    if (!Records(HeroRecord).empty()) {
      // Started before the heroes were granted apart: they are there already.
      Set(HeroesGrantedKey, "1");
      return;
    }
    int32_t index = 0;
    const std::shared_ptr<const HeroStatRows> rows = HeroStats();
    for (const auto& [key, costume] : rows->costumes) {
      if (!costume || costume->IsDefault != 1) continue;
      MSP_HeroData hero;
      hero.Key = key;
      hero.UniqueID = "Hero_" + std::to_string(user_) + "_" + std::to_string(index);
      hero.Grade = costume->Grade;
      hero.Level = StartingHeroLevel;
      FillStatus(hero, *rows);
      const std::vector<uint8_t> bytes = serialization::Encode(hero);
      if (bytes.empty()) continue;
      c_.store.SetPlayerRecord(user_, HeroRecord, {0, index++, base::Base64Encode(bytes)});
    }
    if (index == 0) return;  // no default costume in the content yet
    // The first team holds the first starting hero, so a new player can enter a stage.
    Set("CurrentHeroTeam_0", "[0,-1,-1,-1,-1]");
    Set(HeroesGrantedKey, "1");
  }

  RequestContext& c_;
  Content& content_;
  int32_t user_;
  std::optional<Energy> current_;
};

// ---- reading a request's fields and the account's records, and what a hero may wear ----

// A whole-number field from lo to hi, else none.
inline std::optional<int32_t> IntField(const nlohmann::json& body, const char* name, int64_t lo, int64_t hi) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  const int64_t value = it->get<int64_t>();
  if (value < lo || value > hi) return std::nullopt;
  return static_cast<int32_t>(value);
}

inline std::optional<bool> BoolField(const nlohmann::json& body, const char* name) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// A stored record with its decoded form, so a change is written back to the same place.
template <typename T>
struct HeldRecord {
  AccountStore::PlayerRecord place;
  T value;
};

template <typename T>
std::optional<HeldRecord<T>> FindRecord(Player& player, int32_t kind, int32_t tab, int32_t slot) {
  for (AccountStore::PlayerRecord& record : player.Records(kind)) {
    if (record.tab != tab || record.slot != slot) continue;
    const auto bytes = base::Base64Decode(record.data);
    std::optional<T> value = bytes ? serialization::Decode<T>(*bytes) : std::nullopt;
    if (!value) return std::nullopt;
    return HeldRecord<T>{std::move(record), std::move(*value)};
  }
  return std::nullopt;
}

template <typename T>
bool StoreRecord(Player& player, int32_t kind, HeldRecord<T>& held) {
  const std::vector<uint8_t> bytes = serialization::Encode(held.value);
  if (bytes.empty()) return false;
  held.place.data = base::Base64Encode(bytes);
  player.Store().SetPlayerRecord(player.UserId(), kind, held.place);
  return true;
}

// Takes heroes out of the account: the items they wear come off (back to the inventory), their
// records are deleted and every stored team loses their places rather than name heroes that are
// gone. Answers the items taken off as the client reads such lists, {"Item1": tab, "Item2": slot,
// "Item3": record}; none when an item does not encode, before any hero is deleted.
inline std::optional<Json> RemoveHeroes(Player& player, const std::vector<HeldRecord<MSP_HeroData>>& heroes) {
  Json equipment = Json::array();
  std::set<int32_t> gone;
  for (const HeldRecord<MSP_HeroData>& hero : heroes) {
    const MSP_HeroData& h = hero.value;
    const std::pair<int32_t, int32_t> worn[] = {
        {0, h.EquippedItemIndex_Weapon}, {1, h.EquippedItemIndex_Helmet}, {1, h.EquippedItemIndex_Body},
        {1, h.EquippedItemIndex_Pants},  {1, h.EquippedItemIndex_Glove},  {1, h.EquippedItemIndex_Boot},
    };
    for (const auto& [tab, slot] : worn) {
      if (slot < 0) continue;
      auto item = FindRecord<MSP_ItemData>(player, ItemRecord, tab, slot);
      if (!item || item->value.EquippedHeroIndex != hero.place.slot) continue;
      item->value.EquippedHeroIndex = -1;
      if (!StoreRecord(player, ItemRecord, *item)) return std::nullopt;
      equipment.push_back(Json{{"Item1", tab}, {"Item2", slot}, {"Item3", item->place.data}});
    }
    gone.insert(hero.place.slot);
  }
  for (const HeldRecord<MSP_HeroData>& hero : heroes)
    player.Store().DeletePlayerRecord(player.UserId(), HeroRecord, hero.place.tab, hero.place.slot);
  for (auto& [teamKey, text] : player.Store().PlayerDataWithPrefix(player.UserId(), "CurrentHeroTeam_")) {
    Json slots = Json::parse(text, nullptr, false);
    if (!slots.is_array()) continue;
    bool changed = false;
    for (Json& slot : slots)
      if (slot.is_number_integer() && gone.contains(slot.get<int32_t>())) {
        slot = -1;
        changed = true;
      }
    if (changed) player.Set(teamKey, slots.dump());
  }
  return equipment;
}

// The hero's place for an item of the schema; none for a schema no hero wears.
inline int32_t* WornSlot(MSP_HeroData& hero, std::string_view schema) {
  if (schema == "Item_Weapon_Pistol") return &hero.EquippedItemIndex_Weapon;
  if (schema == "Item_Armor_Helmet") return &hero.EquippedItemIndex_Helmet;
  if (schema == "Item_Armor_Body") return &hero.EquippedItemIndex_Body;
  if (schema == "Item_Armor_Pants") return &hero.EquippedItemIndex_Pants;
  if (schema == "Item_Armor_Glove") return &hero.EquippedItemIndex_Glove;
  if (schema == "Item_Armor_Boot") return &hero.EquippedItemIndex_Boot;
  return nullptr;
}

// What the equipping reads of an item's definition: its kind (WeaponType or ArmorType) and the
// player level it needs.
struct EquipRule {
  int32_t kind = 0;
  int32_t level = 0;
};

template <typename Row>
std::optional<EquipRule> RuleOf(Content& content, const std::string& key, int32_t Row::*kind) {
  const auto rows = content.Rows<Row>();
  const auto found = rows.find(key);
  if (found == rows.end() || !found->second) return std::nullopt;
  return EquipRule{(*found->second).*kind, found->second->UseHeroLV_Equip};
}

inline std::optional<EquipRule> EquipRuleOf(Content& content, const MSP_ItemData& item) {
  const std::string key = item.Key.str();
  const std::string_view schema = item.Schema.str();
  if (schema == "Item_Weapon_Pistol") return RuleOf(content, key, &MSP_Item_Weapon_Pistol::WeaponType);
  if (schema == "Item_Armor_Helmet") return RuleOf(content, key, &MSP_Item_Armor_Helmet::ArmorType);
  if (schema == "Item_Armor_Body") return RuleOf(content, key, &MSP_Item_Armor_Body::ArmorType);
  if (schema == "Item_Armor_Pants") return RuleOf(content, key, &MSP_Item_Armor_Pants::ArmorType);
  if (schema == "Item_Armor_Glove") return RuleOf(content, key, &MSP_Item_Armor_Glove::ArmorType);
  if (schema == "Item_Armor_Boot") return RuleOf(content, key, &MSP_Item_Armor_Boot::ArmorType);
  return std::nullopt;
}

// The class row allows the kind for the hero's class: the kind at the class's place in Var_2.
inline bool ClassFits(Content& content, const MSP_HeroData& hero, const MSP_ItemData& item, int32_t kind) {
  const auto costumes = content.Rows<MSP_Costume>();
  const auto costume = costumes.find(hero.Key.str());
  if (costume == costumes.end() || !costume->second) return false;
  const auto bases = content.Rows<MSP_Hero_Base>();
  const auto base =
      bases.find(item.Schema.str() == "Item_Weapon_Pistol" ? "Hero_Base_Weapon" : "Hero_Base_Armor");
  if (base == bases.end() || !base->second) return false;
  if (!base->second->Var_1 || !base->second->Var_2) return false;
  const std::vector<int32_t>& classes = *base->second->Var_1;
  const std::vector<int32_t>& kinds = *base->second->Var_2;
  for (size_t i = 0; i < classes.size() && i < kinds.size(); ++i)
    if (classes[i] == costume->second->Class) return kinds[i] == kind;
  return false;
}

// The text keys of a body's list member; false when it is not a list of texts.
inline bool ReadKeys(const nlohmann::json& body, const char* member, std::vector<std::string>& keys) {
  const auto it = body.find(member);
  if (it == body.end() || !it->is_array()) return false;
  for (const auto& key : *it) {
    if (!key.is_string() || key.get_ref<const std::string&>().size() > MaxKeyLength) return false;
    keys.push_back(key.get<std::string>());
  }
  return true;
}

inline std::mt19937& Random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// The room of one kind of record: the tab's "Inventory_<tab>" row and the account's bought steps;
// none when the content has no row for it (nothing then limits the kind).
inline std::optional<int64_t> RoomOf(Player& player, Content& content, int32_t tab) {
  const auto rows = content.Rows<MSP_Inventory>();
  const auto found = rows.find("Inventory_" + std::to_string(tab));
  if (found == rows.end() || !found->second) return std::nullopt;
  const int64_t steps = std::max<int64_t>(
      0, static_cast<int64_t>(ParseNumber(player.Get("InventorySlotExpandCount_" + std::to_string(tab)), 0)));
  return int64_t{found->second->BaseInventoryCount} + steps * int64_t{found->second->BuyInventoryCount};
}

inline bool IsHeroSchema(std::string_view schema) { return schema == "Costume"; }

// What one answer grants: the items as the answer lists them and the records it changed. Every
// handler that hands out items goes through it, so consumables, equipment and heroes are given the
// same way wherever they come from.
class Grant {
 public:
  Grant(Player& player, const EquipmentRows& equipment) : player_(player), equipment_rows_(equipment) {}

  // Whether the heroes, weapons and armour of `items` all fit into the account's room at once
  // (heroes tab 3, weapons 0, armour 1); consumables always fit.
  static bool Fits(Player& player, Content& content, const std::vector<MSP_ItemData>& items) {
    int64_t wanted[4] = {0, 0, 0, 0};
    for (const MSP_ItemData& item : items) {
      if (item.Count <= 0) continue;
      const std::string_view schema = item.Schema.str();
      const auto count = static_cast<int64_t>(std::ceil(item.Count));
      if (IsHeroSchema(schema))
        wanted[HeroTab] += count;
      else if (IsEquipmentSchema(schema))
        wanted[EquipmentTab(item)] += std::min<int64_t>(count, MaxEquipmentPerGrant);
    }
    int64_t held[4] = {0, 0, 0, 0};
    held[HeroTab] = static_cast<int64_t>(player.Records(HeroRecord).size());
    for (const auto& record : player.Records(ItemRecord))
      if (record.tab == 0 || record.tab == 1) ++held[record.tab];
    for (const int32_t tab : {0, 1, HeroTab}) {
      if (wanted[tab] == 0) continue;
      const std::optional<int64_t> room = RoomOf(player, content, tab);
      if (room && held[tab] + wanted[tab] > *room) return false;
    }
    return true;
  }

  // An item by key and schema: consumables add to their amount, equipment and heroes get new records.
  void Add(const std::string& key, const std::string& schema, int32_t count) {
    if (key.empty() || count <= 0) return;
    MSP_ItemData item;
    item.Key = key;
    item.Schema = schema.empty() && key.starts_with(ConsumablePrefix) ? std::string("Item_ETC") : schema;
    item.Count = count;
    Add(std::move(item));
  }
  void Add(MSP_ItemData item) {
    const std::string key = item.Key.str();
    if (key.empty() || item.Count <= 0) return;
    granted_.push_back(item);
    if (IsHeroSchema(item.Schema.str())) {
      const auto count = std::min<int64_t>(static_cast<int64_t>(std::ceil(item.Count)), MaxHeroesPerGrant);
      for (int64_t i = 0; i < count; ++i) AddHero(key);
      item.Count = static_cast<double>(count);
    } else if (item.Schema.str() == "Item_ETC" || key.starts_with(ConsumablePrefix)) {
      item.Schema = std::string("Item_ETC");
      const double held = ParseNumber(player_.Get(key), 0);
      player_.Set(key, NumberText(held + item.Count));
    } else {
      // Equipment: a record of its own per item, with the stats a new item of its kind rolls.
      const std::vector<AccountStore::PlayerRecord> records =
          GrantEquipment(player_.Store(), player_.UserId(), item, equipment_rows_, [](float low, float high) {
            if (high < low) std::swap(low, high);
            return low == high ? low : std::uniform_real_distribution<float>(low, high)(Random());
          });
      for (const AccountStore::PlayerRecord& record : records) {
        equipment_[std::to_string(record.tab)][std::to_string(record.slot)] = record.data;
        rewardItems_.push_back(record.data);
      }
      return;
    }
    const std::vector<uint8_t> bytes = serialization::Encode(item);
    if (!bytes.empty()) rewardItems_.push_back(base::Base64Encode(bytes));
  }

  // A new hero of the costume at the account's lowest free hero index: level 1, the costume's
  // grade, its stats worked out. Gives the index, none when the costume is not in the content.
  std::optional<int32_t> AddHero(const std::string& costumeKey) {
    if (!heroRows_) heroRows_ = player_.HeroStats();
    const auto costume = heroRows_->costumes.find(costumeKey);
    if (costume == heroRows_->costumes.end() || !costume->second) return std::nullopt;
    if (!heroesTaken_) {
      heroesTaken_.emplace();
      for (const auto& record : player_.Records(HeroRecord)) heroesTaken_->insert(record.slot);
    }
    int32_t index = 0;
    while (heroesTaken_->contains(index)) ++index;
    MSP_HeroData hero;
    hero.Key = costumeKey;
    hero.UniqueID = "Hero_" + std::to_string(player_.UserId()) + "_" + std::to_string(index);
    hero.Grade = costume->second->Grade;
    hero.Level = 1;
    player_.FillStatus(hero, *heroRows_);
    const std::vector<uint8_t> bytes = serialization::Encode(hero);
    if (bytes.empty()) return std::nullopt;
    const std::string data = base::Base64Encode(bytes);
    player_.Store().SetPlayerRecord(player_.UserId(), HeroRecord, {0, index, data});
    // The new-hero mark of the dictionary and the reveals is kept with the hero list, so another
    // device reads it at its boot: how often the account obtained the costume.
    const std::string mark = std::string(HeroAcquisitionPrefix) + costumeKey;
    const double before = std::clamp(ParseNumber(player_.Get(mark), 0), 0.0, 2'000'000'000.0);
    player_.Set(mark, std::to_string(static_cast<int64_t>(before) + 1));
    heroesTaken_->insert(index);
    heroes_[std::to_string(index)] = data;
    heroList_.emplace_back(index, data);
    return index;
  }

  const Json& RewardItems() const { return rewardItems_; }
  Json Equipment() const { return equipment_; }
  Json Heroes() const { return heroes_; }
  // The heroes made, in the order made: (index, stored record).
  const std::vector<std::pair<int32_t, std::string>>& HeroList() const { return heroList_; }
  // The amounts the account holds of every consumable now.
  Json Consumables() const {
    Json consumables = Json::object();
    for (const auto& [key, value] : player_.Consumables()) consumables[key] = ParseNumber(value, 0);
    return consumables;
  }
  // Every item granted so far, as it was asked for (before equipment got its records).
  const std::vector<MSP_ItemData>& Granted() const { return granted_; }

  static constexpr int32_t HeroTab = 3;
  static constexpr int64_t MaxHeroesPerGrant = 100;
  // The user data key, followed by the costume key, of the times the account obtained a costume.
  static constexpr std::string_view HeroAcquisitionPrefix = "HeroAcquisitionCount_";

 private:
  std::vector<MSP_ItemData> granted_;
  Player& player_;
  const EquipmentRows& equipment_rows_;
  std::shared_ptr<const HeroStatRows> heroRows_;
  std::optional<std::set<int32_t>> heroesTaken_;
  Json rewardItems_ = Json::array();
  Json equipment_ = Json::object();
  Json heroes_ = Json::object();
  std::vector<std::pair<int32_t, std::string>> heroList_;
};

// ---- boxes: the draw, the automatic dissolution and the grant of what was drawn ----

inline constexpr const char* AutoDissolutionKey = "HeroAutoDissolution";
inline constexpr const char* DissolutionYieldKey = "Hero_Base_Dissolution_Coin";

// The chances a box draws by for the app version: the "Datas" of the highest "Version" not above
// it in the version list, else the row's own chance list.
inline std::vector<int64_t> BoxChances(const MSP_RandomBox& box, int32_t appVersion) {
  std::vector<int64_t> chances;
  for (const int32_t chance : base::Items(box.Mixed_ChangeRandom_Chance_List)) chances.push_back(chance);
  const Json list = Json::parse(box.Mixed_ChangeRandom_Chance_VersionList.str(), nullptr, false);
  if (!list.is_array()) return chances;
  int64_t best = -1;
  for (const Json& entry : list) {
    if (!entry.is_object()) continue;
    const auto version = entry.find("Version");
    const auto datas = entry.find("Datas");
    const int64_t at = version != entry.end() && version->is_number_integer() ? version->get<int64_t>() : 0;
    if (at <= best || at > appVersion || datas == entry.end() || !datas->is_array()) continue;
    std::vector<int64_t> read;
    for (const Json& chance : *datas) read.push_back(chance.is_number_integer() ? chance.get<int64_t>() : 0);
    best = at;
    chances = std::move(read);
  }
  return chances;
}

// `draws` results of the box, each an entry picked by its chance with a whole count from the
// entry's range; none when the box can draw nothing.
inline std::optional<std::vector<MSP_ItemData>> DrawBox(const MSP_RandomBox& box, int32_t appVersion,
                                                        int64_t draws) {
  const auto& ids = base::Items(box.Mixed_ChangeRandom_ID_List);
  const auto& types = base::Items(box.Mixed_ChangeRandom_ID_Type);
  const auto& mins = base::Items(box.Mixed_ChangeRandom_Count_Min_List);
  const auto& maxes = base::Items(box.Mixed_ChangeRandom_Count_Max_List);
  std::vector<int64_t> chances = BoxChances(box, appVersion);
  chances.resize(std::min(chances.size(), std::min(ids.size(), types.size())));
  int64_t total = 0;
  for (int64_t& chance : chances) total += chance = std::max<int64_t>(0, chance);
  if (total <= 0) return std::nullopt;
  std::vector<MSP_ItemData> results;
  for (int64_t n = 0; n < draws; ++n) {
    int64_t roll = std::uniform_int_distribution<int64_t>(0, total - 1)(Random());
    size_t i = 0;
    while (roll >= chances[i]) roll -= chances[i++];
    const auto low =
        static_cast<int32_t>(std::clamp(std::ceil(i < mins.size() ? mins[i] : 1.0f), 1.0f, 1000.0f));
    const auto high =
        static_cast<int32_t>(std::clamp(std::floor(i < maxes.size() ? maxes[i] : 1.0f), float(low), 1000.0f));
    MSP_ItemData item;
    item.Key = ids[i];
    item.Schema = types[i];
    item.Count = std::uniform_int_distribution<int32_t>(low, high)(Random());
    results.push_back(std::move(item));
  }
  return results;
}

// What one dissolved hero yields: the "Hero_Base_Dissolution_Coin" row's items and counts.
inline std::vector<std::pair<std::string, int32_t>> DissolutionYield(Content& content) {
  std::vector<std::pair<std::string, int32_t>> yield;
  const auto rows = content.Rows<MSP_Hero_Base>();
  const auto row = rows.find(DissolutionYieldKey);
  if (row == rows.end() || !row->second) return yield;
  const auto& keys = base::Items(row->second->Var_0);
  const auto& counts = base::Items(row->second->Var_1);
  for (size_t i = 0; i < keys.size() && i < counts.size(); ++i)
    if (!keys[i].IsNullOrEmpty() && counts[i] > 0) yield.emplace_back(keys[i].str(), counts[i]);
  return yield;
}

// A costume's heroes may be dissolved: grade 1 and not protected.
inline bool IsDissolvable(const SchemaDictionary<MSP_Costume>& costumes, const std::string& key,
                          int32_t grade) {
  const auto costume = costumes.find(key);
  return grade == 1 && costume != costumes.end() && costume->second &&
         costume->second->Dissolution_Protect == 0;
}

// Grants what a box drew. With the automatic dissolution on, the heroes that may be dissolved are
// dissolved as drawn (the box still shows them). None, with nothing changed, when the rest does not
// fit; else `pay` runs first and the answer holds "RandomBoxRewardData" (a hero box shows hero
// records), "autoDissolutionRewardIndex", "autoDissolutionRewardItems", "rewardItems",
// "HeroDataset", "EquipmentItemDataset" and "EtcItemDataset". A hero that is no costume refuses
// the whole grant: none, with the reason in `refusal`.
inline std::optional<Json> GrantBoxResults(Player& player, Content& content,
                                           std::vector<MSP_ItemData>& results, bool heroBox,
                                           const std::function<void()>& pay, std::string* refusal = nullptr) {
  const bool autoDissolve = player.Get(AutoDissolutionKey).value_or("") == "True";
  const auto costumes = content.Rows<MSP_Costume>();
  std::vector<bool> dissolved(results.size(), false);
  std::vector<MSP_ItemData> kept;
  for (size_t i = 0; i < results.size(); ++i) {
    const MSP_ItemData& item = results[i];
    if (IsHeroSchema(item.Schema.str())) {
      const auto costume = costumes.find(item.Key.str());
      if (costume == costumes.end() || !costume->second) {
        if (refusal) *refusal = "a box hero is no costume";
        return std::nullopt;
      }
      dissolved[i] = autoDissolve && IsDissolvable(costumes, item.Key.str(), costume->second->Grade);
    }
    if (!dissolved[i]) kept.push_back(item);
  }
  if (!Grant::Fits(player, content, kept)) return std::nullopt;

  pay();
  const std::shared_ptr<const EquipmentRows> equipment = content.Equipment();
  Grant grant(player, *equipment);
  Json boxData = Json::array();
  Json dissolvedAt = Json::array();
  base::OrderedMap<std::string, double> dissolvedYield;
  const auto yield = DissolutionYield(content);
  for (size_t i = 0; i < results.size(); ++i) {
    MSP_ItemData& item = results[i];
    if (dissolved[i]) {
      const auto heroes = static_cast<int64_t>(std::ceil(item.Count));
      for (const auto& [coin, each] : yield) dissolvedYield[coin] += static_cast<double>(each * heroes);
      // The box still shows what it gave: a display record of the hero, no index of its own.
      dissolvedAt.push_back(boxData.size());
      if (heroBox) {
        MSP_HeroData shown;
        shown.Key = item.Key;
        shown.Grade = costumes.at(item.Key.str())->Grade;
        shown.Level = 1;
        boxData.push_back(base::Base64Encode(serialization::Encode(shown)));
      } else {
        boxData.push_back(base::Base64Encode(serialization::Encode(item)));
      }
      continue;
    }
    const size_t heroesBefore = grant.HeroList().size();
    const size_t rewardsBefore = grant.RewardItems().size();
    grant.Add(item);
    if (heroBox && IsHeroSchema(item.Schema.str())) {
      for (size_t h = heroesBefore; h < grant.HeroList().size(); ++h)
        boxData.push_back(grant.HeroList()[h].second);
    } else {
      for (size_t r = rewardsBefore; r < grant.RewardItems().size(); ++r)
        boxData.push_back(grant.RewardItems()[r]);
    }
  }
  Json yieldJson = Json::object();
  for (const auto& [coin, amount] : dissolvedYield) {
    grant.Add(coin, "Item_ETC", static_cast<int32_t>(std::min<double>(amount, INT32_MAX)));
    yieldJson[coin] = amount;
  }
  return Json{{"RandomBoxRewardData", std::move(boxData)},
              {"autoDissolutionRewardIndex", std::move(dissolvedAt)},
              {"autoDissolutionRewardItems", std::move(yieldJson)},
              {"rewardItems", grant.RewardItems()},
              {"HeroDataset", grant.Heroes()},
              {"EquipmentItemDataset", grant.Equipment()},
              {"EtcItemDataset", grant.Consumables()}};
}

}  // namespace halvane::server::player_state

/*
 * Numbers the stat keys of the balance store's rows and reads and writes status values under those
 * numbers. One shared set of tables is built on the first use after the catalogue rows are
 * present; key-based reads and writes go through a key-to-index conversion and then touch only the
 * status's own value map. A generation count rises with each build and each drop, which is how
 * cached key slots notice that their index is stale. The getters at the end build on the plain
 * read and the two-ended random draw, and most replace an exact 0 with the caller's default.
 */
#include "data/balance/MSP_Status.h"

#include <cstdio>
#include <memory>
#include <random>
#include <unordered_map>

#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroCostumeStats.h"

namespace halvane {

namespace {

// A version-4 GUID written as 32 lowercase hexadecimal digits without dashes. Each thread draws
// from its own generator: the in-process server's workers make statuses for the hero and item
// records they hand out while the client's main thread makes its own.
std::string NewStatusId() {
  // Seeded once per thread, on that thread's first call, so no lock is needed and later ids cost
  // two generator steps.
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  uint64_t high = generator();
  uint64_t low = generator();
  // The version nibble is bits 12 to 15 of the high half, which print as the 13th digit, so that
  // digit is always 4. The next line fixes the top two bits of the low half to 10, so the 17th
  // digit is 8, 9, a or b.
  high = (high & ~0xf000ULL) | 0x4000ULL;            // version 4
  low = (low & ~(0xc0ULL << 56)) | (0x80ULL << 56);  // RFC 4122 variant
  // 32 digits and the terminating null. The zero padding in the format keeps the length at 32 even
  // when a half has leading zero digits, so the fixed length in the return is right.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return std::string(text, 32);
}

// Key lookups take the caller's text as it is, without building a string for it.
struct KeyHash {
  using is_transparent = void;
  // Lookup by string_view needs is_transparent here and the transparent std::equal_to<> in the
  // map; with either one missing, find would need a std::string. A view and a string with the same
  // characters hash alike.
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// The first three members hold the same key and index pairs in different shapes and must change
// together, which AddKey does. statusTypeDataList covers only catalogue keys, and both halves of a
// pair point to their parent's row.
struct KeyTables {
  MSP_Status::StringKeyList stringKeyList;  // in index order, for walking
  std::unordered_map<std::string, uint16_t, KeyHash, std::equal_to<>> lookup;
  std::vector<std::string> indexKeyList;  // index -> key; indexes have no gaps
  base::OrderedMap<uint16_t, RecordPtr<MSP_Status_Type>> statusTypeDataList;
};

// A null pointer means the tables are not built; the functions below test for exactly that.
std::unique_ptr<KeyTables>& Tables() {
  static std::unique_ptr<KeyTables> tables;
  return tables;
}

// The first build raises this from 0 to 1, which leaves 0 free to mark a slot that was never
// converted.
uint32_t& Generation() {
  static uint32_t generation = 0;
  return generation;
}

// Adds one key under the next index. A key the tables already hold (the data is expected never
// to repeat a key, nor to exceed 65,536 keys) is left out with an error line, so the indexes
// stay without gaps and the build completes.
bool AddKey(KeyTables& tables, const std::string& key) {
  // With 65,535 keys held, the next index is 65,535 and still fits; with 65,536 held it would wrap
  // to 0, so the key is refused.
  if (tables.indexKeyList.size() > UINT16_MAX) {
    GameUtils::Error("MSP_Status / InitStringKeyList / more stat keys than 16-bit indexes: " + key);
    return false;
  }
  if (tables.stringKeyList.count(key) != 0) {
    GameUtils::Error("MSP_Status / InitStringKeyList / stat key listed twice: " + key);
    return false;
  }
  // Taken before the push_back below, so the index equals the key's position in indexKeyList.
  const auto index = static_cast<uint16_t>(tables.indexKeyList.size());
  tables.stringKeyList.emplace(key, index);
  tables.lookup.emplace(key, index);
  tables.indexKeyList.push_back(key);
  return true;
}

// Row order decides the numbering. If the next index is 10, a two-value row X takes X = 10, X_0 =
// 11 and X_1 = 12, and the following row starts at 13. A skipped row takes no index, so adding or
// removing a row shifts every key after it.
void Init_BaseStatus(KeyTables& tables, const SchemaDictionary<MSP_Status_Type>& rows) {
  for (const auto& [key, row] : rows) {
    if (!row || !row->UseVar) continue;
    const size_t uses = row->UseVar->size();
    if (uses == 2) {
      for (const std::string& k : {key, key + "_0", key + "_1"}) {
        // A refused key gets no entry here, so the row recorded for the key's first holder stays.
        if (AddKey(tables, k)) tables.statusTypeDataList.emplace(tables.stringKeyList.at(k), row);
      }
    } else if (uses == 1) {
      if (AddKey(tables, key)) tables.statusTypeDataList.emplace(tables.stringKeyList.at(key), row);
    }
  }
}

// Must run after Init_BaseStatus: derived stats take the indexes that follow the catalogue's. Only
// the keys matter, so the row contents are not looked at.
void Init_CalcStatus(KeyTables& tables, const SchemaDictionary<MSP_Status_Calculation>& rows) {
  for (const auto& [key, row] : rows) AddKey(tables, key);
}

// The tables for a conversion: built now if they can be, else an error line (the stat
// catalogue is not loaded yet) and none.
const KeyTables* TablesForUse() {
  if (MSP_Status::InitStringKeyList()) return Tables().get();
  GameUtils::Error("MSP_Status / stat key used before the Status_Type rows are loaded");
  return nullptr;
}

// Points into the store's own catalogue, so use it at once and do not keep it. Null when there is
// no store, no such row, or an empty row pointer. The index tables are not consulted.
const RecordPtr<MSP_Status_Type>* CatalogueRow(std::string_view key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  auto& catalogue = rows->Rows<MSP_Status_Type>();
  auto it = catalogue.find(std::string(key));
  if (it == catalogue.end() || !it->second) return nullptr;
  return &it->second;
}

// HalfKey("Status_Type_ATK_Base", 1) gives "Status_Type_ATK_Base_1". The index is not
// range-checked; a half without a key shows up at the conversion.
std::string HalfKey(std::string_view key, int32_t index) {
  std::string half(key);
  half.push_back('_');
  half.append(std::to_string(index));
  return half;
}

}  // namespace

// The base class is constructed before key_, so the message is built from key while it still holds
// its text, and only then is it moved.
StatusKeyNotFound::StatusKeyNotFound(std::string key)
    : std::out_of_range("The given stat key was not present in the stat index tables: " + key),
      key_(std::move(key)) {}

void MSP_Status::Init() { id = NewStatusId(); }

// The shared empty map lives for the whole run, so the returned reference is valid even for a
// status without values, and reading never creates a map.
const MSP_Status::StatusMap& MSP_Status::Values() const {
  static const StatusMap empty;
  return statusData ? *statusData : empty;
}

MSP_Status::StatusMap& MSP_Status::MutableValues() {
  if (!statusData) statusData.emplace();
  return *statusData;
}

// ---- tables ----

MSP_Status::StringKeyList BuildStatusKeyList(const SchemaDictionary<MSP_Status_Type>& statusTypes,
                                             const SchemaDictionary<MSP_Status_Calculation>& calculations) {
  // Filled by the same two steps in the same order as the shared tables, so equal rows give equal
  // indexes. The shared tables and the generation are left alone.
  KeyTables tables;
  Init_BaseStatus(tables, statusTypes);
  Init_CalcStatus(tables, calculations);
  return std::move(tables.stringKeyList);
}

bool MSP_Status::InitStringKeyList() {
  if (Tables()) return true;
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return false;
  const auto& catalogue = rows->Rows<MSP_Status_Type>();
  // Building from an empty catalogue would fix tables holding derived stats alone, numbered from
  // 0, and later calls would keep them. Returning false lets a later call try again.
  if (catalogue.empty()) return false;
  auto tables = std::make_unique<KeyTables>();
  Init_BaseStatus(*tables, catalogue);
  Init_CalcStatus(*tables, rows->Rows<MSP_Status_Calculation>());
  // Installed only when complete, so an exception during the fill leaves the tables unbuilt rather
  // than half filled.
  Tables() = std::move(tables);
  ++Generation();
  return true;
}

bool MSP_Status::IsStringKeyListBuilt() { return Tables() != nullptr; }

uint32_t MSP_Status::StringKeyListGeneration() { return Generation(); }

// References handed out by StringKeys and ConvertIndexToStringKey dangle after this. The new
// generation makes every converted slot look its key up again.
void MSP_Status::ResetStringKeyList() {
  Tables().reset();
  ++Generation();
}

// The quiet form: unbuilt tables and an unknown key both give nullopt, with no log line and no
// exception.
std::optional<uint16_t> MSP_Status::TryConvertStringKeyToIndex(std::string_view key) {
  const KeyTables* tables = Tables() ? Tables().get() : (InitStringKeyList() ? Tables().get() : nullptr);
  if (!tables) return std::nullopt;
  auto it = tables->lookup.find(key);
  if (it == tables->lookup.end()) return std::nullopt;
  return it->second;
}

// Unbuilt tables and an unknown key throw the same exception; only the first case also logs.
uint16_t MSP_Status::ConvertStringKeyToIndex(std::string_view key) {
  const KeyTables* tables = TablesForUse();
  if (tables) {
    auto it = tables->lookup.find(key);
    if (it != tables->lookup.end()) return it->second;
  }
  throw StatusKeyNotFound(std::string(key));
}

uint16_t MSP_Status::ConvertStringKeyToIndex(KeySlot& slot) {
  // Every build and every drop of the tables counts a new generation, so a slot converted in
  // this one still names the same index.
  if (slot.generation != 0 && slot.generation == Generation() && Tables()) return slot.index;
  // If this throws, the slot keeps its old contents and the next read tries again.
  const uint16_t index = ConvertStringKeyToIndex(slot.key);
  slot.index = index;
  // Read after the conversion, because the conversion may itself build the tables. On the first
  // use the count goes from 0 to 1 in that call, and a number read earlier would never match.
  slot.generation = Generation();
  return index;
}

// The reference points into the tables and lasts until they are dropped. For an index out of
// range, the exception carries the number in decimal as its key.
const std::string& MSP_Status::ConvertIndexToStringKey(uint16_t index) {
  const KeyTables* tables = TablesForUse();
  if (tables && index < tables->indexKeyList.size()) return tables->indexKeyList[index];
  throw StatusKeyNotFound(std::to_string(index));
}

bool MSP_Status::IsStringKeyContain(std::string_view key) {
  return TryConvertStringKeyToIndex(key).has_value();
}

// Indexes have no gaps, so one bound check is enough.
bool MSP_Status::IsIndexKeyContain(uint16_t index) {
  return InitStringKeyList() && index < Tables()->indexKeyList.size();
}

RecordPtr<MSP_Status_Type> MSP_Status::GetGDEByIndex(uint16_t index) {
  if (!InitStringKeyList()) return nullptr;
  auto& rows = Tables()->statusTypeDataList;
  auto it = rows.find(index);
  return it == rows.end() ? nullptr : it->second;
}

const MSP_Status::StringKeyList& MSP_Status::StringKeys() {
  static const StringKeyList empty;
  return InitStringKeyList() ? Tables()->stringKeyList : empty;
}

MSP_Status MSP_Status::SumStatusListtoStatus(const std::vector<RecordPtr<MSP_Status>>& /*list*/,
                                             GameDefine::StatusOwnerType /*ownerType*/) {
  GameUtils::Error("MSP_Status / SumStatusListtoStatus / 부하가 너무 커서 사용하면 안 됨, 다시 만들어야 함");
  MSP_Status status;
  // Replaces the id the constructor has just generated.
  status.id = "-1";
  return status;
}

// ---- values ----

float MSP_Status::ValueAt(uint16_t index) const {
  // No table is consulted, so an index that no key has also reads as 0.
  const StatusMap& values = Values();
  auto it = values.find(index);
  return it == values.end() ? 0.0f : it->second;
}

float MSP_Status::StoredValue(std::string_view key) const { return ValueAt(ConvertStringKeyToIndex(key)); }

void MSP_Status::SetValue(std::string_view key, float value) {
  // Converted first, so an unknown key throws before a missing value map is created.
  const uint16_t index = ConvertStringKeyToIndex(key);
  base::InsertOrReplace(MutableValues(), index, value);
}

void MSP_Status::SetStatus(std::string_view key, float var0, float var1, float var2, float var3) {
  const RecordPtr<MSP_Status_Type>* row = CatalogueRow(key);
  if (!row || !(*row)->UseVar) return;
  const std::vector<int32_t>& uses = *(*row)->UseVar;
  const float vars[4] = {var0, var1, var2, var3};
  // A one-value row takes var0 whatever number its UseVar entry holds. With UseVar {0, 1} and
  // inputs 5 and 9, the code below stores 5 under "_0" and 9 under "_1".
  if (uses.size() == 1) {
    SetValue(key, vars[0]);
    return;
  }
  // Every half is converted before anything is stored, so a row whose halves the tables lack
  // leaves the status as it was.
  std::vector<std::pair<uint16_t, float>> writes;
  for (int32_t u : uses) {
    const uint16_t index = ConvertStringKeyToIndex(HalfKey(key, u));
    // Only the halves 0 and 1 have keys, so a position outside the four never gets here.
    writes.emplace_back(index, vars[u]);
  }
  for (const auto& [index, value] : writes) base::InsertOrReplace(MutableValues(), index, value);
}

void MSP_Status::BuffStatus(std::string_view key, float value) {
  // As in SetValue, an unknown key throws before the map is touched. A stat held at 10 and buffed
  // by -3 becomes 7; a stat not held starts at -3.
  const uint16_t index = ConvertStringKeyToIndex(key);
  StatusMap& values = MutableValues();
  auto it = values.find(index);
  if (it == values.end()) {
    values.emplace(index, value);
  } else {
    it.value() += value;
  }
}

void MSP_Status::ClearStatusValue() {
  // A status without a map stays without one.
  if (!statusData) return;
  for (auto it = statusData->begin(); it != statusData->end(); ++it) it.value() = 0;
}

int32_t MSP_Status::Count() const { return static_cast<int32_t>(Values().size()); }

// The three shares are stored as given; nothing scales them to add up to 1.
void MSP_Status::SetRateValues(float melee, float range, float magic) {
  meleeATK_Rate = melee;
  rangeATK_Rate = range;
  magicATK_Rate = magic;
}

// These two return the field even when it is 0, unlike the getters that fall back to defVar.
float MSP_Status::GetSkillATK(float /*defVar*/) const { return skillATK; }
float MSP_Status::GetSkillATK_Rate(float /*defVar*/) const { return skillATK_Rate; }

// ---- getters ----

float MSP_Status::PlainRead(std::string_view key, float defVar) const {
  const float v = StoredValue(key);
  // Only an exact 0 is replaced; a small or negative value is returned as it is.
  return v == 0 ? defVar : v;
}

float MSP_Status::PlainRead(KeySlot& slot, float defVar) const {
  const float v = StoredValue(slot);
  return v == 0 ? defVar : v;
}

namespace {

// A zero half returns before the random source is used, so the shared sequence does not advance.
// The draw itself is tested too, because ends of opposite sign, such as -1 and 1, can produce 0.
float Draw(float a, float b, float defVar) {
  if (a == 0 || b == 0) return defVar;
  const float draw = GameUtils::EngineRandom().Range(a, b);
  return draw == 0 ? defVar : draw;
}

}  // namespace

// Both halves are converted before the draw, so an unknown key throws without using up a random
// number.
float MSP_Status::PairDraw(std::string_view key, float defVar) const {
  const float a = StoredValue(HalfKey(key, 0));
  const float b = StoredValue(HalfKey(key, 1));
  return Draw(a, b, defVar);
}

float MSP_Status::PairDraw(KeySlot& low, KeySlot& high, float defVar) const {
  const float a = StoredValue(low);
  const float b = StoredValue(high);
  return Draw(a, b, defVar);
}

float MSP_Status::IndexRead(std::string_view key, int32_t index) const {
  return StoredValue(HalfKey(key, index));
}

// Uses the quiet lookup, so a half without a key reads as 0, where IndexRead would throw.
float MSP_Status::SkillBonusRead(std::string_view key, int32_t index) const {
  const auto at = TryConvertStringKeyToIndex(HalfKey(key, index));
  return at ? ValueAt(*at) : 0.0f;
}

float MSP_Status::GetStatus_Type_ATK_Base(bool minMaxFlag, float defVar) const {
  return PlainRead(minMaxFlag ? "Status_Type_ATK_Base_0" : "Status_Type_ATK_Base_1", defVar);
}

float MSP_Status::GetStatus_Type_ATK_IgnoreDEF_MinMax(bool minMaxFlag, float defVar) const {
  return PlainRead(minMaxFlag ? "Status_Type_ATK_IgnoreDEF_0" : "Status_Type_ATK_IgnoreDEF_1", defVar);
}

// The words are pieces of the stat key names, so their spelling must match the catalogue keys.
// They view string literals and never dangle; the empty view tells the callers that no class bonus
// applies.
std::string_view MSP_Status::MonsterClassWord(GameDefine::StatusOwnerType ownerType) {
  using enum GameDefine::StatusOwnerType;
  switch (ownerType) {
    case Monster_Normal:
      return "Normal";
    case Monster_Champion:
      return "Champion";
    case Monster_Rare:
      return "Rare";
    case Monster_MiddleBoss:
      return "MiddleBoss";
    case Monster_Boss:
      return "Boss";
    case Monster_RaidBoss:
      return "RaidBoss";
    default:
      return {};
  }
}

// asError only chooses the log level. Owner type None is logged and still returns the empty word;
// other types that are not monsters return it without a log line.
std::string_view MSP_Status::OtherSideClass(const MSP_Status& other, bool asError) {
  if (other.statusOwnerType == GameDefine::StatusOwnerType::None) {
    if (asError) {
      GameUtils::Error("StatusOwnerType.None 값 에러");
    } else {
      GameUtils::Warning("StatusOwnerType.None 값 에러");
    }
  }
  return MonsterClassWord(other.statusOwnerType);
}

namespace {
// MobKey("ATK", "Boss", "_Rate") gives "Status_Type_ATK_Add_MOB_Boss_Rate"; an empty suffix gives
// the bare key.
std::string MobKey(std::string_view side, std::string_view word, std::string_view suffix) {
  std::string key = "Status_Type_";
  key.append(side).append("_Add_MOB_").append(word).append(suffix);
  return key;
}
float ZeroDefault(float value, float defVar) { return value == 0 ? defVar : value; }
}  // namespace

float MSP_Status::GetATK_Add_MOB(const MSP_Status* defenderStatus, float defVar) const {
  if (!defenderStatus) return defVar;
  const std::string_view word = OtherSideClass(*defenderStatus, false);
  float a = 0, b = 0;
  if (!word.empty()) {
    a = StoredValue(MobKey("ATK", word, "_0"));
    b = StoredValue(MobKey("ATK", word, "_1"));
  }
  // Range is called even when no class word was found and both ends are 0. Halves of 0 and 10 do
  // draw here, where PairDraw would return defVar.
  return ZeroDefault(GameUtils::EngineRandom().Range(a, b), defVar);
}

float MSP_Status::GetATK_Add_MOB_MinMax(const MSP_Status* defenderStatus, bool minMaxFlag,
                                        float defVar) const {
  if (!defenderStatus) return defVar;
  const std::string_view word = OtherSideClass(*defenderStatus, true);
  // Reads one end without drawing: true picks "_0", false picks "_1". The empty word is tested
  // first because a key built from it would name no class, and StoredValue throws on an unknown
  // key.
  const float v = word.empty() ? 0.0f : StoredValue(MobKey("ATK", word, minMaxFlag ? "_0" : "_1"));
  return ZeroDefault(v, defVar);
}

float MSP_Status::GetATK_Add_MOB_Rate(const MSP_Status* defenderStatus, float defVar) const {
  if (!defenderStatus) return defVar;
  const std::string_view word = OtherSideClass(*defenderStatus, false);
  return ZeroDefault(word.empty() ? 0.0f : StoredValue(MobKey("ATK", word, "_Rate")), defVar);
}

float MSP_Status::GetDEF_Add_MOB(const MSP_Status* attackerStatus, float defVar) const {
  if (!attackerStatus) return defVar;
  const std::string_view word = OtherSideClass(*attackerStatus, false);
  return ZeroDefault(word.empty() ? 0.0f : StoredValue(MobKey("DEF", word, "")), defVar);
}

float MSP_Status::GetDEF_Add_MOB_Rate(const MSP_Status* attackerStatus, float defVar) const {
  if (!attackerStatus) return defVar;
  const std::string_view word = OtherSideClass(*attackerStatus, false);
  return ZeroDefault(word.empty() ? 0.0f : StoredValue(MobKey("DEF", word, "_Rate")), defVar);
}

namespace {
// Follows the same zero rules as Draw, but for a minimum and maximum kept under two separate keys
// instead of the "_0" and "_1" halves of one.
float DrawBetween(const MSP_Status& status, std::string_view minKey, std::string_view maxKey, float defVar) {
  const float a = status.StoredValue(minKey);
  const float b = status.StoredValue(maxKey);
  if (a == 0 || b == 0) return defVar;
  return ZeroDefault(GameUtils::EngineRandom().Range(a, b), defVar);
}
}  // namespace

float MSP_Status::GetWeapon_MinMaxATK(float defVar) const {
  return DrawBetween(*this, "Status_Type_Weapon_MinATK", "Status_Type_Weapon_MaxATK", defVar);
}

float MSP_Status::GetWeapon_MinMaxATK_Rate(float defVar) const {
  return DrawBetween(*this, "Status_Type_Weapon_MinATK_Rate", "Status_Type_Weapon_MaxATK_Rate", defVar);
}

float MSP_Status::GetItemReinforce_Bonus_Rate(float /*defVar*/) const { return reinforceBonusRate; }
float MSP_Status::GetItemGrade_Bonus_Rate(float defVar) const { return defVar; }
float MSP_Status::GetATK_Rate_ShotType(float /*defVar*/) const { return ATK_Rate_ShotType; }

}  // namespace halvane

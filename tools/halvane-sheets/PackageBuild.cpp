/*
 * Composes the stage, hero and chapter packages from a folder of sheet files. Each sheet is used
 * in two forms: the raw JSON, whose cells are searched for the keys of other rows, and the
 * converted rows, which are what a package carries. For each package a fresh Reach starts from the
 * raw seed rows and collects the schema and key pairs they lead to, and PickRows then copies the
 * matching converted rows. Reach::Load has to run before any row is followed, since it builds the
 * index from key to schema. The first failure ends the whole run with a reason and no packages.
 */
#include "halvane-sheets/PackageBuild.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/serialization/Serializer.h"
#include "halvane-sheets/SheetJson.h"
#include "nlohmann/json.hpp"
#include "platform/AtomicFile.h"

namespace halvane::sheets {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The sheets a package reads: each as written (to follow keys) and converted (the rows it ships).
class SheetSet {
 public:
  explicit SheetSet(fs::path folder) : folder_(std::move(folder)) {}

  // The sheet's rows as written; a sheet the folder lacks has none, a broken one fails.
  const Json* Raw(const std::string& schema, std::string* error) {
    // The returned pointers stay valid while more sheets are read, because std::map does not move
    // its nodes on insertion; ComposePackages holds three of them across all its passes. A failed
    // read returns before the emplace below, so nothing is cached for it.
    if (auto found = raw_.find(schema); found != raw_.end()) return &found->second;
    Json rows = Json::object();
    const fs::path path = folder_ / (schema + ".json");
    std::error_code ec;
    if (fs::exists(path, ec)) {
      platform::FileResult<std::string> text = platform::AtomicFile::Read(path);
      if (!text) {
        *error = path.string() + ": cannot be read";
        return nullptr;
      }
      // With exceptions off, malformed text gives a discarded value, which is not an object
      // either, so one test covers both broken JSON and a wrong top level.
      rows = Json::parse(text.value(), nullptr, false);
      if (!rows.is_object()) {
        *error = path.string() + ": not a sheet";
        return nullptr;
      }
    }
    return &raw_.emplace(schema, std::move(rows)).first->second;
  }

  // Reads the file again instead of using the Raw cache, then goes from sheet JSON to the
  // converted payload to typed rows, prefixing the path to whichever step's error stops it. A
  // missing file is a success with no rows, so callers must tell an empty dictionary from nullopt.
  template <class T>
  std::optional<SchemaDictionary<T>> Rows(std::string* error) {
    const std::string schema(T::SchemaName);
    const fs::path path = folder_ / (schema + ".json");
    std::error_code ec;
    if (!fs::exists(path, ec)) return SchemaDictionary<T>{};
    platform::FileResult<std::string> text = platform::AtomicFile::Read(path);
    if (!text) {
      *error = path.string() + ": cannot be read";
      return std::nullopt;
    }
    std::optional<Sheet> sheet = ReadSheetJson(text.value(), error, schema);
    if (!sheet) {
      *error = path.string() + ": " + *error;
      return std::nullopt;
    }
    const SheetConversion conversion = MSPDictionarySet::ConvertData(*sheet, schema);
    if (!conversion.HasPayload()) {
      *error = path.string() + ": " + conversion.Error()->Message();
      return std::nullopt;
    }
    auto decoded = serialization::DecodeSchema<T>(conversion.Payload(), error);
    if (!decoded) {
      *error = path.string() + ": " + *error;
      return std::nullopt;
    }
    return std::move(decoded->rows);
  }

 private:
  fs::path folder_;
  std::map<std::string, Json> raw_;
};

using RowRef = std::pair<std::string, std::string>;  // schema, key
using Picked = std::map<std::string, std::set<std::string>>;

// Follows the keys written in rows to the rows of `schemas`.
class Reach {
 public:
  // The SheetSet is held by reference and must outlive this object. The schemas bound the search:
  // a key found only in other sheets is neither taken nor followed further.
  Reach(SheetSet& sheets, std::set<std::string> schemas) : sheets_(sheets), schemas_(std::move(schemas)) {}

  // Indexes every key of the chosen schemas by the sheets that own it. Call it once and first:
  // without it Take finds no owner for any text, and a second call would list each owner twice. It
  // also leaves all these sheets in the SheetSet cache, which Drain relies on.
  bool Load(std::string* error) {
    for (const std::string& schema : schemas_) {
      const Json* rows = sheets_.Raw(schema, error);
      if (!rows) return false;
      for (auto it = rows->begin(); it != rows->end(); ++it) owners_[it.key()].push_back(schema);
    }
    return true;
  }

  // Takes one row in and then everything it reaches.
  void Add(const std::string& schema, const std::string& key) {
    // The picked set doubles as the visited mark. A row enters the queue only on its first
    // insertion, so rows that name each other in a circle still end.
    if (!picked_[schema].insert(key).second) return;
    queue_.emplace_back(schema, key);
    Drain();
  }
  // Everything a row reaches, the row itself not taken.
  void From(const Json& row) {
    // The empty column marks the top level of a row; Scan replaces it with the cell's own name on
    // the way down.
    Scan(row, {});
    Drain();
  }
  const Picked& Result() const { return picked_; }

 private:
  void Drain() {
    while (!queue_.empty()) {
      // Copied before the pop, because the reference from front() would dangle and Scan pushes to
      // the same queue.
      const RowRef next = queue_.front();
      queue_.pop_front();
      // The reason can be dropped here: Load has already read each schema that Take can queue, so
      // this Raw call is answered from the cache.
      std::string ignored;
      const Json* rows = sheets_.Raw(next.first, &ignored);
      if (!rows) continue;
      if (auto row = rows->find(next.second); row != rows->end()) Scan(*row, {});
    }
  }
  // Scan offers every string it meets, most simply by trying it, so text that is no known key is
  // quietly passed over. A key present in several sheets takes the row of each one.
  void Take(const std::string& key) {
    auto owners = owners_.find(key);
    if (owners == owners_.end()) return;
    for (const std::string& schema : owners->second)
      if (picked_[schema].insert(key).second) queue_.emplace_back(schema, key);
  }
  // Walks one cell value to any depth. The column stays the name of the row's top-level cell, so
  // numbers nested in lists or objects are still judged by that name, and the reward and drop
  // filter applies to top-level cells only.
  void Scan(const Json& value, std::string_view column) {
    if (value.is_object()) {
      for (auto it = value.begin(); it != value.end(); ++it) {
        // Rewards and drops name what a player takes home, not what plays in the stage.
        if (column.empty() &&
            (it.key().find("Reward") != std::string::npos || it.key().find("Drop") != std::string::npos))
          continue;
        Scan(it.value(), column.empty() ? it.key() : column);
      }
    } else if (value.is_array()) {
      for (const Json& item : value) Scan(item, column);
    } else if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      Take(text);
      // A cell may hold JSON as text, so it is parsed and walked under the same column. Text that
      // merely starts with a bracket and does not parse is left as the plain string already tried
      // above.
      if (!text.empty() && (text.front() == '[' || text.front() == '{')) {
        const Json nested = Json::parse(text, nullptr, false);
        if (!nested.is_discarded()) Scan(nested, column);
      }
    } else if (value.is_number_integer() && value.get<int64_t>() > 0 &&
               (column.find("Shot") != std::string_view::npos ||
                column.find("Bullet") != std::string_view::npos)) {
      // Shot columns may refer to rows by number. In a column whose name contains "Shot", the list
      // [12, 0] tries Shot_Type_12, Shot_Flight_12 and Shot_Bullet_12, while 0 is skipped as not
      // positive. Those without a row are dropped by Take.
      const std::string number = std::to_string(value.get<int64_t>());
      for (const char* prefix : {"Shot_Type_", "Shot_Flight_", "Shot_Bullet_"}) Take(prefix + number);
    }
  }

  SheetSet& sheets_;
  std::set<std::string> schemas_;
  std::map<std::string, std::vector<std::string>> owners_;
  Picked picked_;
  std::deque<RowRef> queue_;
};

// The rows of one schema a package carries, in sheet order.
template <class T>
PackageRows<T> PickRows(const SchemaDictionary<T>& all, const Picked& picked) {
  // Walking the full sheet and testing each key, instead of walking the picked keys, is what keeps
  // the sheet's order. A schema nothing reached gives an empty result, and null rows are left out
  // even when their key was picked.
  SchemaDictionary<T> rows;
  auto keys = picked.find(std::string(T::SchemaName));
  if (keys == picked.end()) return rows;
  for (const auto& [key, row] : all)
    if (row && keys->second.count(key)) rows[key] = row;
  return rows;
}

// The item pieces a stage's clear rewards can hand out, by the reward's item type prefix.
int32_t RewardCount(const MSP_NormalStage& stage, std::string_view typePrefix) {
  // The two columns are parallel lists, read only as far as the shorter one, and a missing column
  // counts as 0. With types Item_Weapon_A, Item_Armor_B, Item_Weapon_C and counts 2, 1, -3, the
  // prefix "Item_Weapon" gives 2, since negative counts add nothing.
  int32_t count = 0;
  if (!stage.ClearReward_ItemID_Type || !stage.ClearReward_ItemCount) return count;
  const auto& types = *stage.ClearReward_ItemID_Type;
  const auto& counts = *stage.ClearReward_ItemCount;
  for (size_t i = 0; i < std::min(types.size(), counts.size()); ++i)
    if (std::string_view(types[i].str()).starts_with(typePrefix)) count += std::max(0, counts[i]);
  return count;
}

// The converted rows, loaded once and shared by all packages. The raw sheets decide which keys are
// wanted and these supply the rows, so a schema that is to be shipped needs both a table here and
// a place in the Reach schemas.
struct Tables {
  SchemaDictionary<MSP_NormalStage> stages;
  SchemaDictionary<MSP_MainChapter> chapters;
  SchemaDictionary<MSP_Monster> monsters;
  SchemaDictionary<MSP_Monster_Skill> monsterSkills;
  SchemaDictionary<MSP_StatusEffect> statusEffects;
  SchemaDictionary<MSP_SummonSkill> summonSkills;
  SchemaDictionary<MSP_SkillBuff> skillBuffs;
  SchemaDictionary<MSP_Shot_Type> shotTypes;
  SchemaDictionary<MSP_Shot_Flight> shotFlights;
  SchemaDictionary<MSP_Shot_Bullet> shotBullets;
  SchemaDictionary<MSP_Buff_Choice> buffChoices;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Hero_Skill> heroSkills;

  bool Load(SheetSet& sheets, std::string* error) {
    // The chain stops at the first sheet that fails, so the error keeps that sheet's reason and
    // later tables stay empty.
    return Read(sheets, stages, error) && Read(sheets, chapters, error) && Read(sheets, monsters, error) &&
           Read(sheets, monsterSkills, error) && Read(sheets, statusEffects, error) &&
           Read(sheets, summonSkills, error) && Read(sheets, skillBuffs, error) &&
           Read(sheets, shotTypes, error) && Read(sheets, shotFlights, error) &&
           Read(sheets, shotBullets, error) && Read(sheets, buffChoices, error) &&
           Read(sheets, costumes, error) && Read(sheets, heroSkills, error);
  }

  // The skill kit a stage and a hero package both carry: hero skills, shot cards, status effects,
  // summons and skill buffs among the rows reached.
  template <class Package>
  void PickSkillKit(Package& package, const Picked& picked) const {
    package.Hero_Skill = PickRows(heroSkills, picked);
    package.Shot_Type = PickRows(shotTypes, picked);
    package.Shot_Flight = PickRows(shotFlights, picked);
    package.Shot_Bullet = PickRows(shotBullets, picked);
    package.StatusEffect = PickRows(statusEffects, picked);
    package.SummonSkill = PickRows(summonSkills, picked);
    package.SkillBuff = PickRows(skillBuffs, picked);
  }

 private:
  // The schema is deduced from the dictionary passed in, so the member's type alone decides which
  // file is read. The target is replaced only on success.
  template <class T>
  static bool Read(SheetSet& sheets, SchemaDictionary<T>& into, std::string* error) {
    auto rows = sheets.Rows<T>(error);
    if (!rows) return false;
    into = std::move(*rows);
    return true;
  }
};

const std::set<std::string> kSkillSchemas = {"StatusEffect", "SummonSkill", "SkillBuff",
                                             "Shot_Type",    "Shot_Flight", "Shot_Bullet"};

// Takes the set by value, so the shared constant is copied and stays unchanged.
std::set<std::string> With(std::set<std::string> schemas, std::initializer_list<const char*> more) {
  for (const char* schema : more) schemas.insert(schema);
  return schemas;
}

// Checks the key, encodes the package and appends it to the list, which is left untouched on
// failure. An empty encoding counts as a failure.
template <class T>
bool Encoded(const char* kind, const std::string& key, const T& package, std::vector<ComposedPackage>& out,
             std::string* error) {
  // The key names the package's file: anything but a plain name would write elsewhere.
  const bool plain = !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
    // The cast is needed because isalnum is undefined for negative char values, which bytes
    // outside ASCII can be. "Stage_1-2" passes, while "../x" is refused for its dots and slash.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
  if (!plain) {
    *error = std::string(kind) + ": the row key \"" + key + "\" is no plain name";
    return false;
  }
  std::string failure;
  std::vector<uint8_t> bytes = serialization::Encode(package, &failure);
  if (bytes.empty()) {
    *error = std::string(kind) + "/" + key + ": not encoded: " + failure;
    return false;
  }
  out.push_back({kind, key, std::move(bytes)});
  return true;
}

}  // namespace

// NormalStage is the one sheet that must exist; the others may be absent and then count as empty.
// The result lists stage packages first, then hero packages, then chapter packages.
std::optional<std::vector<ComposedPackage>> ComposePackages(const fs::path& folder, std::string* error) {
  std::error_code ec;
  if (!fs::exists(folder / "NormalStage.json", ec)) {
    *error = folder.string() + ": no NormalStage sheet";
    return std::nullopt;
  }
  SheetSet sheets(folder);
  Tables tables;
  if (!tables.Load(sheets, error)) return std::nullopt;
  const Json* rawStages = sheets.Raw("NormalStage", error);
  // Each read depends on the one before, so a single test of the last pointer covers all three and
  // the first error is not overwritten.
  const Json* rawMobs = rawStages ? sheets.Raw("MapTool_Mob", error) : nullptr;
  const Json* rawCostumes = rawMobs ? sheets.Raw("Costume", error) : nullptr;
  if (!rawCostumes) return std::nullopt;
  std::vector<ComposedPackage> packages;

  // The rows one stage plays with: its own cells and its MapTool_Mob row's.
  auto reachStage = [&](const std::string& key, Reach& reach) {
    // Both lookups are optional. For a stage "S1" the second row is "S1_MapTool_Mob"; without it
    // the stage simply reaches less.
    if (auto row = rawStages->find(key); row != rawStages->end()) reach.From(*row);
    if (auto mobs = rawMobs->find(key + "_MapTool_Mob"); mobs != rawMobs->end()) reach.From(*mobs);
  };

  for (const auto& [key, stage] : tables.stages) {
    if (!stage) continue;
    // A new Reach for every stage keeps one stage's rows out of the next one's package.
    Reach reach(sheets,
                With(kSkillSchemas, {"Monster", "Monster_Skill", "Buff_Choice", "Costume", "Hero_Skill"}));
    if (!reach.Load(error)) return std::nullopt;
    reachStage(key, reach);
    // Every card is a starting point, whether or not the stage names it, so the skills and shots
    // that cards lead to are shipped too. Cards already reached are skipped by Add.
    for (const auto& [card, row] : tables.buffChoices) reach.Add("Buff_Choice", card);
    const Picked& picked = reach.Result();
    MSP_PackageData_StageBalanceData package;
    package.NormalStage = stage;
    package.Monster = PickRows(tables.monsters, picked);
    package.Monster_Skill = PickRows(tables.monsterSkills, picked);
    package.Buff_Choice = PickRows(tables.buffChoices, picked);
    package.Costume = PickRows(tables.costumes, picked);
    tables.PickSkillKit(package, picked);
    package.Weapon_Max_Count = RewardCount(*stage, "Item_Weapon");
    package.Armor_Max_Count = RewardCount(*stage, "Item_Armor");
    package.HeroItem_Max_Count = package.Weapon_Max_Count + package.Armor_Max_Count;
    if (!Encoded("StageBalanceData", key, package, packages, error)) return std::nullopt;
  }

  for (const auto& [key, costume] : tables.costumes) {
    if (!costume) continue;
    // Monster and Costume are not among the schemas here, so a hero package follows only skill
    // rows. The costume itself is set directly below.
    Reach reach(sheets, With(kSkillSchemas, {"Hero_Skill"}));
    if (!reach.Load(error)) return std::nullopt;
    if (auto row = rawCostumes->find(key); row != rawCostumes->end()) reach.From(*row);
    const Picked& picked = reach.Result();
    MSP_PackageData_IngameHeroData package;
    package.Costume = costume;
    tables.PickSkillKit(package, picked);
    if (!Encoded("IngameHeroData", key, package, packages, error)) return std::nullopt;
  }

  // A chapter is fetched as "MainChapter_" + its number, its stages being those whose ChapterID
  // is that number.
  for (const auto& [key, chapter] : tables.chapters) {
    if (!chapter) continue;
    // With only these two schemas, a monster named solely by a summon or skill row is not found
    // here, though the stage package would include it.
    Reach reach(sheets, {"Monster", "Monster_Skill"});
    if (!reach.Load(error)) return std::nullopt;
    // All stages of the chapter feed the same Reach, so a monster used in several of them is taken
    // once. A chapter without stages still goes to Encoded, with no rows picked.
    for (const auto& [stageKey, stage] : tables.stages)
      if (stage && stage->ChapterID == chapter->Index) reachStage(stageKey, reach);
    const Picked& picked = reach.Result();
    MSP_PackageData_ChapterMonsterData package;
    package.Monster = PickRows(tables.monsters, picked);
    package.Monster_Skill = PickRows(tables.monsterSkills, picked);
    // The name comes from the chapter's Index, not its row key: Index 3 gives "MainChapter_3".
    if (!Encoded("ChapterMonsterData", "MainChapter_" + std::to_string(chapter->Index), package, packages,
                 error))
      return std::nullopt;
  }
  return packages;
}

}  // namespace halvane::sheets

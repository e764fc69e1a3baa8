/*
 * Resolves and merges the ability cards of four balance tables: shot types, flights, bullets and
 * buff choices, numbered 0 to 3 in ability sets. Index work (`Row`, `NextLevel`, `MergeData`,
 * `Fold`) finds which level of a card results when cards of one group meet. Record work first lets
 * `Resolve` pick the row a card stands for, then `ApplyCard` writes that row's change slots into a
 * record the caller passes or into a clone of the base row. Table rows are shared pointers to
 * balance data, so a record must be cloned before a merge may write to it.
 */
#include "battle/stats/CoreCards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/GameUtilsLog.h"
#include "data/balance/ColumnTable.h"

namespace halvane {

namespace {

// Round to the nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
std::optional<int32_t> RoundHalfEven(double value) {
  // NaN and infinity have no integer, so the caller gets nothing instead of a made-up number.
  if (!std::isfinite(value)) return std::nullopt;
  double floor = std::floor(value);
  double diff = value - floor;
  double rounded = floor;
  if (diff > 0.5) {
    rounded = floor + 1;
  } else if (diff == 0.5) {
    // The remainder is compared with 0 because `fmod` of a negative odd number is -1, not 1: -2.5
    // has floor -3, which is odd, so the result is -2.
    rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
  }
  // The range is tested on the double, before the cast, because converting an out-of-range double
  // to an integer is undefined behaviour.
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

// Sums wrap like the game's 32-bit integers instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
  // Unsigned arithmetic is defined modulo 2^32, where signed overflow would be undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Keeps the low 32 bits of the product: 65536 * 65536 gives 0.
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Builds the key the balance tables are searched by: schema name, underscore, index in decimal.
// Index 12 ends in "_12", with no padding.
template <class T>
std::string RowKey(int32_t index) {
  return std::string(T::SchemaName) + "_" + std::to_string(index);
}

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// One change slot's value: a number, or (bullet cards) the elements of one inner array.
struct SlotValue {
  std::optional<double> number;
  const nlohmann::json* elements = nullptr;
};

// Selects the rules of `ApplySlot` that differ between tables: shot types tell a first add from a
// later one, flights clear columns for most change types, and bullets take their values from JSON
// arrays.
enum class CardKind { ShotType, Flight, Bullet };

// The numeric value of a column, for an add.
std::optional<double> NumberOf(const ColumnValue& value) {
  if (auto i = std::get_if<int32_t>(&value)) return *i;
  if (auto f = std::get_if<float>(&value)) return *f;
  return std::nullopt;
}

// Writes a number in the form its column holds: rounded half to even for Int, narrowed to float
// for Float. Text and list columns refuse it, as does an Int column when the rounded number leaves
// the 32-bit range.
template <class R>
bool WriteNumber(R& record, std::string_view column, ColumnKind kind, double number) {
  if (kind == ColumnKind::Int) {
    auto rounded = RoundHalfEven(number);
    return rounded && SetColumn(record, column, ColumnValue{*rounded});
  }
  if (kind == ColumnKind::Float) return SetColumn(record, column, ColumnValue{static_cast<float>(number)});
  return false;
}

// The first element of an inner array as a number; text elements that read as a number count.
std::optional<double> FirstNumber(const nlohmann::json* elements) {
  if (!elements || !elements->is_array() || elements->empty()) return std::nullopt;
  const auto& first = elements->front();
  if (first.is_number()) return first.get<double>();
  return std::nullopt;
}

// Applies one slot to `record`; false (record unchanged) when the slot cannot be applied.
template <class R>
bool ApplySlot(R& record, CardKind card, std::string_view column, int32_t changeType, const SlotValue& slot,
               bool firstAdd, const nlohmann::json* bulletElements) {
  auto current = GetColumn(record, column);
  if (!current) return false;
  // The column's present value also tells its kind, which decides how the new value is converted.
  const ColumnKind kind = KindOf(*current);
  std::optional<double> value = card == CardKind::Bullet ? FirstNumber(bulletElements) : slot.number;

  // A flight card's keep and set-on-first-add (and any unknown type) clear the column.
  if (card == CardKind::Flight && changeType != 1 && changeType != 2) {
    // Clearing means writing 0, so text and list columns cannot be cleared and the slot is
    // reported as failed.
    if (kind != ColumnKind::Int && kind != ColumnKind::Float) return false;
    return WriteNumber(record, column, kind, 0.0);
  }
  switch (changeType) {
    case 1: {
      auto old = NumberOf(*current);
      if (!old || !value) return false;
      // The sum is narrowed to float before it is written, even for an Int column, so large
      // integers lose precision: 16777216 + 1 is stored as 16777216.
      return WriteNumber(record, column, kind, static_cast<double>(static_cast<float>(*old + *value)));
    }
    case 2:
    case 4:
      // On a shot type, type 4 sets the column just while the entry is being created. A later
      // merge leaves it alone and reports success, so no error line appears. For bullets, type 4
      // acts like type 2.
      if (changeType == 4 && card == CardKind::ShotType && !firstAdd) return true;
      // A string element goes into a Text column as it is. A number meant for a Text column falls
      // through to `WriteNumber`, which refuses it.
      if (card == CardKind::Bullet && kind == ColumnKind::Text && bulletElements &&
          !bulletElements->empty() && bulletElements->front().is_string()) {
        return SetColumn(record, column, ColumnValue{base::Text(bulletElements->front().get<std::string>())});
      }
      if (!value) return false;
      return WriteNumber(record, column, kind, *value);
    // Type 5 replaces a whole list column with the slot's inner array, where the other types read
    // its first element. On cards other than bullets, or without an array, it changes nothing and
    // still counts as applied.
    case 5:
      if (card != CardKind::Bullet || !bulletElements || !bulletElements->is_array()) return true;
      if (kind == ColumnKind::TextList) {
        std::vector<base::Text> list;
        for (const auto& e : *bulletElements)
          list.emplace_back(e.is_string() ? e.get<std::string>() : e.dump());
        return SetColumn(record, column, ColumnValue{base::List<base::Text>(std::move(list))});
      }
      if (kind == ColumnKind::IntList) {
        std::vector<int32_t> list;
        for (const auto& e : *bulletElements) {
          auto n = e.is_number() ? RoundHalfEven(e.get<double>()) : std::nullopt;
          // One element that is no number, or does not fit 32 bits, rejects the slot. The list is
          // written after the loop, so the record never holds half of it.
          if (!n) return false;
          list.push_back(*n);
        }
        return SetColumn(record, column, ColumnValue{base::List<int32_t>(std::move(list))});
      }
      return true;
    default:
      return true;  // keep, and types the game does not know
  }
}

// The general template has no body, so `ApplyCard` can be used just with the three record types
// specialised below.
template <class R>
const char* LogName();
template <>
const char* LogName<MSP_Shot_Type>() {
  return "GetMergeShotType";
}
template <>
const char* LogName<MSP_Shot_Flight>() {
  return "GetMergeShotFlight";
}
template <>
const char* LogName<MSP_Shot_Bullet>() {
  return "GetMergeShotBullet";
}

// Walks the card's change slots over `current`. A slot naming no column of the record, or a
// value the column cannot take, is left out with an error line; the other slots still apply.
template <class R>
void ApplyCard(R& current, const R& card, CardKind kind, bool firstAdd) {
  const auto& columns = base::Items(card.ChangeColumns);
  const auto& types = base::Items(card.ChangeTypes);
  nlohmann::json bulletValues;
  if constexpr (std::is_same_v<R, MSP_Shot_Bullet>) {
    // Parsing runs with exceptions off: malformed text yields a discarded value, which fails the
    // array test below like any other non-array.
    bulletValues = nlohmann::json::parse(card.ChangeValues.str(), nullptr, false);
    if (!bulletValues.is_array()) {
      // A bullet card without change columns has nothing to apply, so unusable values are worth no
      // error line.
      if (!columns.empty()) {
        GameUtils::Error("card " + card.Key.str() +
                         ": ChangeValues is not a JSON array of arrays, no change applied");
      }
      return;
    }
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string& name = columns[i].str();
    // An empty name or "0" marks an unused slot. It is skipped but keeps its position, because
    // columns, types and values are matched by the same `i`.
    if (name.empty() || name == "0") continue;
    if (i >= types.size()) {
      GameUtils::Error("card " + card.Key.str() + ": no change type for column " + name);
      continue;
    }
    SlotValue slot;
    const nlohmann::json* elements = nullptr;
    if constexpr (std::is_same_v<R, MSP_Shot_Bullet>) {
      if (i < bulletValues.size()) elements = &bulletValues[i];
    } else {
      const auto& values = base::Items(card.ChangeValues);
      // A value list shorter than the column list leaves the slot without a number. That is no
      // error yet: a type that keeps the column needs none, while add and set are refused by
      // `ApplySlot`.
      if (i < values.size()) slot.number = values[i];
    }
    // Tested ahead of `ApplySlot`, which would also fail here, so that the log tells an unknown
    // column from an unfit value.
    if (!HasColumn<R>(name)) {
      GameUtils::Error("card " + card.Key.str() + ": change column " + name + " is no column of the record");
      continue;
    }
    if (!ApplySlot(current, kind, name, types[i], slot, firstAdd, elements)) {
      GameUtils::Error("card " + card.Key.str() + ": change of column " + name +
                       " has no value that fits it");
    }
  }
  GameUtils::Log(std::string(LogName<R>()) + " " + std::to_string(current.Index) + " " +
                 std::to_string(card.Index));
}

template <class T>
const std::vector<int32_t>& Owned(const CurrentShotData& shots) {
  if constexpr (std::is_same_v<T, MSP_Shot_Type>) return shots.currentShotType;
  if constexpr (std::is_same_v<T, MSP_Shot_Flight>) return shots.currentShotFlight;
  if constexpr (std::is_same_v<T, MSP_Shot_Bullet>) return shots.currentShotBullet;
  if constexpr (std::is_same_v<T, MSP_Buff_Choice>) return shots.currentBuffChoice;
}

// Weighs two card lists as if they were one. Cards are first reduced to one per group, the highest
// `GroupIndex` winning and the first one met winning a tie, so that several levels of a card are
// not counted together. Then the rates of control types 1 and 2 are summed apart.
template <class T>
int32_t ControlRate(const std::vector<RecordPtr<T>>& currentShot,
                    const std::vector<RecordPtr<T>>& addingList) {
  std::vector<RecordPtr<T>> kept;
  auto keep = [&](const RecordPtr<T>& card) {
    if (!card) return;
    auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k->Group == card->Group; });
    if (it == kept.end()) {
      kept.push_back(card);
    } else if (card->GroupIndex > (*it)->GroupIndex) {
      *it = card;
    }
  };
  for (const auto& c : currentShot) keep(c);
  for (const auto& c : addingList) keep(c);
  int32_t a = 0, b = 0;
  for (const auto& c : kept) {
    if (c->ControlRateType == 1) a = WrapAdd(a, c->TypeAppearControlRate);
    if (c->ControlRateType == 2) b = WrapAdd(b, c->TypeAppearControlRate);
  }
  // Type 2 rates multiply the type 1 sum: type 1 rates 3 and 4 with a type 2 rate of 2 give (3 +
  // 4) * 2 = 14. A type 2 sum of 0 leaves the 7 as it is instead of wiping it out.
  return b == 0 ? a : WrapMul(a, b);
}

}  // namespace

CoreCards::CoreCards(IBalanceRows& rows, const CurrentShotData& shots, CostumeSource costumes,
                     PlusAlphaDraw draw)
    : rows_(rows), shots_(shots), costumes_(std::move(costumes)), draw_(std::move(draw)) {}

// Gives null for an index without a row. A found row is the table's own pointer, not a copy, so
// writing through it would change the balance data for later readers.
template <class T>
RecordPtr<T> CoreCards::Row(int32_t index) const {
  const auto& table = rows_.Rows<T>();
  auto it = table.find(RowKey<T>(index));
  return it == table.end() ? nullptr : it->second;
}

CoreCards::ShotTypePtr CoreCards::GetShotTypeData(int32_t index) const { return Row<MSP_Shot_Type>(index); }
CoreCards::ShotFlightPtr CoreCards::GetShotFlightData(int32_t index) const {
  return Row<MSP_Shot_Flight>(index);
}
CoreCards::ShotBulletPtr CoreCards::GetShotBulletData(int32_t index) const {
  return Row<MSP_Shot_Bullet>(index);
}
CoreCards::BuffChoicePtr CoreCards::GetBuffChoiceData(int32_t index) const {
  return Row<MSP_Buff_Choice>(index);
}

namespace {
// Indexes without a row are dropped, so the result can be shorter than `indexes` and positions
// need not line up. Order and duplicates are kept.
template <class T, class F>
std::vector<RecordPtr<T>> RowsOf(const std::vector<int32_t>& indexes, F&& row) {
  std::vector<RecordPtr<T>> result;
  for (int32_t index : indexes) {
    if (auto r = row(index)) result.push_back(std::move(r));
  }
  return result;
}
}  // namespace

std::vector<CoreCards::ShotTypePtr> CoreCards::GetShotTypeData(const std::vector<int32_t>& indexes) const {
  return RowsOf<MSP_Shot_Type>(indexes, [&](int32_t i) { return Row<MSP_Shot_Type>(i); });
}
std::vector<CoreCards::ShotFlightPtr> CoreCards::GetShotFlightData(
    const std::vector<int32_t>& indexes) const {
  return RowsOf<MSP_Shot_Flight>(indexes, [&](int32_t i) { return Row<MSP_Shot_Flight>(i); });
}
std::vector<CoreCards::ShotBulletPtr> CoreCards::GetShotBulletData(
    const std::vector<int32_t>& indexes) const {
  return RowsOf<MSP_Shot_Bullet>(indexes, [&](int32_t i) { return Row<MSP_Shot_Bullet>(i); });
}
std::vector<CoreCards::BuffChoicePtr> CoreCards::GetBuffChoiceData(
    const std::vector<int32_t>& indexes) const {
  return RowsOf<MSP_Buff_Choice>(indexes, [&](int32_t i) { return Row<MSP_Buff_Choice>(i); });
}

bool CoreCards::CheckAbilityGroup(int32_t type, int32_t index0, int32_t index1) const {
  // The pointer argument is never read; it just carries the row type into the lambda. A missing
  // row on either side makes the answer false.
  auto same = [&]<class T>(T*) {
    auto a = Row<T>(index0);
    auto b = Row<T>(index1);
    return a && b && a->Group == b->Group;
  };
  switch (type) {
    case 0:
      return same(static_cast<MSP_Shot_Type*>(nullptr));
    case 1:
      return same(static_cast<MSP_Shot_Flight*>(nullptr));
    case 2:
      return same(static_cast<MSP_Shot_Bullet*>(nullptr));
    case 3:
      return same(static_cast<MSP_Buff_Choice*>(nullptr));
    default:
      return false;
  }
}

// The clones exist to be written to: merging changes its target in place, and the target must not
// be a table row.
CoreCards::ShotTypePtr CoreCards::CloneShot(const MSP_Shot_Type& shot) {
  return std::make_shared<MSP_Shot_Type>(shot);
}
CoreCards::ShotFlightPtr CoreCards::CloneShot(const MSP_Shot_Flight& shot) {
  return std::make_shared<MSP_Shot_Flight>(shot);
}
CoreCards::ShotBulletPtr CoreCards::CloneShot(const MSP_Shot_Bullet& shot) {
  return std::make_shared<MSP_Shot_Bullet>(shot);
}

// Climbs `levels` steps from `index`, relying on the levels of a group having consecutive indexes.
// It starts at the far end and walks back to the nearest existing row: from 10 with 3 levels, when
// rows 10 to 12 exist, 13 is missing and 12 is returned. Zero or negative levels give the start
// row.
template <class T>
RecordPtr<T> CoreCards::NextLevel(int32_t index, int32_t levels) const {
  auto start = Row<T>(index);
  if (!start) return nullptr;
  // The sum is taken in 64 bits so that an index near the 32-bit limit does not overflow.
  int64_t at = static_cast<int64_t>(index) + std::max(levels, 0);
  for (; at > index; --at) {
    // The first row met decides. If it belongs to another group the answer is null, and lower rows
    // are not tried, so callers need a fallback.
    if (auto row = Row<T>(static_cast<int32_t>(at))) return row->Group == start->Group ? row : nullptr;
  }
  return start;
}

CoreCards::ShotTypePtr CoreCards::GetNextLevelShotType(int32_t i, int32_t n) const {
  return NextLevel<MSP_Shot_Type>(i, n);
}
CoreCards::ShotFlightPtr CoreCards::GetNextLevelShotFlight(int32_t i, int32_t n) const {
  return NextLevel<MSP_Shot_Flight>(i, n);
}
CoreCards::ShotBulletPtr CoreCards::GetNextLevelShotBullet(int32_t i, int32_t n) const {
  return NextLevel<MSP_Shot_Bullet>(i, n);
}
CoreCards::BuffChoicePtr CoreCards::GetNextLevelBuffChoice(int32_t i, int32_t n) const {
  return NextLevel<MSP_Buff_Choice>(i, n);
}

// Finds the row a card stands for, given the owned cards of its kind. A card of merging type 1
// becomes a row of its target group; another card is raised by the owned cards that target its
// group. Where no such row is found the card itself comes back, so a non-null card never resolves
// to null.
template <class T>
RecordPtr<T> CoreCards::Resolve(const RecordPtr<T>& card, const std::vector<int32_t>& owned) const {
  if (!card) return card;
  if (card->MergingType == 1) {
    const int32_t target = card->MergingTargetGroup;
    std::vector<RecordPtr<T>> family;
    for (const auto& [key, row] : rows_.Rows<T>()) {
      if (row && row->Group == target) family.push_back(row);
    }
    RecordPtr<T> ownedRow;
    for (const auto& row : family) {
      // When several rows of the family are owned, the last one in table order is used.
      if (Contains(owned, row->Index)) ownedRow = row;
    }
    if (ownedRow) {
      // Level indexes start at 0, so a card contributes `GroupIndex` + 1 levels: with row 20
      // owned, a card of `GroupIndex` 1 leads to row 22 if that exists in the same group.
      auto next = NextLevel<T>(ownedRow->Index, card->GroupIndex + 1);
      return next ? next : card;
    }
    // With no row of the family owned, the card enters it at its own level, or at the nearest
    // lower level that exists.
    for (int32_t level = card->GroupIndex; level >= 0; --level) {
      for (const auto& row : family) {
        if (row->GroupIndex == level) return row;
      }
    }
    return card;
  }
  int32_t total = 0;
  for (int32_t index : owned) {
    auto row = Row<T>(index);
    // Each owned card aimed at this group adds its levels: owned cards with `GroupIndex` 0 and 2
    // add 1 + 3 = 4, so a card at index 30 is looked up at 34.
    if (row && row->MergingTargetGroup == card->Group) total = WrapAdd(total, row->GroupIndex + 1);
  }
  if (total == 0) return card;
  auto next = NextLevel<T>(card->Index, total);
  return next ? next : card;
}

// Each of these four pairs a table with the owned list of the same kind. Indexes are distinct just
// within one table, so a list of another kind would match unrelated rows.
CoreCards::ShotTypePtr CoreCards::SetMergeShotType(const ShotTypePtr& card) const {
  return Resolve<MSP_Shot_Type>(card, shots_.currentShotType);
}
CoreCards::ShotFlightPtr CoreCards::SetMergeShotFlight(const ShotFlightPtr& card) const {
  return Resolve<MSP_Shot_Flight>(card, shots_.currentShotFlight);
}
CoreCards::ShotBulletPtr CoreCards::SetMergeShotBullet(const ShotBulletPtr& card) const {
  return Resolve<MSP_Shot_Bullet>(card, shots_.currentShotBullet);
}
CoreCards::BuffChoicePtr CoreCards::SetMergeBuffChoice(const BuffChoicePtr& card) const {
  return Resolve<MSP_Buff_Choice>(card, shots_.currentBuffChoice);
}

// Changes `currentType` in place and returns the same pointer, so it must be a clone or an entry
// of the caller's, not a table row.
CoreCards::ShotTypePtr CoreCards::GetMergeShotType(const ShotTypePtr& currentType,
                                                   const ShotTypePtr& mergeType, bool firstAdd) const {
  if (!currentType || !mergeType) return currentType;
  // Without `firstAdd` the card is applied exactly as passed, so the caller must have resolved it,
  // as `GetMergeShotTypeDic` does.
  ShotTypePtr card = firstAdd ? SetMergeShotType(mergeType) : mergeType;
  ApplyCard(*currentType, *card, CardKind::ShotType, firstAdd);
  return currentType;
}

CoreCards::ShotFlightPtr CoreCards::GetMergeShotFlight(const ShotFlightPtr& currentFlight,
                                                       const ShotFlightPtr& mergeFlight) const {
  if (!currentFlight || !mergeFlight) return currentFlight;
  // The dereference relies on `Resolve` returning a row for a non-null card. The `firstAdd`
  // argument has no effect on flights or bullets; `ApplySlot` reads it for shot types alone.
  ApplyCard(*currentFlight, *SetMergeShotFlight(mergeFlight), CardKind::Flight, false);
  return currentFlight;
}

CoreCards::ShotBulletPtr CoreCards::GetMergeShotBullet(const ShotBulletPtr& currentBullet,
                                                       const ShotBulletPtr& mergeBullet) const {
  if (!currentBullet || !mergeBullet) return currentBullet;
  ApplyCard(*currentBullet, *SetMergeShotBullet(mergeBullet), CardKind::Bullet, false);
  return currentBullet;
}

CoreCards::ShotTypePtr CoreCards::GetMergeBaseShotType(const ShotTypePtr& mergeType,
                                                       const ShotTypePtr& baseShot) const {
  ShotTypePtr base = baseShot ? baseShot : GetShotTypeData(BaseCardIndex);
  if (!base || !mergeType) {
    GameUtils::Error("GetMergeBaseShotType: no base shot type row " + std::to_string(BaseCardIndex));
    return nullptr;
  }
  // The base row is cloned because the merge below writes into it; the shared row has to stay
  // unchanged for the next entry built from it.
  auto copy = CloneShot(*base);
  // Set before the merge, so a change slot that names this column still has the last word.
  copy->MergingGroup = mergeType->MergingGroup;
  return GetMergeShotType(copy, mergeType, true);
}

CoreCards::ShotFlightPtr CoreCards::GetMergeBaseShotFlight(const ShotFlightPtr& mergeType,
                                                           const ShotFlightPtr& baseShot) const {
  ShotFlightPtr base = baseShot ? baseShot : GetShotFlightData(BaseCardIndex);
  if (!base || !mergeType) {
    GameUtils::Error("GetMergeBaseShotFlight: no base flight row " + std::to_string(BaseCardIndex));
    return nullptr;
  }
  return GetMergeShotFlight(CloneShot(*base), mergeType);
}

CoreCards::ShotBulletPtr CoreCards::GetMergeBaseShotBullet(const ShotBulletPtr& mergeType,
                                                           const ShotBulletPtr& baseShot) const {
  ShotBulletPtr base = baseShot ? baseShot : GetShotBulletData(BaseCardIndex);
  if (!base || !mergeType) {
    GameUtils::Error("GetMergeBaseShotBullet: no base bullet row " + std::to_string(BaseCardIndex));
    return nullptr;
  }
  return GetMergeShotBullet(CloneShot(*base), mergeType);
}

// Merges one card into the caller's entries, one for each key in the card's `MergingGroup`. With
// keys 1 and 2 and an entry for 1 alone, entry 1 is changed in place and entry 2 is built from the
// base row as a first add. A key whose base row is missing gets no entry, so no null is stored.
CoreCards::ShotTypeDic& CoreCards::GetMergeShotTypeDic(ShotTypeDic& currentShot, const ShotTypePtr& mergeType,
                                                       const ShotTypePtr& baseShot) const {
  if (!mergeType) return currentShot;
  ShotTypePtr resolved = SetMergeShotType(mergeType);
  // The list is copied first: a merge may change the very row the card came from.
  const std::vector<int32_t> keys = base::Items(resolved->MergingGroup);
  for (int32_t key : keys) {
    auto it = currentShot.find(key);
    if (it != currentShot.end()) {
      GetMergeShotType(it->second, resolved, false);
    } else if (auto entry = GetMergeBaseShotType(resolved, baseShot)) {
      currentShot[key] = entry;
    }
  }
  return currentShot;
}

// ---- ability sets ----

namespace {
CoreCards::AbilitySet EmptySet() {
  CoreCards::AbilitySet set;
  // Indexing alone inserts an empty list, so readers find the four kinds present, in order, even
  // when a kind has no cards.
  for (int32_t kind = 0; kind < 4; ++kind) set[kind];
  return set;
}
}  // namespace

// Follows the costume to its normal attack skill and deals out that skill's `New_Bullet` list by
// position: [5, 7] puts card 5 in kind 0 and card 7 in kind 1, and leaves kinds 2 and 3 empty.
// Entries past the fourth are ignored.
CoreCards::AbilitySet CoreCards::GetCostumeAbilityDatas(const std::string& key) const {
  AbilitySet set = EmptySet();
  const auto& costumes = rows_.Rows<MSP_Costume>();
  auto costume = costumes.find(key);
  if (costume != costumes.end() && costume->second) {
    const auto& skills = rows_.Rows<MSP_Hero_Skill>();
    auto skill = skills.find(costume->second->NormalAttack.str());
    if (skill != skills.end() && skill->second) {
      const auto& bullets = base::Items(skill->second->New_Bullet);
      for (size_t k = 0; k < bullets.size() && k < 4; ++k) set[static_cast<int32_t>(k)].push_back(bullets[k]);
      return set;
    }
  }
  // Reached when the costume or its skill has no row: each kind then gets the base card. A skill
  // that exists but lists no cards returns empty lists above instead.
  for (auto it = set.begin(); it != set.end(); ++it) it.value().assign(1, BaseCardIndex);
  return set;
}

// The selected costume takes precedence; the current one is asked when there is no selection.
// Either source may be unset, so each is tested before it is called.
CoreCards::AbilitySet CoreCards::GetCostumeAbilityDatas() const {
  std::string key = costumes_.currentSelectedCostume ? costumes_.currentSelectedCostume() : std::string();
  if (key.empty() && costumes_.currentCostume) key = costumes_.currentCostume();
  return GetCostumeAbilityDatas(key);
}

CoreCards::AbilitySet CoreCards::GetCurrentAbilityDatas() const {
  AbilitySet set;
  for (const auto& [kind, list] : GetCostumeAbilityDatas()) {
    auto& target = set[kind];
    target.insert(target.end(), list.begin(), list.end());
  }
  // Each kind is folded against its own table, so repeated cards of one group become a single card
  // of a higher level.
  set[0] = GetMergeShotTypeDatas(set[0]);
  set[1] = GetMergeShotFlightDatas(set[1]);
  set[2] = GetMergeShotBulletDatas(set[2]);
  set[3] = GetMergeBuffChoiceDatas(set[3]);
  return set;
}

// Each of these four getters builds the whole set anew, so a caller that needs several kinds does
// better to take the set once. The indexed list lives in a temporary that lasts until the rows
// have been looked up.
std::vector<CoreCards::ShotTypePtr> CoreCards::GetCurrentShotTypeDatas() const {
  return GetShotTypeData(GetCurrentAbilityDatas()[0]);
}
std::vector<CoreCards::ShotFlightPtr> CoreCards::GetCurrentShotFlightDatas() const {
  return GetShotFlightData(GetCurrentAbilityDatas()[1]);
}
std::vector<CoreCards::ShotBulletPtr> CoreCards::GetCurrentShotBulletDatas() const {
  return GetShotBulletData(GetCurrentAbilityDatas()[2]);
}
std::vector<CoreCards::BuffChoicePtr> CoreCards::GetCurrentBuffChoiceDatas() const {
  return GetBuffChoiceData(GetCurrentAbilityDatas()[3]);
}

// Lists pairs of kind and index, kind by kind: {0: [5, 6], 2: [9]} becomes (0,5), (0,6), (2,9). A
// kind without cards leaves no trace.
CoreCards::AbilityList CoreCards::Flatten(const AbilitySet& set) {
  AbilityList flat;
  for (const auto& [kind, list] : set) {
    for (int32_t index : list) flat.emplace_back(kind, index);
  }
  return flat;
}

CoreCards::AbilityList CoreCards::GetCurrentAbilityList() const { return Flatten(GetCurrentAbilityDatas()); }
CoreCards::AbilityList CoreCards::GetCostumeAbilityDatasList(const std::string& key) const {
  return Flatten(GetCostumeAbilityDatas(key));
}

// Raises card `index1` by the levels card `index2` is worth: 10 merged with a card of `GroupIndex`
// 1 from the same group gives 12, or the highest existing row below it. `index1` comes back
// unchanged when a row is missing, the groups differ or the climb ends in another group.
template <class T>
int32_t CoreCards::MergeData(int32_t index1, int32_t index2) const {
  auto a = Row<T>(index1);
  auto b = Row<T>(index2);
  if (!a || !b || a->Group != b->Group) return index1;
  auto next = NextLevel<T>(index1, b->GroupIndex + 1);
  return next ? next->Index : index1;
}

// Reduces a card list so that each group appears once among cards without a `UniqueID`. Copies of
// such a card add up: 10, 10 with `GroupIndex` 0 becomes 11, and a third 10 makes it 12 if that
// level exists. Indexes without a row are dropped.
template <class T>
std::vector<int32_t> CoreCards::Fold(const std::vector<int32_t>& list) const {
  std::vector<int32_t> result;
  base::OrderedMap<int32_t, RecordPtr<T>> unique;  // UniqueID -> kept card, in the order first met
  for (int32_t index : list) {
    auto row = Row<T>(index);
    if (!row) continue;
    // Cards with a `UniqueID` do not add levels to each other. The one with the highest
    // `GroupIndex` is kept, and the earlier card stays on a tie.
    if (row->UniqueID != 0) {
      auto it = unique.find(row->UniqueID);
      if (it == unique.end()) {
        unique[row->UniqueID] = row;
      } else if (row->GroupIndex > it->second->GroupIndex) {
        unique[row->UniqueID] = row;
      }
      continue;
    }
    // The group is read from the entry's current row. `MergeData` stays within the group, so an
    // entry that has already been raised still matches later cards.
    auto entry = std::find_if(result.begin(), result.end(), [&](int32_t e) {
      auto r = Row<T>(e);
      return r && r->Group == row->Group;
    });
    if (entry == result.end()) {
      result.push_back(index);
    } else {
      *entry = MergeData<T>(*entry, index);
    }
  }
  // Unique cards go after the others, whatever their place in the input, so the result does not
  // keep the input order.
  for (const auto& [id, row] : unique) result.push_back(row->Index);
  return result;
}

std::vector<int32_t> CoreCards::GetMergeShotTypeDatas(const std::vector<int32_t>& list) const {
  return Fold<MSP_Shot_Type>(list);
}
std::vector<int32_t> CoreCards::GetMergeShotFlightDatas(const std::vector<int32_t>& list) const {
  return Fold<MSP_Shot_Flight>(list);
}
std::vector<int32_t> CoreCards::GetMergeShotBulletDatas(const std::vector<int32_t>& list) const {
  return Fold<MSP_Shot_Bullet>(list);
}
std::vector<int32_t> CoreCards::GetMergeBuffChoiceDatas(const std::vector<int32_t>& list) const {
  return Fold<MSP_Buff_Choice>(list);
}

int32_t CoreCards::GetMergeShotTypeData(int32_t a, int32_t b) const { return MergeData<MSP_Shot_Type>(a, b); }
int32_t CoreCards::GetMergeShotFlightData(int32_t a, int32_t b) const {
  return MergeData<MSP_Shot_Flight>(a, b);
}
int32_t CoreCards::GetMergeShotBulletData(int32_t a, int32_t b) const {
  return MergeData<MSP_Shot_Bullet>(a, b);
}
int32_t CoreCards::GetMergeBuffChoiceData(int32_t a, int32_t b) const {
  return MergeData<MSP_Buff_Choice>(a, b);
}

CoreCards::AbilitySet CoreCards::GetItemAbilityDatas() { return EmptySet(); }

CoreCards::AbilityList CoreCards::GetPlusAlphaAbilityDatasList(const AbilityList& exceptList,
                                                               int32_t addCount) const {
  // The draw is a callable handed in through the constructor and may be unset; calling it then
  // would fail, so the caller gets an empty list and an error line.
  if (!draw_) {
    GameUtils::Error("GetPlusAlphaAbilityDatasList: no card draw is connected");
    return {};
  }
  return draw_(exceptList, addCount);
}

// ---- control rates ----

float CoreCards::GetMaxMultipleShotControlRate(int32_t index) const {
  const auto& table = rows_.Rows<MSP_ChoiceBuff_Base>();
  auto it = table.find("ChoiceBuff_Base_TypeAppearControlRate");
  if (it == table.end() || !it->second) {
    GameUtils::Error("GetMaxMultipleShotControlRate: no row ChoiceBuff_Base_TypeAppearControlRate");
    return 1.0f;
  }
  const auto& rates = base::Items(it->second->Var_3);
  // An index outside the list falls back to 1.0 without an error line, unlike a missing row.
  if (index < 0 || static_cast<size_t>(index) >= rates.size()) return 1.0f;
  return rates[static_cast<size_t>(index)];
}

// Sums over the whole table, not over owned cards, and counts each level of a group separately.
int32_t CoreCards::GetSumShotTypesControlRate() const {
  int32_t sum = 0;
  for (const auto& [key, row] : rows_.Rows<MSP_Shot_Type>()) {
    if (row && row->ControlRateType == 1) sum = WrapAdd(sum, row->TypeAppearControlRate);
  }
  return sum;
}

// Differs from the two-list form in two ways: cards of one group are not reduced to the highest
// level, and a zero sum on either side gives 0. Type 1 rates 3 and 4 without a type 2 card give 0
// here and 7 there.
int32_t CoreCards::GetShotTypesControlRate(const std::vector<ShotTypePtr>& currentShot) {
  int32_t a = 0, b = 0;
  for (const auto& c : currentShot) {
    if (!c) continue;
    if (c->ControlRateType == 1) a = WrapAdd(a, c->TypeAppearControlRate);
    if (c->ControlRateType == 2) b = WrapAdd(b, c->TypeAppearControlRate);
  }
  return a == 0 || b == 0 ? 0 : WrapMul(a, b);
}

// The list's element type selects the `ControlRate` instance. Neither list is changed, so a caller
// can weigh cards before adding them.
int32_t CoreCards::GetShotTypesControlRate(const std::vector<ShotTypePtr>& currentShot,
                                           const std::vector<ShotTypePtr>& addingList) {
  return ControlRate(currentShot, addingList);
}
int32_t CoreCards::GetShotFlightsControlRate(const std::vector<ShotFlightPtr>& currentShot,
                                             const std::vector<ShotFlightPtr>& addingList) {
  return ControlRate(currentShot, addingList);
}
int32_t CoreCards::GetShotBulletsControlRate(const std::vector<ShotBulletPtr>& currentShot,
                                             const std::vector<ShotBulletPtr>& addingList) {
  return ControlRate(currentShot, addingList);
}

}  // namespace halvane

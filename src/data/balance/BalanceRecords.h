#pragma once

// Every balance record type, and the fixed list of the fifty schemas. The order is the one the
// store's SetData, the sheet converter's name dispatch and the bundle of all schema maps share;
// code that walks all schemas walks this list.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "data/balance/BuffSchemas.h"
#include "data/balance/ColumnTable.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/DropSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/GradeSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MapToolSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StageSchemas.h"
#include "data/balance/StatusSchemas.h"

// The fifty schemas in their fixed order; X(Name) stands for the record type MSP_Name.
#define HALVANE_BALANCE_SCHEMAS(X) \
  X(Game_Base)                     \
  X(Reward_Base)                   \
  X(User_Exp)                      \
  X(Hero_Base)                     \
  X(Hero_EXP)                      \
  X(Hero_Skill)                    \
  X(Drop_Base)                     \
  X(Monster)                       \
  X(Monster_Drop)                  \
  X(Monster_Skill)                 \
  X(MapTool_Mob)                   \
  X(NormalStage)                   \
  X(NormalStage_Drop)              \
  X(Costume)                       \
  X(Item_Prefix)                   \
  X(Item_Grade_Base)               \
  X(Item_Grade_Status)             \
  X(Item_Weapon_Pistol)            \
  X(Item_Armor_Helmet)             \
  X(Item_Armor_Body)               \
  X(Item_Armor_Pants)              \
  X(Item_Armor_Glove)              \
  X(Item_Armor_Boot)               \
  X(Item_ETC)                      \
  X(Inventory_Base)                \
  X(Inventory)                     \
  X(RandomBox)                     \
  X(Status_Type)                   \
  X(Shop)                          \
  X(Status_Calculation)            \
  X(SystemOpen)                    \
  X(Tutorial)                      \
  X(Survey)                        \
  X(Map_Object)                    \
  X(ChoiceBuff_Base)               \
  X(Shot_Type)                     \
  X(Shot_Flight)                   \
  X(Shot_Bullet)                   \
  X(Buff_Choice)                   \
  X(SkillBuff)                     \
  X(StatusEffect)                  \
  X(Buff_Choice_Boss)              \
  X(Item_Choice_Boss)              \
  X(SummonSkill)                   \
  X(MainChapter)                   \
  X(UserProfile)                   \
  X(AutoReward)                    \
  X(StarReward)                    \
  X(StarGet)                       \
  X(MailBox)

namespace halvane {

template <class... T>
struct TypeList {
  static constexpr std::size_t Size = sizeof...(T);
};

#define HALVANE_SCHEMA_TYPE_(name) , MSP_##name
// The leading void keeps the macro free of a dangling comma; BalanceRecordTypes drops it.
namespace detail {
template <class First, class... Rest>
struct DropFirst {
  using Type = TypeList<Rest...>;
};
}  // namespace detail
using BalanceRecordTypes = detail::DropFirst<void HALVANE_BALANCE_SCHEMAS(HALVANE_SCHEMA_TYPE_)>::Type;
#undef HALVANE_SCHEMA_TYPE_

inline constexpr std::size_t SchemaCount = BalanceRecordTypes::Size;
static_assert(SchemaCount == 50);

// The schema names ("Game_Base" ... "MailBox") in the fixed order.
#define HALVANE_SCHEMA_NAME_(name) std::string_view(#name),
inline constexpr std::array<std::string_view, SchemaCount> SchemaNames = {
    HALVANE_BALANCE_SCHEMAS(HALVANE_SCHEMA_NAME_)};
#undef HALVANE_SCHEMA_NAME_

// A record's schema name is its type name without "MSP_".
#define HALVANE_SCHEMA_NAME_CHECK_(name) \
  static_assert(MSP_##name::SchemaName == std::string_view(#name), "schema name of MSP_" #name);
HALVANE_BALANCE_SCHEMAS(HALVANE_SCHEMA_NAME_CHECK_)
#undef HALVANE_SCHEMA_NAME_CHECK_

namespace detail {
template <class T, class F>
constexpr void CallWithType(F& f) {
  if constexpr (std::is_invocable_v<F&, std::type_identity<T>>) {
    f(std::type_identity<T>{});
  } else {
    f.template operator()<T>();
  }
}
template <class F, class... T>
constexpr void ForEachType(F& f, TypeList<T...>) {
  (CallWithType<T>(f), ...);
}
template <class F, class... T>
constexpr bool VisitTypeAt(std::size_t index, F& f, TypeList<T...>) {
  std::size_t i = 0;
  return ((i++ == index ? (CallWithType<T>(f), true) : false) || ...);
}
}  // namespace detail

// Calls f once per schema type, in the fixed order: f(std::type_identity<T>{}) when f takes
// that, else f.template operator()<T>().
template <class F>
constexpr void ForEachSchemaType(F&& f) {
  detail::ForEachType(f, BalanceRecordTypes{});
}

// Position of a schema name in the fixed order, or -1. Names match exactly, case included.
constexpr int SchemaIndex(std::string_view name) {
  for (std::size_t i = 0; i < SchemaNames.size(); ++i) {
    if (SchemaNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Calls f (as ForEachSchemaType does) for the schema of that name; false for an unknown name.
template <class F>
constexpr bool VisitSchemaType(std::string_view name, F&& f) {
  const int index = SchemaIndex(name);
  if (index < 0) return false;
  return detail::VisitTypeAt(static_cast<std::size_t>(index), f, BalanceRecordTypes{});
}

// The position of a record type in the fixed order.
template <class T>
constexpr int SchemaIndexOf() {
  return SchemaIndex(T::SchemaName);
}

// The column of that name in the schema of that name, for callers that hold both as text (the
// sheet tools, data checks); nothing when either is unknown.
constexpr std::optional<ColumnInfo> FindSchemaColumn(std::string_view schema, std::string_view column) {
  std::optional<ColumnInfo> found;
  VisitSchemaType(schema, [&](auto type) { found = FindColumn<typename decltype(type)::type>(column); });
  return found;
}

}  // namespace halvane

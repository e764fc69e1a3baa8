#pragma once

// All fifty schemas in one object, and the entry point of the sheet converter.
//
// On the wire the set is an array of the fifty schema maps in the fixed schema order
// (Game_Base first, MailBox last), each nil when that schema is absent. Reading takes element i
// into dictionary i, skips elements after the fiftieth and leaves a dictionary without an
// element absent.

#include <optional>
#include <string_view>

#include "data/balance/BalanceRecords.h"
#include "data/balance/SheetConverter.h"
#include "data/balance/SheetValue.h"
#include "data/serialization/Formatter.h"

namespace halvane {

struct MSPDictionarySet {
#define HALVANE_DICTIONARY_SET_MEMBER_(name) \
  std::optional<SchemaDictionary<MSP_##name>> MSP_##name##_Dictionary;
  HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_MEMBER_)
#undef HALVANE_DICTIONARY_SET_MEMBER_

  static constexpr int ElementCount = static_cast<int>(SchemaCount);

  template <class V>
  void VisitMembers(V&& v) {
#define HALVANE_DICTIONARY_SET_VISIT_(name) v("MSP_" #name "_Dictionary", MSP_##name##_Dictionary);
    HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_VISIT_)
  }
  template <class V>
  void VisitMembers(V&& v) const {
    HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_VISIT_)
#undef HALVANE_DICTIONARY_SET_VISIT_
  }

  // The dictionary of schema T.
  template <BalanceRecord T>
  std::optional<SchemaDictionary<T>>& Dictionary();
  template <BalanceRecord T>
  const std::optional<SchemaDictionary<T>>& Dictionary() const {
    return const_cast<MSPDictionarySet*>(this)->Dictionary<T>();
  }

  // The payload of `sheet` converted as the schema of that name: the name is matched against
  // the fifty schema names exactly, case included; any other name ("ModeBase", "costume") gives
  // no payload and is no failure. A failure names the schema, row, column and reason, and no
  // payload is given for the sheet at all.
  static SheetConversion ConvertData(const Sheet& sheet, std::string_view name) noexcept;
};

#define HALVANE_DICTIONARY_SET_ACCESS_(name)                                                       \
  template <>                                                                                      \
  inline std::optional<SchemaDictionary<MSP_##name>>& MSPDictionarySet::Dictionary<MSP_##name>() { \
    return MSP_##name##_Dictionary;                                                                \
  }
HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_ACCESS_)
#undef HALVANE_DICTIONARY_SET_ACCESS_

}  // namespace halvane

namespace halvane::serialization {

// The fifty-element array form; nil for an absent set comes from the nullable wrappers.
template <>
struct Formatter<halvane::MSPDictionarySet> : RecordFormatter<halvane::MSPDictionarySet, 50> {};

}  // namespace halvane::serialization

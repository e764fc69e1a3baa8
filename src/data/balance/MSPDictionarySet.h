#pragma once

#include <string_view>
#include <type_traits>

#include "data/balance/BalanceRecords.h"
#include "data/balance/PackageRows.h"
#include "data/balance/SheetConverter.h"
#include "data/balance/SheetValue.h"
#include "data/serialization/Formatter.h"

namespace halvane {

// All fifty schemas in one record: MSP_<Schema>_Dictionary, each a map from row key to record
// or none, in the fixed schema order. On the wire it is an array of fifty elements, each nil or
// that schema's payload map; the tools that move whole data sets read and write it.
//
// It also carries the entry point of the sheet converter.
struct MSPDictionarySet {
#define HALVANE_DICTIONARY_SET_MEMBER_(name) PackageRows<MSP_##name> MSP_##name##_Dictionary{};
  HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_MEMBER_)
#undef HALVANE_DICTIONARY_SET_MEMBER_

  static constexpr int ElementCount = static_cast<int>(SchemaCount);

#define HALVANE_DICTIONARY_SET_VISIT_(name) v("MSP_" #name "_Dictionary", MSP_##name##_Dictionary);
  template <class V>
  void VisitMembers(V&& v) {
    HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_VISIT_)
  }
  template <class V>
  void VisitMembers(V&& v) const {
    HALVANE_BALANCE_SCHEMAS(HALVANE_DICTIONARY_SET_VISIT_)
  }
#undef HALVANE_DICTIONARY_SET_VISIT_

  // The member of a schema by its record type.
  template <BalanceRecord T>
  PackageRows<T>& Dictionary() {
    PackageRows<T>* found = nullptr;
    VisitMembers([&](const char*, auto& member) {
      if constexpr (std::is_same_v<std::decay_t<decltype(member)>, PackageRows<T>>) found = &member;
    });
    return *found;
  }

  // The payload of `sheet` converted as the schema of that name: the name is matched against
  // the fifty schema names exactly, case included; any other name ("ModeBase", "costume") gives
  // no payload and is no failure. A failure names the schema, row, column and reason, and no
  // payload is given for the sheet at all.
  static SheetConversion ConvertData(const Sheet& sheet, std::string_view name) noexcept;
};

}  // namespace halvane

namespace halvane::serialization {

// The compiled form of the same fifty-element array the run-time formatter table writes; nil
// for an absent set comes from the nullable wrappers.
template <>
struct Formatter<halvane::MSPDictionarySet> : RecordFormatter<halvane::MSPDictionarySet, 50> {};

}  // namespace halvane::serialization

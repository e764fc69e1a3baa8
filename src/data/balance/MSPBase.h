#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "base/OrderedMap.h"

namespace halvane {

// Base of every balance record: the row's modification time and its key, equal to the key of
// the row in its schema's dictionary. On the wire these are elements 0 and 1 of the record.
struct MSPBase {
  base::DateTime Modified_Date;
  base::Text Key;

  static constexpr int BaseElementCount = 2;

  // Names go as plain pointers, as the records' own columns do (Record.h).
  template <class V>
  void VisitMembers(V&& v) {
    v(static_cast<const char*>("Modified_Date"), Modified_Date);
    v(static_cast<const char*>("Key"), Key);
  }
  template <class V>
  void VisitMembers(V&& v) const {
    v(static_cast<const char*>("Modified_Date"), Modified_Date);
    v(static_cast<const char*>("Key"), Key);
  }
  bool operator==(const MSPBase&) const = default;
};

// A record that may be absent (nil on the wire). Schema dictionaries hold their rows this way:
// a reload replaces the record whole while earlier readers keep the one they had.
template <class T>
using RecordPtr = std::shared_ptr<T>;

// One schema: row key to record, in payload order.
template <class T>
using SchemaDictionary = base::OrderedMap<std::string, RecordPtr<T>>;

}  // namespace halvane

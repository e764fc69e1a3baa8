#pragma once

// Compile-time formatters: Formatter<T>::Serialize appends T's wire form to a writer and
// Formatter<T>::Deserialize reads one T and leaves the reader behind it, throwing
// platform::msgpack::DecodeError on anything malformed (the entry points in Serializer.h
// catch it). Containers and records find the formatter of each element through Formatter<>
// again, so a hand-written specialisation of one record type is used wherever that type is
// nested. A full specialisation Formatter<MyRecord> always wins over the generic record
// formatter below; it must be declared before the first use of Formatter<MyRecord>.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/MSPBase.h"
#include "data/balance/Record.h"
#include "data/serialization/RowBlocks.h"
#include "data/serialization/StringGrid.h"
#include "platform/msgpack/MsgPackReader.h"
#include "platform/msgpack/MsgPackWriter.h"

namespace halvane::serialization {

using platform::msgpack::Reader;
using platform::msgpack::Writer;

template <class T, class = void>
struct Formatter;

template <class T>
void Serialize(Writer& writer, const T& value) {
  Formatter<T>::Serialize(writer, value);
}

template <class T>
T Deserialize(Reader& reader) {
  return Formatter<T>::Deserialize(reader);
}

// How many of `count` elements a container read may reserve room for up front, each taking
// `elementBytes` of the reservation. Counts are already checked against the bytes left; this
// keeps a large element type from multiplying a long but cheap input (an array of nils) into a
// large reservation: up to 1024 elements always, more only while the reservation stays within
// eight times the bytes left, so a schema's whole dictionary is sized once.
inline size_t ReserveFor(uint32_t count, size_t elementBytes, size_t bytesLeft) {
  constexpr size_t always = 1024;
  constexpr size_t bytesPerInputByte = 8;
  const size_t byBudget = bytesLeft / std::max<size_t>(elementBytes, 1) * bytesPerInputByte;
  return std::min<size_t>(count, std::max(always, byBudget));
}

// A formatter that can read into an object already made (a record in the block make_shared
// allocated) instead of returning one to be moved there.
template <class T>
concept ReadsInPlace = requires(Reader& r, T& value) {
  Formatter<T>::DeserializeInto(r, value);
};

// Reads one T into `value`: in place where T's formatter can (no temporary to build, move and
// destroy), otherwise by assignment.
template <class T>
void ReadInto(Reader& r, T& value) {
  if constexpr (ReadsInPlace<T>) {
    Formatter<T>::DeserializeInto(r, value);
  } else {
    value = Formatter<T>::Deserialize(r);
  }
}

// A dictionary value that is a shared record read in place: the dictionary's rows then share
// allocation blocks (RowBlocks.h).
template <class V>
struct SharedRowOf {
  using Row = void;
};
template <class R>
struct SharedRowOf<std::shared_ptr<R>> {
  using Row = R;
};
template <class V>
concept SharedRowInBlocks =
    !std::is_void_v<typename SharedRowOf<V>::Row> && ReadsInPlace<typename SharedRowOf<V>::Row>;

// ---- numbers and booleans: written by the writer's own forms ----

template <>
struct Formatter<bool> {
  static void Serialize(Writer& w, bool v) { w.WriteBool(v); }
  static bool Deserialize(Reader& r) { return r.ReadBool(); }
};
template <>
struct Formatter<int32_t> {
  static void Serialize(Writer& w, int32_t v) { w.WriteInt(v); }
  static int32_t Deserialize(Reader& r) { return r.ReadInt32(); }
};
template <>
struct Formatter<int64_t> {
  static void Serialize(Writer& w, int64_t v) { w.WriteInt(v); }
  static int64_t Deserialize(Reader& r) { return r.ReadInt64(); }
};
template <>
struct Formatter<uint8_t> {
  static void Serialize(Writer& w, uint8_t v) { w.WriteUInt(v); }
  static uint8_t Deserialize(Reader& r) { return r.ReadUInt8(); }
};
template <>
struct Formatter<uint16_t> {
  static void Serialize(Writer& w, uint16_t v) { w.WriteUInt(v); }
  static uint16_t Deserialize(Reader& r) { return r.ReadUInt16(); }
};
template <>
struct Formatter<uint32_t> {
  static void Serialize(Writer& w, uint32_t v) { w.WriteUInt(v); }
  static uint32_t Deserialize(Reader& r) { return r.ReadUInt32(); }
};
template <>
struct Formatter<uint64_t> {
  static void Serialize(Writer& w, uint64_t v) { w.WriteUInt(v); }
  static uint64_t Deserialize(Reader& r) { return r.ReadUInt64(); }
};
template <>
struct Formatter<float> {
  static void Serialize(Writer& w, float v) { w.WriteFloat(v); }
  static float Deserialize(Reader& r) { return r.ReadFloat(); }
};
template <>
struct Formatter<double> {
  static void Serialize(Writer& w, double v) { w.WriteDouble(v); }
  static double Deserialize(Reader& r) { return r.ReadDouble(); }
};

// ---- texts, bytes, date-times ----

// A nullable text: nil for null, otherwise str.
template <>
struct Formatter<base::Text> {
  static void Serialize(Writer& w, const base::Text& v) {
    if (v.IsNull()) {
      w.WriteNil();
    } else {
      w.WriteString(v.str());
    }
  }
  static base::Text Deserialize(Reader& r) {
    base::Text value;
    DeserializeInto(r, value);
    return value;
  }
  static void DeserializeInto(Reader& r, base::Text& value) {
    if (r.TryReadNil()) {
      value = base::Text();
    } else {
      value.Assign(r.ReadStringView());
    }
  }
};

// A text that is never null (dictionary keys): str only.
template <>
struct Formatter<std::string> {
  static void Serialize(Writer& w, const std::string& v) { w.WriteString(v); }
  static std::string Deserialize(Reader& r) { return r.ReadString(); }
  static void DeserializeInto(Reader& r, std::string& value) {
    const std::string_view text = r.ReadStringView();
    value.assign(text.data(), text.size());
  }
};

template <>
struct Formatter<base::DateTime> {
  static void Serialize(Writer& w, const base::DateTime& v) { w.WriteTimestamp(v); }
  static base::DateTime Deserialize(Reader& r) { return r.ReadTimestamp(); }
};

// Bytes are bin; a str in their place is refused. The nullable form is std::optional below.
template <>
struct Formatter<std::vector<uint8_t>> {
  static void Serialize(Writer& w, const std::vector<uint8_t>& v) { w.WriteBin(v); }
  static std::vector<uint8_t> Deserialize(Reader& r) { return r.ReadBin(); }
};

// ---- nullable wrappers ----

// nil for absent, otherwise T's form. base::List<T> is std::optional<std::vector<T>>, and a
// nullable byte array is std::optional<std::vector<uint8_t>> (nil or bin).
template <class T>
struct Formatter<std::optional<T>> {
  static void Serialize(Writer& w, const std::optional<T>& v) {
    if (!v) {
      w.WriteNil();
    } else {
      Formatter<T>::Serialize(w, *v);
    }
  }
  static std::optional<T> Deserialize(Reader& r) {
    if (r.TryReadNil()) return std::nullopt;
    return Formatter<T>::Deserialize(r);
  }
  static void DeserializeInto(Reader& r, std::optional<T>& value) requires ReadsInPlace<T> {
    if (r.TryReadNil()) {
      value.reset();
      return;
    }
    if (!value) value.emplace();
    Formatter<T>::DeserializeInto(r, *value);
  }
};

// A record that may be absent: nil for nullptr.
template <class T>
struct Formatter<std::shared_ptr<T>> {
  static void Serialize(Writer& w, const std::shared_ptr<T>& v) {
    if (!v) {
      w.WriteNil();
    } else {
      Formatter<std::remove_const_t<T>>::Serialize(w, *v);
    }
  }
  static std::shared_ptr<T> Deserialize(Reader& r) {
    using Value = std::remove_const_t<T>;
    if (r.TryReadNil()) return nullptr;
    if constexpr (ReadsInPlace<Value>) {
      auto value = std::make_shared<Value>();
      Formatter<Value>::DeserializeInto(r, *value);
      return value;
    } else {
      return std::make_shared<Value>(Formatter<Value>::Deserialize(r));
    }
  }
};

// ---- lists and dictionaries ----

template <class T>
struct Formatter<std::vector<T>> {
  static void Serialize(Writer& w, const std::vector<T>& v) {
    if (v.size() > UINT32_MAX) throw std::length_error("list too long for MessagePack");
    w.WriteArrayHeader(static_cast<uint32_t>(v.size()));
    for (const T& item : v) Formatter<T>::Serialize(w, item);
  }
  static std::vector<T> Deserialize(Reader& r) {
    std::vector<T> items;
    DeserializeInto(r, items);
    return items;
  }
  static void DeserializeInto(Reader& r, std::vector<T>& items) {
    platform::msgpack::NestingScope nesting(r);
    const uint32_t count = r.ReadArrayHeader();
    items.clear();
    items.reserve(ReserveFor(count, sizeof(T), r.Remaining()));
    for (uint32_t i = 0; i < count; ++i) {
      try {
        if constexpr (ReadsInPlace<T>) {
          Formatter<T>::DeserializeInto(r, items.emplace_back());
        } else {
          items.push_back(Formatter<T>::Deserialize(r));
        }
      } catch (const platform::msgpack::DecodeError& e) {
        throw e.Within("[" + std::to_string(i) + "]");
      }
    }
  }
};

// A map header and the pairs in the dictionary's own order. Reading keeps the wire order; a
// key that comes twice is malformed (the dictionary could not hold both rows).
template <class K, class V, class H, class E>
struct Formatter<base::OrderedMap<K, V, H, E>> {
  using Map = base::OrderedMap<K, V, H, E>;
  // How a key appears where an error names the entry: ["row key"] or [12].
  static std::string KeyName(const K& key) {
    if constexpr (std::is_arithmetic_v<K>) {
      return "[" + std::to_string(key) + "]";
    } else if constexpr (std::is_convertible_v<const K&, std::string_view>) {
      const std::string_view text(key);
      constexpr size_t shown = 64;  // keys come from outside: keep the message short
      return "[\"" + std::string(text.substr(0, shown)) + (text.size() > shown ? "...\"]" : "\"]");
    } else {
      return "[?]";
    }
  }
  static void Serialize(Writer& w, const Map& v) {
    if (v.size() > UINT32_MAX) throw std::length_error("dictionary too large for MessagePack");
    w.WriteMapHeader(static_cast<uint32_t>(v.size()));
    for (const auto& [key, value] : v) {
      Formatter<K>::Serialize(w, key);
      Formatter<V>::Serialize(w, value);
    }
  }
  static Map Deserialize(Reader& r) {
    platform::msgpack::NestingScope nesting(r);
    const uint32_t count = r.ReadMapHeader();
    Map map;
    // The reservation is the hash index (the entries themselves grow in blocks): about two
    // slots of a key index and a hash per entry.
    map.reserve(ReserveFor(count, 2 * (sizeof(uint32_t) + sizeof(uint32_t)), r.Remaining()));
    [[maybe_unused]] RowBlocks<typename SharedRowOf<V>::Row> rows;
    for (uint32_t i = 0; i < count; ++i) {
      const size_t keyAt = r.Position();
      K key = Formatter<K>::Deserialize(r);
      V value{};
      try {
        if constexpr (SharedRowInBlocks<V>) {
          if (!r.TryReadNil()) {  // nil is a null row, as for any shared record
            value = rows.Make(count - i);
            Formatter<typename SharedRowOf<V>::Row>::DeserializeInto(r, *value);
          }
        } else {
          value = Formatter<V>::Deserialize(r);
        }
      } catch (const platform::msgpack::DecodeError& e) {
        throw e.Within(KeyName(key));
      }
      // One lookup: a key already there is left in place (and in `key`), and names the error.
      if (!map.try_emplace(std::move(key), std::move(value)).second) {
        throw platform::msgpack::DecodeError("duplicate dictionary key", keyAt).Within(KeyName(key));
      }
    }
    return map;
  }
};

// ---- the two-dimensional string array ----

// [rows, cols, [rows * cols cells, row-major]]. An outer array of another length is an error,
// as is a cell list longer than rows x cols; a shorter one leaves the remaining cells null.
template <>
struct Formatter<StringGrid> {
  static void Serialize(Writer& w, const StringGrid& v) {
    if (v.rows < 0 || v.cols < 0) throw std::invalid_argument("grid with a negative size");
    const uint64_t total = static_cast<uint64_t>(v.rows) * static_cast<uint64_t>(v.cols);
    if (total > UINT32_MAX) throw std::length_error("grid too large for MessagePack");
    w.WriteArrayHeader(3);
    w.WriteInt(v.rows);
    w.WriteInt(v.cols);
    w.WriteArrayHeader(static_cast<uint32_t>(total));
    for (uint64_t i = 0; i < total; ++i) {
      Formatter<base::Text>::Serialize(w, i < v.cells.size() ? v.cells[i] : base::Text());
    }
  }
  static StringGrid Deserialize(Reader& r) {
    const size_t start = r.Position();
    const uint32_t outer = r.ReadArrayHeader();
    if (outer != 3) {
      throw platform::msgpack::DecodeError(
          "two-dimensional array with " + std::to_string(outer) + " outer elements, 3 expected", start);
    }
    platform::msgpack::NestingScope nesting(r);
    StringGrid grid;
    grid.rows = r.ReadInt32();
    grid.cols = r.ReadInt32();
    const size_t cellsAt = r.Position();
    const uint32_t count = r.ReadArrayHeader();
    if (grid.rows < 0 || grid.cols < 0) {
      throw platform::msgpack::DecodeError("two-dimensional array with a negative size", start);
    }
    const uint64_t total = static_cast<uint64_t>(grid.rows) * static_cast<uint64_t>(grid.cols);
    if (count > total) {
      throw platform::msgpack::DecodeError("more cells than rows x columns", cellsAt);
    }
    // Cells a writer leaves out read as null. A writer puts down every cell, one byte at the
    // least, so a grid with more cells than the whole input has bytes was never written by
    // one, and must not make us allocate for it.
    if (total > r.Position() + r.Remaining()) {
      throw platform::msgpack::DecodeError("two-dimensional array larger than the input", start);
    }
    grid.cells.resize(static_cast<size_t>(total));
    for (uint32_t i = 0; i < count; ++i) grid.cells[i] = Formatter<base::Text>::Deserialize(r);
    return grid;
  }
};

// ---- records ----

// An element the wire carries and the game gives no member: the empty value of its kind on
// writing (nil, 0 or 0.0), skipped whole on reading whatever it holds.
template <class K>
struct Formatter<halvane::Unnamed<K>> {
  static void Serialize(Writer& w, const halvane::Unnamed<K>&) { Formatter<K>::Serialize(w, K{}); }
  static halvane::Unnamed<K> Deserialize(Reader& r) {
    r.Skip();
    return {};
  }
};

namespace detail {
struct AnyVisitor {
  template <class Name, class M>
  void operator()(const Name&, M&) const {}
};
}  // namespace detail

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::ElementCount),
                               decltype(std::declval<T&>().VisitMembers(detail::AnyVisitor{}))>>
    : std::true_type {};

// The array form of a record of N elements: members in visit order (base members first).
// Reading steps the nesting depth, accepts an array of any length, reads element i into
// member i, gives every member whose element is absent its value-initialised value (0, null,
// false: a constructor default does not survive for a serialized member) and skips elements
// from N on whole. A map or any other type in place of the array is an error; nil is handled
// by the nullable wrapper (std::shared_ptr<T>) and is an error for a plain T.
template <class T, int N = T::ElementCount>
struct RecordFormatter {
  static void Serialize(Writer& w, const T& value) {
    w.WriteArrayHeader(static_cast<uint32_t>(N));
    int written = 0;
    value.VisitMembers([&](const auto&, const auto& member) {
      using M = std::decay_t<decltype(member)>;
      Formatter<M>::Serialize(w, member);
      ++written;
    });
    if (written != N) throw std::logic_error("record visits a different number of members than it declares");
  }

  static T Deserialize(Reader& r) {
    T value{};
    DeserializeInto(r, value);
    return value;
  }

  // Reads into `value` member by member; a member whose element is absent is reset.
  static void DeserializeInto(Reader& r, T& value) {
    platform::msgpack::NestingScope nesting(r);
    const uint32_t count = r.ReadArrayHeader();
    uint32_t index = 0;
    // One handler for the whole record, naming the member being read when the error came: a
    // handler inside the visitor would be compiled again for every member type of every record.
    std::string_view reading;
    try {
      value.VisitMembers([&](const auto& name, auto& member) {
        using M = std::decay_t<decltype(member)>;
        if (index < count) {
          reading = std::string_view(name);
          ReadInto(r, member);
        } else {
          member = M{};
        }
        ++index;
      });
    } catch (const platform::msgpack::DecodeError& e) {
      throw e.Within(std::string(reading));
    }
    for (uint32_t i = index; i < count; ++i) r.Skip();
  }
};

template <class T>
struct Formatter<T, std::enable_if_t<IsRecord<T>::value>> : RecordFormatter<T> {};

// The bare record base is a record of its two elements.
template <>
struct Formatter<halvane::MSPBase> : RecordFormatter<halvane::MSPBase, halvane::MSPBase::BaseElementCount> {};

}  // namespace halvane::serialization

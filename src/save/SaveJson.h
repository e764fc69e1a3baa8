#pragma once

// The JSON form of the records the user data store keeps as text. It is the form the saved
// files already hold, so it stays byte for byte:
//   - a record is one object, no white space, its public members in declaration order under
//     their own names; an absent record is null;
//   - bool true/false, integers in decimal, enumerations as their numbers;
//   - floats and doubles in the shortest round-trip form of 7/9 or 15/17 digits, always with a
//     decimal point or an exponent (1.0, 3.40282347E+38); NaN and the infinities as strings;
//   - date-times as ISO 8601 text with up to seven fraction digits, "Z" for UTC, the zone
//     offset for local times, nothing for the unspecified kind;
//   - lists and sets as arrays, dictionaries as objects keyed by the key's text (decimal for
//     integer keys, the member name for named enumerations, read back by name or number),
//     pairs as {"Item1":..,"Item2":..}, byte arrays as Base64 text.
// Reading starts from the record's constructor values and sets the members present; member
// names match exactly first, then ignoring letter case; unknown members are ignored.
//
// A record opts in with one member list used for writing and reading:
//   template <class S, class V> static void Members(S& s, V&& v) { v("count", s.count); ... }

#include <tsl/ordered_set.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "common/EnumInfo.h"
#include "save/UserDataText.h"

namespace halvane {

template <class T>
using OrderedSet = tsl::ordered_set<T>;

namespace SaveJson {

// Objects keep their members in text order: dictionaries enumerate as they were stored.
using Json = nlohmann::ordered_json;

// Malformed JSON text, or a value of the wrong shape for the member it is read into.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void WriteString(std::string& out, std::string_view text);
std::string FormatDateTime(base::DateTime value);
base::DateTime ParseDateTime(std::string_view text);  // raises JsonError
std::string EncodeBase64(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> DecodeBase64(std::string_view text);  // raises JsonError
// Parses a JSON text of at most kMaxDepth nested arrays and objects; raises JsonError.
inline constexpr int kMaxDepth = 64;
Json ParseText(std::string_view text);
std::string_view KindName(const Json& j);

namespace detail {
struct ProbeVisitor {
  template <class M>
  void operator()(const char*, M&) const {}
};
}  // namespace detail

// A type defined elsewhere gets its JSON form by a specialisation with the same member list:
//   template <> struct JsonMembers<Foo> { template <class S, class V> static void Members(S&, V&&); };
template <class T>
struct JsonMembers {
  template <class S, class V>
  requires requires(S& s, V&& v) { T::Members(s, v); }
  static void Members(S& s, V&& v) { T::Members(s, v); }
};

template <class T>
concept JsonRecord = requires(T& t) {
  JsonMembers<T>::Members(t, detail::ProbeVisitor{});
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOrderedSet : std::false_type {};
template <class T>
struct IsOrderedSet<tsl::ordered_set<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class H, class E>
struct IsMap<tsl::ordered_map<K, V, H, E>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// ---- writing -------------------------------------------------------------------------------

template <class T>
void Write(std::string& out, const T& value);

inline void WriteFloatText(std::string& out, std::string text, bool finite) {
  if (!finite) {
    WriteString(out, text);
    return;
  }
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  out += text;
}

inline void WriteFree(std::string& out, const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      out += "null";
      break;
    case Json::value_t::boolean:
      out += j.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      out += std::to_string(j.get<int64_t>());
      break;
    case Json::value_t::number_unsigned:
      out += std::to_string(j.get<uint64_t>());
      break;
    case Json::value_t::number_float: {
      const double d = j.get<double>();
      WriteFloatText(out, UserDataText::FormatDoubleRoundTrip(d), std::isfinite(d));
      break;
    }
    case Json::value_t::string:
      WriteString(out, j.get_ref<const std::string&>());
      break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : j) {
        if (!first) out += ',';
        first = false;
        WriteFree(out, e);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [k, v] : j.items()) {
        if (!first) out += ',';
        first = false;
        WriteString(out, k);
        out += ':';
        WriteFree(out, v);
      }
      out += '}';
      break;
    }
    case Json::value_t::binary:
      WriteString(out, EncodeBase64(j.get_binary()));
      break;
  }
}

template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string> || std::is_same_v<K, base::Text>) {
    return std::string(key);
  } else if constexpr (ReflectedEnum<K>) {
    return EnumToString(key);
  } else if constexpr (std::is_enum_v<K>) {
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else {
    static_assert(std::is_integral_v<K>, "dictionary keys are text or integers");
    return std::to_string(key);
  }
}

template <class T>
void Write(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    out += std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    WriteFloatText(out, UserDataText::FormatFloatRoundTrip(value), std::isfinite(value));
  } else if constexpr (std::is_same_v<T, double>) {
    WriteFloatText(out, UserDataText::FormatDoubleRoundTrip(value), std::isfinite(value));
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    WriteString(out, value);
  } else if constexpr (std::is_same_v<T, base::Text>) {
    if (value.IsNull()) {
      out += "null";
    } else {
      WriteString(out, value.str());
    }
  } else if constexpr (std::is_same_v<T, base::DateTime>) {
    WriteString(out, FormatDateTime(value));
  } else if constexpr (std::is_same_v<T, Json>) {
    WriteFree(out, value);
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    WriteString(out, EncodeBase64(value));
  } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
    if (!value) {
      out += "null";
    } else {
      Write(out, *value);
    }
  } else if constexpr (IsVector<T>::value || IsOrderedSet<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& e : value) {
      if (!first) out += ',';
      first = false;
      Write(out, e);
    }
    out += ']';
  } else if constexpr (IsMap<T>::value) {
    out += '{';
    bool first = true;
    for (const auto& [k, v] : value) {
      if (!first) out += ',';
      first = false;
      WriteString(out, KeyText(k));
      out += ':';
      Write(out, v);
    }
    out += '}';
  } else if constexpr (IsPair<T>::value) {
    out += "{\"Item1\":";
    Write(out, value.first);
    out += ",\"Item2\":";
    Write(out, value.second);
    out += '}';
  } else if constexpr (IsTuple<T>::value) {
    // A value tuple: members "Item1", "Item2", ... in order.
    out += '{';
    std::apply(
        [&](const auto&... items) {
          int n = 0;
          ((out += (n == 0 ? "" : ","), out += "\"Item" + std::to_string(++n) + "\":", Write(out, items)),
           ...);
        },
        value);
    out += '}';
  } else if constexpr (JsonRecord<T>) {
    out += '{';
    bool first = true;
    JsonMembers<T>::Members(value, [&](const char* name, const auto& member) {
      if (!first) out += ',';
      first = false;
      WriteString(out, name);
      out += ':';
      Write(out, member);
    });
    out += '}';
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

template <class T>
std::string Serialize(const T& value) {
  std::string out;
  Write(out, value);
  return out;
}

// ---- reading -------------------------------------------------------------------------------

[[noreturn]] void Mismatch(const Json& j, const char* expected);
const Json* FindMember(const Json& object, std::string_view name);

template <class T>
void Read(const Json& j, T& value);

template <class Int>
Int ReadInteger(const Json& j) {
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) Mismatch(j, "an integer in range");
    return static_cast<Int>(v);
  }
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (v < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
      Mismatch(j, "an integer in range");
    }
    return static_cast<Int>(v);
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // [lower, upper) in doubles exactly: upper is 2^digits, a power of two.
    const double upper = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    const double lower = std::numeric_limits<Int>::is_signed ? -upper : 0.0;
    if (d != std::trunc(d) || !(d >= lower && d < upper)) Mismatch(j, "an integer");
    return static_cast<Int>(d);
  }
  Mismatch(j, "an integer");
}

inline double ReadDouble(const Json& j) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  }
  Mismatch(j, "a number");
}

template <class K>
K ParseKey(const std::string& text) {
  if constexpr (std::is_same_v<K, std::string> || std::is_same_v<K, base::Text>) {
    return K(text);
  } else {
    if constexpr (ReflectedEnum<K>) {
      if (const auto named = EnumFromString<K>(text)) return *named;
    }
    using Int =
        typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>::type;
    const auto v = UserDataText::TryParseInt64(text);
    if (!v || *v < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
        *v > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
      throw JsonError("dictionary key \"" + text + "\" is not an integer");
    }
    return static_cast<K>(*v);
  }
}

template <class T>
void Read(const Json& j, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) Mismatch(j, "a boolean");
    value = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    value = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(j));
  } else if constexpr (std::is_same_v<T, float>) {
    const double d = ReadDouble(j);
    const double largest = std::numeric_limits<float>::max();
    if (std::isfinite(d) && std::fabs(d) > largest) {
      // Past the largest float a number rounds to it up to half a step beyond, and reads as
      // infinity from there on, as the float conversion of the original does.
      const float magnitude = std::fabs(d) < largest * (1 + 0x1p-24) ? std::numeric_limits<float>::max()
                                                                     : std::numeric_limits<float>::infinity();
      value = d < 0 ? -magnitude : magnitude;
    } else {
      value = static_cast<float>(d);
    }
  } else if constexpr (std::is_same_v<T, double>) {
    value = ReadDouble(j);
  } else if constexpr (std::is_integral_v<T>) {
    value = ReadInteger<T>(j);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null()) {
      value.clear();
    } else {
      if (!j.is_string()) Mismatch(j, "a string");
      value = j.get<std::string>();
    }
  } else if constexpr (std::is_same_v<T, base::Text>) {
    if (j.is_null()) {
      value = base::Text();
    } else {
      if (!j.is_string()) Mismatch(j, "a string");
      value = base::Text(j.get<std::string>());
    }
  } else if constexpr (std::is_same_v<T, base::DateTime>) {
    if (!j.is_string()) Mismatch(j, "a date-time text");
    value = ParseDateTime(j.get_ref<const std::string&>());
  } else if constexpr (std::is_same_v<T, Json>) {
    value = j;
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    if (j.is_null()) {
      value.clear();
    } else {
      if (!j.is_string()) Mismatch(j, "Base64 text");
      value = DecodeBase64(j.get_ref<const std::string&>());
    }
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
    } else {
      typename T::value_type inner{};
      Read(j, inner);
      value = std::move(inner);
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    if (j.is_null()) {
      value.reset();
    } else {
      auto inner = std::make_shared<typename T::element_type>();
      Read(j, *inner);
      value = std::move(inner);
    }
  } else if constexpr (IsVector<T>::value || IsOrderedSet<T>::value) {
    T result;
    if (!j.is_null()) {
      if (!j.is_array()) Mismatch(j, "an array");
      for (const auto& e : j) {
        typename T::value_type item{};
        Read(e, item);
        if constexpr (IsVector<T>::value) {
          result.push_back(std::move(item));
        } else {
          result.insert(std::move(item));
        }
      }
    }
    value = std::move(result);
  } else if constexpr (IsMap<T>::value) {
    T result;
    if (!j.is_null()) {
      if (!j.is_object()) Mismatch(j, "an object");
      for (const auto& [k, v] : j.items()) {
        typename T::mapped_type item{};
        Read(v, item);
        result.insert_or_assign(ParseKey<typename T::key_type>(k), std::move(item));
      }
    }
    value = std::move(result);
  } else if constexpr (IsPair<T>::value) {
    if (!j.is_object()) Mismatch(j, "a pair object");
    if (const auto* a = FindMember(j, "Item1")) Read(*a, value.first);
    if (const auto* b = FindMember(j, "Item2")) Read(*b, value.second);
  } else if constexpr (IsTuple<T>::value) {
    if (!j.is_object()) Mismatch(j, "a tuple object");
    std::apply(
        [&](auto&... items) {
          int n = 0;
          (
              (void)[&] {
                if (const auto* m = FindMember(j, "Item" + std::to_string(++n))) Read(*m, items);
              }(),
              ...);
        },
        value);
  } else if constexpr (JsonRecord<T>) {
    if (!j.is_object()) Mismatch(j, "an object");
    JsonMembers<T>::Members(value, [&](const char* name, auto& member) {
      if (const auto* m = FindMember(j, name)) Read(*m, member);
    });
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

// Reads a record or collection from its text. JSON null gives no value; malformed text or a
// value of the wrong shape raises JsonError. A record starts from its default constructor.
template <class T>
std::optional<T> Deserialize(std::string_view text) {
  const Json j = ParseText(text);
  if (j.is_null()) return std::nullopt;
  T value{};
  Read(j, value);
  return value;
}

}  // namespace SaveJson
}  // namespace halvane

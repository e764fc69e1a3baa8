#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/hub/HubProtocol.h"
#include "platform/msgpack/MsgPackReader.h"
#include "platform/msgpack/MsgPackWriter.h"

namespace platform::hub {

// How a C++ type travels as a hub argument or result. Specialise HubValue<T> with
//   static void Write(msgpack::Writer&, const T&);
//   static T Read(msgpack::Reader&);
// for a type of your own. RawValue passes bytes that already are one MessagePack value.
template <class T, class Enable = void>
struct HubValue;

template <>
struct HubValue<RawValue> {
  static void Write(msgpack::Writer& w, const RawValue& v) {
    if (v.empty())
      w.WriteNil();
    else
      w.WriteRaw(v);
  }
  static RawValue Read(msgpack::Reader& r) {
    (void)r;  // handled by DecodeHubValue, which has the bytes
    return {};
  }
};

template <>
struct HubValue<std::string> {
  static void Write(msgpack::Writer& w, const std::string& v) { w.WriteString(v); }
  static std::string Read(msgpack::Reader& r) { return r.ReadString(); }
};

template <>
struct HubValue<bool> {
  static void Write(msgpack::Writer& w, bool v) { w.WriteBool(v); }
  static bool Read(msgpack::Reader& r) { return r.ReadBool(); }
};

template <class T>
struct HubValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Write(msgpack::Writer& w, T v) {
    if constexpr (std::is_signed_v<T>)
      w.WriteInt(v);
    else
      w.WriteUInt(v);
  }
  static T Read(msgpack::Reader& r) {
    if constexpr (std::is_signed_v<T>) {
      const int64_t v = r.ReadInt64();
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        r.Fail("integer out of range");
      return static_cast<T>(v);
    } else {
      const uint64_t v = r.ReadUInt64();
      if (v > std::numeric_limits<T>::max()) r.Fail("integer out of range");
      return static_cast<T>(v);
    }
  }
};

template <>
struct HubValue<double> {
  static void Write(msgpack::Writer& w, double v) { w.WriteDouble(v); }
  static double Read(msgpack::Reader& r) { return r.ReadDouble(); }
};

template <class V>
struct HubValue<std::map<std::string, V>> {
  static void Write(msgpack::Writer& w, const std::map<std::string, V>& m) {
    w.WriteMapHeader(static_cast<uint32_t>(m.size()));
    for (const auto& [key, value] : m) {
      w.WriteString(key);
      HubValue<V>::Write(w, value);
    }
  }
  static std::map<std::string, V> Read(msgpack::Reader& r) {
    msgpack::NestingScope scope(r);
    std::map<std::string, V> m;
    const uint32_t n = r.ReadMapHeader();
    for (uint32_t i = 0; i < n; ++i) {
      std::string key = r.ReadString();
      m[std::move(key)] = HubValue<V>::Read(r);
    }
    return m;
  }
};

template <class T>
RawValue EncodeHubValue(const T& value) {
  msgpack::Writer w;
  HubValue<T>::Write(w, value);
  return w.Take();
}

// Throws msgpack::DecodeError when the bytes are not a T or hold more than one value.
template <class T>
T DecodeHubValue(const RawValue& bytes) {
  if constexpr (std::is_same_v<T, RawValue>) {
    return bytes;
  } else {
    msgpack::Reader r(bytes);
    T value = HubValue<T>::Read(r);
    if (!r.AtEnd()) r.Fail("bytes after the value");
    return value;
  }
}

}  // namespace platform::hub

/*
 * Turns room messages between MessagePack bytes and ordered JSON values. Decode and Encode each
 * walk the value recursively, one case per type, and keep map keys in their order. Reading treats
 * the input as untrusted: failures inside ReadValue surface as exceptions, which Decode turns into
 * nullopt.
 */
#include "platform/rooms/RoomWire.h"

#include <limits>

#include "platform/msgpack/MsgPackError.h"
#include "platform/msgpack/MsgPackReader.h"
#include "platform/msgpack/MsgPackWriter.h"

namespace platform::rooms {

namespace {

// The outermost value has depth 0. A number inside eight nested arrays sits at depth 8 and still
// passes; one array more puts it at 9 and fails.
Value ReadValue(msgpack::Reader& r, int depth) {
  if (depth > MaxDepth) r.Fail("room message nested too deeply");
  switch (r.NextType()) {
    case msgpack::ValueType::Nil:
      r.ReadNil();
      return nullptr;
    case msgpack::ValueType::Bool:
      return r.ReadBool();
    case msgpack::ValueType::Integer:
      return r.ReadInt64();
    case msgpack::ValueType::Float32:
      // Widening to double is exact, so WriteValue can later narrow the number back to the same
      // float32.
      return static_cast<double>(r.ReadFloat());
    case msgpack::ValueType::Float64:
      return r.ReadDouble();
    case msgpack::ValueType::Str:
      return r.ReadString();
    case msgpack::ValueType::Bin:
      return Value::binary(r.ReadBin());
    case msgpack::ValueType::Array: {
      const uint32_t n = r.ReadArrayHeader();
      Value a = Value::array();
      // The count is only what the message claims, so nothing is reserved from it; the array grows
      // as elements are read.
      for (uint32_t i = 0; i < n; ++i) a.push_back(ReadValue(r, depth + 1));
      return a;
    }
    case msgpack::ValueType::Map: {
      const uint32_t n = r.ReadMapHeader();
      Value m = Value::object();
      for (uint32_t i = 0; i < n; ++i) {
        if (r.NextType() != msgpack::ValueType::Str) r.Fail("room message map key is not a text");
        std::string key = r.ReadString();
        // A repeated key overwrites the earlier value but keeps the place of its first appearance.
        m[std::move(key)] = ReadValue(r, depth + 1);
      }
      return m;
    }
    default:
      r.Fail("room message holds an unsupported value");
  }
}

void WriteValue(msgpack::Writer& w, const Value& v) {
  switch (v.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded:
      w.WriteNil();
      break;
    case Value::value_t::boolean:
      w.WriteBool(v.get<bool>());
      break;
    case Value::value_t::number_integer:
      w.WriteInt(v.get<int64_t>());
      break;
    // Kept apart from the signed case, so values above the int64 range are written as they are.
    case Value::value_t::number_unsigned:
      w.WriteUInt(v.get<uint64_t>());
      break;
    case Value::value_t::number_float: {
      const double d = v.get<double>();
      const float f = static_cast<float>(d);
      // 0.5 survives the trip through float and goes out as float32; 0.1 does not and stays
      // float64. NaN never equals itself, so it needs the second test to take the short form.
      if (static_cast<double>(f) == d || d != d)
        w.WriteFloat(f);
      else
        w.WriteDouble(d);
      break;
    }
    case Value::value_t::string:
      w.WriteString(v.get_ref<const std::string&>());
      break;
    case Value::value_t::binary:
      w.WriteBin(v.get_binary());
      break;
    case Value::value_t::array:
      w.WriteArrayHeader(static_cast<uint32_t>(v.size()));
      for (const auto& e : v) WriteValue(w, e);
      break;
    case Value::value_t::object:
      w.WriteMapHeader(static_cast<uint32_t>(v.size()));
      for (const auto& [key, e] : v.items()) {
        w.WriteString(key);
        WriteValue(w, e);
      }
      break;
  }
}

}  // namespace

std::optional<Value> Decode(std::span<const uint8_t> bytes) {
  try {
    msgpack::Reader r(bytes, MaxDepth + 1);
    Value v = ReadValue(r, 0);
    // Bytes left over after the first value make the whole message invalid.
    if (!r.AtEnd()) return std::nullopt;
    return v;
  } catch (const msgpack::DecodeError&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Depth is not checked here: a value nested deeper than MaxDepth can be encoded, but Decode
// refuses it.
std::vector<uint8_t> Encode(const Value& value) {
  msgpack::Writer w;
  WriteValue(w, value);
  return w.Take();
}

}  // namespace platform::rooms

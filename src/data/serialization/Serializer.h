#pragma once

// The entry points the rest of the game encodes and decodes through. None of them throws:
// an encode that cannot be done gives no bytes, a decode of malformed bytes gives no value
// (and the reason in *error), and a decode fails whole, so a caller never sees half a record
// or half a dictionary. Bytes after the decoded value are ignored.

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/balance/MSPBase.h"
#include "data/serialization/Formatter.h"

namespace halvane::serialization {

// Empty bytes when the value cannot be written (a count beyond the wire's 32-bit limits,
// no memory); the reason goes to *error.
template <class T>
std::vector<uint8_t> Encode(const T& value, std::string* error = nullptr) noexcept {
  try {
    Writer writer;
    Formatter<T>::Serialize(writer, value);
    return writer.Take();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "encode failed";
  }
  return {};
}

template <class T>
std::optional<T> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr) noexcept {
  try {
    Reader reader(bytes);
    return Formatter<T>::Deserialize(reader);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "decode failed";
  }
  return std::nullopt;
}

// Decodes into a temporary and replaces `target` only when the whole decode succeeded.
template <class T>
bool DecodeInto(std::span<const uint8_t> bytes, T& target, std::string* error = nullptr) noexcept {
  std::optional<T> decoded = Decode<T>(bytes, error);
  if (!decoded) return false;
  target = std::move(*decoded);
  return true;
}

// The bytes of one schema: a map from row key to record (array or nil), in dictionary order,
// or nil for a null dictionary. A decoded payload says which of the two it was: isNull for
// nil, else the rows in wire order.
template <class T>
struct SchemaPayload {
  bool isNull = false;
  SchemaDictionary<T> rows;
  bool operator==(const SchemaPayload&) const = default;
};

template <class T>
std::vector<uint8_t> EncodeSchema(const SchemaDictionary<T>& rows, std::string* error = nullptr) noexcept {
  return Encode(rows, error);
}

template <class T>
std::vector<uint8_t> EncodeSchema(const SchemaPayload<T>& payload, std::string* error = nullptr) noexcept {
  if (payload.isNull) return Encode(std::optional<SchemaDictionary<T>>(), error);
  return Encode(payload.rows, error);
}

template <class T>
std::optional<SchemaPayload<T>> DecodeSchema(std::span<const uint8_t> bytes,
                                             std::string* error = nullptr) noexcept {
  std::optional<std::optional<SchemaDictionary<T>>> decoded =
      Decode<std::optional<SchemaDictionary<T>>>(bytes, error);
  if (!decoded) return std::nullopt;
  SchemaPayload<T> payload;
  if (!*decoded) {
    payload.isNull = true;
  } else {
    payload.rows = std::move(**decoded);
  }
  return payload;
}

}  // namespace halvane::serialization

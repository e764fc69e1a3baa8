#pragma once

// Included only by MSPManager.cpp's companions MSPManagerSchemas*.cpp: the store's per-schema
// templates, which each of those files builds for its share of the fifty schemas. Fifty typed
// dictionaries are a lot of code; spread over several files no single one compiles all of it.

#include <any>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "common/AppSwitch.h"
#include "data/balance/GeneratedResolver.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSPManagerSlots.h"

namespace halvane {

namespace detail {
// An error line, then the exception being handled.
void LogStoreFailure(const std::string& line);

// Every payload and row is read through the generated resolver's formatter of its type, so the
// record layouts are compiled once, there, and not once more for the store.
template <class T>
const serialization::IFormatter& StoreFormatterOf() {
  const serialization::IFormatter* formatter = GeneratedResolver::Instance().GetFormatter<T>();
  if (!formatter) throw std::logic_error(std::string("no formatter for ") + typeid(T).name());
  return *formatter;
}

// The payload of one schema: the rows, or none for nil. Throws on malformed bytes; bytes after
// the map (the zero tail of a decrypted copy) are not read.
template <class T>
std::optional<SchemaDictionary<T>> DecodeStorePayload(std::span<const uint8_t> bytes) {
  serialization::Reader reader(bytes);
  std::any rows = StoreFormatterOf<SchemaDictionary<T>>().Deserialize(reader);
  if (!rows.has_value()) return std::nullopt;
  SchemaDictionary<T>& decoded = std::any_cast<SchemaDictionary<T>&>(rows);
  // A nil row is no row: kept, it would answer "present" to every check, and the row would
  // never be asked for again.
  SkipNilRows(decoded, T::SchemaName);
  return std::move(decoded);
}

// One record in its array form; nil is refused, as no row can be stored for it.
template <class T>
RecordPtr<T> DecodeStoreRow(std::span<const uint8_t> bytes) {
  serialization::Reader reader(bytes);
  std::any row = StoreFormatterOf<T>().Deserialize(reader);
  if (!row.has_value()) throw std::invalid_argument("the row is nil");
  return std::make_shared<T>(std::move(std::any_cast<T&>(row)));
}
}  // namespace detail

template <BalanceRecord T>
void MSPManager::SetSchema(std::optional<SchemaDictionary<T>> rows) {
  SlotOf<T>& slot = std::get<SchemaIndexOf<T>()>(slots_->slots);
  slot.set = rows.has_value();
  slot.rows = rows ? std::move(*rows) : SchemaDictionary<T>();
}

template <BalanceRecord T>
void MSPManager::SetRow(std::string key, RecordPtr<T> record) {
  base::InsertOrReplace(Schema<T>(), std::move(key), std::move(record));
}

template <BalanceRecord T>
SchemaDictionary<T>& MSPManager::Schema() {
  SlotOf<T>& slot = std::get<SchemaIndexOf<T>()>(slots_->slots);
  if (!slot.set) {
    slot.rows = LocalLoad<T>(LocalCopyPath(T::SchemaName));
    // A copy that could not be read stays empty until a payload comes: it is not read again
    // on every access.
    slot.set = true;
  }
  return slot.rows;
}

template <BalanceRecord T>
SchemaDictionary<T> MSPManager::LocalLoad(std::string_view path) {
  if (AppSwitch::CurrentDBType() != AppSwitch::DBType::Local || !loader_) return {};
  try {
    std::optional<std::vector<uint8_t>> asset = loader_->Load(path);
    if (!asset) return {};
    std::optional<std::vector<uint8_t>> plain = Decrypt(*asset);
    asset.reset();
    if (!plain) {  // Decrypt_Bytes logged why
      localCopyFailures_.push_back(std::string(T::SchemaName) + ": does not decrypt");
      return {};
    }
    std::optional<SchemaDictionary<T>> rows = detail::DecodeStorePayload<T>(*plain);
    return rows ? std::move(*rows) : SchemaDictionary<T>();
  } catch (...) {
    detail::LogStoreFailure(
        "MSPManager / LocalLoad() / local copy unreadable (스키마: " + std::string(T::SchemaName) + ")");
    localCopyFailures_.push_back(std::string(T::SchemaName) + ": does not decode");
  }
  return {};
}

template <BalanceRecord T>
bool MSPManager::SetDataOf(std::string_view schema, std::span<const uint8_t> data) {
  try {
    SetSchema<T>(detail::DecodeStorePayload<T>(data));
    return true;
  } catch (...) {
    detail::LogStoreFailure("MSPManager / SetData() / data 파싱 오류 (스키마: " + std::string(schema));
  }
  return false;
}

template <BalanceRecord T>
bool MSPManager::HasRow(std::string_view key) {
  const SchemaDictionary<T>& rows = Schema<T>();
  const auto it = rows.find(std::string(key));
  return it != rows.end() && it->second != nullptr;
}

template <BalanceRecord T>
bool MSPManager::SetRowFromBytesOf(const std::string& schema, const std::string& key,
                                   std::span<const uint8_t> record) {
  try {
    SetRow<T>(key, detail::DecodeStoreRow<T>(record));
    return true;
  } catch (...) {
    detail::LogStoreFailure("MSPManager / SetRowFromBytes() / row unreadable (스키마: " + schema +
                            ", key: " + key + ")");
  }
  return false;
}

}  // namespace halvane

// Used inside namespace halvane: builds the store's templates for one schema.
#define HALVANE_MSPMANAGER_SCHEMA(name)                                                           \
  template SchemaDictionary<MSP_##name>& MSPManager::Schema<MSP_##name>();                        \
  template void MSPManager::SetSchema<MSP_##name>(std::optional<SchemaDictionary<MSP_##name>>);   \
  template void MSPManager::SetRow<MSP_##name>(std::string, RecordPtr<MSP_##name>);               \
  SchemaDictionary<MSP_##name>& MSPManager::name() { return Schema<MSP_##name>(); }               \
  void MSPManager::Set_##name(std::optional<SchemaDictionary<MSP_##name>> rows) {                 \
    SetSchema<MSP_##name>(std::move(rows));                                                       \
  }                                                                                               \
  template SchemaDictionary<MSP_##name> MSPManager::LocalLoad<MSP_##name>(std::string_view);      \
  template bool MSPManager::SetDataOf<MSP_##name>(std::string_view, std::span<const uint8_t>);    \
  template bool MSPManager::HasRow<MSP_##name>(std::string_view);                                 \
  template bool MSPManager::SetRowFromBytesOf<MSP_##name>(const std::string&, const std::string&, \
                                                          std::span<const uint8_t>);

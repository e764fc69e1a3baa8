#include "data/balance/MSPManager.h"

#include <exception>
#include <stdexcept>

#include "core/AppSwitch.h"
#include "core/GameUtilsLog.h"
#include "data/balance/GeneratedResolver.h"
#include "data/serialization/Formatter.h"
#include "data/serialization/StandardResolver.h"

namespace halvane {

namespace {

bool serializerRegistered = false;

using serialization::Formatter;
using serialization::Reader;

// The payload of one schema: the rows, or none for nil. Throws on malformed bytes; bytes after
// the map (the zero tail of a decrypted copy) are not read.
template <class T>
std::optional<SchemaDictionary<T>> DecodePayload(std::span<const uint8_t> bytes) {
  Reader reader(bytes);
  return Formatter<std::optional<SchemaDictionary<T>>>::Deserialize(reader);
}

void LogFailure(const std::string& line) {
  GameUtils::Error(line);
  GameUtils::LogException(std::current_exception());
}

}  // namespace

MSPManager::MSPManager() : MSPManager(std::make_shared<ResourceFolderLoader>()) {}

MSPManager::MSPManager(std::shared_ptr<TextAssetLoader> loader)
    : MSPManager(std::move(loader), LocalCopyCipher::FromSettings()) {}

MSPManager::MSPManager(std::shared_ptr<TextAssetLoader> loader, LocalCopyCipher cipher)
    : loader_(std::move(loader)), cipher_(std::move(cipher)) {}

void MSPManager::Initialize() {
  if (serializerRegistered) return;
  if (!serialization::DefaultResolver().Register(
          {&GeneratedResolver::Instance(), &serialization::StandardResolver::Instance()})) {
    GameUtils::Error("MSPManager / Initialize() / the default resolver was used before it was registered");
  }
  serializerRegistered = true;
}

bool MSPManager::IsSerializerRegistered() { return serializerRegistered; }

template <BalanceRecord T>
SchemaDictionary<T>& MSPManager::Schema() {
  SlotOf<T>& slot = std::get<SchemaIndexOf<T>()>(slots_);
  if (!slot.set) {
    slot.rows = LocalLoad<T>(LocalCopyPath(T::SchemaName));
    // A copy that could not be read stays empty until a payload comes: it is not read again
    // on every access.
    slot.set = true;
  }
  return slot.rows;
}

std::string MSPManager::LocalCopyPath(std::string_view schema) {
  return std::string(LocalCopyPrefix) + std::string(schema);
}

template <BalanceRecord T>
SchemaDictionary<T> MSPManager::LocalLoad(std::string_view path) {
  if (AppSwitch::CurrentDBType() != AppSwitch::DBType::Local || !loader_) return {};
  try {
    std::optional<std::vector<uint8_t>> asset = loader_->Load(path);
    if (!asset) return {};
    std::optional<std::vector<uint8_t>> plain = Decrypt(*asset);
    asset.reset();
    if (!plain) return {};  // Decrypt_Bytes logged why
    std::optional<SchemaDictionary<T>> rows = DecodePayload<T>(*plain);
    return rows ? std::move(*rows) : SchemaDictionary<T>();
  } catch (...) {
    LogFailure("MSPManager / LocalLoad() / local copy unreadable (스키마: " + std::string(T::SchemaName) +
               ")");
  }
  return {};
}

std::optional<std::vector<uint8_t>> MSPManager::Decrypt(std::span<const uint8_t> encryptedContent) const {
  return Decrypt_Bytes(encryptedContent);
}

std::optional<std::vector<uint8_t>> MSPManager::Decrypt_Bytes(
    std::span<const uint8_t> cipherTextBytes) const {
  return cipher_.Decrypt(cipherTextBytes);
}

bool MSPManager::SetData(std::string_view schema, std::span<const uint8_t> data) {
  if (data.empty()) {
    GameUtils::Error("MSPManager / SetData(string schema, byte[] data) / data가 비어있음");
    return false;
  }
  bool ok = true;
  VisitSchemaType(schema, [&]<class T>() {
    try {
      std::optional<SchemaDictionary<T>> rows = DecodePayload<T>(data);
      SetSchema<T>(std::move(rows));
    } catch (...) {
      LogFailure("MSPManager / SetData() / data 파싱 오류 (스키마: " + std::string(schema));
      ok = false;
    }
  });
  return ok;
}

bool MSPManager::CheckExistKey(std::string_view schema, std::string_view key) {
  bool found = false;
  VisitSchemaType(schema, [&]<class T>() {
    const SchemaDictionary<T>& rows = Schema<T>();
    found = rows.find(std::string(key)) != rows.end();
  });
  return found;
}

void* MSPManager::SchemaRows(int index) {
  void* rows = nullptr;
  if (index >= 0 && static_cast<size_t>(index) < SchemaNames.size()) {
    VisitSchemaType(SchemaNames[static_cast<size_t>(index)], [&]<class T>() { rows = &Schema<T>(); });
  }
  return rows;
}

bool MSPManager::SetRowFromBytes(std::string_view schema, std::string key, std::span<const uint8_t> record) {
  bool stored = false;
  VisitSchemaType(schema, [&]<class T>() {
    try {
      Reader reader(record);
      RecordPtr<T> row = Formatter<RecordPtr<T>>::Deserialize(reader);
      if (!row) throw std::invalid_argument("the row is nil");
      SetRow<T>(std::move(key), std::move(row));
      stored = true;
    } catch (...) {
      LogFailure("MSPManager / SetRowFromBytes() / row unreadable (스키마: " + std::string(schema) +
                 ", key: " + key + ")");
    }
  });
  return stored;
}

// The per-schema templates are built here, once, for the fifty record types.
#define HALVANE_MSPMANAGER_INSTANTIATE_(name)                              \
  template SchemaDictionary<MSP_##name>& MSPManager::Schema<MSP_##name>(); \
  template SchemaDictionary<MSP_##name> MSPManager::LocalLoad<MSP_##name>(std::string_view);
HALVANE_BALANCE_SCHEMAS(HALVANE_MSPMANAGER_INSTANTIATE_)
#undef HALVANE_MSPMANAGER_INSTANTIATE_

}  // namespace halvane

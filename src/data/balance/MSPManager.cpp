/*
 * Turns a schema name into typed work: VisitSchemaType runs a generic lambda with the record type
 * behind the name, and the lambda calls a per-schema template that reads or fills that type's
 * slot. The outcome comes back through a captured local, so the local's starting value is the
 * answer when no schema matches. SchemaRows starts from an index and joins the same path by
 * looking up the name first.
 */
#include "data/balance/MSPManager.h"

#include <exception>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/GeneratedResolver.h"
#include "data/balance/MSPManagerSlots.h"
#include "data/serialization/StandardResolver.h"

namespace halvane {

namespace {

bool serializerRegistered = false;

}  // namespace

MSPManager::MSPManager() : MSPManager(std::make_shared<ResourceFolderLoader>()) {}

MSPManager::MSPManager(std::shared_ptr<TextAssetLoader> loader)
    : MSPManager(std::move(loader), LocalCopyCipher::FromSettings()) {}

MSPManager::MSPManager(std::shared_ptr<TextAssetLoader> loader, LocalCopyCipher cipher)
    : slots_(std::make_unique<Slots>()), loader_(std::move(loader)), cipher_(std::move(cipher)) {}

// Defaulted here, where Slots is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
MSPManager::~MSPManager() = default;

void MSPManager::Initialize() {
  if (serializerRegistered) return;
  if (!serialization::DefaultResolver().Register(
          {&GeneratedResolver::Instance(), &serialization::StandardResolver::Instance()})) {
    GameUtils::Error("MSPManager / Initialize() / the default resolver was used before it was registered");
  }
  serializerRegistered = true;
}

bool MSPManager::IsSerializerRegistered() { return serializerRegistered; }

std::string MSPManager::LocalCopyPath(std::string_view schema) {
  return std::string(LocalCopyPrefix) + std::string(schema);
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
  VisitSchemaType(schema, [&]<class T>() { ok = SetDataOf<T>(schema, data); });
  return ok;
}

bool MSPManager::CheckExistKey(std::string_view schema, std::string_view key) {
  bool found = false;
  VisitSchemaType(schema, [&]<class T>() { found = HasRow<T>(key); });
  return found;
}

// The pointer is untyped: the caller must cast it back to the dictionary of the record type at
// that index. An index outside SchemaNames, such as -1, gives null.
void* MSPManager::SchemaRows(int index) {
  void* rows = nullptr;
  if (index >= 0 && static_cast<size_t>(index) < SchemaNames.size()) {
    VisitSchemaType(SchemaNames[static_cast<size_t>(index)], [&]<class T>() { rows = &Schema<T>(); });
  }
  return rows;
}

bool MSPManager::SetRowFromBytes(std::string_view schema, std::string key, std::span<const uint8_t> record) {
  bool stored = false;
  const std::string name(schema);
  VisitSchemaType(schema, [&]<class T>() { stored = SetRowFromBytesOf<T>(name, key, record); });
  return stored;
}

namespace detail {
// Must be called from inside a catch block, since current_exception is null once no exception is
// being handled.
void LogStoreFailure(const std::string& line) {
  GameUtils::Error(line);
  GameUtils::LogException(std::current_exception());
}
}  // namespace detail

}  // namespace halvane

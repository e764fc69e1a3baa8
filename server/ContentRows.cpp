#include "server/ContentRows.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/serialization/Serializer.h"

namespace halvane::server {

namespace {

using Decoder = std::function<void(std::span<const uint8_t>)>;  // throws on bytes that do not decode

// The decoder of every schema's payload, by the schema's name.
const std::map<std::string, Decoder, std::less<>>& SchemaDecoders() {
  static const std::map<std::string, Decoder, std::less<>> decoders = [] {
    std::map<std::string, Decoder, std::less<>> made;
    const auto add = [&]<class T>() {
      made.emplace(std::string(T::SchemaName),
                   [](std::span<const uint8_t> bytes) { (void)detail::DecodeStorePayload<T>(bytes); });
    };
#define HALVANE_SCHEMA_DECODER_(name) add.template operator()<MSP_##name>();
    HALVANE_BALANCE_SCHEMAS(HALVANE_SCHEMA_DECODER_)
#undef HALVANE_SCHEMA_DECODER_
    return made;
  }();
  return decoders;
}

template <class T>
void DecodePackage(std::span<const uint8_t> bytes) {
  std::string error;
  if (!serialization::Decode<T>(bytes, &error))
    throw std::invalid_argument(error.empty() ? "decode failed" : error);
}

// The decoder of each package kind the server hands out, by the kind's folder name.
const std::map<std::string, Decoder, std::less<>>& PackageDecoders() {
  static const std::map<std::string, Decoder, std::less<>> decoders = {
      {"StageBalanceData", DecodePackage<MSP_PackageData_StageBalanceData>},
      {"FloorMapData", DecodePackage<MSP_PackageData_FloorMapData>},
      {"IngameHeroData", DecodePackage<MSP_PackageData_IngameHeroData>},
      {"ChapterMonsterData", DecodePackage<MSP_PackageData_ChapterMonsterData>},
  };
  return decoders;
}

// The payloads seen to decode: the last bytes of each file (its size and digest). One entry a
// file, so the list is as long as the content is large, however often the files change.
class CheckedPayloads {
 public:
  bool Has(const std::filesystem::path& file, size_t size, uint64_t digest) {
    std::lock_guard lock(mutex_);
    const auto it = checked_.find(file.string());
    return it != checked_.end() && it->second == std::make_pair(size, digest);
  }
  void Add(const std::filesystem::path& file, size_t size, uint64_t digest) {
    std::lock_guard lock(mutex_);
    checked_[file.string()] = {size, digest};
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::pair<size_t, uint64_t>> checked_;
};

CheckedPayloads& Checked() {
  static CheckedPayloads checked;
  return checked;
}

// The digest, with the size, tells a payload already seen to decode from another.
uint64_t Check(const std::map<std::string, Decoder, std::less<>>& decoders, const std::filesystem::path& file,
               std::string_view name, std::span<const uint8_t> bytes) {
  const uint64_t digest = PayloadDigest(bytes);
  const auto decoder = decoders.find(name);
  if (decoder == decoders.end()) return digest;
  if (bytes.empty()) throw ContentPayloadError(file, "no bytes");
  if (Checked().Has(file, bytes.size(), digest)) return digest;
  try {
    decoder->second(bytes);
  } catch (const std::exception& e) {
    throw ContentPayloadError(file, e.what());
  }
  Checked().Add(file, bytes.size(), digest);
  return digest;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadContentFile(const std::filesystem::path& file) {
  int error = 0;
  std::vector<uint8_t> bytes = ReadFileBytes(file, &error);
  if (error == ENOENT || error == ENOTDIR) return std::nullopt;
  if (error != 0) throw ContentPayloadError(file, std::string("it cannot be read: ") + std::strerror(error));
  if (bytes.empty()) throw ContentPayloadError(file, "no bytes");
  return bytes;
}

uint64_t PayloadDigest(std::span<const uint8_t> bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

uint64_t CheckSchemaPayload(const std::filesystem::path& file, std::string_view schema,
                            std::span<const uint8_t> bytes) {
  return Check(SchemaDecoders(), file, schema, bytes);
}

uint64_t CheckPackagePayload(const std::filesystem::path& file, std::string_view kind,
                             std::span<const uint8_t> bytes) {
  return Check(PackageDecoders(), file, kind, bytes);
}

std::vector<uint8_t> ReadSchemaPayload(const std::filesystem::path& contentDir, std::string_view schema) {
  if (contentDir.empty()) return {};
  const std::filesystem::path file = SchemaPayloadFile(contentDir, schema);
  std::optional<std::vector<uint8_t>> bytes = ReadContentFile(file);
  if (!bytes) return {};
  CheckSchemaPayload(file, schema, *bytes);
  return std::move(*bytes);
}

std::string SchemaPayloadProblem(const std::filesystem::path& contentDir) {
  if (contentDir.empty()) return {};
  for (const auto& [schema, decoder] : SchemaDecoders()) {
    try {
      (void)ReadSchemaPayload(contentDir, schema);
    } catch (const ContentPayloadError& e) {
      return e.what();
    }
  }
  return {};
}

}  // namespace halvane::server

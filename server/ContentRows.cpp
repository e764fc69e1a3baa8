/*
 * Loads content payloads and makes sure they decode before they are used, so broken content
 * surfaces as a ContentPayloadError tied to its file. Schema and package payloads both pass
 * through Check, which picks a decoder by name and consults a process-wide cache of bytes that
 * decoded before. ReadSchemaPayload adds the file reading in front of that, and
 * SchemaPayloadProblem runs it over the whole schema table. A missing file is treated as absent
 * content, not as an error.
 */
#include "server/ContentRows.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "base/Base64.h"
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
  // Built on the first call; C++ makes this initialization happen once even with several threads.
  // std::less<> lets a string_view be looked up without building a string.
  static const std::map<std::string, Decoder, std::less<>> decoders = [] {
    std::map<std::string, Decoder, std::less<>> made;
    // Turns a type into a table row. The decoded value is dropped, as only whether decoding throws
    // matters.
    const auto add = [&]<class T>() {
      made.emplace(std::string(T::SchemaName),
                   [](std::span<const uint8_t> bytes) { (void)detail::DecodeStorePayload<T>(bytes); });
    };
// Expands once per name in the schema list, so a schema added there gets its decoder without a
// change here.
#define HALVANE_SCHEMA_DECODER_(name) add.template operator()<MSP_##name>();
    HALVANE_BALANCE_SCHEMAS(HALVANE_SCHEMA_DECODER_)
#undef HALVANE_SCHEMA_DECODER_
    return made;
  }();
  return decoders;
}

template <class T>
void DecodePackage(std::span<const uint8_t> bytes) {
  // Turns the serializer's false result into an exception, which is how a Decoder reports failure.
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

// The payloads seen to decode: the last bytes of each file, with what their check gave. One
// entry a file, so the list is as large as the content, however often the files change.
class CheckedPayloads {
 public:
  // What the check of these bytes gave when they are the file's last seen to decode.
  std::optional<CheckedPayload> Find(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::shared_ptr<const Seen> seen;
    {
      std::lock_guard lock(mutex_);
      const auto it = checked_.find(file.string());
      if (it == checked_.end()) return std::nullopt;
      // The copied pointer keeps the bytes alive after the lock is released, even if Add replaces
      // the entry meanwhile.
      seen = it->second;
    }
    // Compared outside the lock: another request's look-up does not wait for it.
    if (!std::ranges::equal(seen->bytes, bytes)) return std::nullopt;
    return seen->checked;
  }
  void Add(const std::filesystem::path& file, std::span<const uint8_t> bytes, const CheckedPayload& checked) {
    // The copy is made before locking, so the lock covers only the map update. Entries are const
    // and are swapped whole, never edited.
    auto seen = std::make_shared<const Seen>(Seen{std::vector<uint8_t>(bytes.begin(), bytes.end()), checked});
    std::lock_guard lock(mutex_);
    checked_[file.string()] = std::move(seen);
  }

 private:
  struct Seen {
    std::vector<uint8_t> bytes;
    CheckedPayload checked;
  };
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Seen>> checked_;
};

CheckedPayloads& Checked() {
  static CheckedPayloads checked;
  return checked;
}

CheckedPayload Check(const std::map<std::string, Decoder, std::less<>>& decoders,
                     const std::filesystem::path& file, std::string_view name,
                     std::span<const uint8_t> bytes) {
  const auto decoder = decoders.find(name);
  // A name without a decoder is not an error: the caller gets the digest and a null text, and the
  // bytes go unchecked, even when empty.
  if (decoder == decoders.end()) return {PayloadDigest(bytes), nullptr};
  if (bytes.empty()) throw ContentPayloadError(file, "no bytes");
  // A hit skips both decoding and Base64 encoding. It rests on comparing all the bytes, so a
  // changed file is decoded again.
  if (std::optional<CheckedPayload> seen = Checked().Find(file, bytes)) return std::move(*seen);
  try {
    decoder->second(bytes);
  } catch (const std::exception& e) {
    // Failures are not remembered, so a bad payload is decoded again and throws on each attempt.
    throw ContentPayloadError(file, e.what());
  }
  // The encoded text sits behind a shared pointer, so copies of the result share one string.
  CheckedPayload checked{PayloadDigest(bytes),
                         std::make_shared<const std::string>(base::Base64Encode(bytes))};
  Checked().Add(file, bytes, checked);
  return checked;
}

}  // namespace

// Gives nullopt only when the path does not exist or runs through something that is not a
// directory. Other read errors and an empty file throw.
std::optional<std::vector<uint8_t>> ReadContentFile(const std::filesystem::path& file) {
  int error = 0;
  std::vector<uint8_t> bytes = ReadFileBytes(file, &error);
  if (error == ENOENT || error == ENOTDIR) return std::nullopt;
  if (error != 0) throw ContentPayloadError(file, std::string("it cannot be read: ") + std::strerror(error));
  if (bytes.empty()) throw ContentPayloadError(file, "no bytes");
  return bytes;
}

// This is 64-bit FNV-1a: xor first, then multiply, wrapping modulo 2^64. Swapping the two steps
// would change the digests; empty input gives the starting value.
uint64_t PayloadDigest(std::span<const uint8_t> bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

CheckedPayload CheckSchemaPayload(const std::filesystem::path& file, std::string_view schema,
                                  std::span<const uint8_t> bytes) {
  return Check(SchemaDecoders(), file, schema, bytes);
}

CheckedPayload CheckPackagePayload(const std::filesystem::path& file, std::string_view kind,
                                   std::span<const uint8_t> bytes) {
  return Check(PackageDecoders(), file, kind, bytes);
}

// An empty result means there is no content folder or no such file, never an empty file, since
// that throws. The check is called only for its exception.
std::vector<uint8_t> ReadSchemaPayload(const std::filesystem::path& contentDir, std::string_view schema) {
  if (contentDir.empty()) return {};
  const std::filesystem::path file = SchemaPayloadFile(contentDir, schema);
  std::optional<std::vector<uint8_t>> bytes = ReadContentFile(file);
  if (!bytes) return {};
  CheckSchemaPayload(file, schema, *bytes);
  return std::move(*bytes);
}

// Stops at the first failing schema in name order and returns its message; an empty string means
// none failed. Missing files pass. Payloads that decode stay cached, so later reads of the same
// bytes skip decoding.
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

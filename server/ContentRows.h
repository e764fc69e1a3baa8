#pragma once

// What the local server reads of the content build and of its own books in more than one place:
// a schema's balance rows and the package records as the build wrote them (a file that is absent
// is content the build does not have; one that is there but does not read is an error naming it),
// and the amounts an account's consumables are kept as.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/balance/MSPManagerSchemas.h"

namespace halvane::server {

// The whole of a file's bytes; empty when it cannot be read (`error`, when given, is then the
// errno of the open or read that failed, else 0). In large reads, where a stream iterator took a
// call per byte and read the balance files slower than the answers encoded them.
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, int* error = nullptr) {
  std::vector<uint8_t> bytes;
  if (error) *error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return bytes;
  }
  // The first read asks for the file's size (from the open file, not its path again) and a byte
  // more, which sees its end: a chunk's worth of zeroes for each small payload was most of
  // reading it. One that grew reads on; a read of nothing is the end.
  constexpr size_t Chunk = 64 * 1024;
  struct stat info {};
  const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
                     static_cast<uintmax_t>(info.st_size) < Chunk;
  size_t ask = sized ? static_cast<size_t>(info.st_size) + 1 : Chunk;
  for (;;) {
    const size_t have = bytes.size();
    bytes.resize(have + ask);
    const ssize_t got = ::read(fd, bytes.data() + have, ask);
    if (got < 0 && errno == EINTR) {
      bytes.resize(have);
      continue;
    }
    if (got < 0) {
      if (error) *error = errno;
      bytes.clear();
      break;
    }
    bytes.resize(have + static_cast<size_t>(got));
    if (got == 0) break;
    ask = static_cast<size_t>(got) < ask ? ask - static_cast<size_t>(got) : Chunk;
  }
  ::close(fd);
  return bytes;
}

// A file of the content build that is there but does not read: it cannot be read, holds no bytes
// or does not decode as what it holds. The text names the file and where decoding failed; the
// server answers a request that needs the file with it as its Fail, and logs it once.
class ContentPayloadError : public std::runtime_error {
 public:
  ContentPayloadError(const std::filesystem::path& file, const std::string& why)
      : std::runtime_error("the content payload " + file.string() + " does not decode (" + why + ")"),
        file_(file) {}
  const std::filesystem::path& File() const noexcept { return file_; }

 private:
  std::filesystem::path file_;
};

// Where the content build writes a schema's rows and one package record.
inline std::filesystem::path SchemaPayloadFile(const std::filesystem::path& contentDir,
                                               std::string_view schema) {
  return contentDir / "balance" / (std::string(schema) + ".bytes");
}
inline std::filesystem::path PackagePayloadFile(const std::filesystem::path& contentDir,
                                                std::string_view kind, std::string_view key) {
  return contentDir / "packages" / std::string(kind) / (std::string(key) + ".bytes");
}

// The bytes of a content file; none when there is no such file, which is a payload the content
// does not have (every one is optional). Throws ContentPayloadError for a file that is there but
// cannot be read or is empty: no payload the build writes has no bytes.
std::optional<std::vector<uint8_t>> ReadContentFile(const std::filesystem::path& file);

// What the check of a payload's bytes gives the answers that hand them out: their digest
// (PayloadDigest), which an answer's stamp is made from, and their Base64, which an answer
// carries them as (none for bytes of a name the server has no record type for: the caller
// encodes them).
struct CheckedPayload {
  uint64_t digest = 0;
  std::shared_ptr<const std::string> base64;
};

// Throw ContentPayloadError unless `bytes` decode as schema `schema`'s rows, or as a package
// record of kind `kind` ("StageBalanceData", "FloorMapData", "IngameHeroData",
// "ChapterMonsterData"). A name the server has no record type for is not checked. The bytes seen
// to decode last are remembered by file, with their digest and Base64, so a payload handed out
// request after request is decoded, digested and encoded once: bytes equal to those remembered
// are compared, not digested again. Thread-safe.
CheckedPayload CheckSchemaPayload(const std::filesystem::path& file, std::string_view schema,
                                  std::span<const uint8_t> bytes);
CheckedPayload CheckPackagePayload(const std::filesystem::path& file, std::string_view kind,
                                   std::span<const uint8_t> bytes);
// FNV-1a (64 bits) over the bytes.
uint64_t PayloadDigest(std::span<const uint8_t> bytes);

// Schema `schema`'s payload bytes, checked as above; empty when there is no folder or no file.
std::vector<uint8_t> ReadSchemaPayload(const std::filesystem::path& contentDir, std::string_view schema);

// The first schema payload of the content folder that does not read, as ContentPayloadError
// words it; empty when every one that is there reads. The server checks these at its start (so
// the first balance answer finds each checked and encoded); the packages, many and each needed by
// a few requests, are checked as they are first handed out.
std::string SchemaPayloadProblem(const std::filesystem::path& contentDir);

// The rows of `bytes`, the payload of schema T read from `file`; none for a nil payload. Throws
// ContentPayloadError naming the file and where decoding failed.
template <class T>
SchemaDictionary<T> DecodeContentRows(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  try {
    if (bytes.empty()) throw std::invalid_argument("no bytes");
    if (auto rows = detail::DecodeStorePayload<T>(bytes)) return std::move(*rows);
    return {};
  } catch (const std::exception& e) {
    throw ContentPayloadError(file, e.what());
  }
}

// The rows of schema T from "balance/<schema>.bytes" under the content folder; none when there is
// no folder or no file. Throws ContentPayloadError for a file that is there but does not read: the
// request that needs the rows is refused, not answered as if the content had none.
template <class T>
SchemaDictionary<T> ReadContentRows(const std::filesystem::path& contentDir) {
  if (contentDir.empty()) return {};
  const std::filesystem::path file = SchemaPayloadFile(contentDir, T::SchemaName);
  const std::optional<std::vector<uint8_t>> bytes = ReadContentFile(file);
  if (!bytes) return {};
  return DecodeContentRows<T>(file, *bytes);
}

// A consumable's stored amount; 0 when missing or not a number.
inline double ParseAmount(const std::optional<std::string>& text) {
  if (!text) return 0;
  double value = 0;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
  return result.ec == std::errc() ? value : 0;
}

// An amount as it is stored: the shortest text that reads back to the same number.
inline std::string AmountText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace halvane::server

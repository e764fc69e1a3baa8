#pragma once

// What the local server reads of the content build and of its own books in more than one place:
// a schema's balance rows as the build wrote them, and the amounts an account's consumables are
// kept as.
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
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/balance/MSPManagerSchemas.h"

namespace halvane::server {

// The whole of a file's bytes; empty when it cannot be read. In large reads, where a stream
// iterator took a call per byte and read the balance files slower than the answers encoded them.
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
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
    bytes.resize(have + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) break;
    ask = static_cast<size_t>(got) < ask ? ask - static_cast<size_t>(got) : Chunk;
  }
  ::close(fd);
  return bytes;
}

// The rows of schema T from "balance/<schema>.bytes" under the content folder; none when there is
// no folder, no file, or a payload that does not read (the requests that need them grant nothing).
template <class T>
SchemaDictionary<T> ReadContentRows(const std::filesystem::path& contentDir) {
  if (contentDir.empty()) return {};
  const std::vector<uint8_t> bytes =
      ReadFileBytes(contentDir / "balance" / (std::string(T::SchemaName) + ".bytes"));
  try {
    if (!bytes.empty())
      if (auto rows = detail::DecodeStorePayload<T>(bytes)) return std::move(*rows);
  } catch (const std::exception&) {
  }
  return {};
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

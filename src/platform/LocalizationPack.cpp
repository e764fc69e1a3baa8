#include "platform/LocalizationPack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "engine/templates/TemplatePack.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = "halvane-localization-pack 1\n";

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutText(std::string& out, std::string_view text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

// Reads what the writers above wrote; every read checks that its bytes are there and throws
// std::runtime_error naming what was cut short.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  uint32_t U32() { return static_cast<uint32_t>(Number(4)); }
  uint64_t U64() { return Number(8); }
  std::string_view Text() { return Take(U32(), "a text"); }
  // A count of items of at least itemBytes each, checked against the bytes left.
  uint32_t Count(size_t itemBytes) {
    const uint32_t n = U32();
    if (itemBytes != 0 && n > (bytes_.size() - at_) / itemBytes)
      throw std::runtime_error("a count past its end");
    return n;
  }
  std::string_view Take(uint64_t n, const char* what) {
    if (n > bytes_.size() - at_) throw std::runtime_error(std::string("cut short in ") + what);
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  uint64_t Number(int size) {
    const std::string_view b = Take(size, "a number");
    uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[i]);
    return v;
  }
  std::string_view bytes_;
  size_t at_ = 0;
};

// A file's bytes in memory not cleared before the read fills them (the pack and the tables the
// start checks are half a megabyte), grown only when a file needs more room than the last.
struct FileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0, room = 0;
  std::string_view View() const { return {data.get(), size}; }
};

// The whole file in one read of its size; false when it cannot be read.
bool ReadWhole(const std::filesystem::path& path, FileBytes& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0;
  if (ok) {
    bytes.size = static_cast<size_t>(st.st_size);
    if (bytes.size > bytes.room) {
      bytes.data = std::make_unique_for_overwrite<char[]>(bytes.size);
      bytes.room = bytes.size;
    }
    for (size_t done = 0; ok && done < bytes.size;) {
      const ssize_t n = ::read(fd, bytes.data.get() + done, bytes.size - done);
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

uint64_t LocalizationPack::TextHash(std::string_view text) { return engine::template_pack::TextHash(text); }

std::string LocalizationPack::Write(const std::vector<Source>& sources,
                                    const std::vector<std::string>& languages, std::vector<Term> terms) {
  std::sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.key < b.key; });
  std::string texts;
  // Each distinct text once: a language's name is in every cell of it.
  std::map<std::string_view, uint32_t> placed;
  const auto place = [&](std::string& out, std::string_view text) {
    auto [at, fresh] = placed.emplace(text, static_cast<uint32_t>(texts.size()));
    if (fresh) texts.append(text);
    PutU32(out, at->second);
    PutU32(out, static_cast<uint32_t>(text.size()));
  };
  std::string body;
  PutU32(body, static_cast<uint32_t>(sources.size()));
  for (const Source& source : sources) {
    PutText(body, source.name);
    PutU64(body, source.size);
    PutU64(body, source.hash);
  }
  PutU32(body, static_cast<uint32_t>(languages.size()));
  for (const std::string& language : languages) PutText(body, language);
  PutU32(body, static_cast<uint32_t>(terms.size()));
  uint32_t cellCount = 0;
  for (const Term& term : terms) {
    place(body, term.key);
    PutU32(body, cellCount);
    PutU32(body, static_cast<uint32_t>(term.cells.size()));
    cellCount += static_cast<uint32_t>(term.cells.size());
  }
  PutU32(body, cellCount);
  for (const Term& term : terms) {
    for (const Cell& cell : term.cells) {
      place(body, cell.language);
      place(body, cell.text);
    }
  }
  // Offsets are four bytes: a table of gigabytes is no table a game ships.
  if (texts.size() > UINT32_MAX) throw std::length_error("the localization tables' texts exceed 4 GB");
  PutText(body, texts);
  std::string pack(kHeader);
  PutU64(pack, body.size());
  pack += body;
  PutU64(pack, TextHash(body));
  return pack;
}

std::shared_ptr<const LocalizationPack> LocalizationPack::Read(const std::filesystem::path& path,
                                                               std::string& error) {
  const auto refuse = [&](const std::string& why) {
    error = "the localization pack " + path.string() + " " + why;
    return nullptr;
  };
  std::shared_ptr<LocalizationPack> pack(new LocalizationPack());
  FileBytes file;
  if (!ReadWhole(path, file)) return refuse("cannot be read");
  const std::string_view all = file.View();
  pack->bytes_ = std::move(file.data);
  if (!all.starts_with(kHeader)) return refuse("is not a localization pack");
  try {
    Reader outer(all.substr(kHeader.size()));
    const std::string_view body = outer.Take(outer.U64(), "its body");
    if (outer.U64() != TextHash(body)) return refuse("is damaged (its hash does not hold)");
    if (!outer.AtEnd()) return refuse("has bytes after its hash");
    Reader in(body);
    // A table of records of four-byte numbers: copied whole where the host's numbers are laid
    // out as the pack's (the table is most of the pack, read a number at a time it was most of
    // the read), else read a number at a time.
    const auto ReadRecords = [](Reader& from, auto& records, auto&& readOne) {
      using Record = typename std::decay_t<decltype(records)>::value_type;
      static_assert(sizeof(Record) == 16 && std::is_trivially_copyable_v<Record>);
      records.resize(from.Count(sizeof(Record)));
      if constexpr (std::endian::native == std::endian::little) {
        const std::string_view block = from.Take(records.size() * sizeof(Record), "a table");
        std::memcpy(records.data(), block.data(), block.size());
      } else {
        for (Record& record : records) readOne(record);
      }
    };
    const auto text = [&] {
      Text t;
      t.offset = in.U32();
      t.length = in.U32();
      return t;
    };
    for (uint32_t i = 0, n = in.Count(4 + 16); i < n; ++i) {
      Source& source = pack->sources_.emplace_back();
      source.name = in.Text();
      source.size = in.U64();
      source.hash = in.U64();
    }
    for (uint32_t i = 0, n = in.Count(4); i < n; ++i) pack->languages_.emplace_back(in.Text());
    ReadRecords(in, pack->terms_, [&](TermEntry& term) {
      term.key = text();
      term.firstCell = in.U32();
      term.cellCount = in.U32();
    });
    ReadRecords(in, pack->cells_, [&](CellEntry& cell) {
      cell.language = text();
      cell.text = text();
    });
    pack->texts_ = in.Text();
    if (!in.AtEnd()) return refuse("is damaged (bytes after its texts)");
  } catch (const std::runtime_error& e) {
    return refuse(std::string("is damaged (") + e.what() + ")");
  }
  // Every place a look-up reads is checked once here, so that Find needs no checks of its own.
  const auto inTexts = [&](Text t) {
    return t.offset <= pack->texts_.size() && t.length <= pack->texts_.size() - t.offset;
  };
  for (size_t i = 0; i < pack->terms_.size(); ++i) {
    const TermEntry& term = pack->terms_[i];
    if (!inTexts(term.key) || term.firstCell > pack->cells_.size() ||
        term.cellCount > pack->cells_.size() - term.firstCell)
      return refuse("is damaged (a term outside the pack)");
    if (i > 0 && !(pack->At(pack->terms_[i - 1].key) < pack->At(term.key)))
      return refuse("is damaged (its terms are out of order)");
  }
  for (const CellEntry& cell : pack->cells_)
    if (!inTexts(cell.language) || !inTexts(cell.text)) return refuse("is damaged (a cell outside the pack)");
  return pack;
}

std::string LocalizationPack::OtherTables(const std::vector<std::filesystem::path>& files) const {
  const auto differs = [](const std::string& name) { return name + " differs from the table packed"; };
  if (sources_.size() != files.size())
    return "the folder holds " + std::to_string(files.size()) + " tables, the pack " +
           std::to_string(sources_.size());
  // The tables are content, never written by the game: read straight, into one buffer.
  FileBytes text;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    if (sources_[i].name != name || !ReadWhole(files[i], text) || text.size != sources_[i].size ||
        TextHash(text.View()) != sources_[i].hash)
      return differs(name);
  }
  return {};
}

std::optional<std::string_view> LocalizationPack::Find(std::string_view term,
                                                       std::string_view language) const {
  const auto it =
      std::lower_bound(terms_.begin(), terms_.end(), term,
                       [&](const TermEntry& entry, std::string_view key) { return At(entry.key) < key; });
  if (it == terms_.end() || At(it->key) != term) return std::nullopt;
  for (uint32_t c = it->firstCell; c < it->firstCell + it->cellCount; ++c)
    if (At(cells_[c].language) == language) return At(cells_[c].text);
  return std::nullopt;
}

}  // namespace platform

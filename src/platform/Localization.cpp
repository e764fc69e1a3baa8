#include "platform/Localization.h"

#include "platform/AtomicFile.h"
#include "platform/LogSink.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace platform {

namespace {

using Cells = std::map<std::string, std::string, std::less<>>;

// A table in its usual form read straight from the text: one object holding "languages", a list
// of texts, and "terms", an object of objects of texts, each once; keys unrepeated; texts of
// well-formed UTF-8 without escapes or control characters. The content's tables are all of this
// form, and the general document reader took most of a start's text loading over them. Anything
// else (another member, a repeated key, an escape, a number, a malformed text) gives none, and
// the general reader reads the table (and words its refusal) as before: what is read here is
// exactly what it would read.
class PlainTableScanner {
 public:
  explicit PlainTableScanner(std::string_view text) : text_(text) {}

  bool Scan(std::vector<std::string>& languages, std::vector<std::pair<std::string, Cells>>& terms) {
    bool sawLanguages = false, sawTerms = false;
    const bool whole = Object([&](std::string_view key) {
      if (key == "languages" && !sawLanguages) {
        sawLanguages = true;
        return Languages(languages);
      }
      if (key == "terms" && !sawTerms) {
        sawTerms = true;
        return Terms(terms);
      }
      return false;
    });
    Space();
    return whole && sawLanguages && sawTerms && at_ == text_.size();
  }

 private:
  void Space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool Take(char c) {
    Space();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // The bytes of a string at the cursor, which must be plain text.
  bool String(std::string_view& out) {
    if (!Take('"')) return false;
    const size_t start = at_;
    while (at_ < text_.size()) {
      SkipPlainWords();
      if (at_ == text_.size()) break;
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        out = text_.substr(start, at_ - start);
        ++at_;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
      if (c < 0x80) {
        ++at_;
        continue;
      }
      if (!Utf8Sequence()) return false;
    }
    return false;
  }
  // Past the plain characters at the cursor, eight at a time, up to the first quote, backslash,
  // control character or byte of a multi-byte sequence (or the last few bytes): most of a table
  // is such text, and the checks of a character at a time were most of reading it. A subtraction's
  // borrow marks only bytes after one that matches, so the first byte marked is the first match.
  void SkipPlainWords() {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t Ones = 0x0101010101010101ull;
      constexpr uint64_t Highs = 0x8080808080808080ull;
      while (text_.size() - at_ >= 8) {
        uint64_t word;
        std::memcpy(&word, text_.data() + at_, sizeof word);
        const uint64_t quote = word ^ (Ones * '"');
        const uint64_t backslash = word ^ (Ones * '\\');
        const uint64_t stop = (((quote - Ones) & ~quote) | ((backslash - Ones) & ~backslash) |
                               ((word - Ones * 0x20) & ~word) | word) &
                              Highs;
        if (stop != 0) {
          at_ += static_cast<size_t>(std::countr_zero(stop)) / 8;
          return;
        }
        at_ += 8;
      }
    }
  }
  // One multi-byte UTF-8 sequence at the cursor, as RFC 3629 allows it (no overlong forms, no
  // surrogates, nothing past U+10FFFF).
  bool Utf8Sequence() {
    const auto byte = [&](size_t i) {
      return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
    };
    const unsigned lead = byte(0);
    const auto tail = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
      const unsigned b = byte(i);
      return b >= low && b <= high;
    };
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = tail(1) ? 2 : 0;
    } else if (lead == 0xE0) {
      length = tail(1, 0xA0) && tail(2) ? 3 : 0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      length = tail(1) && tail(2) ? 3 : 0;
    } else if (lead == 0xED) {
      length = tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
    } else if (lead == 0xF0) {
      length = tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      length = tail(1) && tail(2) && tail(3) ? 4 : 0;
    } else if (lead == 0xF4) {
      length = tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
    }
    at_ += length;
    return length != 0;
  }
  // The members of an object at the cursor, each key handed to member with the cursor on its value.
  template <class Member>
  bool Object(Member&& member) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    do {
      std::string_view key;
      if (!String(key) || !Take(':') || !member(key)) return false;
    } while (Take(','));
    return Take('}');
  }
  bool Languages(std::vector<std::string>& languages) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    do {
      std::string_view name;
      if (!String(name)) return false;
      languages.emplace_back(name);
    } while (Take(','));
    return Take(']');
  }
  bool Terms(std::vector<std::pair<std::string, Cells>>& terms) {
    std::unordered_set<std::string_view> keys;
    return Object([&](std::string_view key) {
      if (!keys.insert(key).second) return false;
      Cells cells;
      if (!Object([&](std::string_view language) {
            std::string_view cell;
            return String(cell) && cells.emplace(std::string(language), std::string(cell)).second;
          }))
        return false;
      terms.emplace_back(std::string(key), std::move(cells));
      return true;
    });
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

TextObject::TextObject() = default;
TextObject::~TextObject() = default;

Localize& TextObject::GetOrAddLocalize() {
  if (!localize_) localize_ = std::make_unique<Localize>(*this);
  return *localize_;
}

LocalizationParams& TextObject::GetOrAddParams() {
  if (!params_) params_ = std::make_unique<LocalizationParams>(*this);
  return *params_;
}

Localize::Localize(TextObject& owner) : owner_(owner) { Localization::Instance().Bind(this); }

Localize::~Localize() { Localization::Instance().Unbind(this); }

void Localize::SetTerms(std::string primary, std::string secondary) {
  term_ = std::move(primary);
  secondaryTerm_ = std::move(secondary);
  OnLocalize();
}

void Localize::SetDecoration(std::string prefix, std::string suffix) {
  prefix_ = std::move(prefix);
  suffix_ = std::move(suffix);
  OnLocalize();
}

void Localize::OnLocalize() {
  const Localization& service = Localization::Instance();
  if (!term_.empty()) {
    if (std::optional<std::string> translation = service.GetTranslation(term_)) {
      const LocalizationParams* params = owner_.GetParams();
      owner_.text =
          prefix_ +
          Localization::ApplyParameters(*translation,
                                        [params](std::string_view name) {
                                          return params ? params->GetParameterValue(name) : std::nullopt;
                                        }) +
          suffix_;
    }
  }
  if (!secondaryTerm_.empty()) {
    if (std::optional<std::string> fontName = service.GetTranslation(secondaryTerm_)) {
      if (const FontAsset* font = service.FindAsset(*fontName, AssetType::Font)) owner_.font = font;
    }
  }
}

void LocalizationParams::SetParameterValue(const std::string& name, std::string value, bool localize) {
  values_[name] = std::move(value);
  if (localize) {
    if (Localize* localizer = owner_.GetLocalize()) localizer->OnLocalize();
  }
}

std::optional<std::string> LocalizationParams::GetParameterValue(std::string_view name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

Localization& Localization::Instance() {
  static Localization service;
  return service;
}

namespace {

// Every *.json of the folder, in name order; false (with `error`) when it cannot be listed.
bool ListTables(const std::filesystem::path& dir, std::vector<std::filesystem::path>& files,
                std::string* error) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) {
    if (error) *error = "cannot read " + dir.string() + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  return true;
}

}  // namespace

bool Localization::LoadDirectory(const std::filesystem::path& dir, std::string* error) {
  std::vector<std::filesystem::path> files;
  if (!ListTables(dir, files, error)) return false;
  for (const auto& file : files)
    if (!LoadFile(file, error)) return false;
  return true;
}

bool Localization::LoadDirectory(const std::filesystem::path& dir, const std::filesystem::path& packFile,
                                 std::string* error) {
  // Over tables read before, the pack's merged terms could not keep their order with them.
  if (packFile.empty() || !languages_.empty() || !terms_.empty() || pack_) return LoadDirectory(dir, error);
  std::vector<std::filesystem::path> files;
  if (!ListTables(dir, files, error)) return false;
  std::string why;
  std::shared_ptr<const LocalizationPack> pack = LocalizationPack::Read(packFile, why);
  if (pack) {
    if (std::string other = pack->OtherTables(files); !other.empty()) {
      why = "the localization pack " + packFile.string() + " is not of the tables in " + dir.string() + " (" +
            other + ")";
      pack.reset();
    }
  }
  if (!pack) {
    WriteLog(LogLevel::Warning, "Localization: " + why + "; reading the tables' JSON");
    for (const auto& file : files)
      if (!LoadFile(file, error)) return false;
    return true;
  }
  pack_ = std::move(pack);
  languages_ = pack_->Languages();
  return true;
}

bool Localization::WritePack(const std::filesystem::path& dir, std::string& pack, std::string* error) {
  // A service of its own: the tables read here reach no text on screen.
  Localization tables;
  std::vector<std::filesystem::path> files;
  if (!ListTables(dir, files, error)) return false;
  std::vector<LocalizationPack::Source> sources;
  for (const auto& file : files) {
    const auto text = AtomicFile::Read(file);
    if (!text) {
      if (error) *error = "cannot read " + file.string();
      return false;
    }
    if (!tables.LoadText(text.value(), error)) {
      if (error) *error = file.string() + ": " + *error;
      return false;
    }
    sources.push_back(
        {file.filename().string(), text.value().size(), LocalizationPack::TextHash(text.value())});
  }
  std::vector<LocalizationPack::Term> terms;
  terms.reserve(tables.terms_.size());
  for (const auto& [key, cells] : tables.terms_) {
    LocalizationPack::Term& term = terms.emplace_back();
    term.key = key;
    for (const auto& [language, text] : cells) term.cells.push_back({language, text});
  }
  try {
    pack = LocalizationPack::Write(sources, tables.languages_, std::move(terms));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

bool Localization::LoadFile(const std::filesystem::path& path, std::string* error) {
  auto text = AtomicFile::Read(path);
  if (!text) {
    if (error) *error = "cannot read " + path.string();
    return false;
  }
  if (!LoadText(text.value(), error)) {
    if (error) *error = path.string() + ": " + *error;
    return false;
  }
  return true;
}

bool Localization::LoadText(std::string_view json, std::string* error) {
  std::vector<std::string> languages;
  std::vector<std::pair<std::string, Cells>> terms;
  if (!PlainTableScanner(json).Scan(languages, terms)) {
    languages.clear();
    terms.clear();
    try {
      const auto doc = nlohmann::json::parse(json);
      for (const auto& name : doc.at("languages")) languages.push_back(name.get<std::string>());
      for (const auto& [key, cells] : doc.at("terms").items()) {
        Cells byLanguage;
        for (const auto& [language, text] : cells.items()) byLanguage[language] = text.get<std::string>();
        terms.emplace_back(key, std::move(byLanguage));
      }
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return false;
    }
  }
  for (auto& language : languages)
    if (!HasLanguage(language)) languages_.push_back(std::move(language));
  for (auto& [key, cells] : terms) terms_[key] = std::move(cells);
  return true;
}

void Localization::Reset() {
  languages_.clear();
  terms_.clear();
  pack_.reset();
  current_.clear();
  sources_.clear();
}

bool Localization::HasLanguage(std::string_view name) const {
  return std::find(languages_.begin(), languages_.end(), name) != languages_.end();
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  if (!HasLanguage(name)) return false;
  if (current_ == name) return true;
  current_ = std::string(name);
  LocalizeAll();
  return true;
}

std::optional<std::string> Localization::GetTranslation(std::string_view term) const {
  return GetTranslation(term, current_);
}

std::optional<std::string> Localization::GetTranslation(std::string_view term,
                                                        std::string_view language) const {
  if (!terms_.empty()) {
    if (const auto it = terms_.find(std::string(term)); it != terms_.end()) {
      const auto cell = it->second.find(language);
      if (cell == it->second.end() || cell->second.empty()) return std::nullopt;
      return cell->second;
    }
  }
  if (!pack_) return std::nullopt;
  const std::optional<std::string_view> text = pack_->Find(term, language);
  if (!text || text->empty()) return std::nullopt;
  return std::string(*text);
}

void Localization::AddSource(LocalizationAssetSource* source) {
  if (source && !HasSource(source)) sources_.push_back(source);
}

void Localization::RemoveSource(LocalizationAssetSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

bool Localization::HasSource(const LocalizationAssetSource* source) const {
  return std::find(sources_.begin(), sources_.end(), source) != sources_.end();
}

FontAsset* Localization::FindAsset(std::string_view name, AssetType type) const {
  for (LocalizationAssetSource* source : sources_)
    if (FontAsset* asset = source->LoadFromBundle(name, type)) return asset;
  return nullptr;
}

void Localization::LocalizeAll() {
  // A render may add or remove localisers; walk a copy and skip the ones gone meanwhile.
  const std::vector<Localize*> snapshot = bound_;
  for (Localize* localize : snapshot)
    if (std::find(bound_.begin(), bound_.end(), localize) != bound_.end()) localize->OnLocalize();
}

void Localization::Unbind(Localize* localize) {
  bound_.erase(std::remove(bound_.begin(), bound_.end(), localize), bound_.end());
}

}  // namespace platform

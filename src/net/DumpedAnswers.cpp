// The answers that carry payload bytes (the balance schemas, the packages), read by a scan of
// their own when their text is in the one form the server's dump writes; the general reader of
// answers takes them a character at a time, and a package answer is tens of kilobytes of Base64.
#include <charconv>
#include <limits>
#include <string_view>

#include "base/Base64.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"

namespace halvane {

namespace {

// A scan over the text of the one form the dumped readers read; every Take fails (false) at the
// first character out of that form.
class DumpedText {
 public:
  explicit DumpedText(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(std::string_view literal) {
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }
  bool TakeIf(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // A quoted text of the given characters only (so nothing escaped), its quotes taken.
  template <class Allowed>
  bool Quoted(Allowed allowed, std::string_view& out) {
    if (!TakeIf('"')) return false;
    const size_t start = at_;
    while (at_ < text_.size() && allowed(text_[at_])) ++at_;
    out = text_.substr(start, at_ - start);
    return TakeIf('"');
  }
  // A quoted text up to the next quote, its quotes taken; what it holds is the caller's to check.
  bool QuotedAny(std::string_view& out) {
    if (!TakeIf('"')) return false;
    const size_t end = text_.find('"', at_);
    if (end == std::string_view::npos) return false;
    out = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  // An integer as a dump writes one (no plus, no leading zero, no "-0"), within [min, max].
  bool Integer(int64_t min, int64_t max, int64_t& out) {
    const size_t start = at_;
    const bool negative = TakeIf('-');
    const size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == digits || (text_[digits] == '0' && (at_ - digits > 1 || negative))) return false;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, out);
    return error == std::errc() && end == text_.data() + at_ && out >= min && out <= max;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One payload item, {"resType":n,"timestamp":n,"data":"<Base64>"|null}, into a schema's or a
// package's answer (the two have the same members).
template <class Item>
bool ReadItem(DumpedText& scan, Item& item) {
  int64_t resType = 0;
  if (!scan.Take(R"({"resType":)") ||
      !scan.Integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), resType) ||
      !scan.Take(R"(,"timestamp":)") ||
      !scan.Integer(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                    item.timestamp) ||
      !scan.Take(R"(,"data":)"))
    return false;
  item.resType = static_cast<int32_t>(resType);
  if (!scan.Take("null")) {
    // Base64 of the alphabet and its padding only. The decoder refuses every other character
    // but skips blanks, so a text with blanks is told by its length: whole groups of four with
    // p closing '=' decode to three bytes a group less p only when no character was skipped
    // (skipped blanks come four at a time and take at least three bytes off). An escape's
    // backslash is refused, so a quote escaped inside ends nothing early.
    std::string_view base64;
    if (!scan.QuotedAny(base64)) return false;
    auto bytes = base::Base64Decode(base64);
    if (!bytes) return false;  // the general reader says what is wrong with it
    const size_t padding = base64.ends_with("==") ? 2 : base64.ends_with('=') ? 1 : 0;
    if (base64.size() % 4 != 0 || bytes->size() != base64.size() / 4 * 3 - padding) return false;
    item.data = std::move(*bytes);
  }
  return scan.TakeIf('}');
}

// {"data":{<name>:<item>,...}} with plain names, each once, and nothing after.
template <class Item>
std::optional<base::OrderedMap<std::string, Item>> ReadNamedItems(std::string_view text) {
  DumpedText scan(text);
  base::OrderedMap<std::string, Item> items;
  if (!scan.Take(R"({"data":{)")) return std::nullopt;
  if (!scan.TakeIf('}')) {
    do {
      std::string_view name;
      if (!scan.Quoted(IsNameCharacter, name) || name.empty() || !scan.TakeIf(':')) return std::nullopt;
      Item item;
      if (!ReadItem(scan, item)) return std::nullopt;
      // A name twice is read by the general reader's rules for it.
      if (!items.try_emplace(std::string(name), std::move(item)).second) return std::nullopt;
    } while (scan.TakeIf(','));
    if (!scan.TakeIf('}')) return std::nullopt;
  }
  if (!scan.TakeIf('}') || !scan.AtEnd()) return std::nullopt;
  return items;
}

// A single package's answer, {"data":<item>}, else the general reader's.
template <class Answer>
std::optional<Answer> ReadPackageAnswer(std::string_view text) {
  if (std::optional<RES_GetPackageData> item = ReadDumpedPackageAnswer(text)) {
    Answer answer;
    answer.data = std::move(*item);
    return answer;
  }
  return SaveJson::Deserialize<Answer>(text);
}

}  // namespace

std::optional<RES_General_GetVCBalanceData> ReadDumpedBalanceAnswer(std::string_view text) {
  auto schemas = ReadNamedItems<RES_General_GetVCBalanceDataSchema>(text);
  if (!schemas) return std::nullopt;
  RES_General_GetVCBalanceData answer;
  answer.data = std::move(*schemas);
  return answer;
}

std::optional<RES_GetPackageData> ReadDumpedPackageAnswer(std::string_view text) {
  DumpedText scan(text);
  RES_GetPackageData item;
  if (!scan.Take(R"({"data":)") || !ReadItem(scan, item) || !scan.TakeIf('}') || !scan.AtEnd())
    return std::nullopt;
  return item;
}

std::optional<RES_GetPackageData_IngameHeroData> ReadDumpedHeroPackageAnswer(std::string_view text) {
  auto packages = ReadNamedItems<RES_GetPackageData>(text);
  if (!packages) return std::nullopt;
  RES_GetPackageData_IngameHeroData answer;
  answer.data = std::move(*packages);
  return answer;
}

std::optional<RES_General_GetVCBalanceData> AnswerBodyReader<RES_General_GetVCBalanceData>::Read(
    std::string_view text) {
  if (auto answer = ReadDumpedBalanceAnswer(text)) return answer;
  return SaveJson::Deserialize<RES_General_GetVCBalanceData>(text);
}

std::optional<RES_GetPackageData_StageBalanceData>
AnswerBodyReader<RES_GetPackageData_StageBalanceData>::Read(std::string_view text) {
  return ReadPackageAnswer<RES_GetPackageData_StageBalanceData>(text);
}

std::optional<RES_GetPackageData_FloorMapData> AnswerBodyReader<RES_GetPackageData_FloorMapData>::Read(
    std::string_view text) {
  return ReadPackageAnswer<RES_GetPackageData_FloorMapData>(text);
}

std::optional<RES_GetPackageData_ChapterMonsterData>
AnswerBodyReader<RES_GetPackageData_ChapterMonsterData>::Read(std::string_view text) {
  return ReadPackageAnswer<RES_GetPackageData_ChapterMonsterData>(text);
}

std::optional<RES_GetPackageData_IngameHeroData> AnswerBodyReader<RES_GetPackageData_IngameHeroData>::Read(
    std::string_view text) {
  if (auto answer = ReadDumpedHeroPackageAnswer(text)) return answer;
  return SaveJson::Deserialize<RES_GetPackageData_IngameHeroData>(text);
}

}  // namespace halvane

/*
 * Turns filter text into a list of conditions and tests them against values that a lookup
 * supplies. Parse drives a Scanner through key, operator and integer, then expects either the end
 * or AND before the next round. The Scanner's position only moves forward and nothing is retried,
 * so the first piece that does not read ends the parse with a reason. Matches then needs only the
 * parsed conditions, not the text.
 */
#include "server/RoomFilter.h"

#include <cctype>
#include <charconv>

namespace halvane::server {

namespace {

// The cast matters: std::isalpha is undefined for a negative char, which a byte of 0x80 or above
// can be.
bool IsKeyStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A cursor over text it does not own, so the viewed characters must outlive it. Each reader skips
// leading blanks itself.
struct Scanner {
  std::string_view text;
  size_t pos = 0;

  void SkipSpace() {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
  }
  bool AtEnd() {
    SkipSpace();
    return pos >= text.size();
  }
  std::optional<std::string> Key() {
    SkipSpace();
    if (pos >= text.size() || !IsKeyStart(text[pos])) return std::nullopt;
    const size_t start = pos;
    while (pos < text.size() && IsKeyChar(text[pos])) ++pos;
    return std::string(text.substr(start, pos - start));
  }
  // Leaves pos just behind the operator; without a match only the blanks are consumed.
  std::optional<RoomFilter::Op> Operator() {
    SkipSpace();
    const std::string_view rest = text.substr(pos);
    // Two-character forms first, so "<=" is not read as "<" followed by "=".
    static constexpr std::pair<std::string_view, RoomFilter::Op> ops[] = {
        {"<=", RoomFilter::Op::LessOrEqual}, {">=", RoomFilter::Op::GreaterOrEqual},
        {"<>", RoomFilter::Op::NotEqual},    {"<", RoomFilter::Op::Less},
        {">", RoomFilter::Op::Greater},      {"=", RoomFilter::Op::Equal}};
    for (const auto& [form, op] : ops) {
      if (rest.starts_with(form)) {
        pos += form.size();
        return op;
      }
    }
    return std::nullopt;
  }
  // Reads an optional minus and digits: "-5" gives -5, while "-", "+5" and "5x" give nothing.
  std::optional<int64_t> Integer() {
    SkipSpace();
    const size_t start = pos;
    if (pos < text.size() && text[pos] == '-') ++pos;
    const size_t digits = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos == digits) return std::nullopt;
    // A number glued to a key character ("12ab") is not a number.
    if (pos < text.size() && IsKeyChar(text[pos])) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + pos, value);
    // A number beyond int64_t comes back as an error code from from_chars and is refused, not
    // clamped.
    if (ec != std::errc() || end != text.data() + pos) return std::nullopt;
    return value;
  }
  // Takes AND in any letter case, but only before a blank or the end: "and b=2" passes, "ANDb=2"
  // does not.
  bool And() {
    SkipSpace();
    if (text.size() - pos < 3) return false;
    for (size_t i = 0; i < 3; ++i)
      if (std::toupper(static_cast<unsigned char>(text[pos + i])) != "AND"[i]) return false;
    if (pos + 3 < text.size() && !IsSpace(text[pos + 3])) return false;
    pos += 3;
    return true;
  }
};

}  // namespace

std::optional<RoomFilter> RoomFilter::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<RoomFilter> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > MaxLength) return fail("the filter is longer than " + std::to_string(MaxLength));
  RoomFilter filter;
  Scanner s{text};
  // Empty or blank text is a valid filter without conditions.
  if (s.AtEnd()) return filter;
  while (true) {
    const size_t at = s.pos;
    auto key = s.Key();
    if (!key) return fail("a property name is expected at " + std::to_string(at));
    auto op = s.Operator();
    if (!op) return fail("one of < > = <= >= <> is expected after " + *key);
    auto value = s.Integer();
    if (!value) return fail("an integer is expected after the operator of " + *key);
    filter.conditions.push_back({std::move(*key), *op, *value});
    // Checked after the push, so 16 conditions pass and the seventeenth is refused.
    if (filter.conditions.size() > MaxConditions)
      return fail("the filter has more than " + std::to_string(MaxConditions) + " conditions");
    if (s.AtEnd()) return filter;
    if (!s.And()) return fail("AND or the end is expected at " + std::to_string(s.pos));
  }
}

// Conditions are tested in order and the first failure ends the test; with none, the answer is
// true.
bool RoomFilter::Matches(const std::function<std::optional<int64_t>(const std::string& key)>& lookup) const {
  for (const Condition& c : conditions) {
    const std::optional<int64_t> v = lookup(c.key);
    if (!v) return false;
    bool ok = false;
    switch (c.op) {
      case Op::Less:
        ok = *v < c.value;
        break;
      case Op::Greater:
        ok = *v > c.value;
        break;
      case Op::Equal:
        ok = *v == c.value;
        break;
      case Op::LessOrEqual:
        ok = *v <= c.value;
        break;
      case Op::GreaterOrEqual:
        ok = *v >= c.value;
        break;
      case Op::NotEqual:
        ok = *v != c.value;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace halvane::server

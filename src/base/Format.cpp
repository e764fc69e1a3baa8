#include "base/Format.h"

namespace base {

namespace {

constexpr size_t kLimit = 1'000'000;  // the original's bound on indexes and alignments

// UTF-16 units in UTF-8 text: one per sequence, two for those past U+FFFF.
size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if ((b & 0xc0) != 0x80) ++n;
    if (b >= 0xf0) ++n;
  }
  return n;
}

bool ReadNumber(std::string_view f, size_t& i, size_t& value) {
  const size_t start = i;
  value = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    value = value * 10 + static_cast<size_t>(f[i] - '0');
    if (value >= kLimit) return false;
    ++i;
  }
  return i > start;
}

void SkipSpaces(std::string_view f, size_t& i) {
  while (i < f.size() && f[i] == ' ') ++i;
}

struct Item {
  size_t index = 0;
  long alignment = 0;
  std::string_view format;
  size_t end = 0;  // one past the closing brace
};

// Reads "{index[,alignment][:format]}" starting at the '{' at f[start].
bool ReadItem(std::string_view f, size_t start, Item& item) {
  size_t i = start + 1;
  if (!ReadNumber(f, i, item.index)) return false;
  SkipSpaces(f, i);
  if (i < f.size() && f[i] == ',') {
    ++i;
    SkipSpaces(f, i);
    const bool left = i < f.size() && f[i] == '-';
    if (left) ++i;
    size_t width;
    if (!ReadNumber(f, i, width)) return false;
    item.alignment = left ? -static_cast<long>(width) : static_cast<long>(width);
    SkipSpaces(f, i);
  }
  if (i < f.size() && f[i] == ':') {
    const size_t close = f.find('}', i + 1);
    if (close == std::string_view::npos) return false;
    item.format = f.substr(i + 1, close - i - 1);
    i = close;
  }
  if (i >= f.size() || f[i] != '}') return false;
  item.end = i + 1;
  return true;
}

}  // namespace

void FormatArg::AppendTo(std::string& out, std::string_view format) const {
  switch (kind_) {
    case Kind::Number:
      detail::AppendNumber(out, number_, format);
      break;
    case Kind::Text:
      out += text_;
      break;
    case Kind::Char:
      out += char_;
      break;
    case Kind::Moment:
      out += moment_.ToString(format);
      break;
    case Kind::Span:
      out += span_.ToString();
      break;
    case Kind::Id:
      out += id_.ToString(format.empty() ? 'D' : format[0]);
      break;
  }
}

std::string FormatItems(std::string_view f, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(f.size() + 16 * args.size());
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    if ((c == '{' || c == '}') && i + 1 < f.size() && f[i + 1] == c) {
      out += c;
      i += 2;
      continue;
    }
    Item item;
    if (c != '{' || !ReadItem(f, i, item) || item.index >= args.size()) {
      out += c;
      ++i;
      continue;
    }
    if (item.alignment == 0) {
      args[item.index].AppendTo(out, item.format);
    } else {
      std::string value;
      args[item.index].AppendTo(value, item.format);
      const size_t width = static_cast<size_t>(item.alignment < 0 ? -item.alignment : item.alignment);
      const size_t length = Utf16Length(value);
      const size_t pad = length < width ? width - length : 0;
      if (item.alignment > 0) out.append(pad, ' ');
      out += value;
      if (item.alignment < 0) out.append(pad, ' ');
    }
    i = item.end;
  }
  return out;
}

}  // namespace base

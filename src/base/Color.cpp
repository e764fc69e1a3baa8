/*
 * Converts colours between HTML-style text and float channels, working in whole bytes from 0 to
 * 255 in between. Parsing takes either a listed name or '#' with hex digits and gives nullopt for
 * other text; the writers give upper-case digits without the '#', so their output needs one in
 * front before it parses again.
 */
#include "base/Color.h"

#include <cstdint>

namespace base {

namespace {

struct Named {
  std::string_view name;
  uint32_t rgb;
};

// Names must stay lower case here, since the lookup lowers only the caller's text.
constexpr Named kNamed[] = {
    {"red", 0xff0000},       {"cyan", 0x00ffff},    {"blue", 0x0000ff},   {"darkblue", 0x0000a0},
    {"lightblue", 0xadd8e6}, {"purple", 0x800080},  {"yellow", 0xffff00}, {"lime", 0x00ff00},
    {"fuchsia", 0xff00ff},   {"white", 0xffffff},   {"silver", 0xc0c0c0}, {"grey", 0x808080},
    {"black", 0x000000},     {"orange", 0xffa500},  {"brown", 0xa52a2a},  {"maroon", 0x800000},
    {"green", 0x008000},     {"olive", 0x808000},   {"navy", 0x000080},   {"teal", 0x008080},
    {"aqua", 0x00ffff},      {"magenta", 0xff00ff},
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color FromBytes(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The clamp keeps v within 0 to 255, so both digit indexes stay below 16; 0.2 becomes 51, written
// "33".
void AppendByte(std::string& out, float channel) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const int v = RoundToInt(Mathf::Clamp01(channel) * 255.0f);
  out += kDigits[v >> 4];
  out += kDigits[v & 15];
}

}  // namespace

std::optional<Color> Color::ParseHtmlString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Without '#' the whole text must be a name in any letter case: "Red" matches, "ff0000" does
  // not.
  if (text[0] != '#') {
    for (const auto& named : kNamed) {
      if (named.name.size() != text.size()) continue;
      bool same = true;
      for (size_t i = 0; i < text.size() && same; ++i) same = Lower(text[i]) == named.name[i];
      if (same) return FromBytes(named.rgb >> 16, named.rgb >> 8 & 255, named.rgb & 255, 255);
    }
    return std::nullopt;
  }
  // The length check also bounds the writes into values, which holds eight digits.
  const std::string_view digits = text.substr(1);
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
    return std::nullopt;
  int values[8];
  for (size_t i = 0; i < digits.size(); ++i) {
    values[i] = Hex(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  // Alpha stays 255 when the text has three or six digits.
  int channels[4] = {255, 255, 255, 255};
  const bool shortForm = digits.size() <= 4;
  const size_t count = shortForm ? digits.size() : digits.size() / 2;
  // "#F80" gives 255, 136, 0, as 8 * 17 is 136; "#FF8000" gives 255, 128, 0.
  for (size_t c = 0; c < count; ++c)
    channels[c] = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];  // 'F' is 0xFF
  return FromBytes(channels[0], channels[1], channels[2], channels[3]);
}

std::string ToHtmlStringRGB(const Color& color) {
  std::string out;
  AppendByte(out, color.r);
  AppendByte(out, color.g);
  AppendByte(out, color.b);
  return out;
}

std::string ToHtmlStringRGBA(const Color& color) {
  std::string out = ToHtmlStringRGB(color);
  AppendByte(out, color.a);
  return out;
}

}  // namespace base

#include "base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace base {

namespace {

using detail::Number;
using Kind = Number::Kind;

constexpr int kMaxPrecision = 1000;

// A decimal value 0.d1d2d3... x 10^scale. Digits carry no leading or trailing zeros; zero has
// none. The sign is kept apart so that negative zero can print as the original prints it.
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;

  bool IsZero() const { return digits.empty(); }
};

void TrimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
}

Decimal FromUnsigned(uint64_t value, bool negative) {
  Decimal d;
  d.negative = negative;
  if (value == 0) return d;
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  d.digits.assign(buf, end);
  d.scale = static_cast<int>(d.digits.size());
  TrimTrailingZeros(d);
  return d;
}

// Reads the digits of a to_chars result: "[-]ddd[.ddd]" or "[-]d[.ddd]e[+-]dd".
Decimal FromText(std::string_view text) {
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  int exponent = 0;
  if (const size_t e = text.find('e'); e != std::string_view::npos) {
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    text = text.substr(0, e);
  }
  int point = static_cast<int>(text.size());
  std::string all;
  all.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.')
      point = static_cast<int>(i);
    else
      all += text[i];
  }
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return d;
  d.digits = all.substr(first);
  d.scale = point - static_cast<int>(first) + exponent;
  TrimTrailingZeros(d);
  return d;
}

// The exact decimal expansion of a finite double (every binary fraction has one).
Decimal ExactDecimal(double value) {
  if (value == 0) {
    Decimal d;
    d.negative = std::signbit(value);
    return d;
  }
  int exp2;
  std::frexp(value, &exp2);
  // A double's lowest bit is worth 2^(exp2-53); that many fraction digits are exact.
  const int places = std::clamp(53 - exp2, 0, 1074);
  std::string buf(340 + static_cast<size_t>(places), '\0');
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, places);
  return FromText(std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data())));
}

template <class F>
Decimal ShortestDecimal(F value) {
  if (value == 0) {
    Decimal d;
    d.negative = std::signbit(value);
    return d;
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return FromText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

Decimal ExactOf(const Number& n) {
  switch (n.kind) {
    case Kind::Signed:
      return FromUnsigned(n.i < 0 ? 0 - static_cast<uint64_t>(n.i) : static_cast<uint64_t>(n.i), n.i < 0);
    case Kind::Unsigned:
      return FromUnsigned(n.u, false);
    default:
      return ExactDecimal(n.d);
  }
}

Decimal ShortestOf(const Number& n) {
  switch (n.kind) {
    case Kind::Single:
      return ShortestDecimal(static_cast<float>(n.d));
    case Kind::Double:
      return ShortestDecimal(n.d);
    default:
      return ExactOf(n);
  }
}

// Keeps the first `keep` digits, rounding the rest away half to even on the exact digits.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  const char next = d.digits[static_cast<size_t>(keep)];
  const bool moreAfter = keep + 1 < static_cast<int>(d.digits.size());  // no trailing zeros are kept
  const bool lastOdd = keep > 0 && (d.digits[static_cast<size_t>(keep) - 1] - '0') % 2 == 1;
  const bool up = next > '5' || (next == '5' && (moreAfter || lastOdd));
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
    if (d.digits.empty()) {
      d.digits = "1";
      ++d.scale;
    } else {
      ++d.digits.back();
    }
  }
  TrimTrailingZeros(d);
}

// The digits before the point ("" for none) and n digits after it.
std::string IntegerDigits(const Decimal& d) {
  if (d.scale <= 0) return {};
  std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.scale)));
  s.resize(static_cast<size_t>(d.scale), '0');
  return s;
}

char FractionDigit(const Decimal& d, int place) {  // place 1 is the first after the point
  const long index = static_cast<long>(d.scale) + place - 1;
  return index >= 0 && index < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                  : '0';
}

void AppendGrouped(std::string& out, const std::string& digits) {
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
}

void AppendFixed(std::string& out, const Decimal& d, int places, bool grouped) {
  std::string whole = IntegerDigits(d);
  if (whole.empty()) whole = "0";
  if (grouped)
    AppendGrouped(out, whole);
  else
    out += whole;
  if (places > 0) {
    out += '.';
    for (int p = 1; p <= places; ++p) out += FractionDigit(d, p);
  }
}

void AppendExponent(std::string& out, int exponent, char e, int minDigits, bool plusSign) {
  out += e;
  if (exponent < 0)
    out += '-';
  else if (plusSign)
    out += '+';
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  for (size_t k = digits.size(); k < static_cast<size_t>(minDigits); ++k) out += '0';
  out += digits;
}

// The general format: plain digits unless the point is too far from them.
void AppendGeneral(std::string& out, const Decimal& d, int maxDigits, char e) {
  if (d.negative) out += '-';
  if (d.IsZero()) {
    out += '0';
    return;
  }
  if (d.scale > maxDigits || d.scale < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    AppendExponent(out, d.scale - 1, e, 2, true);
    return;
  }
  if (d.scale > 0) {
    out += IntegerDigits(d);
    if (static_cast<int>(d.digits.size()) > d.scale) {
      out += '.';
      out.append(d.digits, static_cast<size_t>(d.scale));
    }
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-d.scale), '0');
    out += d.digits;
  }
}

void AppendDefault(std::string& out, const Number& n) {
  const Decimal d = ShortestOf(n);
  const int roundTripDigits = n.kind == Kind::Single ? 9 : 17;
  const int maxDigits = n.kind == Kind::Single || n.kind == Kind::Double
                            ? std::max(static_cast<int>(d.digits.size()), roundTripDigits)
                            : std::numeric_limits<int>::max();
  AppendGeneral(out, d, maxDigits, 'E');
}

bool IsInteger(const Number& n) { return n.kind == Kind::Signed || n.kind == Kind::Unsigned; }

// ---- custom formats ----

struct Section {
  std::string_view text;
  int integerPlaces = 0;   // digit places before the point
  int fractionPlaces = 0;  // digit places after it
  int minInteger = 0;      // places from the first '0' to the point
  int minFraction = 0;     // places up to the last '0' after the point
  bool grouped = false;
  int scaleShift = 0;  // powers of ten from '%', '‰' and scaling commas
};

// Splits on ';' outside quotes and escapes.
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      const size_t close = format.find(c, i + 1);
      i = close == std::string_view::npos ? format.size() : close;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(std::min(start, format.size())));
  return sections;
}

constexpr std::string_view kPerMille = "\xe2\x80\xb0";

Section ParseSection(std::string_view text) {
  Section s;
  s.text = text;
  bool afterPoint = false;
  int firstZero = -1;
  int commaAt = -1, commaRun = 0;  // integer place count where the last run of commas sits
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '0':
      case '#':
        if (afterPoint) {
          ++s.fractionPlaces;
          if (c == '0') s.minFraction = s.fractionPlaces;
        } else {
          if (c == '0' && firstZero < 0) firstZero = s.integerPlaces;
          ++s.integerPlaces;
        }
        break;
      case '.':
        afterPoint = true;
        break;
      case ',':
        if (!afterPoint && s.integerPlaces > 0) {
          if (commaAt == s.integerPlaces) {
            ++commaRun;
          } else {
            if (commaAt >= 0) s.grouped = true;  // an earlier run had digits after it
            commaAt = s.integerPlaces;
            commaRun = 1;
          }
        }
        break;
      case '%':
        s.scaleShift += 2;
        break;
      case '\\':
        ++i;
        break;
      case '\'':
      case '"': {
        const size_t close = text.find(c, i + 1);
        i = close == std::string_view::npos ? text.size() : close;
        break;
      }
      default:
        if (text.substr(i, kPerMille.size()) == kPerMille) s.scaleShift += 3;
        break;
    }
  }
  if (commaAt >= 0) {
    if (commaAt == s.integerPlaces)
      s.scaleShift -= 3 * commaRun;  // commas right before the point scale by thousands
    else
      s.grouped = true;
  }
  if (firstZero >= 0) s.minInteger = s.integerPlaces - firstZero;
  return s;
}

Decimal RoundForSection(Decimal d, const Section& s) {
  if (!d.IsZero()) d.scale += s.scaleShift;
  RoundDigits(d, d.scale + s.fractionPlaces);
  return d;
}

void AppendSection(std::string& out, const Decimal& d, const Section& s, bool withSign) {
  if (withSign) out += '-';
  std::string whole = IntegerDigits(d);
  if (static_cast<int>(whole.size()) < s.minInteger) whole.insert(0, s.minInteger - whole.size(), '0');
  std::string fraction;
  for (int p = 1; p <= s.fractionPlaces; ++p) fraction += FractionDigit(d, p);
  while (static_cast<int>(fraction.size()) > s.minFraction && fraction.back() == '0') fraction.pop_back();

  const int length = static_cast<int>(whole.size());
  auto emitWhole = [&](int from, int to) {  // digits [from, to) of the integer part
    for (int k = from; k < to; ++k) {
      if (s.grouped && k > 0 && (length - k) % 3 == 0) out += ',';
      out += whole[static_cast<size_t>(k)];
    }
  };
  int place = 0, fractionPlace = 0;
  bool afterPoint = false;
  const std::string_view text = s.text;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '0':
      case '#':
        if (afterPoint) {
          if (fractionPlace < static_cast<int>(fraction.size()))
            out += fraction[static_cast<size_t>(fractionPlace)];
          ++fractionPlace;
        } else {
          // Place k shows digit length-places+k; the first place also shows any extra ones.
          const int digit = length - s.integerPlaces + place;
          if (place == 0)
            emitWhole(0, std::max(digit + 1, 0));
          else if (digit >= 0)
            emitWhole(digit, digit + 1);
          ++place;
        }
        break;
      case '.':
        if (!afterPoint) {
          if (s.integerPlaces == 0) emitWhole(0, length);
          if (!fraction.empty()) out += '.';
          afterPoint = true;
        }
        break;
      case ',':
        break;
      case '\\':
        if (i + 1 < text.size()) out += text[++i];
        break;
      case '\'':
      case '"': {
        const size_t close = text.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? text.size() : close;
        out.append(text.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      default:
        out += c;
        break;
    }
  }
}

void AppendCustom(std::string& out, const Number& n, std::string_view format) {
  const Decimal exact = ExactOf(n);
  const auto sections = SplitSections(format);
  // Negative values take the second section (which then prints no sign of its own), values
  // that are or round to zero the third; an empty or missing section falls back to the first.
  auto pick = [&](size_t index) { return index < sections.size() && !sections[index].empty() ? index : 0; };
  size_t index = exact.IsZero() ? pick(2) : exact.negative ? pick(1) : 0;
  Section section = ParseSection(sections[index]);
  Decimal rounded = RoundForSection(exact, section);
  if (rounded.IsZero() && pick(2) != index) {
    index = pick(2);
    section = ParseSection(sections[index]);
    rounded = RoundForSection(exact, section);
  }
  AppendSection(out, rounded, section, index == 0 && exact.negative && !rounded.IsZero());
}

// ---- standard formats ----

bool ParseStandard(std::string_view format, char& letter, int& precision) {
  if (format.empty() || !((format[0] >= 'A' && format[0] <= 'Z') || (format[0] >= 'a' && format[0] <= 'z')))
    return false;
  precision = -1;
  if (format.size() > 1) {
    int value = 0;
    for (size_t i = 1; i < format.size(); ++i) {
      if (format[i] < '0' || format[i] > '9') return false;
      value = std::min(value * 10 + (format[i] - '0'), kMaxPrecision);
    }
    precision = value;
  }
  letter = format[0];
  return true;
}

void AppendHex(std::string& out, const Number& n, int precision, bool upper) {
  uint64_t v = n.kind == Kind::Signed ? static_cast<uint64_t>(n.i) : n.u;
  if (n.bits < 64) v &= (uint64_t{1} << n.bits) - 1;  // a negative value shows its own width
  char buf[20];
  auto end = std::to_chars(buf, buf + sizeof buf, v, 16).ptr;
  std::string digits(buf, end);
  if (upper)
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
  if (precision > static_cast<int>(digits.size())) out.append(precision - digits.size(), '0');
  out += digits;
}

void AppendStandard(std::string& out, const Number& n, char letter, int precision) {
  const char upper = letter >= 'a' ? static_cast<char>(letter - 32) : letter;
  switch (upper) {
    case 'D': {
      if (!IsInteger(n)) break;
      const Decimal d = ExactOf(n);
      if (d.negative) out += '-';
      std::string whole = IntegerDigits(d);
      if (whole.empty()) whole = "0";
      if (precision > static_cast<int>(whole.size())) out.append(precision - whole.size(), '0');
      out += whole;
      return;
    }
    case 'X':
      if (!IsInteger(n)) break;
      AppendHex(out, n, precision, letter == 'X');
      return;
    case 'F':
    case 'N':
    case 'P': {
      const int places = precision < 0 ? 2 : precision;
      Decimal d = ExactOf(n);
      if (upper == 'P' && !d.IsZero()) d.scale += 2;
      RoundDigits(d, d.scale + places);
      if (d.negative) out += '-';
      AppendFixed(out, d, places, upper != 'F');
      if (upper == 'P') out += " %";
      return;
    }
    case 'E': {
      const int places = precision < 0 ? 6 : precision;
      Decimal d = ExactOf(n);
      RoundDigits(d, places + 1);
      if (d.negative) out += '-';
      out += d.IsZero() ? '0' : d.digits[0];
      if (places > 0) {
        out += '.';
        for (int p = 1; p <= places; ++p)
          out += p < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(p)] : '0';
      }
      AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, letter, 3, true);
      return;
    }
    case 'G':
      if (precision > 0) {
        Decimal d = ExactOf(n);
        RoundDigits(d, precision);
        AppendGeneral(out, d, precision, letter == 'G' ? 'E' : 'e');
        return;
      }
      break;
    default:
      break;  // 'R', and letters without a meaning here
  }
  AppendDefault(out, n);
}

std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  T value{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  const T sign = negative ? T(-1) : T(1);
  if (EqualsIgnoreCase(body, "Infinity") || body == "\xe2\x88\x9e")
    return sign * std::numeric_limits<T>::infinity();
  if (EqualsIgnoreCase(text, "NaN")) return std::numeric_limits<T>::quiet_NaN();

  // Rebuild the number without signs and thousands separators for from_chars.
  std::string clean;
  clean.reserve(body.size());
  size_t i = 0;
  int wholeDigits = 0, leadingZeros = 0, mantissaDigits = 0;
  bool significant = false;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') {
      clean += c;
      ++mantissaDigits;
      if (c != '0') significant = true;
      if (significant) ++wholeDigits;
    } else if (c == ',' && mantissaDigits > 0) {
      continue;
    } else {
      break;
    }
  }
  if (i < body.size() && body[i] == '.') {
    clean += '.';
    for (++i; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
      clean += body[i];
      ++mantissaDigits;
      if (body[i] != '0') significant = true;
      if (!significant) ++leadingZeros;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  long exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    clean += 'e';
    ++i;
    bool expNegative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) expNegative = body[i++] == '-';
    if (expNegative) clean += '-';
    const size_t start = i;
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
      clean += body[i];
      exponent = std::min(exponent * 10 + (body[i] - '0'), 100000L);
    }
    if (i == start) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != body.size()) return std::nullopt;
  if (!significant) return sign * T(0);
  T value{};
  const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the type's range the original gives infinity, below it zero.
    const long magnitude = (wholeDigits > 0 ? wholeDigits - 1 : -(leadingZeros + 1)) + exponent;
    return sign * (magnitude > 0 ? std::numeric_limits<T>::infinity() : T(0));
  }
  if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) return std::nullopt;
  return sign * value;
}

}  // namespace

namespace detail {

void AppendNumber(std::string& out, const Number& n, std::string_view format) {
  if (!IsInteger(n) && !std::isfinite(n.d)) {
    out += std::isnan(n.d) ? "NaN" : n.d < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char letter;
  int precision;
  if (format.empty())
    AppendDefault(out, n);
  else if (ParseStandard(format, letter, precision))
    AppendStandard(out, n, letter, precision);
  else
    AppendCustom(out, n, format);
}

}  // namespace detail

std::optional<int32_t> ParseInt32(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseInteger<int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "True")) return true;
  if (EqualsIgnoreCase(text, "False")) return false;
  return std::nullopt;
}

}  // namespace base

/*
 * Checks and converts text between UTF-8, UTF-16 and EUC-KR. One strict decoder reads UTF-8 a code
 * point at a time; validation, repair and the step to UTF-16 all loop over it, so they agree on
 * what is valid. The EUC-KR conversions go through iconv. Apart from the repair, a conversion
 * gives the whole text or nullopt, never a part of it.
 */
#include "base/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace base {

namespace {

// Decodes one code point at text[pos]; returns its length, or 0 when the sequence is invalid.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // pos must lie inside text: this first read is not checked.
  const uint8_t b0 = byte(pos);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xe0) == 0xc0) {
    // min is the smallest code point that needs this length, so overlong forms can be refused
    // below: C0 80 decodes to 0, under 0x80. C3 A9 gives 3 << 6 | 0x29 = U+00E9 and passes.
    len = 2, cp = b0 & 0x1f, min = 0x80;
  } else if ((b0 & 0xf0) == 0xe0) {
    len = 3, cp = b0 & 0x0f, min = 0x800;
  } else if ((b0 & 0xf8) == 0xf0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Has to come before the loop, which would read past the end of a sequence cut short.
  if (pos + len > text.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (byte(pos + i) & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

// Does no checking of its own, so callers pass valid code points. U+AC00 takes the three-byte
// branch and becomes EA B0 80.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

std::optional<std::string> Convert(const char* to, const char* from, std::string_view input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(input.size() * 2 + 16);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  size_t done = 0;
  bool ok = true;
  while (true) {
    // Worked out afresh each round from the offset, because growing the string can move its
    // buffer.
    char* outPtr = out.data() + done;
    size_t outLeft = out.size() - done;
    // A final call with no input flushes any shift state.
    const size_t r = inLeft > 0 ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    done = static_cast<size_t>(outPtr - out.data());
    if (r != static_cast<size_t>(-1)) {
      // glibc counts characters it could only approximate; the game wants exact text.
      if (r > 0) ok = false;
      if (inLeft == 0) break;
      continue;
    }
    // iconv has moved in and inLeft past what it converted, so the next round carries on from
    // there with twice the room.
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    ok = false;  // EILSEQ: invalid or unmappable; EINVAL: cut short
    break;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  char32_t cp;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t len = DecodeUtf8(bytes, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  char32_t cp;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t len = DecodeUtf8(bytes, pos, cp);
    if (len == 0) {
      AppendUtf8(out, 0xfffd);
      // Steps over one byte only, so a valid character right after a bad byte is kept. A lone EA
      // B0 at the end gives two U+FFFD.
      ++pos;
    } else {
      out.append(bytes.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  char32_t cp;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t len = DecodeUtf8(utf8, pos, cp);
    if (len == 0) return std::nullopt;
    pos += len;
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600 leaves 0xF600: the upper ten bits give D83D, the lower ten DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xd800 | cp >> 10);
      out += static_cast<char16_t>(0xdc00 | (cp & 0x3ff));
    }
  }
  return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // A low surrogate here has no high one before it, as a proper pair is consumed whole below.
    if (cp >= 0xdc00 && cp <= 0xdfff) return std::nullopt;
    if (cp >= 0xd800 && cp <= 0xdbff) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xdc00 || utf16[i + 1] > 0xdfff) return std::nullopt;
      cp = 0x10000 + ((cp - 0xd800) << 10) + (utf16[++i] - 0xdc00);
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::optional<std::string> EucKrToUtf8(std::string_view eucKr) { return Convert("UTF-8", "EUC-KR", eucKr); }

std::optional<std::string> Utf8ToEucKr(std::string_view utf8) {
  // glibc's UTF-8 reader accepts some sequences strict UTF-8 forbids; check first.
  if (!IsValidUtf8(utf8)) return std::nullopt;
  return Convert("EUC-KR", "UTF-8", utf8);
}

}  // namespace base

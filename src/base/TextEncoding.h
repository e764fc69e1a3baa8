#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Strict UTF-8: no overlong forms, no surrogate code points, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
// The original's decoder never fails: each byte that starts no valid sequence becomes U+FFFD.
// For text from outside that is shown or logged, not stored.
std::string SanitizeUtf8(std::string_view bytes);

// UTF-8 <-> UTF-16. Invalid UTF-8, or an unpaired surrogate in UTF-16, gives nullopt.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// EUC-KR (KS X 1001), the encoding of some older Korean resources, through the C library's
// converter. Bytes that are not valid in the source encoding, or characters the target has
// no code for, give nullopt.
std::optional<std::string> EucKrToUtf8(std::string_view eucKr);
std::optional<std::string> Utf8ToEucKr(std::string_view utf8);

}  // namespace base

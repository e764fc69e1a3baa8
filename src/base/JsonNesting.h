#pragma once

#include <string_view>

namespace base {

// Whether the JSON text nests arrays and objects no deeper than `limit` (brackets inside strings
// skipped). Checked before parsing, so that no text can exhaust a recursive parser's stack.
bool JsonNestingWithin(std::string_view text, int limit);

}  // namespace base

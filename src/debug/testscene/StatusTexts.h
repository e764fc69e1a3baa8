#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_Status.h"

// The texts a balance designer reads and pastes when checking the combat formulas: stat lists
// ("key,value" per line), the final values and damage figures of one status against another,
// and the reading of pasted stat lines into a status.
namespace halvane::StatusTexts {

// One pasted line read as a stat key and its number.
struct StatLine {
  std::string key;
  float value = 0;
};

// The lines of a pasted text: split at "\r\n", "\n" and the two characters backslash and 'n';
// empty lines dropped.
std::vector<std::string> SplitLines(std::string_view text);

// "key,number" with blanks around either part allowed; none when the line has no comma or no
// number after it (the number must be the whole second part, read in the invariant culture).
std::optional<StatLine> ReadLine(std::string_view line);

// Writes every line whose key is a stat key into `status` and returns the log text: the heading
// and, per applied line, the key, a comma and the number with four decimals. A line without a
// comma or a number and a line whose key is no stat key are left out; the first kind is named in
// a log line of its own, since it is most likely a paste gone wrong.
std::string ApplyLines(MSP_Status& status, std::string_view text, std::string_view heading,
                       std::string_view logOwner);

// One line per stored entry, in the status's order: the key, `separator`, the value with four
// decimals and a line break; entries whose absolute value is below `minimum` are left out.
std::string StatList(const MSP_Status& status, std::string_view separator, float minimum);

// The final values and the damage figures of `stat` (the inspected status) against `target`
// (the opposing one). The first damage section is `stat` hitting `target`, the second `target`
// hitting `stat`, as their headings say; `panel` adds the evade and the critical lines the stage
// panel shows, the critical ones with `stat` as the attacker in both sections.
std::string FinalValues(const MSP_Status& stat, const MSP_Status& target, bool panel);

}  // namespace halvane::StatusTexts
